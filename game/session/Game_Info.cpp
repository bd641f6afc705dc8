/*
 * Holds the progress values and converts them to and from JSON. Loading lays first-start values
 * down with Init, reads the stored members over them with FromJson, then brings the result into
 * range with Sanitise. A member that is absent or of the wrong type therefore keeps its
 * first-start value, and the rest still load. Lists may stay shorter than the game's own, so
 * indexed access goes through At and Put, which cope with missing entries.
 */
#include "game/session/Game_Info.h"

#include <algorithm>
#include <climits>

namespace {

// Writes out only on success, so a refused value leaves the member as it was. The range is checked
// in long long before narrowing: 3000000000 is refused instead of wrapping to a negative int.
bool ReadInt(const engine::Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  long long v = j.get<long long>();
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// All or nothing: the list is built aside and moved in only when every entry has read, so [1, 2,
// "x"] fails and leaves out untouched.
bool ReadInts(const engine::Json& j, std::vector<int>& out) {
  if (!j.is_array()) return false;
  std::vector<int> v(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadInt(j[i], v[i])) return false;
  out = std::move(v);
  return true;
}

// One bad row refuses the whole table, so a half-read table never mixes with the defaults.
bool ReadIntTable(const engine::Json& j, std::vector<std::vector<int>>& out) {
  if (!j.is_array()) return false;
  std::vector<std::vector<int>> v(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadInts(j[i], v[i])) return false;
  out = std::move(v);
  return true;
}

bool ReadBools(const engine::Json& j, std::vector<bool>& out) {
  if (!j.is_array()) return false;
  std::vector<bool> v(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_boolean()) return false;
    v[i] = j[i].get<bool>();
  }
  out = std::move(v);
  return true;
}

engine::Json BoolsJson(const std::vector<bool>& v) {
  engine::Json out = engine::Json::array();
  // Goes through a plain bool because vector<bool> packs its bits and yields proxy objects, not
  // bool references.
  for (bool b : v) out.push_back(b);
  return out;
}

// Clamps v into [lo, hi]; adds a "member ... was V" note when it moved.
void ClampInto(int& v, int lo, int hi, const std::string& member, std::vector<std::string>& notes) {
  int clamped = std::clamp(v, lo, hi);
  // No note for a value already in range: a single note is enough to make the load back up the
  // stored text.
  if (clamped == v) return;
  notes.push_back("member \"" + member + "\" was " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
                  std::to_string(hi) + "; it is now " + std::to_string(clamped));
  v = clamped;
}

// Cuts a list to n entries (a note when it was longer).
template <class V>
void TruncateTo(std::vector<V>& v, size_t n, const std::string& member, std::vector<std::string>& notes) {
  if (v.size() <= n) return;
  notes.push_back("member \"" + member + "\" had " + std::to_string(v.size()) + " entries; the game has " +
                  std::to_string(n) + ", the rest are dropped");
  v.resize(n);
}

// Returns entry i, or fallback when i is negative or past the end; this is what lets a short
// stored list read as first-start values.
template <class V>
V At(const std::vector<V>& v, int i, V fallback) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}

template <class V>
void Put(std::vector<V>& v, int i, V value, V fill) {
  if (i < 0) return;
  // Index 3 in a list of one entry grows it to four: entries 1 and 2 get fill, and entry 3 gets
  // value on the next line.
  if (i >= static_cast<int>(v.size())) v.resize(static_cast<size_t>(i) + 1, fill);
  v[static_cast<size_t>(i)] = value;
}

}  // namespace

// Needs one entry for each of the kWorlds worlds, since Sanitise indexes it by world.
const std::vector<int>& Game_Info::DesignedLevels() {
  static const std::vector<int> levels{80, 30, 20, 20, 20};
  return levels;
}

std::string Game_Info::LevelFolder(int world) { return "Prefabs/Level" + std::to_string(world); }

// One row per world, one number per designed level. Keep the row lengths equal to DesignedLevels:
// a longer row is cut on load, and a level past a shorter one has no par.
std::vector<std::vector<int>> Game_Info::DefaultTargetBottles() {
  return {
      {1, 1, 2, 2, 2, 2, 2, 1, 1, 2, 2, 1, 2, 3, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 3, 1, 2, 2, 3, 2, 3, 2, 1, 1,
       2, 2, 3, 3, 2, 2, 2, 1, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 1, 2, 1, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 1, 2, 3, 3, 3, 2, 2},
      {3, 3, 3, 2, 1, 3, 2, 1, 2, 4, 2, 4, 4, 4, 2, 3, 4, 3, 2, 2, 3, 4, 4, 3, 4, 5, 2, 3, 4, 3},
      {1, 2, 2, 2, 2, 3, 1, 2, 2, 4, 5, 2, 1, 3, 3, 2, 3, 4, 4, 2},
      {1, 1, 1, 1, 1, 1, 4, 4, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 4},
      {1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 3, 2, 2, 3, 2, 2, 3, 4, 3, 4},
  };
}

// Load is called here and not in the base constructor because virtual calls reach only the class
// under construction; at this point Init, ToJson, FromJson and Sanitise resolve to the versions
// below.
Game_Info::Game_Info() { Load(); }

// TargetBottles is not touched, as its member initialiser has already filled in the defaults.
void Game_Info::Init() {
  Coin = 0;
  Levels.assign(kWorlds, 1);
  Stars.clear();
  for (int n : DesignedLevels()) Stars.emplace_back(static_cast<size_t>(n), 0);
  BallIndex = 0;
  BottleIndex = 0;
  StoreBallInfo.assign(kBalls, false);
  StoreBottleInfo.assign(kBottles, false);
}

