/*
 * Turns text designs of worlds into the JSON node trees of their levels. ReadDesigns loads and
 * parses the files, BuildWorld compares a world with the game's level counts and pars, and
 * BuildLevel gives each level a fresh LevelBuilder. The builder handles the items in file order: a
 * handler reads its settings through Args, makes a node, and records outlines, standing surfaces
 * and ids for later items to use, so an item can refer only to ids given above it. Checks on the
 * level as a whole run after the last item, and then the tree is put together. A broken design
 * rule stops the work with a DesignError that names the file.
 */
#include "tools/levelgen/Builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/level/LevelContract.h"
#include "game/session/Game_Info.h"
#include "tools/levelgen/JsonLayout.h"

namespace levels {

namespace {

using engine::Json;
namespace names = LevelContract;

constexpr double kPi = 3.14159265358979323846;

// Sizes of the pictures (world units at 100 px per unit) and of the pieces made from them.
constexpr double kLedgeThickness = 0.35;
// This size and the art sizes below are also divisors or collider sizes: a node's scale is the
// wanted size over the picture's size. A value that no longer fits its picture would make what is
// seen differ from what is hit.
constexpr double kPlateThickness = 0.25;
constexpr double kBottleHalfWidth = 0.17;
constexpr double kBottleBottom = 0.53;  // below the bottle's centre
constexpr double kBottleHeight = 1.05;
constexpr double kCageArt = 1.4;
constexpr double kBladeArt = 1.6;

// Numbers in templates: four decimals, and never "-0".
double R(double v) {
  // A tiny negative such as -0.00001 rounds to -0.0, which compares equal to 0 and is replaced by
  // plain 0.0. One third becomes 0.3333.
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}

struct V2 {
  double x = 0, y = 0;
};

Json Vec3J(double x, double y) { return Json::array({R(x), R(y), 0}); }
Json Vec2J(double x, double y) { return Json::array({R(x), R(y)}); }

// Makes the skeleton the handlers fill in. Rotation, scale and tag are written when they differ
// from 0, 1 and empty, so a plain node stays short. The components array is there from the start,
// which AddComp relies on; "children" appears with the first AddChild.
Json Node(const std::string& name, V2 pos, double rotation = 0, V2 scale = {1, 1}, const std::string& tag = "") {
  Json n = Json::object();
  n["name"] = name;
  if (!tag.empty()) n["tag"] = tag;
  Json t = Json::object();
  t["position"] = Vec3J(pos.x, pos.y);
  // Tested after rounding, so an angle that would print as 0 is left out.
  if (R(rotation) != 0) t["rotation"] = R(rotation);
  if (scale.x != 1 || scale.y != 1) t["scale"] = Json::array({R(scale.x), R(scale.y), 1});
  n["transform"] = t;
  n["components"] = Json::array();
  return n;
}

void AddComp(Json& node, Json comp) { node["components"].push_back(std::move(comp)); }
void AddChild(Json& node, Json child) {
  if (!node.contains("children")) node["children"] = Json::array();
  node["children"].push_back(std::move(child));
}
// A node's picture: its first component, or on a "Nodes" child that blinks.
void AddPicture(Json& node, Json sprite, bool blink) {
  if (!blink) {
    // Put at the front because Ledge and Wall have already added their box collider by the time
    // they call this.
    node["components"].insert(node["components"].begin(), std::move(sprite));
    return;
  }
  // The child sits at the parent's origin and inherits its scale, so the picture covers the same
  // area as before while the collider stays on the parent and does not blink with it.
  Json blinking = Node(names::kBlinkingName, {0, 0});
  AddComp(blinking, std::move(sprite));
  AddChild(node, std::move(blinking));
}

Json SpriteC(const std::string& sprite, const std::string& layer = "", int order = 0) {
  Json c = {{"type", "SpriteRenderer"}, {"sprite", "Sprites/" + sprite}};
  if (!layer.empty()) c["sortingLayer"] = layer;
  if (order != 0) c["sortingOrder"] = order;
  return c;
}

// Mass is written for dynamic bodies alone; a mass passed with another type is ignored.
Json BodyC(const std::string& type, double mass = 1) {
  Json c = {{"type", "Rigidbody2D"}, {"bodyType", type}};
  if (type == "Dynamic") c["mass"] = R(mass);
  return c;
}

// A friction of 0.4 and a solid, non-trigger box are not written out. Whatever reads the template
// must therefore take the same values when the keys are absent.
Json BoxC(double w, double h, double friction = 0.4, bool trigger = false) {
  Json c = {{"type", "BoxCollider2D"}, {"size", Vec2J(w, h)}};
  if (friction != 0.4) c["friction"] = R(friction);
  if (trigger) c["isTrigger"] = true;
  return c;
}

Json CircleC(double r, double friction = 0.4) {
  Json c = {{"type", "CircleCollider2D"}, {"radius", R(r)}};
  if (friction != 0.4) c["friction"] = R(friction);
  return c;
}

// A reference is a path of node names joined by "/", such as "Laser 1/Pos1", and optionally the
// component meant on that node. Renaming a node breaks the references to it.
Json Ref(const std::string& path, const std::string& component = "") {
  Json r = {{"ref", path}};
  if (!component.empty()) r["component"] = component;
  return r;
}

// The bottle's collider and fracture outline: the convex hull of the picture
// (body, shoulders, neck), so a bottle tips over as its silhouette would.
std::vector<V2> BottleOutline() {
  // Six points counter-clockwise from the bottom left: the body is 0.34 wide up to y = 0.1, then
  // narrows to a neck 0.13 wide at y = 0.52. The design checks need it to stay convex, since
  // Overlap works for convex shapes.
  return {{-kBottleHalfWidth, -kBottleBottom}, {kBottleHalfWidth, -kBottleBottom}, {kBottleHalfWidth, 0.1},
          {0.065, kBottleHeight - kBottleBottom},  {-0.065, kBottleHeight - kBottleBottom}, {-kBottleHalfWidth, 0.1}};
}

Json Points(const std::vector<V2>& pts) {
  Json a = Json::array();
  for (V2 p : pts) a.push_back(Vec2J(p.x, p.y));
  return a;
}

// ---- geometry for the design checks ------------------------------------------------

using Poly = std::vector<V2>;

// Corners run counter-clockwise from the bottom left and are turned about the centre c. For w=2,
// h=1 and 90 degrees about the origin, corner (-1, -0.5) moves to (0.5, -1).
Poly BoxPoly(V2 c, double w, double h, double rotDeg = 0) {
  double a = rotDeg * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
  Poly p;
  for (V2 q : {V2{-w / 2, -h / 2}, V2{w / 2, -h / 2}, V2{w / 2, h / 2}, V2{-w / 2, h / 2}})
    p.push_back({c.x + q.x * cs - q.y * sn, c.y + q.x * sn + q.y * cs});
  return p;
}

// Separating axes: the polygons overlap by more than tol along every edge normal.
bool Overlap(const Poly& a, const Poly& b, double tol) {
  // The normals of both polygons have to be tried, because the axis that separates them may belong
  // to an edge of either one.
  for (const Poly* p : {&a, &b}) {
    for (size_t i = 0; i < p->size(); ++i) {
      V2 e0 = (*p)[i], e1 = (*p)[(i + 1) % p->size()];
      V2 n{-(e1.y - e0.y), e1.x - e0.x};
      double len = std::hypot(n.x, n.y);
      // An edge of no length has no direction, and dividing by its length would spoil the axis.
      if (len < 1e-12) continue;
      // Unit length makes the overlap measured below a distance in world units, which is what tol
      // is compared with.
      n = {n.x / len, n.y / len};
      double amin = 1e30, amax = -1e30, bmin = 1e30, bmax = -1e30;
      for (V2 q : a) amin = std::min(amin, q.x * n.x + q.y * n.y), amax = std::max(amax, q.x * n.x + q.y * n.y);
      for (V2 q : b) bmin = std::min(bmin, q.x * n.x + q.y * n.y), bmax = std::max(bmax, q.x * n.x + q.y * n.y);
      // One axis with too little overlap settles it. Unit boxes with centres 0.995 apart share
      // 0.005, which a tol of 0.01 accepts as touching; with a tol of 0, boxes that meet exactly
      // still do not overlap.
      if (std::min(amax, bmax) - std::max(amin, bmin) <= tol) return false;
    }
  }
  return true;
}

struct Solid {
  std::string what;
  int line = 0;
  Poly poly;
  int group = 0;  // solids of one group (a cage's walls, a blade's arms) may touch each other
};

// A top surface things can stand on: one segment per supporting piece.
struct Segment {
  // Runs from x0 to x1 at height top. A row or a bridge gives several segments, which need not be
  // level with one another.
  double x0, x1, top;
};

// ---- item settings ----------------------------------------------------------------

class Args {
 public:
  // Checks the whole item before a handler uses it, so a misspelt setting or flag is an error and
  // not silently ignored. The item and the file name are held by reference and must outlive this
  // object.
  Args(const Item& item, const std::string& file, std::set<std::string> keys, std::set<std::string> flags,
       bool takesId, bool takesPieces)
      : _item(item), _file(file), _keys(std::move(keys)), _flags(std::move(flags)) {
    for (const auto& [k, v] : item.values)
      if (!_keys.count(k)) Fail("'" + item.kind + "' has no setting '" + k + "'" + Known());
    for (size_t i = 0; i < item.words.size(); ++i) {
      const std::string& w = item.words[i];
      // Flags are tried before the id. In "ledge blink x=1" the first word is the flag and the
      // ledge has no id, which also means that a flag's name cannot serve as an id for that kind.
      if (_flags.count(w)) {
        _set.insert(w);
      } else if (i == 0 && takesId) {
        id = w;
      } else {
        Fail("'" + item.kind + "' has no flag '" + w + "'" + Known());
      }
    }
    if (item.hasPieces && !takesPieces) Fail("'" + item.kind + "' takes no pieces after ':'");
    if (!item.hasPieces && takesPieces) Fail("'" + item.kind + "' needs pieces after ' : '");
  }

