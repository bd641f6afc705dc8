/*
 * Turns the line-based language text into table rows and writes such rows out as an xlsx workbook.
 * Parse does the checking while it reads, and ParseFile only loads the bytes and hands over the
 * file name for messages. Both sides share one row shape, in which a cell's index is the
 * LanguageType value and cell 0 is the key. Problems are thrown as LanguageSourceError with the
 * place in front, so a caller of Parse gets a complete set of rows or none.
 */
#include "localisation/LanguageSource.h"

#include <xlsxwriter.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/FileReplace.h"
#include "localisation/LanguageType.h"

namespace LanguageSource {

namespace {

// The carriage return is in the set because ParseFile reads in binary mode, where a CRLF file
// leaves one at the end of each line.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Each escape consumes two characters in a single pass, so two backslashes followed by n give a
// backslash and the letter n, not a line break. Callers trim first and unescape afterwards, which
// lets an escaped tab at the end of a text survive.
std::string Unescape(const std::string& s, const std::string& where) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 >= s.size()) throw LanguageSourceError(where + ": a text ends with a lone backslash");
    char n = s[++i];
    if (n == 'n') out += '\n';
    else if (n == 't') out += '\t';
    else if (n == '\\') out += '\\';
    else throw LanguageSourceError(where + ": unknown escape \\" + std::string(1, n) + " (use \\n, \\t or \\\\)");
  }
  return out;
}

}  // namespace

std::vector<ExcelData::ExcelItem> Parse(const std::string& text, const std::string& file) {
  std::vector<ExcelData::ExcelItem> rows;
  std::vector<int> rowLines;
  // rows, rowLines and given grow together and share one index: the row, the line of its "@", and
  // which columns have been filled.
  std::vector<std::array<bool, language::kCount>> given;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;

  // Counting starts at 1 because the key cell is filled by the "@" line. All missing languages are
  // gathered into one message, such as "lacks PT, De".
  auto checkComplete = [&](size_t r) {
    std::string missing;
    for (int c = 1; c < language::kCount; ++c)
      if (!given[r][static_cast<size_t>(c)]) missing += (missing.empty() ? "" : ", ") + std::string(language::MemberName(static_cast<LanguageType>(c)));
    if (!missing.empty())
      throw LanguageSourceError(file + ":" + std::to_string(rowLines[r]) + ": key '" + rows[r].Items[0] + "' lacks " + missing);
  };

  while (std::getline(in, line)) {
    ++lineNo;
    // Left in place, the mark would hide a "@" or "#" that opens the file.
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark
    std::string where = file + ":" + std::to_string(lineNo);
    std::string trimmed = Trim(line);
    // A "#" starts a comment only as the first non-blank character; later in a line it is part of
    // the text.
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed[0] == '@') {
      // A row has no end marker, so the next "@" is what closes the one before it.
      if (!rows.empty()) checkComplete(rows.size() - 1);
      // The blank after "@" is required: "@ Play" gives "Play", while "@Play" gives an empty key
      // and is rejected below.
      std::string key = trimmed.size() > 1 && (trimmed[1] == ' ' || trimmed[1] == '\t') ? Trim(trimmed.substr(2)) : "";
      if (key.empty()) throw LanguageSourceError(where + ": a row needs a key after \"@ \"");
      key = Unescape(key, where);
      // Keys are compared after unescaping, so a raw tab and a written \t inside a key count as
      // the same.
      for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].Items[0] == key)
          throw LanguageSourceError(where + ": key '" + key + "' was already given on line " + std::to_string(rowLines[r]));
      ExcelData::ExcelItem item;
      item.Items.assign(language::kCount, "");
      item.Items[0] = key;
      rows.push_back(std::move(item));
      rowLines.push_back(lineNo);
      given.push_back({});
      continue;
    }
    // "PT    Jogar" splits at index 2 into member "PT" and, after trimming, value "Jogar".
    size_t split = trimmed.find_first_of(" \t");
    std::string member = trimmed.substr(0, split);
    // substr throws when its start lies past the end, so a member standing alone is given an empty
    // value here and reported below.
    std::string value = split == std::string::npos ? "" : Trim(trimmed.substr(split));
    if (rows.empty()) throw LanguageSourceError(where + ": text before the first \"@ key\" line");
    auto lang = language::FromMemberName(member);
    // Key is a valid member name but is refused, since its cell would overwrite the row's key.
    if (!lang || *lang == LanguageType::Key)
      throw LanguageSourceError(where + ": '" + member + "' is not a language (En, PT, JP, Thai, Ru, My, Vi, Ar, Tr, Phi, CN, De, IDN, Es, Fr, TW, Kr, Br, MX)");
    size_t col = static_cast<size_t>(language::ToInt(*lang));
    if (given.back()[col]) throw LanguageSourceError(where + ": " + member + " is given twice for key '" + rows.back().Items[0] + "'");
    if (value.empty()) throw LanguageSourceError(where + ": " + member + " has no text for key '" + rows.back().Items[0] + "'");
    given.back()[col] = true;
    rows.back().Items[col] = Unescape(value, where);
  }
  // The last row has no following "@" to trigger its check.
  if (!rows.empty()) checkComplete(rows.size() - 1);
  return rows;
}

