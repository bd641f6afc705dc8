/*
 * Simulates a level with its gameplay rules reduced to small components that report into one
 * shared Session. The constructor rewrites the template once, swapping or dropping components, and
 * each Play builds a new engine from that JSON, attaches the rules by object name and steps frames
 * until the session is won, lost or over. ModelSling drives the play: it pulls and launches the
 * ball, ModelBall times the turn and calls back into EndTurn, and the sling then loads the next
 * ball or closes the session. The session pointer is a global, so plays cannot overlap.
 */
#include "tools/solver/Model.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/level/LevelContract.h"
#include "game/props/TY_Move.h"
#include "game/props/TY_SetActive.h"
#include "game/slingshot/LaunchRules.h"

namespace solver {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace names = LevelContract;
namespace rules = LaunchRules;

// What one play of a level has come to; the stand-ins report into it.
struct Session {
  int par = 0;
  int targets = 0;
  // Starts at the number of targets; reaching 0 without an earlier loss is the win.
  int bottlesLeft = 0;  // the game's count: each bottle broken on the ground takes one off
  bool won = false;
  bool lost = false;
  std::string reason;
  int fired = 0;
  int shotsLeft = 0;  // par + 3 - fired
  bool over = false;  // the last given shot's turn is over
  std::vector<int> fallenAfter;
  int fallen = 0;

  // The first outcome stands: a loss reported after a win, or a second loss, changes nothing, so
  // the reason is that of the first loss.
  void Lose(const std::string& why) {
    if (won || lost) return;
    lost = true;
    reason = why;
  }
  // With two targets the count goes 2, 1, 0 and the win comes on the second call. After a loss the
  // count still drops but can no longer win.
  void RemoveBottle() {
    --bottlesLeft;
    if (bottlesLeft > 0 || lost) return;
    if (!won) won = true;
  }
};

Session* g_session = nullptr;

bool IsBall(const engine::Collision2D& c) { return c.CompareTag(names::kBallTag); }

// ---- stand-ins for the game's rules ----

class ModelBottle : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    Session& s = *g_session;
    if (_broken) return;
    if (gameObject()->tag == names::kProtectedBottleTag) {
      // The first contact, such as settling on a shelf, only arms the bottle; the next one, with
      // anything at all, breaks it and loses the level. Once the level is won, contacts no longer
      // break it.
      if (!s.won && _armed) {
        Break();
        s.Lose("bottle");
      }
      _armed = true;
    }
    if (!c.CompareTag(names::kGroundTag)) return;
    // Set before the break so that another ground contact cannot count the same bottle twice.
    _broken = true;
    Break();
    if (gameObject()->tag == names::kTargetBottleTag) ++s.fallen;
    s.RemoveBottle();
  }

 private:
  void Break() { engine::Destroy(gameObject()); }
  bool _armed = false;
  bool _broken = false;
};

class ModelBomb : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    if (!IsBall(c)) return;
    Vec2 at = transform()->position().xy();
    gameObject()->SetActive(false);
    // The push grows with distance from the bomb: a body 1 unit away gets a force of 150, one 2
    // units away gets 300. Colliders without a body are left alone.
    for (engine::Collider2D* col : engine::Physics2D::OverlapCircleAll(at, 4)) {
      engine::Rigidbody2D* rb = col->attachedRigidbody();
      if (!rb) continue;
      Vec2 d = rb->position() - at;
      rb->AddForce(d * 150.0f);
    }
  }
};

class ModelEnemy : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    if (IsBall(c)) gameObject()->SetActive(false);
  }
};

// The template's own props that talk to the game, with their fields.
class ModelKey : public engine::Behaviour {
 public:
  engine::Handle<GameObject> MettleWorldCage;
  static void Reflect(engine::Fields<ModelKey>& f) { f("MettleWorldCage", &ModelKey::MettleWorldCage); }
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    if (!IsBall(c)) return;
    gameObject()->SetActive(false);
    // The handle is copied into the callback, which then needs nothing from the key, already
    // switched off by now. The test inside covers a cage that has gone within the second.
    // CountProps reads the inactive key as a key hit.
    engine::Handle<GameObject> cage = MettleWorldCage;
    Invoke(1, [cage] {
      if (cage) cage->SetActive(false);
    });
  }
};