  std::string id;

  [[noreturn]] void Fail(const std::string& what) const { throw DesignError(Where(_file, _item.line, what)); }
  bool Has(const std::string& key) const { return _item.values.count(key) != 0; }
  bool Flag(const std::string& f) const { return _set.count(f) != 0; }
  std::string Str(const std::string& key, const std::string& def = "") const {
    auto it = _item.values.find(key);
    return it == _item.values.end() ? def : it->second;
  }
  // The form without a default makes the setting required. With a default, a missing key is fine
  // but a malformed value still fails.
  double Num(const std::string& key) const {
    if (!Has(key)) Fail("'" + _item.kind + "' needs " + key + "=NUMBER");
    return ParseNum(key, Str(key));
  }
  double Num(const std::string& key, double def) const { return Has(key) ? ParseNum(key, Str(key)) : def; }
  V2 Pair(const std::string& key) const {
    if (!Has(key)) Fail("'" + _item.kind + "' needs " + key + "=X,Y");
    std::string s = Str(key);
    // Splits at the first comma. "2,0" gives 2 and 0, while "1,2,3" leaves "2,3" for the second
    // number, which ParseNum refuses.
    size_t comma = s.find(',');
    if (comma == std::string::npos) Fail(key + "=" + s + " is not a pair X,Y");
    return {ParseNum(key, s.substr(0, comma)), ParseNum(key, s.substr(comma + 1))};
  }
  int line() const { return _item.line; }
  const Item& item() const { return _item; }

  double ParseNum(const std::string& key, const std::string& s) const {
    size_t used = 0;
    double v = 0;
    try {
      // stod stops at the first character it cannot use and reports how far it got. "1.5x" gives 3
      // of 4 characters and is refused below; so are an empty text, which throws, and "inf" or
      // "nan", which parse but are not finite.
      v = std::stod(s, &used);
    } catch (...) {
      used = 0;
    }
    // Fail stands outside the try block, as the catch-all would otherwise swallow its DesignError.
    if (used == 0 || used != s.size() || !std::isfinite(v)) Fail(key + "=" + s + " is not a number");
    return v;
  }

 private:
  std::string Known() const {
    std::string s = " (settings:";
    for (const auto& k : _keys) s += " " + k;
    if (!_flags.empty()) {
      s += "; flags:";
      for (const auto& f : _flags) s += " " + f;
    }
    return s + ")";
  }
  const Item& _item;
  const std::string& _file;
  std::set<std::string> _keys, _flags, _set;
};

// ---- the builder --------------------------------------------------------------------

struct PieceInfo {
  double w = 0, h = 0;
};

// Builds one level and is used once: Build moves the collected nodes out. The world and level
// designs are held by reference and must outlive it.
class LevelBuilder {
 public:
  LevelBuilder(const WorldDesign& world, const LevelDesign& level) : _world(world), _level(level) {
    // The ground is a surface like any other, wide enough that on=ground holds at any x; the
    // limits of the level are left to Range.
    _surfaces["ground"] = {{-1e9, 1e9, frame::kGroundTop}};
  }

  Json Build() {
    // File order matters: names are numbered in this order, and handlers look up ids that earlier
    // items have recorded.
    for (const Item& item : _level.items) Dispatch(item);
    // A design without a slingshot line gets one at the standard place. This has to come before
    // CheckSolids, which tests the space around the pouch.
    if (!_slingshotPlaced) PlaceSlingshot(frame::kSlingX, frame::kGroundTop, nullptr, _level.line);
    if (_targets == 0) FailLevel("the level has no target bottle");
    // The + 1 is the ball, which is not among the nodes built here but takes one of the allowed
    // bodies.
    if (_bodies + 1 > frame::kMaxBodies)
      FailLevel("the level has " + std::to_string(_bodies + 1) + " bodies with the ball (at most " +
                std::to_string(frame::kMaxBodies) + ")");
    // Waits until the items are done, since an item may collide with one that comes after it.
    CheckSolids();

    Json root = Node("level_" + std::to_string(_level.number), {0, 0});
    Json children = Json::array();
    children.push_back(Ground());
    for (auto& n : _nodes) children.push_back(std::move(n));
    // An empty "Blocks" node is left out, while the bottle container is written without a test: a
    // level that got here has at least one target.
    if (!_blocks.empty()) {
      Json blocks = Node("Blocks", {0, 0});
      blocks["children"] = std::move(_blocks);
      children.push_back(std::move(blocks));
    }
    Json bottles = Node(names::kBottleContainerName, {0, 0});
    bottles["children"] = std::move(_bottles);
    children.push_back(std::move(bottles));
    // Null when the slingshot was placed on a platform: it is then already inside that platform's
    // node and must not be added twice.
    if (!_slingshot.is_null()) children.push_back(std::move(_slingshot));
    root["children"] = std::move(children);
    return root;
  }

 private:
  [[noreturn]] void FailLevel(const std::string& what) const {
    throw DesignError(Where(_world.file, _level.line, "level " + std::to_string(_level.number) + ": " + what));
  }

  std::string Theme() const { return _world.theme; }

  // Counts separately for each base, from 1: "Ledge 1", "Ledge 2", "Cage 1". The numbers keep
  // sibling names apart, which the reference paths depend on.
  std::string NextName(const std::string& base) { return base + " " + std::to_string(++_count[base]); }

  // Stack serves both "stack" and "row", and Platform both "platform" and "pusher"; the flag picks
  // the layout. A new kind needs a line here, and a new piece kind also an entry in IsPiece,
  // PieceSize and PlacePiece.
  void Dispatch(const Item& item) {
    const std::string& k = item.kind;
    if (k == "ledge") return Ledge(item);
    if (k == "wall") return Wall(item);
    if (k == "stack") return Stack(item, false);
    if (k == "row") return Stack(item, true);
    if (IsPiece(k)) return Single(item);
    if (k == "platform") return Platform(item, false);
    if (k == "pusher") return Platform(item, true);
    if (k == "slingshot") return Slingshot(item);
    if (k == "cage") return Cage(item);
    if (k == "key") return Key(item);
    if (k == "switch") return Switch(item);
    if (k == "laser") return Laser(item);
    if (k == "timer") return Timer(item);
    if (k == "blade") return Blade(item);
    if (k == "stoneblock") return StoneBlock(item);
    if (k == "wheel") return Wheel(item);
    throw DesignError(Where(_world.file, item.line, "unknown item '" + k + "'"));
  }

  static bool IsPiece(const std::string& k) {
    static const std::set<std::string> pieces{"crate", "stone", "ice",  "target", "guard",
                                              "plank", "barrel", "bomb", "enemy"};
    return pieces.count(k) != 0;
  }

