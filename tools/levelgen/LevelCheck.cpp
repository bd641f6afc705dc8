/*
 * Loads a level template and reports each way it falls short of what the gameplay looks for. Run
 * walks the node tree once, and Visit judges each node while adding to the counts, flags and
 * slingshot list. Conditions on the whole level, such as a target, a ground or the body budget,
 * are tested only after that walk. Game components are found by type name and their fields read
 * through reflection. Problems are collected rather than thrown, so one run shows them together;
 * only a template that does not load ends the check early.
 */
#include "tools/levelgen/LevelCheck.h"

#include <functional>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fracture/Fracture2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonGeometry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animation.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/level/LevelContract.h"
#include "game/session/Game_Info.h"
#include "tools/levelgen/Builder.h"

namespace levels {

namespace {

using engine::GameObject;
using engine::Json;
using engine::Transform;
namespace names = LevelContract;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Good for one Run: the counts and flags build up and are not reset. It writes into the caller's
// report, which must outlive it.
class Checker {
 public:
  Checker(const std::string& path, LevelReport& report) : _path(path), _r(report) {}

  void Run() {
    GameObject* root = nullptr;
    // A load can fail in two ways, by an exception or by a null root. Both become a problem and
    // end the check, since there is no tree to walk.
    try {
      root = engine::Resources::LoadTemplate(_path);
    } catch (const std::exception& e) {
      Problem("", std::string("does not load: ") + e.what());
      return;
    }
    if (!root) {
      Problem("", "no template file at " + _path);
      return;
    }
    _root = root;
    // The part after the last slash: "Prefabs/Level1/level_3" expects a root named "level_3".
    std::string expected = _path.substr(_path.find_last_of('/') + 1);
    if (root->name != expected) Problem("", "the root is named '" + root->name + "', expected '" + expected + "'");
    if (root->components().size() > 1)  // the Transform is always there
      Problem("", "the root carries components (the game attaches TY_Level itself)");
    // Must come before the tests below, which read what the visits have gathered.
    Walk(root, [&](GameObject* go) { Visit(go); });
    Slingshot();
    if (_r.targets == 0) Problem("", std::string("no target bottle (no node tagged \"") + names::kTargetBottleTag + "\")");
    if (!_ground) Problem("", std::string("no ground (no node tagged \"") + names::kGroundTag + "\" with a collider)");
    // The ball is not in the template but counts against the limit, hence the + 1: with a limit of
    // 40, a template with 39 bodies passes and one with 40 is reported.
    if (_r.bodies + 1 > frame::kMaxBodies)
      Problem("", std::to_string(_r.bodies + 1) + " bodies with the ball (at most " + std::to_string(frame::kMaxBodies) + ")");
    if (_stoneBlocks && !_brick)
      Problem("", std::string("stone blocks but no node tagged \"") + names::kBrickTag + "\" for them to join");
  }

 private:
  // PathOf gives an empty path for the root, so problems found on the root node by Visit also
  // appear under "(root)".
  void Problem(const std::string& where, const std::string& what) {
    _r.problems.push_back((where.empty() ? std::string("(root)") : where) + ": " + what);
  }

  // Depth first, each node before its children.
  static void Walk(GameObject* go, const std::function<void(GameObject*)>& fn) {
    fn(go);
    for (Transform* c : go->transform()->children()) Walk(c->gameObject(), fn);
  }

  // Climbs from the node and puts each name in front, stopping below the root: a bottle in a box
  // under the root gives "box/bottle", and the root itself gives "". References are resolved with
  // paths of the same form.
  std::string PathOf(const GameObject* go) const {
    std::string p;
    for (const Transform* t = go->transform(); t && t->gameObject() != _root; t = t->parent())
      p = p.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + p;
    return p;
  }

  // Looking types up by their registered name spares the checker the headers of the game's
  // components. It gives the first match or null, and a component found here surely has a Type().
  static const engine::Component* FindByType(const GameObject* go, const std::string& type) {
    for (const auto& c : go->components())
      if (c->Type() && c->Type()->name == type) return c.get();
    return nullptr;
  }

  // A reflected field of a game component, written back as template JSON
  // (references as {"ref": path}); null when the type has no such field.
  Json Field(const engine::Component* c, const std::string& field) const {
    const engine::FieldInfo* f = c->Type() ? c->Type()->FindField(field) : nullptr;
    if (!f) return nullptr;
    engine::SaveContext ctx{_root};
    return f->write(*c, ctx);
  }