class ModelSwitch : public engine::Behaviour {
 public:
  engine::Handle<TY_Move> Move;
  static void Reflect(engine::Fields<ModelSwitch>& f) { f("Move", &ModelSwitch::Move); }
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    // A stone can throw the switch as well as the ball. Turning the collider off afterwards keeps
    // it from being hit again, and the flag is what CountProps reads.
    if (!IsBall(c) && !c.CompareTag(names::kStoneTag)) return;
    if (Move) Move->SetEnabled(true);
    if (auto* col = GetComponent<engine::Collider2D>()) col->SetEnabled(false);
    _thrown = true;
  }
  bool IsThrown() const { return _thrown; }

 private:
  bool _thrown = false;
};

class ModelTimerBomb : public engine::Behaviour {
 public:
  int Timer = 0;
  engine::Handle<GameObject> TimeText;
  static void Reflect(engine::Fields<ModelTimerBomb>& f) {
    f("Timer", &ModelTimerBomb::Timer)("TimeText", &ModelTimerBomb::TimeText);
  }
  // Adds up frame time and takes one off Timer when a full second has gathered. The remainder is
  // dropped rather than carried over, so a tick lasts at least one second. A Timer of 3 loses on
  // the third tick; 0 and 1 both lose on the first. After a win the count runs on without effect.
  void Update() override {
    if (!_counting) return;
    _time += engine::Time::deltaTime;
    if (_time < 1) return;
    --Timer;
    _time = 0;
    if (Timer <= 0 && !g_session->won) {
      _counting = false;
      gameObject()->SetActive(false);
      g_session->Lose("timer");
    }
  }

 private:
  bool _counting = true;
  float _time = 0;
};

class ModelLaser : public engine::Behaviour {
 public:
  // Held so the template's references have somewhere to load into; the laser does nothing in the
  // model.
  engine::Handle<GameObject> Pos1, Pos2, Line2;
  static void Reflect(engine::Fields<ModelLaser>& f) {
    f("Pos1", &ModelLaser::Pos1)("Pos2", &ModelLaser::Pos2)("Line2", &ModelLaser::Line2);
  }
};

class ModelExplodeOnClick : public engine::Behaviour {
 public:
  // Breaks on the ground like a bottle but reports nothing to the session, so it affects neither
  // the win nor the loss.
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    if (_broken || !c.CompareTag(names::kGroundTag)) return;
    _broken = true;
    engine::Destroy(gameObject());
  }

 private:
  bool _broken = false;
};

class ModelBall;

// The slingshot and the scripted player in one: loads balls, pulls and lets
// go as the game's `shot` command does, and ends turns as the ball does.
class ModelSling : public engine::Behaviour {
 public:
  // These three are filled in by LevelModel::Play before the first frame, because Start builds the
  // ball from them and loads the first shot's wait.
  std::vector<Shot> shots;
  BallSettings ballSettings;
  bool fastForward = true;

  void Start() override;
  void Update() override;
  void EndTurn();

 private:
  // A turn runs Loaded, Pulling, Releasing, Flying, then back to Loaded through EndTurn. A pull
  // too short to fire goes from Pulling straight back to Loaded. Empty is final.
  enum class State { Loaded, Pulling, Releasing, Flying, Empty };
  // Worked out afresh on each call, so the rest position follows the anchors if they move.
  Vec2 Centre() const {
    Vec3 l = _left->position(), r = _right->position();
    return {(l.x + r.x) / 2, (l.y + r.y) / 2};
  }
  void CreateBall();
  void PlaceBall(Vec2 p) { _ball->transform()->SetPosition({p.x, p.y, 0}); }

  engine::Transform* _left = nullptr;
  engine::Transform* _right = nullptr;
  // One ball object serves all turns; it is hidden and reset between them, not recreated.
  GameObject* _ball = nullptr;
  engine::Rigidbody2D* _body = nullptr;
  ModelBall* _ballRules = nullptr;
  State _state = State::Loaded;
  // Index of the shot to play next; it moves on at the let-go, even when the pull fires nothing.
  size_t _next = 0;
  int _waitLeft = 0;
  int _pullFrame = 0;
  // Balls not yet loaded; the one in the pouch is already taken off.
  int _balls = 0;
  Vec2 _pos;
  float _force = 0;
  int _length = 0;
  int _flightFrames = 0;
};