  void Range(const Args& a, double x0, double x1, double y1) const {
    // The 1e-9 forgives rounding in sums such as x + w / 2, so a piece may end exactly on the
    // limit. There is no lower limit for y here; AddSolid tests that against the ground.
    if (x0 < frame::kMinX - 1e-9 || x1 > frame::kMaxX + 1e-9)
      a.Fail("reaches x from " + Fmt(x0) + " to " + Fmt(x1) + ", outside the level's range [" + Fmt(frame::kMinX) +
             ", " + Fmt(frame::kMaxX) + "]");
    if (y1 > frame::kMaxY + 1e-9) a.Fail("reaches y = " + Fmt(y1) + ", above the view (" + Fmt(frame::kMaxY) + ")");
  }

  static std::string Fmt(double v) {
    std::ostringstream s;
    s << R(v);
    return s.str();
  }

  void AddSolid(const Args& a, const std::string& what, Poly poly, int group = 0) {
    // The bounding box of the outline is what gets tested, so a tilted ledge is judged by its
    // lowest and highest corners and not by its centre.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (V2 p : poly) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    Range(a, x0, x1, y1);
    // Pieces standing on the ground have their lowest edge right at its top; the small slack keeps
    // rounding from rejecting them.
    if (y0 < frame::kGroundTop - 1e-6) a.Fail(what + " reaches below the ground (y = " + Fmt(y0) + ")");
    _solids.push_back({what, a.line(), std::move(poly), group});
  }

  void CheckSolids() const {
    // Pairs are visited once with the later item as t, so the error points at the line written
    // last and names the earlier one as the obstacle.
    for (size_t i = 0; i < _solids.size(); ++i)
      for (size_t j = i + 1; j < _solids.size(); ++j) {
        const Solid &s = _solids[i], &t = _solids[j];
        // Parts of one machine may cross, as a cage's roof crosses the tops of its walls. Group 0
        // means no group, so two ungrouped solids are still compared.
        if (s.group != 0 && s.group == t.group) continue;
        // The 0.01 lets pieces rest on or against each other, which stacking produces all the
        // time.
        if (Overlap(s.poly, t.poly, 0.01))
          throw DesignError(Where(_world.file, t.line, t.what + " overlaps " + s.what + " (line " +
                                                             std::to_string(s.line) + ")"));
      }
    // The pull and the launch happen around the pouch: keep it clear.
    Poly pouch = BoxPoly(_pouch, 1.2, 1.2);
    for (const Solid& s : _solids)
      if (Overlap(s.poly, pouch, 0))
        throw DesignError(Where(_world.file, s.line, s.what + " is too close to the slingshot's pouch"));
  }

  // The top a piece of width w centred at x stands on: on=ground | on=ID |
  // on=ID+ID (a piece bridging two supports) | on=NUMBER.
  double SupportTop(const Args& a, double x, double w) const {
    std::string on = a.Str("on");
    if (on.empty()) a.Fail("'" + a.item().kind + "' needs on=ground, on=ID or on=Y");
    // A number is taken as the height itself, without a check that something is there. An id that
    // begins with a digit, "-" or "." would be read as a number and so cannot be used here.
    if (std::isdigit(static_cast<unsigned char>(on[0])) || on[0] == '-' || on[0] == '.') return a.ParseNum("on", on);
    std::vector<Segment> segments;
    std::stringstream ids(on);
    std::string id;
    while (std::getline(ids, id, '+')) {
      auto it = _surfaces.find(id);
      // Ids are known from the lines above, so this also catches a support that is defined further
      // down.
      if (it == _surfaces.end()) a.Fail("on=" + on + ": nothing with the id '" + id + "' above this line");
      segments.insert(segments.end(), it->second.begin(), it->second.end());
    }
    double top = -1e9, lo = 1e9, hi = -1e9;
    for (const Segment& s : segments) {
      // A segment counts when it lies under part of the piece; one that merely meets its edge does
      // not.
      if (s.x1 <= x - w / 2 + 1e-9 || s.x0 >= x + w / 2 - 1e-9) continue;
      // The piece rests on the highest support under it. lo and hi take the outermost ends of the
      // supports, so gaps between them are allowed.
      top = std::max(top, s.top);
      lo = std::min(lo, s.x0), hi = std::max(hi, s.x1);
    }
    // The centre must lie between those ends or the piece would tip off. With supports at [0, 0.5]
    // and [1.5, 2], a plank of width 2 at x=1 bridges both. At x=2.1 it reaches just the second,
    // whose end at 2 lies left of the centre, and is refused. The -1e9 means that nothing was
    // under the piece.
    if (top == -1e9 || x < lo - 1e-9 || x > hi + 1e-9) a.Fail("x=" + Fmt(x) + " is not over '" + on + "'");
    return top;
  }

  void AddSurface(const Args& a, std::vector<Segment> segs) {
    // An item without an id cannot be named later, so there is nothing to record.
    if (a.id.empty()) return;
    if (_surfaces.count(a.id) || _paths.count(a.id)) a.Fail("id '" + a.id + "' is used twice");
    _surfaces[a.id] = std::move(segs);
  }

  void AddPath(const Args& a, const std::string& path) {
    if (a.id.empty()) return;
    // An id may stand in both maps when it is listed in _ownSurface, which is how a platform can
    // be stood on and also be named by a switch.
    if (_paths.count(a.id) || (_surfaces.count(a.id) && !_ownSurface.count(a.id))) a.Fail("id '" + a.id + "' is used twice");
    _paths[a.id] = path;
  }

  // ---- static geometry ----

  void Ledge(const Item& item) {
    Args a(item, _world.file, {"x", "top", "y", "w", "h", "angle", "style"}, {"shake", "blink"}, true, false);
    double x = a.Num("x"), w = a.Num("w"), h = a.Num("h", kLedgeThickness), angle = a.Num("angle", 0);
    // Equal means both given or neither given; either way the height is not settled.
    if (a.Has("top") == a.Has("y")) a.Fail("give the ledge either top= (its upper surface) or y= (its centre)");
    // top=2 with the standard thickness of 0.35 puts the centre at 1.825.
    double cy = a.Has("top") ? a.Num("top") - h / 2 : a.Num("y");
    std::string style = a.Str("style", "wood");
    if (style != "wood" && style != "stone") a.Fail("style=" + style + " (wood or stone)");
    if (w <= 0 || h <= 0) a.Fail("a ledge needs a positive size");
    std::string name = NextName("Ledge");
    // The picture and the box are 1 by 0.35 before scaling, so one scale fits both: w=3 and h=0.7
    // give a scale of (3, 2). The box size must stay unscaled or it would be stretched twice.
    Json node = Node(name, {x, cy}, angle, {w, h / kLedgeThickness});
    Json sprite = SpriteC("ledge_" + style);
    AddComp(node, BoxC(1, kLedgeThickness, 0.6));
    AddPicture(node, std::move(sprite), a.Flag("blink"));
    AddSolid(a, name, BoxPoly({x, cy}, w, h, angle));
    // Wrapped last, when the ledge is complete, so that the holder becomes the top node and takes
    // the ledge inside it.
    if (a.Flag("shake")) node = Shaker(std::move(node), {x, cy});
    _nodes.push_back(std::move(node));
    // A tilted ledge has no level top and so offers no surface: on=ID for it fails. Its id is
    // still recorded, to keep it from being used again.
    if (angle == 0) AddSurface(a, {{x - w / 2, x + w / 2, cy + h / 2}});
    else AddPath(a, name);
  }

  // A shaking object: a still kinematic body holds the shake, so that a hit
  // on the ledge below it reaches it, and its scale (1) shakes the ledge.
  Json Shaker(Json ledge, V2 at) {
    // The holder brings a body that a plain ledge does not have, so each shaking ledge or wall
    // counts toward the limit.
    ++_bodies;
    std::string name = NextName("Shaker");
    Json holder = Node(name, {at.x, at.y});
    AddComp(holder, BodyC("Kinematic"));
    AddComp(holder, {{"type", "TY_Shake"}});
    // The holder now stands at the ledge's place. Keeping the old position would apply it twice,
    // putting a ledge meant for (3, 1) at (6, 2).
    ledge["transform"]["position"] = Vec3J(0, 0);
    AddChild(holder, std::move(ledge));
    return holder;
  }