  // Resolves a reference field to its node: the path is looked up from the root, and an empty path
  // is the root itself. A missing field, a null reference and a path that leads nowhere are all
  // reported here, so callers need only skip the null. The component must come from FindByType,
  // because its Type() is used unchecked in the message.
  GameObject* Referenced(const engine::Component* c, const std::string& field, const std::string& where) {
    Json v = Field(c, field);
    if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
      std::string p = v["ref"].get<std::string>();
      Transform* t = p.empty() ? _root->transform() : _root->transform()->Find(p);
      if (t) return t->gameObject();
    }
    Problem(where, std::string(c->Type()->name) + "." + field + " refers to nothing");
    return nullptr;
  }

  // Runs for every node, the root included. What can be judged from the node and its surroundings
  // is reported at once; what depends on the rest of the tree is only noted for Run.
  void Visit(GameObject* go) {
    std::string where = PathOf(go);
    const std::string& name = go->name;
    if (Contains(name, names::kSlingShotName)) _slings.push_back(go);
    if (go->tag == names::kGroundTag && go->GetComponent<engine::Collider2D>()) _ground = true;
    if (go->tag == names::kBrickTag) _brick = true;
    // Bodies of every type count towards the budget, kinematic and static ones as well.
    for (auto* rb : go->GetComponents<engine::Rigidbody2D>()) {
      (void)rb;
      ++_r.bodies;
    }

    // Pictures: every sprite renderer draws one, and the props' pictures sit
    // on nodes whose names attach their behaviour.
    for (auto* sr : go->GetComponents<engine::SpriteRenderer>()) {
      if (!sr->sprite) {
        Problem(where, "a SpriteRenderer without a picture");
        continue;
      }
      const std::string& sprite = sr->sprite->path;
      if ((sprite == "Sprites/bomb" || sprite == "Sprites/bomb_barrel" || sprite == "Sprites/timer_bomb") &&
          !Contains(name, names::kBombName))
        Problem(where, "shows a bomb but its name lacks \"Bomb\" (no TY_Bomb would be attached)");
      // rfind with position 0 is a prefix test, so every picture whose path begins this way falls
      // under the rule.
      if (sprite.rfind("Sprites/enemy_", 0) == 0 && !Contains(name, names::kEnemyName))
        Problem(where, "shows an enemy but its name lacks \"Enemy\" (no TY_Enemy would be attached)");
      // Contains is case-sensitive, hence both spellings of ledge. The blinking name has to match
      // exactly to be excused here, while the other names may be part of a longer one.
      if (sprite.rfind("Sprites/ledge_", 0) == 0 && name != names::kBlinkingName && !Contains(name, "Ledge") &&
          !Contains(name, "Obstacle") && !Contains(name, "ledge"))
        Problem(where, "a ledge picture on a node not named Ledge or Obstacle (wrong drawing layer)");
    }
    // The texture may come from the shared material or from the renderer itself; one of the two is
    // enough.
    for (auto* lr : go->GetComponents<engine::LineRenderer>())
      if (!(lr->sharedMaterial && lr->sharedMaterial->mainTexture) && !lr->texture)
        Problem(where, "a LineRenderer without a texture");
    for (auto* an : go->GetComponents<engine::Animator>()) {
      if (an->clips.empty()) Problem(where, "an Animator without clips");
      for (const auto& clip : an->clips)
        if (!clip) Problem(where, "an Animator with an empty clip slot");
    }

    Bottle(go, where);

    if (Contains(name, names::kBlinkingName)) {
      Transform* parent = go->transform()->parent();
      if (!parent || !parent->gameObject()->GetComponent<engine::Collider2D>())
        Problem(where, "a blinking node whose parent has no collider to switch");
      _r.timed = true;
    }
    // A disabled mover does not make the level timed by itself, but it must still not drive a
    // dynamic body. When a switch is there to start it, the TY_Switch branch marks the level as
    // timed.
    if (const auto* c = FindByType(go, "TY_Move")) {
      auto* b = dynamic_cast<const engine::Behaviour*>(c);
      if (b && b->enabled()) _r.timed = true;
      CheckDriven(go, where, "TY_Move");
    }
    if (FindByType(go, "TY_Rotate")) {
      _r.timed = true;
      CheckDriven(go, where, "TY_Rotate");
    }
    if (const auto* c = FindByType(go, "TY_TimerBomb")) {
      _r.timed = true;
      // A missing field comes back as null, so the type is tested before the number is read.
      Json timer = Field(c, "Timer");
      if (!timer.is_number_integer() || timer.get<int>() < 1) Problem(where, "TY_TimerBomb.Timer must be at least 1");
      Referenced(c, "TimeText", where);
    }
    if (const auto* c = FindByType(go, "TY_Key")) {
      if (!go->GetComponent<engine::Collider2D>()) Problem(where, "a key without a collider cannot be hit");
      if (GameObject* cage = Referenced(c, "MettleWorldCage", where)) {
        auto* an = cage->GetComponent<engine::Animator>();
        bool hasClip = false;
        // Empty clip slots are passed over here, as the visit to the cage's own node reports them.
        if (an)
          for (const auto& clip : an->clips)
            if (clip && clip->name == "cageOpen") hasClip = true;
        if (!hasClip) Problem(PathOf(cage), "the cage a key opens needs an Animator with the \"cageOpen\" clip");
      }
    }
    if (const auto* c = FindByType(go, "TY_Switch")) {
      if (!go->GetComponent<engine::Collider2D>()) Problem(where, "a switch without a collider cannot be hit");
      Json move = Field(c, "Move");
      // The reference gives the node rather than the component, so the node still has to be
      // searched for a TY_Move. If that one were enabled, the machine would already run before the
      // switch is hit.
      GameObject* machine = Referenced(c, "Move", where);
      if (machine) {
        const auto* mover = FindByType(machine, "TY_Move");
        auto* b = dynamic_cast<const engine::Behaviour*>(mover);
        if (!mover) Problem(where, "TY_Switch.Move is not a TY_Move");
        else if (b && b->enabled()) Problem(PathOf(machine), "the machine a switch starts must be disabled until then");
      }
      _r.timed = true;
    }
    if (const auto* c = FindByType(go, "TY_LaserTestArc")) {
      Referenced(c, "Pos1", where);
      Referenced(c, "Pos2", where);
      Referenced(c, "Line2", where);
      if (!go->GetComponent<engine::LineRenderer>()) Problem(where, "a laser without its own LineRenderer for the arc");
      // The beam may sit on the laser's node or anywhere below it, so the whole subtree is
      // searched. The tag and the trigger collider must be on the same node.
      bool beam = false;
      Walk(go, [&](GameObject* g) {
        if (g->tag == names::kLaserTag)
          for (auto* col : g->GetComponents<engine::Collider2D>())
            if (col->isTrigger) beam = true;
      });
      if (!beam) Problem(where, std::string("a laser without a trigger collider tagged \"") + names::kLaserTag + "\"");
    }
    // Only counted here: the brick that stone blocks join may come later in the walk, so Run
    // compares the two at the end.
    if (FindByType(go, "TY_StoneBlock")) ++_stoneBlocks;

    // Content stays in the level's range (the ground runs wider on purpose).
    if (go->tag != names::kGroundTag &&
        !(go->transform()->parent() && go->transform()->parent()->gameObject()->tag == names::kGroundTag) &&
        (go->GetComponent<engine::Collider2D>() || go->GetComponent<engine::SpriteRenderer>())) {
      // Uses the world position, so offsets of parent nodes are included. Only the node's centre
      // is tested, not its width, and 0.01 of slack absorbs rounding: x = 10.505 passes and x =
      // 10.52 is reported.
      float x = go->transform()->position().x;
      if (x < frame::kMinX - 0.01f || x > frame::kMaxX + 0.01f)
        Problem(where, "stands at x = " + std::to_string(x) + ", outside the level's range");
    }
  }

