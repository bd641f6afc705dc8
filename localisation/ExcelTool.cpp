/*
 * Unpacks an .xlsx package with libzip, reads its XML parts with pugixml and yields the first
 * sheet as rows of text. ReadExcel follows the package's links in order: the root relationships
 * name the workbook part, the workbook names the first sheet by relationship id, and the
 * workbook's own relationships give the sheet and shared-string parts. Shared strings are read
 * before the sheet because cells refer to them by index. Problems found on the way leave through
 * Workbook::Fail as an ExcelError that names the file. CreateItemArrayWithExcel then drops the
 * header and fits the rest to the language columns.
 */
#include "localisation/ExcelTool.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "localisation/LanguageType.h"

namespace {

// The format's own limits; anything beyond them is a damaged or hostile file.
constexpr long long kMaxRows = 1048576;
constexpr long long kMaxColumns = 16384;
// No part of a text workbook comes near this; it stops a zip bomb early.
constexpr zip_uint64_t kMaxPartBytes = 64ull * 1024 * 1024;
// The cells the rows may span in all (a row holds every cell up to its last):
// a text table has some 20 columns of a few hundred rows, while a few
// thousand rows reaching column XFD would take gigabytes of empty texts.
constexpr size_t kMaxCells = 4u << 20;

// zip_discard closes the archive without writing anything back, which is all a read-only archive
// needs.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Owns the open archive and the file name used in messages; the archive closes when the object
// goes, also when a throw unwinds ReadExcel.
class Workbook {
 public:
  explicit Workbook(std::string file) : _file(std::move(file)) {
    int err = 0;
    zip_t* z = zip_open(_file.c_str(), ZIP_RDONLY, &err);
    if (!z) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, err);
      // Copied before zip_error_fini, which frees what the message may point to.
      std::string why = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      Fail("cannot open the workbook: " + why);
    }
    _zip.reset(z);
  }

  [[noreturn]] void Fail(const std::string& what) const { throw ExcelError(_file + ": " + what); }

  // The bytes of a part ("xl/workbook.xml"); nullopt when the package has no such part.
  std::optional<std::string> ReadPart(const std::string& name) const {
    zip_int64_t index = zip_name_locate(_zip.get(), name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_file_t* f = zip_fopen_index(_zip.get(), static_cast<zip_uint64_t>(index), 0);
    if (!f) Fail("cannot read part '" + name + "': " + zip_strerror(_zip.get()));
    std::string out;
    char buf[65536];
    for (;;) {
      zip_int64_t n = zip_fread(f, buf, sizeof buf);
      if (n < 0) {
        std::string why = zip_file_strerror(f);
        zip_fclose(f);
        Fail("cannot read part '" + name + "': " + why);
      }
      if (n == 0) break;
      out.append(buf, static_cast<size_t>(n));
      // Checked on the unpacked bytes as they arrive, not on the size the archive declares, so at
      // most one 64 KiB buffer is held beyond the limit.
      if (out.size() > kMaxPartBytes) {
        zip_fclose(f);
        Fail("part '" + name + "' is larger than " + std::to_string(kMaxPartBytes >> 20) + " MiB");
      }
    }
    zip_fclose(f);
    return out;
  }

  // load_buffer works on its own copy, so doc stays valid after bytes is gone. The whitespace kept
  // here also shows up as nodes between elements, so the walkers below skip nodes that are not
  // elements.
  void Parse(pugi::xml_document& doc, const std::string& name, const std::string& bytes) const {
    // Keep texts made only of spaces: a cell of one space is a cell of one space.
    pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r) Fail("part '" + name + "' is not well-formed XML: " + r.description());
  }

 private:
  std::string _file;
  ZipPtr _zip;
};

// Element names may carry a namespace prefix ("x:row"): compare local names.
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Gives the first match, or an empty node. pugixml lets an empty node be searched further, so
// nested calls need no check between steps: a missing link anywhere gives an empty node at the
// end.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// Visits direct children only, in document order, which gives shared strings their index and cells
// without a reference their position.
template <class Fn>
void ForChildren(pugi::xml_node node, std::string_view local, Fn&& fn) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) fn(c);
}