std::vector<ExcelData::ExcelItem> ParseFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LanguageSourceError(file + ": cannot read the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file);
}

void WriteWorkbook(const std::vector<ExcelData::ExcelItem>& rows, const std::string& path) {
  namespace fs = std::filesystem;
  // A temporary name of this process: two builds may write the same workbook at once.
  std::string temp = engine::TempFileBeside(path);
  lxw_workbook* wb = workbook_new(temp.c_str());
  if (!wb) throw LanguageSourceError(path + ": cannot create the workbook");
  // A fixed creation time: the same rows give the same bytes, so the
  // committed workbook changes only when its text does.
  lxw_doc_properties props{};
  props.title = const_cast<char*>("Glassfall text table");
  props.created = 1767225600;  // 2026-01-01 00:00:00 UTC
  workbook_set_properties(wb, &props);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Language");
  lxw_format* header = workbook_add_format(wb);
  format_set_bold(header);
  lxw_format* wrap = workbook_add_format(wb);
  format_set_text_wrap(wrap);

  // Holds the first failure. It stops both loops, but the code still runs on to workbook_close,
  // which also frees the workbook.
  lxw_error err = LXW_NO_ERROR;
  for (int c = 0; c < language::kCount && err == LXW_NO_ERROR; ++c) {
    std::string name(language::MemberName(static_cast<LanguageType>(c)));
    err = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), name.c_str(), header);
  }
  worksheet_set_column(ws, 0, 0, 28, nullptr);
  worksheet_set_column(ws, 1, language::kCount - 1, 22, nullptr);
  worksheet_freeze_panes(ws, 1, 1);
  // Sheet row 0 is the header, so rows[0] lands on sheet row 1.
  for (size_t r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
    const auto& items = rows[r].Items;
    for (size_t c = 0; c < items.size() && err == LXW_NO_ERROR; ++c) {
      if (items[c].empty()) continue;
      // Excel shows a line break inside a cell only when the cell's format wraps text.
      bool multiline = items[c].find('\n') != std::string::npos;
      err = worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), items[c].c_str(),
                                   multiline ? wrap : nullptr);
    }
  }
  // The file is put together on closing, so this must come before the move and its error counts as
  // much as a cell's.
  lxw_error closeErr = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) {
    // The error_code overload does not throw, so a failed clean-up cannot replace the error being
    // reported.
    std::error_code ec;
    fs::remove(temp, ec);
    throw LanguageSourceError(path + ": writing the workbook failed: " + lxw_strerror(err));
  }
  std::string why;
  if (!engine::MoveIntoPlace(temp, path, why)) throw LanguageSourceError(path + ": " + why);
}

}  // namespace LanguageSource