  // A prop moved by a tween must be a kinematic body (it then pushes what it
  // meets) or have no body at all; a dynamic one would fight the simulation.
  void CheckDriven(GameObject* go, const std::string& where, const char* what) {
    auto* rb = go->GetComponent<engine::Rigidbody2D>();
    if (rb && rb->bodyType == engine::RigidbodyType2D::Dynamic)
      Problem(where, std::string(what) + " on a dynamic body");
  }

  // Tag, name and parent must agree. A node with the right name and parent but no tag is reported,
  // and any other untagged node is not a bottle and is left alone. A tagged node in the wrong
  // place is reported and not counted, so a level whose only target is misplaced is also reported
  // as having none.
  void Bottle(GameObject* go, const std::string& where) {
    bool tagged = go->tag == names::kTargetBottleTag || go->tag == names::kProtectedBottleTag;
    Transform* parent = go->transform()->parent();
    bool inContainer = parent && Contains(parent->gameObject()->name, names::kBottleContainerName);
    bool named = Contains(go->name, names::kBottleName);
    if (inContainer && named && !tagged)
      Problem(where, std::string("a bottle that is neither a target (\"") + names::kTargetBottleTag +
                         "\") nor protected (\"" + names::kProtectedBottleTag + "\")");
    if (!tagged) return;
    if (!inContainer || !named) {
      Problem(where, std::string("a tagged bottle must be a child named with \"") + names::kBottleName +
                         "\" of a node named with \"" + names::kBottleContainerName + "\"");
      return;
    }
    // Counted before the checks below, so a target with a missing picture or collider still counts
    // as a target.
    if (go->tag == names::kTargetBottleTag) ++_r.targets;
    else ++_r.protectedBottles;
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    if (!sr || !sr->sprite) Problem(where, "a bottle without a picture");
    auto* rb = go->GetComponent<engine::Rigidbody2D>();
    if (!rb || rb->bodyType != engine::RigidbodyType2D::Dynamic) Problem(where, "a bottle needs a dynamic Rigidbody2D");
    if (!go->GetComponent<engine::Collider2D>()) Problem(where, "a bottle without a collider");
    // The break cuts the bottle along a convex outline declared with it.
    auto* breaker = go->GetComponent<engine::Fracture2D>();
    // The size is tested first, so the geometry calls get at least three points. A positive signed
    // area means counter-clockwise: (0,0), (1,0), (1,1) gives 0.5 and the reverse order -0.5. An
    // outline of zero area is refused too.
    if (!breaker) Problem(where, "a bottle without a Fracture2D outline for its break");
    else if (breaker->outline.size() < 3 || !engine::geometry::IsConvex(breaker->outline) ||
             engine::geometry::SignedArea(breaker->outline) <= 0)
      Problem(where, "the bottle's fracture outline is not a convex counter-clockwise polygon");
  }

