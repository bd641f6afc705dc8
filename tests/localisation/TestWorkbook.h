// Helpers of the text-table tests: a private temporary folder, workbooks
// written with libxlsxwriter cell by cell, and hand-made packages (libzip) for
// the shapes libxlsxwriter never writes.
#pragma once

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testwb {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gf-l10n-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    _path = made;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (_path / name).string(); }
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// One cell of a test workbook: a text, a number or a blank.
struct Cell {
  enum Kind { Text, Number, Blank, Boolean } kind;
  int row, col;
  std::string text;
  double number = 0;
};
inline Cell S(int row, int col, std::string text) { return {Cell::Text, row, col, std::move(text)}; }
inline Cell N(int row, int col, double v) { return {Cell::Number, row, col, "", v}; }
inline Cell B(int row, int col) { return {Cell::Blank, row, col, ""}; }
inline Cell Bool(int row, int col, bool v) { return {Cell::Boolean, row, col, "", v ? 1.0 : 0.0}; }

// Writes the cells to a workbook on one sheet; constantMemory writes inline
// strings and no shared-string table. Extra sheets come after the first.
inline void WriteWorkbook(const std::string& file, const std::vector<Cell>& cells, bool constantMemory = false,
                          const std::vector<std::vector<Cell>>& laterSheets = {}) {
  lxw_workbook_options opts{};
  opts.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(file.c_str(), &opts);
  ASSERT_NE(wb, nullptr);
  lxw_format* fmt = workbook_add_format(wb);  // a blank needs a format to be written
  format_set_bold(fmt);
  auto fill = [&](lxw_worksheet* ws, std::vector<Cell> sheetCells) {
    // constant_memory needs rows in order.
    std::stable_sort(sheetCells.begin(), sheetCells.end(),
                     [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const auto& c : sheetCells) {
      auto r = static_cast<lxw_row_t>(c.row);
      auto k = static_cast<lxw_col_t>(c.col);
      switch (c.kind) {
        case Cell::Text: worksheet_write_string(ws, r, k, c.text.c_str(), nullptr); break;
        case Cell::Number: worksheet_write_number(ws, r, k, c.number, nullptr); break;
        case Cell::Blank: worksheet_write_blank(ws, r, k, fmt); break;
        case Cell::Boolean: worksheet_write_boolean(ws, r, k, c.number != 0, nullptr); break;
      }
    }
  };
  fill(workbook_add_worksheet(wb, "First"), cells);
  int n = 2;
  for (const auto& later : laterSheets) fill(workbook_add_worksheet(wb, ("Sheet" + std::to_string(n++)).c_str()), later);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A package of the given parts (name, bytes), written with libzip.
inline void WritePackage(const std::string& file, const std::vector<std::pair<std::string, std::string>>& parts) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

inline std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A row of 20 cells: the given ones first, "" after.
inline std::vector<std::string> Row(std::vector<std::string> cells) {
  cells.resize(20);
  return cells;
}

}  // namespace testwb
