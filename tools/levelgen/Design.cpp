/*
 * Reads one world file in a single pass and builds its worlds, levels and items as it goes. Run
 * strips comments and blank lines, then Line sends each remaining line on by its first word: the
 * world line, a level line, or an item that joins the latest level. The half-built world is the
 * only state between lines, so order matters: the world line first, then a level, then its items.
 * The first fault ends the parse with a DesignError carrying file and line.
 */
#include "tools/levelgen/Design.h"

#include <cctype>
#include <sstream>

namespace levels {

std::string Where(const std::string& file, int line, const std::string& message) {
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The casts to unsigned char matter: isspace is undefined for negative char values, which UTF-8
// text in an idea can produce. Text made only of spaces comes back empty, because b runs up to e.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Lets '.' and ',' through but not '=' or ':', so a separator left in the wrong place is refused
// instead of becoming part of a name.
bool IsWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ','))
      return false;
  return true;
}

// Accepts only text that is a number to its end: stol stops at the first character it cannot use,
// so "3x" gives used = 1 against a size of 2 and fails. Text without digits makes stol throw,
// which also ends as false. On failure out keeps its old value.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    long v = std::stol(s, &used);
    if (used != s.size()) return false;
    out = static_cast<int>(v);
  } catch (...) {
    return false;
  }
  return true;
}

class Parser {
 public:
  Parser(const std::string& file) : _file(file) {}

  WorldDesign Run(const std::string& text) {
    _world.file = _file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
      ++lineNo;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      std::string line = raw;
      // A '#' cuts the line wherever it stands, even inside an idea or a value.
      size_t hash = line.find('#');
      if (hash != std::string::npos) line = line.substr(0, hash);
      line = Trim(line);
      if (line.empty()) continue;
      Line(line, lineNo);
    }
    // What is missing has no line of its own, so the error names the last line read, or 0 for
    // empty text.
    if (_world.world == 0) throw DesignError(Where(_file, lineNo, "no 'world N THEME' line"));
    if (_world.levels.empty()) throw DesignError(Where(_file, lineNo, "the world has no levels"));
    // _world is a member, so it is copied unless moved explicitly. The parser is spent afterwards,
    // which is why ParseWorld makes a new one for each text.
    return std::move(_world);
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const { throw DesignError(Where(_file, line, what)); }

  void Line(const std::string& line, int n) {
    std::vector<std::string> head = SplitWords(line);
    // head has at least one word, because Run passes on only trimmed, non-empty lines.
    const std::string& kind = head[0];
    if (kind == "world") return World(head, n);
    if (kind == "level") return Level(line, n);
    if (_world.world == 0) Fail(n, "expected 'world N THEME' before anything else");
    if (_world.levels.empty()) Fail(n, "'" + kind + "' outside a level (expected 'level N par=P ARCHETYPE: idea')");
    _world.levels.back().items.push_back(ItemLine(line, n));
  }

  void World(const std::vector<std::string>& w, int n) {
    if (_world.world != 0) Fail(n, "a second 'world' line");
    int number = 0;
    if (w.size() != 3 || !ParseInt(w[1], number) || number < 1) Fail(n, "expected 'world N THEME'");
    if (!IsWord(w[2])) Fail(n, "the theme must be a single word");
    _world.world = number;
    _world.theme = w[2];
  }