// An attribute by local name ("r:id" matches "id" when prefixed).
pugi::xml_attribute PrefixedAttribute(pugi::xml_node node, std::string_view local) {
  // Unprefixed names are passed over: a <sheet> has both sheetId and r:id, and the latter is the
  // link into the relationships.
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n(a.name());
    size_t colon = n.find(':');
    if (colon != std::string_view::npos && n.substr(colon + 1) == local) return a;
  }
  return {};
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Resolves a relationship target against the folder of its source part;
// an absolute target ("/xl/worksheets/sheet1.xml") is taken from the package root.
std::string ResolveTarget(const std::string& sourceDir, std::string_view target) {
  std::string joined = !target.empty() && target[0] == '/' ? std::string(target.substr(1)) : sourceDir + std::string(target);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    // "xl/worksheets/../sharedStrings.xml" pops "worksheets" and gives "xl/sharedStrings.xml"; a
    // ".." at the root has nothing to pop and is ignored.
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string DirOf(const std::string& part) {
  size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name, standing for the package
// itself, gives "_rels/.rels".
std::string RelsOf(const std::string& part) {
  size_t slash = part.rfind('/');
  std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return dir + "_rels/" + name + ".rels";
}

// target is already resolved to a path from the package root, so it can go straight to ReadPart.
struct Relationship {
  std::string id, type, target;
};

std::vector<Relationship> ReadRels(const Workbook& wb, const std::string& part) {
  std::vector<Relationship> out;
  std::string relsPart = RelsOf(part);
  auto bytes = wb.ReadPart(relsPart);
  // A part without links need not have a relationships part, so its absence gives an empty list,
  // not an error.
  if (!bytes) return out;
  pugi::xml_document doc;
  wb.Parse(doc, relsPart, *bytes);
  std::string dir = DirOf(part);
  ForChildren(Child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
    if (std::string_view(r.attribute("TargetMode").value()) == "External") return;
    out.push_back({r.attribute("Id").value(), r.attribute("Type").value(), ResolveTarget(dir, r.attribute("Target").value())});
  });
  return out;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; DecodeEscapes joins or rejects
// surrogates first. 0xE9 gives the bytes 0xC3 0xA9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Spreadsheet texts write characters XML cannot hold (and a literal "_x") as
// "_xHHHH_" escapes: turn them back into characters.
std::optional<uint32_t> EscapeAt(std::string_view s, size_t i) {
  // An escape is exactly seven characters, so the length test comes first and keeps the later
  // indexes in range; an i at the end of the text, as when a pair's second half is sought, also
  // stops here.
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return std::nullopt;
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16);
  // from_chars may stop early: "_x00G0_" leaves p after two digits and is no escape.
  if (ec != std::errc() || p != s.data() + i + 6) return std::nullopt;
  return v;
}

std::string DecodeEscapes(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto v = EscapeAt(s, i);
    if (!v) {
      out += s[i++];
      continue;
    }
    uint32_t cp = *v;
    size_t used = 7;
    // Characters above 0xFFFF come as two escapes: "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600 and uses 14 characters.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      auto low = EscapeAt(s, i + 7);
      if (!low || *low < 0xDC00 || *low > 0xDFFF) {
        out += s[i++];  // a lone half of a pair: keep the text as written
        continue;
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
      used = 14;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      out += s[i++];
      continue;
    }
    AppendUtf8(out, cp);
    // Steps over the whole escape so that its output is not decoded again: "_x005F_x000D_" gives
    // "_" and then the plain text "x000D_".
    i += used;
  }
  return out;
}

// The text of a string item (<si> or <is>): its plain <t>, or its rich-text
// runs joined; phonetic runs (<rPh>) are reading aids, not text.
std::string RichText(pugi::xml_node item) {
  std::string out;
  for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = LocalName(c.name());
    if (n == "t") {
      out += c.text().get();
    } else if (n == "r") {
      if (pugi::xml_node t = Child(c, "t")) out += t.text().get();
    }
  }
  // Decoded after the runs are joined, so an escape split over two runs is still recognised.
  return DecodeEscapes(out);
}

// A number cell in its shortest round-trip form: "42", "3.5", "1e+20".
std::string NumberText(std::string_view v) {
  std::string_view trimmed = v;
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t' || trimmed.front() == '\n' || trimmed.front() == '\r'))
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t' || trimmed.back() == '\n' || trimmed.back() == '\r'))
    trimmed.remove_suffix(1);
  if (trimmed.empty()) return "";
  double d = 0;
  const char* first = trimmed.data();
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, trimmed.data() + trimmed.size(), d);
  // Text that is not wholly a number, or is outside the range of double, is kept as written, outer
  // spaces included.
  if (ec != std::errc() || p != trimmed.data() + trimmed.size()) return std::string(v);
  if (d == 0) d = 0;  // no "-0"
  char buf[64];
  // With no format or precision given, to_chars writes the shortest text that reads back as the
  // same double: "3.50" becomes "3.5".
  auto [end, ec2] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec2 != std::errc()) return std::string(v);
  return std::string(buf, end);
}