  void Wall(const Item& item) {
    Args a(item, _world.file, {"x", "bottom", "top", "w", "style"}, {"blink", "shake"}, true, false);
    double x = a.Num("x"), bottom = a.Num("bottom", frame::kGroundTop), top = a.Num("top"),
           w = a.Num("w", kLedgeThickness);
    if (top <= bottom) a.Fail("a wall's top must be above its bottom");
    std::string style = a.Str("style", "stone");
    if (style != "wood" && style != "stone") a.Fail("style=" + style + " (wood or stone)");
    double h = top - bottom;
    std::string name = NextName("Obstacle Wall");
    // The ledge picture turned upright: its length runs up the wall.
    Json node = Node(name, {x, bottom + h / 2}, 90, {h, w / kLedgeThickness});
    Json sprite = SpriteC("ledge_" + style);
    AddComp(node, BoxC(1, kLedgeThickness, 0.6));
    AddPicture(node, std::move(sprite), a.Flag("blink"));
    // The node is turned by 90 degrees with h along its own x axis. The outline describes the same
    // rectangle directly, w wide and h high, and so needs no angle.
    AddSolid(a, name, BoxPoly({x, bottom + h / 2}, w, h));
    if (a.Flag("shake")) node = Shaker(std::move(node), {x, bottom + h / 2});
    _nodes.push_back(std::move(node));
    AddSurface(a, {{x - w / 2, x + w / 2, top}});
  }

  // ---- pieces ----

  PieceInfo PieceSize(const Args& a, const Piece& p) const {
    // Works out the size without placing anything, which lets Stack and Single find the support
    // and the layout before a node exists. It is also where a piece's parameters are checked.
    const std::string& k = p.kind;
    auto param = [&](size_t i, double def) {
      return p.params.size() > i ? a.ParseNum(k, p.params[i]) : def;
    };
    if (k == "crate" || k == "stone" || k == "ice") {
      if (p.params.size() > 1) a.Fail(k + " takes one size: " + k + ":W or " + k + ":WxH");
      double w = 0.5, h = 0.5;
      if (!p.params.empty()) {
        // "1x0.5" is 1 wide and 0.5 high, "1" is a square of side 1, and no parameter leaves the
        // standard 0.5.
        const std::string& s = p.params[0];
        size_t x = s.find('x');
        if (x == std::string::npos) w = h = a.ParseNum(k, s);
        else w = a.ParseNum(k, s.substr(0, x)), h = a.ParseNum(k, s.substr(x + 1));
      }
      if (w <= 0 || h <= 0) a.Fail(k + " needs a positive size");
      return {w, h};
    }
    if (!p.params.empty() && k != "plank") a.Fail(k + " takes no parameters");
    if (k == "target" || k == "guard") return {2 * kBottleHalfWidth, kBottleHeight};
    if (k == "plank") {
      double w = param(0, 1);
      if (w <= 0) a.Fail("plank needs a positive length");
      return {w, 0.2};
    }
    if (k == "barrel") return {0.46, 0.62};
    if (k == "bomb") return {0.56, 0.56};
    if (k == "enemy") return {0.72, 0.72};
    a.Fail("unknown piece '" + k + "' (crate, stone, ice, target, guard, plank, barrel, bomb, enemy)");
  }

  // Puts a piece with its bottom centre at (cx, bottom); fixed pieces have no body.
  void PlacePiece(const Args& a, const Piece& p, double cx, double bottom, bool fixed) {
    PieceInfo s = PieceSize(a, p);
    // Most pieces have their origin in the middle, so the centre is half the height above the
    // support. Bottles use their own offset below.
    V2 c{cx, bottom + s.h / 2};
    const std::string& k = p.kind;
    if (k == "target" || k == "guard") {
      // on=ground puts the bottom exactly at the ground's top, so the slack makes sure that this
      // case is caught.
      if (bottom <= frame::kGroundTop + 1e-6)
        a.Fail("a bottle must not stand on the ground (its first touch of the ground breaks it)");
      bool target = k == "target";
      if (target) ++_targets;
      ++_bodies;
      // The bottle's origin is 0.53 above its foot, not at half of its 1.05 height; using c here
      // would sink it by 0.005.
      V2 at{cx, bottom + kBottleBottom};
      // Targets and guards share one count, so their names run on together, and they differ in tag
      // and picture.
      Json n = Node(std::string(names::kBottleName) + " " + std::to_string(++_bottleCount), at, 0, {1, 1},
                    target ? names::kTargetBottleTag : names::kProtectedBottleTag);
      AddComp(n, SpriteC(target ? "bottle_target" : "bottle_protected"));
      AddComp(n, BodyC("Dynamic", 0.6));
      AddComp(n, Json{{"type", "PolygonCollider2D"}, {"friction", 0.5}, {"points", Points(BottleOutline())}});
      AddComp(n, Json{{"type", "Fracture2D"}, {"outline", Points(BottleOutline())}, {"extraPoints", 20}});
      _bottles.push_back(std::move(n));
      // The outline is moved to its place in the level and checked as it is, so the space beside
      // the narrow neck stays free for other pieces.
      Poly hull;
      for (V2 q : BottleOutline()) hull.push_back({at.x + q.x, at.y + q.y});
      AddSolid(a, std::string(target ? "target" : "guard") + " bottle " + std::to_string(_bottleCount), hull);
      return;
    }
    std::string name;
    Json n;
    if (k == "crate" || k == "stone" || k == "ice") {
      static const std::map<std::string, std::string> nodeNames{{"crate", "WoodBlock"}, {"stone", "Stone"}, {"ice", "Ice Block"}};
      static const std::map<std::string, std::string> sprites{{"crate", "block_wood"}, {"stone", "block_stone"}, {"ice", "block_ice"}};
      name = NextName(nodeNames.at(k));
      // Scaled from the standard block of 0.5. The tag is given to stones alone; for the others it
      // is empty and Node leaves it out.
      n = Node(name, c, 0, {s.w / 0.5, s.h / 0.5}, k == "stone" ? names::kStoneTag : "");
      AddComp(n, SpriteC(sprites.at(k)));
      // Mass grows with the area, measured in standard blocks of 0.5 by 0.5. A stone of 1 by 0.5
      // is two blocks at density 3, so 6; a standard ice block weighs 0.8.
      double area = s.w * s.h / 0.25;
      double density = k == "stone" ? 3.0 : k == "ice" ? 0.8 : 1.0;
      if (!fixed) AddComp(n, BodyC("Dynamic", area * density));
      AddComp(n, BoxC(0.5, 0.5, k == "ice" ? 0.02 : 0.6));
      // Ice shatters when it lands on the ground.
      if (k == "ice" && !fixed) {
        AddComp(n, Json{{"type", "ExplodeOnClick"}});
        AddComp(n, Json{{"type", "Fracture2D"}, {"outline", Points({{-0.25, -0.25}, {0.25, -0.25}, {0.25, 0.25}, {-0.25, 0.25}})},
                        {"extraPoints", 8}});
      }
    } else if (k == "plank") {
      name = NextName("WoodBlock Plank");
      // Planks are stretched in length alone. Their mass is 0.4 per unit, so one of length 2
      // weighs 0.8.
      n = Node(name, c, 0, {s.w, 1});
      AddComp(n, SpriteC("plank_wood"));
      if (!fixed) AddComp(n, BodyC("Dynamic", 0.4 * s.w));
      AddComp(n, BoxC(1, 0.2, 0.6));
    } else if (k == "barrel") {
      name = NextName("BombBarrel");
      n = Node(name, c);
      AddComp(n, SpriteC("bomb_barrel"));
      if (!fixed) AddComp(n, BodyC("Dynamic", 1));
      AddComp(n, BoxC(s.w, s.h, 0.6));
    } else if (k == "bomb") {
      name = NextName("Bomb");
      n = Node(name, c);
      AddComp(n, SpriteC("bomb"));
      if (!fixed) AddComp(n, BodyC("Dynamic", 1));
      AddComp(n, CircleC(s.w / 2, 0.6));
    } else if (k == "enemy") {
      name = NextName("Enemy");
      n = Node(name, c);
      AddComp(n, SpriteC("enemy_" + Theme(), "Gameplay"));
      if (!fixed) AddComp(n, BodyC("Dynamic", 1));
      AddComp(n, CircleC(s.w / 2, 0.6));
    }
    // A fixed piece has no Rigidbody2D and so does not use up one of the allowed bodies.
    if (!fixed) ++_bodies;
    // Round pieces are checked by the square around them: a bomb of radius 0.28 claims 0.56 by
    // 0.56.
    AddSolid(a, name, BoxPoly(c, s.w, s.h));
    _blocks.push_back(std::move(n));
  }