// The keys must match those read in FromJson. They also tell the recovery of a damaged record
// which names to search for, so a member left out here cannot be salvaged.
engine::Json Game_Info::ToJson() const {
  engine::Json j = engine::Json::object();
  j["Coin"] = Coin;
  j["Levels"] = Levels;
  j["Stars"] = Stars;
  j["BallIndex"] = BallIndex;
  j["BottleIndex"] = BottleIndex;
  j["StoreBallInfo"] = BoolsJson(StoreBallInfo);
  j["StoreBottleInfo"] = BoolsJson(StoreBottleInfo);
  j["TargetBottles"] = TargetBottles;
  return j;
}

std::vector<std::string> Game_Info::FromJson(const engine::Json& j) {
  std::vector<std::string> bad;
  // An absent name is no error, so a record without a newer member still loads; only a member that
  // is present but unreadable is reported.
  auto member = [&](const char* name, auto&& read) {
    if (j.contains(name) && !read(j[name])) bad.push_back(name);
  };
  member("Coin", [&](const engine::Json& v) { return ReadInt(v, Coin); });
  member("Levels", [&](const engine::Json& v) { return ReadInts(v, Levels); });
  member("Stars", [&](const engine::Json& v) { return ReadIntTable(v, Stars); });
  member("BallIndex", [&](const engine::Json& v) { return ReadInt(v, BallIndex); });
  member("BottleIndex", [&](const engine::Json& v) { return ReadInt(v, BottleIndex); });
  member("StoreBallInfo", [&](const engine::Json& v) { return ReadBools(v, StoreBallInfo); });
  member("StoreBottleInfo", [&](const engine::Json& v) { return ReadBools(v, StoreBottleInfo); });
  member("TargetBottles", [&](const engine::Json& v) { return ReadIntTable(v, TargetBottles); });
  return bad;
}

int Game_Info::GetLevels(int world) const { return At(Levels, world, 1); }

int Game_Info::GetStar(int world, int level) const {
  if (world < 0 || world >= static_cast<int>(Stars.size())) return 0;
  // Levels count from 1 and entries from 0: level 1 reads entry 0, while level 0 asks for entry -1
  // and gets 0 stars.
  return At(Stars[static_cast<size_t>(world)], level - 1, 0);
}

bool Game_Info::OwnsBall(int index) const { return At(StoreBallInfo, index, false); }
bool Game_Info::OwnsBottle(int index) const { return At(StoreBottleInfo, index, false); }
// The limit is one past kMaxLevel so that the frontier can move beyond the last level. Held at
// 1000000, it would still equal that level after a win, and each replay would pay the first-win
// reward again.
void Game_Info::SetLevels(int world, int frontier) { Put(Levels, world, std::clamp(frontier, 1, kMaxLevel + 1), 1); }

void Game_Info::AddCoins(int amount) {
  long long sum = static_cast<long long>(Coin) + amount;  // both ints: the sum fits
  // With 50 coins, an amount of -80 gives -30, which is stored as 0.
  Coin = static_cast<int>(std::clamp<long long>(sum, 0, kMaxCoins));
}

// Saturates: every value is brought to the nearest the game can hold, and
// lists longer than the game's own are cut (a star row of 200,000 entries
// would freeze the level grid).
std::vector<std::string> Game_Info::Sanitise() {
  std::vector<std::string> notes;
  const auto& designed = DesignedLevels();
  ClampInto(Coin, 0, kMaxCoins, "Coin", notes);
  // Lists are cut before their entries are clamped, so an overlong one costs one note and not one
  // for each entry.
  TruncateTo(Levels, kWorlds, "Levels", notes);
  for (size_t w = 0; w < Levels.size(); ++w)
    ClampInto(Levels[w], 1, kMaxLevel + 1, "Levels[" + std::to_string(w) + "]", notes);
  // The cut must come before the loop, which reads designed[w] and would run past its end on a
  // sixth row.
  TruncateTo(Stars, kWorlds, "Stars", notes);
  for (size_t w = 0; w < Stars.size(); ++w) {
    std::string row = "Stars[" + std::to_string(w) + "]";
    TruncateTo(Stars[w], static_cast<size_t>(designed[w]), row, notes);
    for (size_t l = 0; l < Stars[w].size(); ++l) ClampInto(Stars[w][l], 0, kMaxStars, row + "[" + std::to_string(l) + "]", notes);
  }
  ClampInto(BallIndex, 0, kBalls - 1, "BallIndex", notes);
  ClampInto(BottleIndex, 0, kBottles - 1, "BottleIndex", notes);
  TruncateTo(StoreBallInfo, kBalls, "StoreBallInfo", notes);
  TruncateTo(StoreBottleInfo, kBottles, "StoreBottleInfo", notes);
  TruncateTo(TargetBottles, kWorlds, "TargetBottles", notes);
  for (size_t w = 0; w < TargetBottles.size(); ++w) {
    std::string row = "TargetBottles[" + std::to_string(w) + "]";
    TruncateTo(TargetBottles[w], static_cast<size_t>(designed[w]), row, notes);
    for (size_t l = 0; l < TargetBottles[w].size(); ++l)
      ClampInto(TargetBottles[w][l], 0, kMaxTargetBottles, row + "[" + std::to_string(l) + "]", notes);
  }
  return notes;
}
// Owning ball 5 with an empty list stores six entries, the first five false.
void Game_Info::SetOwnsBall(int index, bool owned) { Put<bool>(StoreBallInfo, index, owned, false); }
void Game_Info::SetOwnsBottle(int index, bool owned) { Put<bool>(StoreBottleInfo, index, owned, false); }