  void Level(const std::string& line, int n) {
    if (_world.world == 0) Fail(n, "expected 'world N THEME' before the first level");
    std::string head = line, idea;
    // Only the first colon splits: "level 3 par=2 shelf: High: then low" gives the idea "High:
    // then low".
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      head = line.substr(0, colon);
      idea = Trim(line.substr(colon + 1));
    }
    std::vector<std::string> w = SplitWords(head);
    LevelDesign level;
    level.world = _world.world;
    level.line = n;
    level.idea = idea;
    if (w.size() < 2 || !ParseInt(w[1], level.number))
      Fail(n, "expected 'level N par=P ARCHETYPE: idea'");
    // The par and the archetype may come in either order. A second bare word finds the archetype
    // already filled and is refused.
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i].rfind("par=", 0) == 0) {
        if (!ParseInt(w[i].substr(4), level.par) || level.par < 1) Fail(n, "par must be a whole number from 1");
      } else if (level.archetype.empty() && IsWord(w[i])) {
        level.archetype = w[i];
      } else {
        Fail(n, "unexpected '" + w[i] + "' in the level line");
      }
    }
    // Zero can only mean that no par was given, since a written par below 1 has already failed.
    if (level.par == 0) Fail(n, "level " + std::to_string(level.number) + " has no par=P");
    if (level.archetype.empty()) Fail(n, "level " + std::to_string(level.number) + " names no archetype");
    if (idea.empty()) Fail(n, "level " + std::to_string(level.number) + " has no idea after ':'");
    // Levels must run 1, 2, 3 without a break: after two levels only number 3 is accepted, so a
    // gap and a repeat both fail here.
    int expected = static_cast<int>(_world.levels.size()) + 1;
    if (level.number != expected)
      Fail(n, "level " + std::to_string(level.number) + " out of order (expected level " + std::to_string(expected) + ")");
    _world.levels.push_back(std::move(level));
  }

  // The pieces follow a colon that stands alone as a word (" : "), so that
  // piece parameters ("plank:2") keep theirs.
  Item ItemLine(const std::string& line, int n) {
    Item item;
    item.line = n;
    std::vector<std::string> w = SplitWords(line);
    // Without a separator sep stays at the word count, so the settings loop below covers the whole
    // line. For "stack x=2 on=low : crate target" it becomes 3: words 1 and 2 are settings, words
    // 4 and 5 pieces.
    size_t sep = w.size();
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i] == ":") {
        sep = i;
        break;
      }
    if (sep < w.size()) {
      item.hasPieces = true;
      for (size_t i = sep + 1; i < w.size(); ++i) {
        const std::string& p = w[i];
        if (p == ":") Fail(n, "a second ' : ' in the line");
        Piece piece;
        std::stringstream ps(p);
        std::string part;
        bool first = true;
        while (std::getline(ps, part, ':')) {
          if (part.empty()) Fail(n, "empty part in piece '" + p + "'");
          if (first) piece.kind = part, first = false;
          else piece.params.push_back(part);
        }
        // getline gives no empty last part after a trailing colon, so "plank:" would pass as a
        // plain plank without this test. A leading or doubled colon is caught in the loop.
        if (p.back() == ':') Fail(n, "empty part in piece '" + p + "'");
        if (!IsWord(piece.kind)) Fail(n, "bad piece '" + p + "'");
        item.pieces.push_back(std::move(piece));
      }
      if (item.pieces.empty()) Fail(n, "nothing after ':' (expected pieces such as 'crate target')");
    }
    item.kind = w[0];
    if (!IsWord(item.kind)) Fail(n, "bad item kind '" + item.kind + "'");
    for (size_t i = 1; i < sep; ++i) {
      // Only the first '=' splits the word, so a value may itself contain one.
      size_t eq = w[i].find('=');
      if (eq == std::string::npos) {
        if (!IsWord(w[i])) Fail(n, "bad word '" + w[i] + "' (pieces go after ' : ')");
        item.words.push_back(w[i]);
        continue;
      }
      std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
      if (key.empty() || value.empty()) Fail(n, "expected key=value, found '" + w[i] + "'");
      // The map holds one value per key, so a repeated key would silently replace the earlier
      // setting.
      if (item.values.count(key)) Fail(n, "'" + key + "' given twice");
      item.values[key] = value;
    }
    return item;
  }

  std::string _file;
  WorldDesign _world;
};

}  // namespace

WorldDesign ParseWorld(const std::string& text, const std::string& file) { return Parser(file).Run(text); }

}  // namespace levels