  void Stack(const Item& item, bool row) {
    Args a(item, _world.file, row ? std::set<std::string>{"x", "on", "gap"} : std::set<std::string>{"x", "on"}, {},
           true, true);
    double x = a.Num("x");
    std::vector<Segment> top;
    if (row) {
      double gap = a.Num("gap", 0);
      // Starts at minus one gap because the loop adds a gap for each piece, one too many. Three
      // crates of 0.5 with a gap of 0.1 come to -0.1 + 3 * 0.6 = 1.7, and the row starts 0.85 left
      // of x.
      double total = -gap;
      for (const Piece& p : item.pieces) total += PieceSize(a, p).w + gap;
      double left = x - total / 2;
      for (const Piece& p : item.pieces) {
        PieceInfo s = PieceSize(a, p);
        double cx = left + s.w / 2;
        // Each piece of a row looks for its own support, so a row can run over supports of
        // different heights. Its top is recorded piece by piece for the same reason.
        double bottom = SupportTop(a, cx, s.w);
        PlacePiece(a, p, cx, bottom, false);
        top.push_back({cx - s.w / 2, cx + s.w / 2, bottom + s.h});
        left += s.w + gap;
      }
    } else {
      double bottom = 0;
      PieceInfo first = PieceSize(a, item.pieces[0]);
      // Just the lowest piece needs a support; the others stand on the piece before them. This
      // reads pieces[0], so the item must hold at least one piece.
      bottom = SupportTop(a, x, first.w);
      PieceInfo s;
      for (const Piece& p : item.pieces) {
        s = PieceSize(a, p);
        PlacePiece(a, p, x, bottom, false);
        bottom += s.h;
      }
      // After the loop s is the topmost piece, so what stands on the stack is measured against
      // that one's width.
      top.push_back({x - s.w / 2, x + s.w / 2, bottom});
    }
    AddSurface(a, top);
  }

  void Single(const Item& item) {
    bool canFix = item.kind == "bomb" || item.kind == "enemy" || item.kind == "barrel" || item.kind == "crate" ||
                  item.kind == "stone";
    Args a(item, _world.file, {"x", "on", "y", "w"}, canFix ? std::set<std::string>{"fixed"} : std::set<std::string>{},
           true, false);
    Piece p{item.kind, {}};
    if (a.Has("w")) {
      if (item.kind != "plank" && item.kind != "crate" && item.kind != "stone" && item.kind != "ice")
        a.Fail("w= is for planks and blocks");
      // The text is passed on as the piece's first parameter, so PieceSize checks it and a block
      // may also be given as w=1x0.5.
      p.params.push_back(a.Str("w"));
    }
    PieceInfo s = PieceSize(a, p);
    double x = a.Num("x");
    bool fixed = a.Flag("fixed");
    double bottom;
    if (a.Has("y")) {
      // A loose piece in the air would just fall. Kinds that cannot be fixed therefore cannot take
      // y= at all.
      if (!fixed) a.Fail("y= (a centre in the air) is only for fixed pieces; a loose piece stands on=");
      if (a.Has("on")) a.Fail("give either on= or y=");
      // y is a centre and PlacePiece wants the bottom: a bomb at y=3 has its bottom at 2.72.
      bottom = a.Num("y") - s.h / 2;
    } else {
      bottom = SupportTop(a, x, s.w);
    }
    PlacePiece(a, p, x, bottom, fixed);
    AddSurface(a, {{x - s.w / 2, x + s.w / 2, bottom + s.h}});
  }

  // ---- machinery ----

  // A kinematic plate (or an upright pusher) that TY_Move slides by move=DX,DY
  // over time= seconds, back and forth unless loop=no; "off" leaves the
  // movement disabled for a switch to start; "brick" makes it the node stone
  // blocks join.
  void Platform(const Item& item, bool pusher) {
    Args a(item, _world.file,
           pusher ? std::set<std::string>{"x", "bottom", "h", "move", "time", "loop"}
                  : std::set<std::string>{"x", "top", "w", "move", "time", "loop"},
           {"off", "brick"}, true, false);
    // The moving node itself has no scale or rotation; the plate child carries both. Anything else
    // put into the node, such as a slingshot, is then carried along without being stretched or
    // turned.
    double x = a.Num("x");
    V2 move = a.Has("move") ? a.Pair("move") : V2{0, 0};
    double time = a.Num("time", 3);
    std::string loop = a.Str("loop", "yes");
    if (loop != "yes" && loop != "no") a.Fail("loop=" + loop + " (yes or no)");
    if (time <= 0) a.Fail("time= must be positive");
    std::string name = NextName("Platform");
    V2 centre;
    double w, h;
    Json plate;
    if (pusher) {
      double bottom = a.Num("bottom");
      h = a.Num("h");
      w = kPlateThickness;
      // The plate is turned upright by 90 degrees and stretched to h, while w and h hold the size
      // as seen in the level, which the checks below need.
      centre = {x, bottom + h / 2};
      plate = Node("Obstacle Pusher", {0, 0}, 90, {h, 1});
    } else {
      w = a.Num("w");
      h = kPlateThickness;
      centre = {x, a.Num("top") - h / 2};
      plate = Node("Obstacle Plate", {0, 0}, 0, {w, 1});
    }
    AddComp(plate, SpriteC("platform"));
    AddComp(plate, BoxC(1, kPlateThickness, 0.8));
    Json node = Node(name, centre, 0, {1, 1}, a.Flag("brick") ? names::kBrickTag : "");
    AddComp(node, BodyC("Kinematic"));
    Json mover = {{"type", "TY_Move"}};
    // Written as disabled just for "off". Switch reads this key back to make sure that it has
    // something to start.
    if (a.Flag("off")) mover["enabled"] = false;
    mover["ValuePos"] = Json::array({R(move.x), R(move.y), 0});
    mover["IsLoop"] = loop == "yes";
    mover["Time"] = R(time);
    AddComp(node, mover);
    AddChild(node, std::move(plate));
    ++_bodies;
    // The whole sweep must stay in the frame.
    Range(a, std::min(centre.x, centre.x + move.x) - w / 2, std::max(centre.x, centre.x + move.x) + w / 2,
          std::max(centre.y, centre.y + move.y) + h / 2);
    // Overlap is checked at the starting place alone. The movement is held to the frame but not
    // compared with other solids.
    AddSolid(a, name, BoxPoly(centre, w, h));
    // The index the node is about to get, so this must come before the push_back. An index stays
    // right when the vector grows, where a pointer would not.
    _platforms[a.id] = _nodes.size();
    // Height of the top above the node's own centre, for placing a slingshot in the platform's
    // coordinates.
    _platformTop[a.id] = h / 2;
    _nodes.push_back(std::move(node));
    if (!a.id.empty()) {
      // The surface has to be added before the path: AddSurface refuses an id that already has a
      // path, while AddPath lets the id through once it is in _ownSurface. A pusher offers nothing
      // to stand on.
      if (!pusher) AddSurface(a, {{centre.x - w / 2, centre.x + w / 2, centre.y + h / 2}});
      _ownSurface.insert(a.id);
      AddPath(a, name);
    }
  }

  void Slingshot(const Item& item) {
    Args a(item, _world.file, {"x", "on"}, {}, false, false);
    if (_slingshotPlaced) a.Fail("a second slingshot");
    if (a.Has("on")) {
      std::string on = a.Str("on");
      auto it = _platforms.find(on);
      // Platforms without an id are all stored under the empty name, so an empty on= has to be
      // refused on its own.
      if (it == _platforms.end() || on.empty()) a.Fail("on=" + on + ": the slingshot stands on the ground or on a platform");
      if (a.Has("x")) a.Fail("a slingshot on a platform stands at the platform's centre (no x=)");
      Json& platform = _nodes[it->second];
      const Json& pos = platform["transform"]["position"];
      double px = pos[0].get<double>(), py = pos[1].get<double>();
      // Position and foot are relative to the platform's centre here, so x is 0. The reference to
      // the platform stays good because PlaceSlingshot adds nothing to _nodes.
      PlaceSlingshot(0, _platformTop[on], &platform, a.line());
      // The pouch is kept in level coordinates, so the platform's position is added back. A
      // platform with top=1 has its centre at 0.875 and its top offset at 0.125, which puts the
      // pouch kPouchHeight above 1.
      _pouch = {px, py + _platformTop[on] + frame::kPouchHeight};
      return;
    }
    PlaceSlingshot(a.Num("x", frame::kSlingX), frame::kGroundTop, nullptr, a.line());
  }

