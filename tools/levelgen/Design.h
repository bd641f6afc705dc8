// Level designs: the readable per-world description files (content-src/levels)
// parsed into worlds, levels and item lines. The parser knows only the shape
// of a line; what each kind of item means is the builder's business.
//
//   world 1 forest
//   level 3 par=2 shelf: Two shelves at different heights.
//     ledge low  x=2 top=-2.5 w=1.6
//     stack x=2 on=low : crate target
//
// An item line is a kind, an optional id (the first bare word that is not a
// flag the kind knows), key=value settings, bare flags, and after a colon a
// list of pieces (each a word with optional ":" parameters, such as plank:2).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace levels {

// A design that cannot be read or built; the message names file and line.
class DesignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Piece {
  std::string kind;                 // "crate", "target", "plank"
  std::vector<std::string> params;  // "plank:2" -> {"2"}
};

struct Item {
  std::string kind;
  std::vector<std::string> words;             // bare words in order (id and flags)
  std::map<std::string, std::string> values;  // key=value settings
  std::vector<Piece> pieces;                  // after ':'
  bool hasPieces = false;
  int line = 0;
};

struct LevelDesign {
  int world = 0;
  int number = 0;
  int par = 0;
  std::string archetype;
  std::string idea;
  std::vector<Item> items;
  int line = 0;
};

struct WorldDesign {
  std::string file;  // as given to the parser (for messages)
  int world = 0;
  std::string theme;
  std::vector<LevelDesign> levels;
};

// Parses one world file. Throws DesignError "file:line: what" for a malformed
// line, a missing or repeated world line, levels out of order or repeated.
WorldDesign ParseWorld(const std::string& text, const std::string& file);

// "file:line: message", the form of every design error.
std::string Where(const std::string& file, int line, const std::string& message);

}  // namespace levels