  void Slingshot() {
    // With several slingshots the first one found is still checked, so its own problems show in
    // the same run. With none there is nothing to look at.
    if (_slings.size() != 1) {
      Problem("", std::to_string(_slings.size()) + " nodes named with \"" + names::kSlingShotName +
                      "\" (exactly one expected)");
      if (_slings.empty()) return;
    }
    GameObject* s = _slings.front();
    std::string where = PathOf(s);
    Transform* t = s->transform();
    for (const char* arm : {names::kLeftArm, names::kRightArm}) {
      Transform* a = t->Find(arm);
      if (!a) Problem(where, std::string("no child ") + arm);
      else if (auto* sr = a->gameObject()->GetComponent<engine::SpriteRenderer>(); !sr || !sr->sprite)
        Problem(where + "/" + arm, "the arm has no picture");
    }
    for (const char* anchor : {names::kLeftAnchor, names::kRightAnchor})
      if (!t->Find(anchor)) Problem(where, std::string("no band anchor ") + anchor);
    for (const char* line : names::kSlingShotLines) {
      // The lines must be direct children, so the names are compared over the child list instead
      // of through Find, which takes paths.
      Transform* l = nullptr;
      for (Transform* c : t->children())
        if (c->gameObject()->name == line) l = c;
      if (!l) Problem(where, std::string("no direct child \"") + line + "\"");
      else if (!l->gameObject()->GetComponent<engine::LineRenderer>())
        Problem(where + "/" + line, "needs a LineRenderer");
    }
    Transform* parent = t->parent();
    if (parent && parent->gameObject() != _root && !FindByType(parent->gameObject(), "TY_Move"))
      Problem(where, "a slingshot stands on the level root or on a platform that carries TY_Move");
  }

  std::string _path;
  LevelReport& _r;
  // Set by Run before the walk; PathOf, Field and Referenced all work relative to it.
  GameObject* _root = nullptr;
  std::vector<GameObject*> _slings;
  bool _ground = false;
  bool _brick = false;
  int _stoneBlocks = 0;
};

}  // namespace

LevelReport CheckLevel(const std::string& resourcePath) {
  LevelReport report;
  report.path = resourcePath;
  Checker(resourcePath, report).Run();
  return report;
}

std::vector<std::string> DesignedLevelPaths() {
  std::vector<std::string> out;
  const auto& counts = Game_Info::DesignedLevels();
  // The index starts at 0 and worlds at 1: counts of {3, 2} give levels 1 to 3 of Level1, then
  // levels 1 and 2 of Level2.
  for (size_t w = 0; w < counts.size(); ++w)
    for (int n = 1; n <= counts[w]; ++n)
      out.push_back("Prefabs/Level" + std::to_string(w + 1) + "/level_" + std::to_string(n));
  return out;
}

}  // namespace levels