class ModelBall : public engine::Behaviour {
 public:
  ModelSling* sling = nullptr;
  // Called at the let-go, so the time the pouch needs to spring back counts towards the turn.
  void Fire() {
    _grounded = false;
    Cancel();
    _end = Invoke(rules::kTurnSeconds, [this] { TimeUp(); });
  }
  void Cancel() {
    if (_end) CancelInvoke(_end);
    _end = {};
  }
  void OnCollisionEnter2D(engine::Collision2D& c) override {
    // Only the first touch of the ground restarts the clock; later bounces are ignored. With 7 s
    // per turn and 2 s after the ground, a touch at 1 s ends the turn at 3 s, and one at 6 s moves
    // the end out to 8 s.
    if (_grounded || !c.CompareTag(names::kGroundTag)) return;
    _grounded = true;
    Cancel();
    _end = Invoke(rules::kAfterGroundSeconds, [this] { TimeUp(); });
  }
  // Ends the turn before its time (the model's fast-forward).
  void End() {
    Cancel();
    sling->EndTurn();
  }

 private:
  void TimeUp() {
    // Forgotten first, since EndTurn calls Cancel and would otherwise cancel the very routine that
    // is running.
    _end = {};
    sling->EndTurn();
  }

 public:

 private:
  bool _grounded = false;
  engine::RoutineId _end;
};

void ModelSling::Start() {
  Session& s = *g_session;
  // Used without null tests: the LevelModel constructor has already refused a level whose
  // slingshot lacks either anchor.
  _left = transform()->Find(names::kLeftAnchor);
  _right = transform()->Find(names::kRightAnchor);
  _balls = s.par + rules::kExtraShots;
  s.shotsLeft = _balls;
  _ball = GameObject::Create("Ball");
  _ball->tag = names::kBallTag;
  _body = _ball->AddComponent<engine::Rigidbody2D>();
  _body->mass = ballSettings.mass;
  // Continuous collision, so a fast ball does not pass through thin bodies between two steps.
  _body->bullet = true;
  _body->gravityScale = 1;
  _body->drag = 0;
  _body->angularDrag = ballSettings.angularDrag;
  // Out of the simulation until the launch, so gravity and contacts do not disturb a ball being
  // placed by hand.
  _body->simulated = false;
  auto* col = _ball->AddComponent<engine::CircleCollider2D>();
  col->radius = ballSettings.radius;
  col->bounciness = ballSettings.bounciness;
  col->friction = ballSettings.friction;
  _ballRules = _ball->AddComponent<ModelBall>();
  _ballRules->sling = this;
  CreateBall();
}

void ModelSling::CreateBall() {
  Session& s = *g_session;
  if (_balls <= 0) {
    _state = State::Empty;
    if (!s.won) s.Lose("balls");
    _ball->SetActive(false);
    return;
  }
  // Takes a ball from the stock and clears the motion left from the last turn, since the body is
  // the same one.
  --_balls;
  _ball->SetActive(true);
  _body->simulated = false;
  _body->SetVelocity({0, 0});
  _body->SetAngularVelocity(0);
  PlaceBall(Centre());
  _state = State::Loaded;
  _waitLeft = _next < shots.size() ? shots[_next].wait : 0;
  _pullFrame = 0;
}

// Reached from the ball's timer or from its early end. The fallen count is noted first, so
// fallenAfter has one entry per finished turn; a play stopped by a win in mid-turn has none for
// that turn. With par 2 there are five balls: the stock is 4 once the first is loaded and 0 during
// the fifth turn, whose end loses the level. When the shots run out first, the session is over
// without a loss.
void ModelSling::EndTurn() {
  Session& s = *g_session;
  s.fallenAfter.push_back(s.fallen);
  _ballRules->Cancel();
  _ball->SetActive(false);
  // No ball left to load: the game loses the level here, whatever comes next.
  if (_balls <= 0 || _next >= shots.size()) {
    if (_balls <= 0) {
      _state = State::Empty;
      s.Lose("balls");
    }
    s.over = true;
    return;
  }
  CreateBall();
}