  // The slingshot: the frame ("Base", at the foot it leans on) with its two
  // arm pictures and band anchors, the aiming line, the two bands and the
  // pouch line.
  void PlaceSlingshot(double x, double footY, Json* parent, int line) {
    _slingshotPlaced = true;
    // With a parent the foot is local to the platform, so the caller sets the pouch itself.
    if (!parent) _pouch = {x, footY + frame::kPouchHeight};
    if (!parent && (x < frame::kMinX + 0.6 || x > frame::kMaxX - 0.6))
      throw DesignError(Where(_world.file, line, "the slingshot stands outside the level's range"));
    Json sling = Node(names::kSlingShotName, {x, footY});
    Json base = Node(names::kFrame, {0, 0});
    const double tipY = 0.72;  // the arm pictures' band tips sit this far above their centre
    // Takes the last part of a contract path as the node's name. Without a slash rfind gives npos,
    // and adding 1 wraps to 0, so the whole text is kept.
    auto leaf = [](const char* path) { return std::string(path).substr(std::string(path).rfind('/') + 1); };
    // The arm is lowered by the same 0.72 by which its anchor is raised, so both band ends come
    // out exactly kPouchHeight above the foot.
    Json left = Node(leaf(names::kLeftArm), {0, frame::kPouchHeight - tipY});
    // Order 2 against the right arm's 0 draws this arm in front, leaving room between them.
    AddComp(left, SpriteC("slingshot_left", "Gameplay", 2));
    AddChild(left, Node(leaf(names::kLeftAnchor), {-0.35, tipY}));
    Json right = Node(leaf(names::kRightArm), {0, frame::kPouchHeight - tipY});
    AddComp(right, SpriteC("slingshot_right", "Gameplay", 0));
    AddChild(right, Node(leaf(names::kRightAnchor), {0.35, tipY}));
    AddChild(base, std::move(left));
    AddChild(base, std::move(right));
    AddChild(sling, std::move(base));
    // Makes a node with a line of constant width. The positions array is left empty, so the
    // template fixes the line's look and not its course.
    auto line_ = [](const std::string& name, const std::string& material, double width, bool tile, Json start,
                    Json end) {
      Json n = Node(name, {0, 0});
      Json c = {{"type", "LineRenderer"}, {"positions", Json::array()}, {"startWidth", width}, {"endWidth", width}};
      if (tile) c["textureMode"] = "Tile";
      c["startColor"] = std::move(start);
      c["endColor"] = std::move(end);
      c["material"] = "Materials/" + material;
      AddComp(n, c);
      return n;
    };
    Json white = Json::array({1, 1, 1, 1});
    // The aiming dots: wide enough (about 18 px on screen) that a dot with its
    // dark rim reads on every backdrop; one dot per 0.32 units of the line.
    AddChild(sling, line_(names::kTrajectoryLine, "trajectory_dots", 0.3, true, white, Json::array({1, 1, 1, 0.25})));
    AddChild(sling, line_(names::kLeftBand, "slingshot_band", 0.14, false, white, white));
    AddChild(sling, line_(names::kRightBand, "slingshot_band", 0.14, false, white, white));
    AddChild(sling, line_(names::kPouchLine, "slingshot_pouch", 0.24, false, white, white));
    // Inside a platform the slingshot moves with it; _slingshot then stays null, which tells Build
    // to skip it.
    if (parent) AddChild(*parent, std::move(sling));
    else _slingshot = std::move(sling);
  }

  // A cage over what stands on its support: bars in front, two side walls
  // and a roof that stop the ball until the key opens it (TY_Key plays
  // "cageOpen" on the cage's Animator and then hides the cage).
  void Cage(const Item& item) {
    Args a(item, _world.file, {"x", "on", "w", "h"}, {}, true, false);
    if (a.id.empty()) a.Fail("a cage needs an id for its key (cage ID x=...)");
    double x = a.Num("x"), w = a.Num("w", 1.4), h = a.Num("h", 1.6);
    // Uses the cage's full width, so a cage may stand across several supports joined by "+".
    double bottom = SupportTop(a, x, w);
    std::string name = NextName("Cage");
    Json cage = Node(name, {x, bottom + h / 2});
    AddComp(cage, Json{{"type", "Animator"},
                       {"clips", Json::array({"Animations/cageOpen"})},
                       {"defaultClip", "cageOpen"},
                       {"playOnEnable", false}});
    Json bars = Node("Bars", {0, 0}, 0, {w / kCageArt, h / kCageArt});
    AddComp(bars, SpriteC("cage_closed", "Foreground", 5));
    AddChild(cage, std::move(bars));
    const double t = 0.12;
    // The walls run the full height and the roof the full width, so they share a 0.12 square at
    // each upper corner. The common group keeps that from being reported as an overlap.
    int group = ++_groups;
    struct WallSpec {
      const char* name;
      V2 at;
      double w, h;
    };
    // The pieces lie inside the outline: at the default 1.4 by 1.6 the free space is 1.16 wide and
    // 1.48 high, enough for a bottle of 1.05. They are entered one by one and not as a full box,
    // so the contents do not count as overlapping.
    for (const WallSpec& s : {WallSpec{"Cage Wall L", {-w / 2 + t / 2, 0}, t, h}, WallSpec{"Cage Wall R", {w / 2 - t / 2, 0}, t, h},
                              WallSpec{"Cage Roof", {0, h / 2 - t / 2}, w, t}}) {
      Json wall = Node(s.name, s.at);
      AddComp(wall, BoxC(s.w, s.h));
      AddChild(cage, std::move(wall));
      AddSolid(a, name + "/" + s.name, BoxPoly({x + s.at.x, bottom + h / 2 + s.at.y}, s.w, s.h), group);
    }
    // The id leads to a path for the key and to no surface, so on=ID cannot put anything on a
    // cage.
    AddPath(a, name);
    _nodes.push_back(std::move(cage));
  }

  std::string PathOf(const Args& a, const std::string& key) const {
    std::string id = a.Str(key);
    if (id.empty()) a.Fail("'" + a.item().kind + "' needs " + key + "=ID");
    auto it = _paths.find(id);
    if (it == _paths.end()) a.Fail(key + "=" + id + ": nothing with that id above this line");
    return it->second;
  }

  void Key(const Item& item) {
    Args a(item, _world.file, {"x", "y", "cage", "angle"}, {}, true, false);
    std::string cage = PathOf(a, "cage");
    // PathOf accepts any recorded id, so the kind is told by the name that NextName gave it.
    // Changing the base "Cage" means changing this test.
    if (cage.rfind("Cage", 0) != 0) a.Fail("cage=" + a.Str("cage") + " is not a cage");
    double x = a.Num("x"), y = a.Num("y"), angle = a.Num("angle", 0);
    std::string name = NextName("Key");
    Json key = Node(name, {x, y}, angle);
    AddComp(key, SpriteC("key"));
    AddComp(key, BoxC(0.6, 0.3));
    AddComp(key, Json{{"type", "TY_Key"}, {"MettleWorldCage", Ref(cage)}});
    AddSolid(a, name, BoxPoly({x, y}, 0.6, 0.3, angle));
    _nodes.push_back(std::move(key));
  }