// "BC12" -> column 54 (0-based), row 11 (0-based). False when ref is not a cell reference.
bool ParseCellRef(std::string_view ref, long long& column, long long& row) {
  size_t i = 0;
  long long col = 0;
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
    char ch = static_cast<char>(ref[i] & ~0x20);
    // Base 26 with digits 1 to 26: "BC" is 2 * 26 + 3 = 55, handed out below as 54. The limit is
    // tested at each letter, so col cannot overflow on a long run.
    col = col * 26 + (ch - 'A' + 1);
    if (col > kMaxColumns) return false;
    ++i;
  }
  if (i == 0) return false;
  long long r = 0;
  size_t digits = 0;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
    r = r * 10 + (ref[i] - '0');
    if (r > kMaxRows) return false;
    ++i;
    ++digits;
  }
  if (i != ref.size()) return false;
  column = col - 1;
  row = digits ? r - 1 : -1;
  return true;
}

std::string CellName(long long column, long long row) {
  std::string letters;
  // The inverse of ParseCellRef. c is 1-based, hence the c - 1 at each step: 55 gives 54 % 26 = 2,
  // "C", then c = 2 gives "B".
  for (long long c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

}  // namespace

std::vector<std::vector<std::string>> ExcelTool::ReadExcel(const std::string& filePath, int& columnNum, int& rowNum) {
  columnNum = 0;
  rowNum = 0;
  Workbook wb(filePath);

  // The workbook part, through the package's relationships.
  std::string workbookPart = "xl/workbook.xml";
  // Matching the end of the type accepts both the transitional and the strict type names, which
  // differ in their leading part. The default path stands when no such link is found.
  for (const auto& r : ReadRels(wb, ""))
    if (EndsWith(r.type, "/officeDocument")) workbookPart = r.target;
  auto workbookBytes = wb.ReadPart(workbookPart);
  if (!workbookBytes) wb.Fail("not a workbook: the package has no part '" + workbookPart + "'");
  pugi::xml_document workbookDoc;
  wb.Parse(workbookDoc, workbookPart, *workbookBytes);

  // The first sheet, in the order the workbook lists them.
  pugi::xml_node firstSheet = Child(Child(Child(workbookDoc, "workbook"), "sheets"), "sheet");
  if (!firstSheet) wb.Fail("the workbook lists no sheet");
  std::string sheetId = PrefixedAttribute(firstSheet, "id").value();
  std::vector<Relationship> rels = ReadRels(wb, workbookPart);
  std::string sheetPart, sharedPart;
  for (const auto& r : rels) {
    // The empty test keeps a sheet without an id from matching a relationship that lacks one too.
    if (r.id == sheetId && !sheetId.empty()) sheetPart = r.target;
    if (EndsWith(r.type, "/sharedStrings")) sharedPart = r.target;
  }
  if (sheetPart.empty()) wb.Fail("the first sheet ('" + std::string(firstSheet.attribute("name").value()) + "') has no part");

  // Shared strings (absent when every text is inline).
  std::vector<std::string> shared;
  if (!sharedPart.empty()) {
    if (auto bytes = wb.ReadPart(sharedPart)) {
      pugi::xml_document doc;
      wb.Parse(doc, sharedPart, *bytes);
      ForChildren(Child(doc, "sst"), "si", [&](pugi::xml_node si) { shared.push_back(RichText(si)); });
    }
  }

  auto sheetBytes = wb.ReadPart(sheetPart);
  if (!sheetBytes) wb.Fail("the first sheet's part '" + sheetPart + "' is missing");
  pugi::xml_document sheetDoc;
  wb.Parse(sheetDoc, sheetPart, *sheetBytes);
  pugi::xml_node sheetData = Child(Child(sheetDoc, "worksheet"), "sheetData");

  std::vector<std::vector<std::string>> rows;
  size_t cellsHeld = 0;
  long long nextRow = 0;
  ForChildren(sheetData, "row", [&](pugi::xml_node rowNode) {
    long long rowIndex = nextRow;
    if (pugi::xml_attribute r = rowNode.attribute("r")) {
      long long n = r.as_llong(0);
      if (n < 1 || n > kMaxRows) wb.Fail("row number '" + std::string(r.value()) + "' is out of range");
      rowIndex = n - 1;
    }
    nextRow = rowIndex + 1;
    // Rows the file leaves out come into being here as empty ones: row 5 after row 2 adds rows 3
    // and 4 too. A repeated or earlier number lands in the row already held.
    if (rows.size() <= static_cast<size_t>(rowIndex)) rows.resize(static_cast<size_t>(rowIndex) + 1);
    std::vector<std::string>& cells = rows[static_cast<size_t>(rowIndex)];

    long long nextColumn = 0;
    ForChildren(rowNode, "c", [&](pugi::xml_node c) {
      long long column = nextColumn;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        long long refRow = -1;
        if (!ParseCellRef(ref.value(), column, refRow))
          wb.Fail("cell reference '" + std::string(ref.value()) + "' in row " + std::to_string(rowIndex + 1) + " is not valid");
      }
      // ParseCellRef already bounds a given reference; this catches cells without one that run
      // past the last column.
      if (column >= kMaxColumns) wb.Fail("row " + std::to_string(rowIndex + 1) + " has more than 16384 columns");
      nextColumn = column + 1;

      std::string_view type = c.attribute("t").value();
      pugi::xml_node v = Child(c, "v");
      std::string text;
      if (type == "s") {
        if (v) {
          std::string_view sv = v.text().get();
          long long index = -1;
          // The whole text must be a number within shared, since the lookup below does no check of
          // its own.
          auto [p, ec] = std::from_chars(sv.data(), sv.data() + sv.size(), index);
          if (ec != std::errc() || p != sv.data() + sv.size() || index < 0 || static_cast<size_t>(index) >= shared.size())
            wb.Fail("cell " + CellName(column, rowIndex) + " refers to shared string '" + std::string(sv) + "', but there are " +
                    std::to_string(shared.size()));
          text = shared[static_cast<size_t>(index)];
        }
      } else if (type == "inlineStr") {
        if (pugi::xml_node is = Child(c, "is")) text = RichText(is);
      } else if (type == "b") {
        if (v) text = std::string_view(v.text().get()) == "1" ? "TRUE" : "FALSE";
      } else if (type == "str" || type == "e" || type == "d") {
        if (v) text = DecodeEscapes(v.text().get());
      } else {  // "n" or no type: a number
        if (v) text = NumberText(v.text().get());
      }

      // An empty cell reads as a missing one: only a cell with text widens its row.
      if (text.empty()) return;
      if (cells.size() <= static_cast<size_t>(column)) {
        // Only the growth counts: a cell at column index 9 in a row of 3 adds 7. The total is
        // tested before the resize, so the memory is not taken first.
        cellsHeld += static_cast<size_t>(column) + 1 - cells.size();
        if (cellsHeld > kMaxCells)
          wb.Fail("the first sheet spans more than " + std::to_string(kMaxCells) + " cells (at cell " +
                  CellName(column, rowIndex) + ")");
        cells.resize(static_cast<size_t>(column) + 1);
      }
      cells[static_cast<size_t>(column)] = std::move(text);
    });
  });

  rowNum = static_cast<int>(rows.size());
  for (const auto& r : rows) columnNum = std::max(columnNum, static_cast<int>(r.size()));
  return rows;
}