void ModelSling::Update() {
  Session& s = *g_session;
  if (s.won || s.lost || s.over) return;
  Vec2 centre = Centre();
  switch (_state) {
    case State::Empty:
      return;
    case State::Flying: {
      // The test for an early end begins on the tenth frame of flight. When fast-forward is off,
      // the turn ends by the ball's timer alone.
      ++_flightFrames;
      if (!fastForward || _flightFrames < 10) return;
      // Nothing can change any more once every body sleeps; a ball that left
      // the level for good changes nothing either.
      Vec2 p = _body->position();
      bool gone = p.x > 40 || p.x < -30 || p.y < -20;
      int awake = engine::PhysicsSystem::Get().AwakeBodyCount();
      if (awake == 0 || (gone && awake == 1)) _ballRules->End();
      return;
    }
    case State::Releasing: {
      // Each frame covers a fixed share of the way left, so the pouch nears the centre without
      // reaching it. Launching at a small distance ends that approach and leaves an offset from
      // which the direction can still be read.
      _pos = _pos + (centre - _pos) * rules::kSpringBack;
      PlaceBall(_pos);
      Vec2 d = _pos - centre;
      if (d.Magnitude() < rules::kLaunchDistance) {
        _state = State::Flying;
        _flightFrames = 0;
        _body->simulated = true;
        float len = d.Magnitude();
        // Guards the division when the ball sits exactly on the centre; it then starts with no
        // speed. Otherwise the minus sign below sends it opposite to the pull: down and left
        // launches up and right.
        Vec2 dir = len < 0.00001f ? Vec2{0, 0} : d * (1.0f / len);
        _body->SetVelocity(dir * -_force);
      }
      return;
    }
    case State::Loaded:
      PlaceBall(centre);
      if (_next >= shots.size()) return;
      // A wait of 3 spends three frames here and presses on the fourth. With no wait left, the
      // press happens in this same frame through the fall-through.
      if (_waitLeft > 0) {
        --_waitLeft;
        return;
      }
      _state = State::Pulling;
      _pullFrame = 0;
      [[fallthrough]];
    case State::Pulling: {
      ++_pullFrame;
      const Shot& shot = shots[_next];
      // With 18 drag frames, frame 1 has k = 0, frame 10 has k = 0.5, frame 19 has k = 1, and
      // frame 20 lets go.
      if (_pullFrame <= rules::kDragFrames + 1) {
        // Frame 1 presses on the ball; the next kDragFrames move the pointer out to the pull.
        float k = static_cast<float>(_pullFrame - 1) / static_cast<float>(rules::kDragFrames);
        Vec2 pointer = centre + Vec2{shot.dx, shot.dy} * k;
        _pos = pointer;
        float distance = (_pos - centre).Magnitude();
        // A pull beyond full speed keeps its direction but the ball stops at kMaxPull. The speed
        // is still taken from the unshortened distance.
        if (distance * rules::kSpeedPerUnit > rules::kMaxSpeed) _pos = centre + (_pos - centre) * (rules::kMaxPull / distance);
        _force = rules::SpeedOf(distance);
        _length = rules::PreviewLength(_force);
        // While the pull is too weak to fire, the ball is shown at rest in the centre.
        PlaceBall(rules::Fires(_length) ? _pos : centre);
        return;
      }
      // The frame after: let go.
      ++_next;
      // A weak pull uses up its entry in the list but no ball and no turn, so nothing is added to
      // fallenAfter. If it was the last entry, the play ends here, as no turn will end it.
      if (rules::Fires(_length)) {
        ++s.fired;
        --s.shotsLeft;
        _state = State::Releasing;
        _ballRules->Fire();
      } else {
        _state = State::Loaded;
        PlaceBall(centre);
        if (_next >= shots.size()) s.over = true;
        else _waitLeft = shots[_next].wait;
      }
      return;
    }
  }
}

// The game's props that need the game to run, and the model's stand-in for each.
const std::map<std::string, std::string>& Substitutes() {
  // The names on the right must match the registrations at the end of the file, or Substitute
  // would drop the component as unknown.
  static const std::map<std::string, std::string> m{{"TY_Key", "Model.TY_Key"},
                                                     {"TY_Switch", "Model.TY_Switch"},
                                                     {"TY_TimerBomb", "Model.TY_TimerBomb"},
                                                     {"TY_LaserTestArc", "Model.TY_LaserTestArc"},
                                                     {"ExplodeOnClick", "Model.ExplodeOnClick"}};
  return m;
}