  // A switch that starts a machine: TY_Switch enables the platform's
  // disabled TY_Move when the ball (or a stone) hits it; its Animator,
  // disabled until then, throws the lever.
  void Switch(const Item& item) {
    Args a(item, _world.file, {"x", "on", "y", "angle", "move"}, {}, true, false);
    // Run first so that an unknown id gets its own message; the lookup in _platforms then refuses
    // ids that exist but cannot move, such as a blade.
    std::string target = PathOf(a, "move");
    std::string id = a.Str("move");
    auto pl = _platforms.find(id);
    if (pl == _platforms.end()) a.Fail("move=" + id + " is not a platform or pusher");
    bool off = false;
    for (const Json& c : _nodes[pl->second]["components"])
      if (c["type"] == "TY_Move") off = c.contains("enabled") && !c["enabled"].get<bool>();
    if (!off)
      a.Fail("move=" + id + ": the machine a switch starts must be 'off' until then");
    double x = a.Num("x"), angle = a.Num("angle", 0);
    // Without y= the switch stands on its support, and 0.25 is half its height of 0.5.
    double cy = a.Has("y") ? a.Num("y") : SupportTop(a, x, 0.6) + 0.25;
    std::string name = NextName("Switch");
    Json sw = Node(name, {x, cy}, angle);
    AddComp(sw, SpriteC("switch_up"));
    AddComp(sw, BoxC(0.6, 0.5));
    AddComp(sw, Json{{"type", "Animator"},
                     {"enabled", false},
                     {"clips", Json::array({"Animations/switchDown"})},
                     {"defaultClip", "switchDown"}});
    AddComp(sw, Json{{"type", "TY_Switch"}, {"Move", Ref(target, "TY_Move")}});
    AddSolid(a, name, BoxPoly({x, cy}, 0.6, 0.5, angle));
    _nodes.push_back(std::move(sw));
  }