std::vector<ExcelData::ExcelItem> ExcelTool::CreateItemArrayWithExcel(const std::string& filePath) {
  int columnNum = 0, rowNum = 0;
  std::vector<std::vector<std::string>> rows = ReadExcel(filePath, columnNum, rowNum);
  std::vector<ExcelData::ExcelItem> items;
  // Must come before rowNum - 1 is used as a size, which would be negative for a sheet without
  // rows.
  if (rowNum <= 1) return items;
  items.resize(static_cast<size_t>(rowNum - 1));
  const bool logCells = engine::Log::Level() <= engine::LogLevel::Debug;
  for (int r = 1; r < rowNum; ++r) {
    const auto& cells = rows[static_cast<size_t>(r)];
    auto& out = items[static_cast<size_t>(r - 1)].Items;
    // Fixes the width: shorter rows keep "" at the end, and cells past the last language column
    // are not copied. An empty sheet row still gives an item, with an empty key.
    out.resize(language::kCount);
    for (int c = 0; c < language::kCount; ++c) {
      if (static_cast<size_t>(c) < cells.size()) out[static_cast<size_t>(c)] = cells[static_cast<size_t>(c)];
      if (logCells) engine::Log::Debug(out[static_cast<size_t>(c)]);
    }
  }
  return items;
}