void Substitute(engine::Json& node, bool& timed) {
  if (node.contains("components")) {
    engine::Json kept = engine::Json::array();
    for (auto& c : node["components"]) {
      // Copied before the rename, so the tests below still see the template's own name.
      std::string type = c.value("type", "");
      auto it = Substitutes().find(type);
      if (it != Substitutes().end()) c["type"] = it->second;
      if (type == "TY_Rotate" || type == "TY_TimerBomb" || type == "TY_Switch" || type == "TY_Shake") timed = true;
      // A mover that starts disabled does not count by itself; a switch that could start it has
      // already marked the level as timed. A missing "enabled" means true.
      if (type == "TY_Move" && c.value("enabled", true)) timed = true;
      // The fracture's outline only matters to the picture of the break.
      if (!engine::TypeRegistry::Instance().Find(c["type"].get<std::string>())) continue;
      kept.push_back(c);
    }
    node["components"] = std::move(kept);
  }
  std::string name = node.value("name", "");
  if (name.find(names::kBlinkingName) != std::string::npos) timed = true;
  if (node.contains("children"))
    for (auto& child : node["children"]) Substitute(child, timed);
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Gives rules to objects by parts of their names, so "X (2)" matches wherever "X" does. Bottles
// are looked for among the direct children of their container only. The slingshot found is handed
// back through sling.
void AttachRules(GameObject* go, ModelSling*& sling) {
  const std::string& name = go->name;
  if (Has(name, names::kBottleContainerName))
    for (engine::Transform* c : go->transform()->children())
      if (Has(c->gameObject()->name, names::kBottleName)) c->gameObject()->AddComponent<ModelBottle>();
  if (Has(name, names::kSlingShotName)) sling = go->AddComponent<ModelSling>();
  if (Has(name, names::kBlinkingName)) go->AddComponent<TY_SetActive>();
  if (Has(name, names::kEnemyName)) go->AddComponent<ModelEnemy>();
  if (Has(name, names::kBombName)) go->AddComponent<ModelBomb>();
  // A copy of the list, so the loop does not depend on the object's own child list while
  // components are added below it.
  std::vector<engine::Transform*> kids = go->transform()->children();
  for (engine::Transform* c : kids) AttachRules(c->gameObject(), sling);
}

}  // namespace

BallSettings BallSettings::FromTemplate() {
  BallSettings b;
  std::string file = engine::Resources::FindFile("Prefabs/TY_Ball", {".json"});
  // A missing or unreadable template leaves the struct's own defaults in place.
  if (file.empty()) return b;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  engine::Json j;
  if (!engine::TryParseJson(ss.str(), j) || !j.contains("components")) return b;
  for (const auto& c : j["components"]) {
    std::string type = c.value("type", "");
    if (type == "Rigidbody2D") {
      b.mass = c.value("mass", b.mass);
      // A key absent from a template that does load falls back differently: angularDrag becomes
      // 0.05 rather than 0.5, friction 0.4 rather than 0.6, bounciness 0 rather than 0.2. Mass and
      // radius keep the struct's values.
      b.angularDrag = c.value("angularDrag", 0.05f);
    } else if (type == "CircleCollider2D") {
      b.radius = c.value("radius", b.radius);
      b.friction = c.value("friction", 0.4f);
      b.bounciness = c.value("bounciness", 0.0f);
    }
  }
  return b;
}

LevelModel::LevelModel(const std::string& path, int par) : _path(path), _par(par) {
  std::string file = engine::Resources::FindFile(path, {".json"});
  if (file.empty()) throw std::runtime_error(path + ": no level file");
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  if (!engine::TryParseJson(ss.str(), _json)) throw std::runtime_error(path + ": not JSON");
  // Must come before the build, which works from the rewritten component names.
  Substitute(_json, _timed);
  // The pouch at rest: midpoint of the band anchors in the template.
  engine::Prefs::UseMemory();
  // This engine serves only to measure the pouch and to prove that the level builds; it is gone
  // when the constructor returns.
  engine::Engine eng;
  GameObject* tpl = nullptr;
  try {
    tpl = engine::ObjectFactory::BuildTemplate(_json, file);
  } catch (const engine::ContentError& e) {
    // Turned into the exception type that callers are told to expect.
    throw std::runtime_error(e.what());
  }
  // Depth first, the object itself before its children; the first name that matches wins.
  std::function<engine::Transform*(engine::Transform*)> find = [&](engine::Transform* t) -> engine::Transform* {
    if (Has(t->gameObject()->name, names::kSlingShotName)) return t;
    for (engine::Transform* c : t->children())
      if (engine::Transform* f = find(c)) return f;
    return nullptr;
  };
  engine::Transform* sling = find(tpl->transform());
  if (!sling) throw std::runtime_error(path + ": no slingshot");
  engine::Transform* l = sling->Find(names::kLeftAnchor);
  engine::Transform* r = sling->Find(names::kRightAnchor);
  if (!l || !r) throw std::runtime_error(path + ": the slingshot has no band anchors");
  _pouch = {(l->position().x + r->position().x) / 2, (l->position().y + r->position().y) / 2};
}