  // A laser arc between two emitters: TY_LaserTestArc draws the straight beam
  // (Line2, on "Beam") and the jagged arc (its own line); the beam's trigger,
  // tagged "laser", marks a ball that flies through it.
  void Laser(const Item& item) {
    Args a(item, _world.file, {"from", "to"}, {}, true, false);
    V2 p1 = a.Pair("from"), p2 = a.Pair("to");
    double d = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // The trigger below is 0.4 shorter than the beam, so very close ends would leave it little or
    // no length.
    if (d < 1) a.Fail("a laser needs its ends at least 1 unit apart");
    double angle = std::atan2(p2.y - p1.y, p2.x - p1.x) * 180 / kPi;
    std::string name = NextName("Laser");
    // Stays at the origin, so the children's positions are also their places in the level.
    Json laser = Node(name, {0, 0});
    AddComp(laser, Json{{"type", "LineRenderer"},
                        {"positions", Json::array()},
                        {"startWidth", 0.12},
                        {"endWidth", 0.12},
                        {"textureMode", "Tile"},
                        {"material", "Materials/laser_beam"}});
    AddComp(laser, Json{{"type", "TY_LaserTestArc"},
                        {"Pos1", Ref(name + "/Pos1")},
                        {"Pos2", Ref(name + "/Pos2")},
                        {"Line2", Ref(name + "/Beam", "LineRenderer")}});
    Json e1 = Node("Pos1", p1, angle);
    AddComp(e1, SpriteC("laser_emitter", "Foreground", 3));
    // Turned by half a circle so that the two emitters face each other.
    Json e2 = Node("Pos2", p2, angle + 180);
    AddComp(e2, SpriteC("laser_emitter", "Foreground", 3));
    Json beam = Node("Beam", {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, angle, {1, 1}, names::kLaserTag);
    AddComp(beam, Json{{"type", "LineRenderer"},
                       {"positions", Json::array({Vec3J(p1.x, p1.y), Vec3J(p2.x, p2.y)})},
                       {"startWidth", 0.2},
                       {"endWidth", 0.2},
                       {"textureMode", "Tile"},
                       {"material", "Materials/laser_beam"}});
    // The box lies along the beam from its midpoint and stops 0.2 short of each end, which is half
    // an emitter's outline. At 5 units apart it is 4.6 long.
    AddComp(beam, BoxC(d - 0.4, 0.16, 0.4, true));
    AddChild(laser, std::move(e1));
    AddChild(laser, std::move(e2));
    AddChild(laser, std::move(beam));
    int group = ++_groups;
    // The emitters are entered as solids and the beam is not, so pieces may stand in its way.
    AddSolid(a, name + "/Pos1", BoxPoly(p1, 0.4, 0.4, angle), group);
    AddSolid(a, name + "/Pos2", BoxPoly(p2, 0.4, 0.4, angle), group);
    _nodes.push_back(std::move(laser));
  }

  // A timer bomb: the level is lost when its count reaches 0. It has no
  // collider, so it only counts; the ball cannot defuse it.
  void Timer(const Item& item) {
    Args a(item, _world.file, {"x", "y", "seconds"}, {}, true, false);
    double x = a.Num("x"), y = a.Num("y");
    double seconds = a.Num("seconds");
    // The value is cast to int below, both for the count and for the first text shown; 2.5 would
    // lose its half without notice.
    if (seconds < 1 || seconds != std::floor(seconds)) a.Fail("seconds= must be a whole number from 1");
    std::string name = NextName("Timer Bomb");
    Json bomb = Node(name, {x, y});
    AddComp(bomb, SpriteC("timer_bomb"));
    AddComp(bomb, Json{{"type", "TY_TimerBomb"},
                       {"Timer", static_cast<int>(seconds)},
                       {"TimeText", Ref(name + "/Time", "TextMesh")}});
    // The seconds on the bomb's display: digits about 26 px high at
    // 1280x720, with a dark rim so they read on any backdrop.
    Json text = Node("Time", {-0.03, -0.11});
    AddComp(text, Json{{"type", "TextMesh"},
                       {"sortingLayer", "Foreground"},
                       {"sortingOrder", 5},
                       {"color", Json::array({1, 0.32, 0.26, 1})},
                       {"text", std::to_string(static_cast<int>(seconds))},
                       {"fontSize", 40},
                       {"characterSize", 1.5},
                       {"outlineColor", Json::array({0.08, 0.02, 0.02, 1})},
                       {"outlineWidth", 2.5}});
    AddChild(bomb, std::move(text));
    // The frame is checked without entering a solid, so a timer may hang over other things.
    Range(a, x - 0.7, x + 0.7, y + 0.7);
    if (y + 0.7 > frame::kBarBottomY)
      a.Fail("y=" + Fmt(y) + ": the bomb would reach under the in-level bar (its top at most y = " +
             Fmt(frame::kBarBottomY) + ", so y at most " + Fmt(frame::kBarBottomY - 0.7) + ")");
    _nodes.push_back(std::move(bomb));
  }

  // A rotating blade: a kinematic body turned by TY_Rotate, its four arms
  // two crossing boxes along the picture's blades.
  void Blade(const Item& item) {
    Args a(item, _world.file, {"x", "y", "size", "time", "dir"}, {"brick"}, true, false);
    double x = a.Num("x"), y = a.Num("y"), size = a.Num("size", kBladeArt), time = a.Num("time", 4);
    std::string dir = a.Str("dir", "cw");
    if (dir != "cw" && dir != "ccw") a.Fail("dir=" + dir + " (cw or ccw)");
    if (time <= 0) a.Fail("time= must be positive");
    // Scales picture and arms alike: size=0.8 gives k = 0.5 and arms of 0.75 by 0.1.
    double k = size / kBladeArt;
    std::string name = NextName("Rotatingblade");
    Json blade = Node(name, {x, y}, 0, {1, 1}, a.Flag("brick") ? names::kBrickTag : "");
    AddComp(blade, BodyC("Kinematic"));
    AddComp(blade, Json{{"type", "TY_Rotate"},
                        {"Angles", dir == "cw" ? -360 : 360},
                        {"Time", R(time)},
                        {"rotateMode", 2},
                        {"loopType", 0}});
    Json art = Node("Rotatingblade Art", {0, 0}, 0, {k, k});
    AddComp(art, SpriteC("blade"));
    AddChild(blade, std::move(art));
    int group = ++_groups;
    // The two boxes are 90 degrees apart and cross at the hub, so each makes two of the arms. The
    // common group permits the crossing.
    for (double armAngle : {26.0, 116.0}) {
      Json arm = Node("Arm", {0, 0}, armAngle);
      AddComp(arm, BoxC(1.5 * k, 0.2 * k));
      AddChild(blade, std::move(arm));
      // Other solids are compared with the arms as they start. The circle they sweep is held to
      // the frame alone.
      AddSolid(a, name + " arm", BoxPoly({x, y}, 1.5 * k, 0.2 * k, armAngle), group);
    }
    ++_bodies;
    // The arms sweep a circle: keep it in the frame.
    Range(a, x - 0.75 * k, x + 0.75 * k, y + 0.75 * k);
    AddPath(a, name);
    _nodes.push_back(std::move(blade));
  }

  // A turning wheel: a small kinematic hub turned by TY_Rotate. As the
  // "Brick" node, the stone blocks the ball hits join it and ride round it.
  void Wheel(const Item& item) {
    Args a(item, _world.file, {"x", "y", "time", "dir"}, {"brick"}, true, false);
    double x = a.Num("x"), y = a.Num("y"), time = a.Num("time", 4);
    std::string dir = a.Str("dir", "cw");
    if (dir != "cw" && dir != "ccw") a.Fail("dir=" + dir + " (cw or ccw)");
    if (time <= 0) a.Fail("time= must be positive");
    std::string name = NextName("Wheel");
    Json wheel = Node(name, {x, y}, 0, {1, 1}, a.Flag("brick") ? names::kBrickTag : "");
    AddComp(wheel, SpriteC("rail_wheel", "Gameplay"));
    AddComp(wheel, BodyC("Kinematic"));
    AddComp(wheel, CircleC(0.14));
    AddComp(wheel, Json{{"type", "TY_Rotate"},
                        {"Angles", dir == "cw" ? -360 : 360},
                        {"Time", R(time)},
                        {"rotateMode", 2},
                        {"loopType", 0}});
    ++_bodies;
    // The outline is a square slightly larger than the hub, whose diameter is 0.28.
    AddSolid(a, name, BoxPoly({x, y}, 0.3, 0.3));
    AddPath(a, name);
    _nodes.push_back(std::move(wheel));
  }

  // A stone block hangs still (kinematic) until the ball hits it; then it
  // joins the node tagged "Brick" and moves with it.
  void StoneBlock(const Item& item) {
    Args a(item, _world.file, {"x", "y", "w"}, {}, true, false);
    double x = a.Num("x"), y = a.Num("y"), w = a.Num("w", 0.5);
    std::string name = NextName("Stone Block");
    Json n = Node(name, {x, y}, 0, {w / 0.5, w / 0.5});
    AddComp(n, SpriteC("block_stone"));
    AddComp(n, BodyC("Kinematic"));
    AddComp(n, BoxC(0.5, 0.5, 0.6));
    AddComp(n, Json{{"type", "TY_StoneBlock"}});
    // Without a carrier there is nothing to be tied to, so the arm is left out.
    if (HasCarrier()) {
      // The arm from the wheel to the block: what the block rides on once hit.
      Json arm = Node("Arm", {0, 0});
      AddComp(arm, Json{{"type", "LineRenderer"},
                        {"positions", Json::array()},
                        {"startWidth", 0.12},
                        {"endWidth", 0.12},
                        {"textureMode", "Tile"},
                        {"sortingOrder", -1},
                        {"material", "Materials/wheel_arm"}});
      AddComp(arm, Json{{"type", "TY_Tether"}});
      AddChild(n, std::move(arm));
    }
    ++_bodies;
    AddSolid(a, name, BoxPoly({x, y}, w, w));
    _nodes.push_back(std::move(n));
  }

  // Whether the level has a node tagged "Brick" (a wheel, blade or platform
  // marked "brick") for stone blocks to join.
  bool HasCarrier() const {
    // Searches the design and not the nodes built so far, so a wheel written below the stone block
    // counts as well.
    return std::any_of(_level.items.begin(), _level.items.end(), [](const Item& item) {
      return std::find(item.words.begin(), item.words.end(), "brick") != item.words.end();
    });
  }

  Json Ground() const {
    // The box is 2 high, so a centre 1 below puts its upper face at kGroundTop. Around x = 2 with
    // a width of 44 it covers -20 to 24.
    Json g = Node("Ground", {2, frame::kGroundTop - 1}, 0, {1, 1}, names::kGroundTag);
    AddComp(g, BoxC(44, 2, 0.8));
    for (int i = 0; i < 11; ++i) {
      // Tiles are centred 4 apart from -18 to 22, which fills those 44 units. The - 2 below turns
      // the level position into one relative to the ground node.
      double x = -18 + 4 * i;
      Json tile = Node("Ground Tile " + std::to_string(i + 1), {x - 2, 0});
      AddComp(tile, SpriteC("ground_" + Theme()));
      AddChild(g, std::move(tile));
    }
    return g;
  }

  const WorldDesign& _world;
  const LevelDesign& _level;
  std::vector<Json> _nodes;
  Json _blocks = Json::array();
  // Kept apart from _nodes because bottles and loose blocks go into containers of their own in the
  // finished tree.
  Json _bottles = Json::array();
  Json _slingshot;
  bool _slingshotPlaced = false;
  // Starts at the standard place and is moved by the slingshot handlers; CheckSolids reads it at
  // the end.
  V2 _pouch{frame::kSlingX, frame::kGroundTop + frame::kPouchHeight};
  // An id leads here to what can be stood on and in _paths to a node that can be named. An id
  // found in either one counts as taken.
  std::map<std::string, std::vector<Segment>> _surfaces;
  std::set<std::string> _ownSurface;
  std::map<std::string, std::string> _paths;
  std::map<std::string, size_t> _platforms;
  std::map<std::string, double> _platformTop;
  std::map<std::string, int> _count;
  std::vector<Solid> _solids;
  int _groups = 0;
  int _bottleCount = 0;
  int _targets = 0;
  int _bodies = 0;
};

}  // namespace

BuiltLevel BuildLevel(const WorldDesign& world, const LevelDesign& level) {
  BuiltLevel out;
  out.world = world.world;
  out.number = level.number;
  out.par = level.par;
  out.resourcePath = "Prefabs/Level" + std::to_string(world.world) + "/level_" + std::to_string(level.number);
  // A new builder for each level, so ids, name counts and body counts do not carry over from the
  // one before.
  out.json = LevelBuilder(world, level).Build();
  return out;
}

std::vector<BuiltLevel> BuildWorld(const WorldDesign& world, bool draft) {
  const auto& counts = Game_Info::DesignedLevels();
  auto pars = Game_Info::DefaultTargetBottles();
  // Has to come before w is used as an index into the counts and pars.
  if (world.world < 1 || world.world > static_cast<int>(counts.size()))
    throw DesignError(Where(world.file, 1, "there is no world " + std::to_string(world.world)));
  size_t w = static_cast<size_t>(world.world - 1);
  // A draft may have fewer levels than the game but not more; otherwise the number must match
  // exactly.
  if (static_cast<int>(world.levels.size()) > counts[w] || (!draft && static_cast<int>(world.levels.size()) != counts[w]))
    throw DesignError(Where(world.file, world.levels.back().line,
                            "world " + std::to_string(world.world) + " has " + std::to_string(world.levels.size()) +
                                " levels; the game has " + std::to_string(counts[w])));
  std::vector<BuiltLevel> out;
  for (const LevelDesign& level : world.levels) {
    // Levels are numbered from 1 and the table from 0. The par is written in both places, and the
    // comparison below keeps them from drifting apart.
    int par = pars[w][static_cast<size_t>(level.number - 1)];
    if (level.par != par)
      throw DesignError(Where(world.file, level.line,
                              "level " + std::to_string(level.number) + " is designed for par " +
                                  std::to_string(level.par) + "; the game's par is " + std::to_string(par)));
    out.push_back(BuildLevel(world, level));
  }
  return out;
}

std::vector<WorldDesign> ReadDesigns(const std::string& folder, bool missingOk) {
  std::vector<WorldDesign> out;
  for (int w = 1; w <= Game_Info::kWorlds; ++w) {
    std::string name = "world" + std::to_string(w) + ".txt";
    std::filesystem::path file = std::filesystem::path(folder) / name;
    // With missingOk the gap is skipped, so the result may be shorter than the number of worlds
    // and an entry's index need not be its world number minus one.
    if (missingOk && !std::filesystem::exists(file)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DesignError(name + ": cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    WorldDesign world = ParseWorld(ss.str(), name);
    // Catches a file that was copied or renamed without changing its heading, which would
    // otherwise build under the wrong world.
    if (world.world != w) throw DesignError(Where(name, 1, "the file of world " + std::to_string(w) + " says world " + std::to_string(world.world)));
    out.push_back(std::move(world));
  }
  return out;
}

std::string TemplateText(const BuiltLevel& level) { return LayoutJson(level.json); }

}  // namespace levels