LevelModel::~LevelModel() = default;

PlayResult LevelModel::Play(const std::vector<Shot>& shots, const PlayOptions& options, int maxFrames) const {
  // The same seed and a new engine for each call, so equal shots and options start from equal
  // conditions.
  engine::Random::Seed(12345);
  engine::Prefs::UseMemory();
  Session session;
  session.par = _par;
  // Set before the level exists, because its components report through it.
  g_session = &session;
  PlayResult result;
  {
    engine::Engine eng;
    engine::Physics2D::SetGravity({0, options.gravity});
    GameObject* tpl = engine::ObjectFactory::BuildTemplate(_json, _path);
    GameObject* level = engine::Instantiate(tpl);
    std::vector<std::pair<engine::Handle<GameObject>, Vec2>> targets;
    for (GameObject* t : GameObject::FindGameObjectsWithTag(names::kTargetBottleTag)) targets.push_back({t, t->transform()->position().xy()});
    session.targets = static_cast<int>(targets.size());
    // Counted before any frame runs, so no target can have broken yet.
    session.bottlesLeft = session.targets;
    ModelSling* sling = nullptr;
    AttachRules(level, sling);
    sling->shots = shots;
    sling->ballSettings = options.ball;
    // On a timed level sleeping bodies do not mean that nothing more will happen, so the full turn
    // is played even if the caller asks for fast-forward.
    sling->fastForward = options.fastForward && !_timed;
    int frames = 0;
    // Running out of frames leaves the session neither won nor lost. The default of 7200 frames is
    // two minutes at 60 per second.
    while (frames < maxFrames && !session.won && !session.lost && !session.over) {
      eng.RunFrames(1);
      ++frames;
    }
    result.frames = frames;
    // Props and targets are read inside this block, while the engine that owns them is alive.
    CountProps<ModelKey, ModelSwitch>(level, result);
    for (auto& [h, start] : targets) {
      // Broken bottles are destroyed, so an empty handle means fallen; its start position then
      // fills the slot to keep the lists aligned.
      result.standing.push_back(static_cast<bool>(h));
      result.positions.push_back(h ? h->transform()->position().xy() : start);
      result.starts.push_back(start);
      if (h) result.movement += (h->transform()->position().xy() - start).Magnitude();
    }
  }
  // Only after the engine has been torn down, so a callback during teardown still finds the
  // session.
  g_session = nullptr;
  result.won = session.won;
  result.lost = session.lost;
  result.lossReason = session.reason;
  result.shotsFired = session.fired;
  result.targets = session.targets;
  result.fallen = session.fallen;
  result.fallenAfter = session.fallenAfter;
  result.complete = session.fired > 0 || shots.empty();
  // With par 2, a win in two shots gives min(3, 5 - 2) = 3 stars, in three shots 2, in four 1, and
  // with the fifth ball 0.
  if (result.won) result.stars = std::min(3, std::max(0, _par + rules::kExtraShots - session.fired));
  return result;
}

}  // namespace solver

// Registered so that templates can create them by name. The bottle, bomb, enemy, sling and ball
// rules need no entry here, as the code adds them directly.
GLASSFALL_COMPONENT_NAMED(solver::ModelKey, "Model.TY_Key")
GLASSFALL_COMPONENT_NAMED(solver::ModelSwitch, "Model.TY_Switch")
GLASSFALL_COMPONENT_NAMED(solver::ModelTimerBomb, "Model.TY_TimerBomb")
GLASSFALL_COMPONENT_NAMED(solver::ModelLaser, "Model.TY_LaserTestArc")
GLASSFALL_COMPONENT_NAMED(solver::ModelExplodeOnClick, "Model.ExplodeOnClick")
