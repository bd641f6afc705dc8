/*
 * Checks that JSON content files become object trees: templates kept apart from the scenes, copies
 * made from them, and whole scenes. Mover, Switcher and FastMover declare their fields through
 * Reflect and are registered by name, which lets a file set their values and point them at one
 * another. TemplateTest redirects the content root to a temporary directory, where tests write
 * files before loading them. Loads are cached by path, so a test that rewrites a file under the
 * same name clears the cache in between. Bad content has to surface as a ContentError naming the
 * file and the place in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Mover : public Behaviour {
 public:
  Vec3 ValuePos;
  bool IsLoop = true;
  float Time = 3;
  int Count = 0;
  std::string Label;
  Color Tint;
  std::vector<float> Steps;
  Handle<GameObject> Target;
  Handle<Transform> Pivot;
  static void Reflect(Fields<Mover>& f) {
    f("ValuePos", &Mover::ValuePos)("IsLoop", &Mover::IsLoop)("Time", &Mover::Time)("Count", &Mover::Count);
    f("Label", &Mover::Label)("Tint", &Mover::Tint)("Steps", &Mover::Steps)("Target", &Mover::Target);
    f("Pivot", &Mover::Pivot);
  }
  // Left out of Reflect, so it is not a field that files can set. It counts Awake calls, which
  // tells a woken copy from a dormant template.
  int awakeCount = 0;
  void Awake() override { awakeCount++; }
};

class Switcher : public Behaviour {
 public:
  Handle<Mover> Move;
  std::vector<Handle<Mover>> All;
  static void Reflect(Fields<Switcher>& f) { f("Move", &Switcher::Move)("All", &Switcher::All); }
};

// A derived class inherits its base's fields without listing them.
class FastMover : public Mover {
 public:
  float Boost = 2;
  static void Reflect(Fields<FastMover>& f) { f("Boost", &FastMover::Boost); }
};

}  // namespace

// Makes the classes known to TypeRegistry under these names, which is what a file's "type" is
// looked up by. Mover and FastMover are linked there as base and derived.
GLASSFALL_COMPONENT(Mover)
GLASSFALL_COMPONENT(Switcher)
GLASSFALL_COMPONENT(FastMover)

namespace {

class TemplateTest : public testsupport::EngineFixture {
 protected:
  TemplateTest() {
    // The content root is shared by the whole process, so the old one is kept and put back in the
    // destructor.
    _oldRoot = Resources::Root();
    _dir = fs::temp_directory_path() / ("gf_template_test_" + std::to_string(::getpid()));
    fs::create_directories(_dir / "Prefabs");
    fs::create_directories(_dir / "Scenes");
    Resources::SetRoot(_dir.string());
  }
  ~TemplateTest() override {
    Resources::SetRoot(_oldRoot);
    fs::remove_all(_dir);
  }
  // rel has to lie in Prefabs or Scenes, the folders made in the constructor: an ofstream does not
  // create folders and would fail silently. The stream closes at the end of the statement, so the
  // text is on disk before the next load.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(_dir / rel) << text;
  }
  // Returns the message of the ContentError that loading the text raises, or an empty string if it
  // loads, on which the callers' searches fail. The calls share one path, so the cache is cleared
  // to have the new text read.
  std::string LoadError(const std::string& text) {
    Write("Prefabs/bad.json", text);
    Resources::ClearCache();
    try {
      Resources::LoadTemplate("Prefabs/bad");
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }

  std::string _oldRoot;
  fs::path _dir;
};

// References are paths counted from the root without its own name, and "" is the root itself. The
// Switcher on the root points at objects described further down, so resolving has to wait until
// the tree is built. Where no component is named, the field's type decides what is taken from the
// object: a Mover for All, which a FastMover also satisfies, the Transform for Pivot, the object
// itself for Target.
const char* kLevel = R"({ "name": "level_7", "tag": "Untagged",
  "transform": { "position": [1, 2], "rotation": 15, "scale": [2, 2] },
  "components": [ { "type": "Switcher", "Move": { "ref": "Rail/Platform", "component": "Mover" },
                    "All": [ { "ref": "Rail/Platform" }, { "ref": "Fast" } ] } ],
  "children": [
    { "name": "Rail", "children": [
      { "name": "Platform", "tag": "ground", "active": false,
        "components": [ { "type": "Mover", "ValuePos": [0, 3], "IsLoop": false, "Time": 1.5, "Count": 4,
                          "Label": "up", "Tint": "#ff000080", "Steps": [1, 2.5],
                          "Target": { "ref": "" }, "Pivot": { "ref": "Rail" } } ] } ] },
    { "name": "Fast", "components": [ { "type": "FastMover", "Boost": 5, "Time": 9, "enabled": false } ] }
  ] })";

TEST_F(TemplateTest, LoadsTemplateOutsideScenesWithFieldsAndReferences) {
  Write("Prefabs/level_7.json", kLevel);
  GameObject* t = Resources::LoadTemplate("Prefabs/level_7");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsTemplate());
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/level_7"), t);  // cached
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/none"), nullptr);
  auto* mover = t->transform()->Find("Rail/Platform")->gameObject()->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->awakeCount, 0);  // templates get no lifecycle calls
  EXPECT_EQ(mover->ValuePos, (Vec3{0, 3, 0}));
  EXPECT_FALSE(mover->IsLoop);
  EXPECT_FLOAT_EQ(mover->Time, 1.5f);
  EXPECT_EQ(mover->Count, 4);
  EXPECT_EQ(mover->Label, "up");
  // #ff000080 ends in the alpha byte 0x80 = 128, hence 128 / 255.
  EXPECT_NEAR(mover->Tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(mover->Steps, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(mover->Target.Get(), t);
  EXPECT_EQ(mover->Pivot.Get(), t->transform()->Find("Rail"));
  auto* fast = t->transform()->Find("Fast")->gameObject()->GetComponent<FastMover>();
  EXPECT_FLOAT_EQ(fast->Boost, 5);
  EXPECT_FLOAT_EQ(fast->Time, 9);  // inherited field
  EXPECT_FALSE(fast->enabled());
  auto* sw = t->GetComponent<Switcher>();
  EXPECT_EQ(sw->Move.Get(), mover);
  ASSERT_EQ(sw->All.size(), 2u);
  EXPECT_EQ(sw->All[1].Get(), fast);
  bool seen = false;
  ForEachSceneObject([&](GameObject* go) { seen = seen || go == t; });
  EXPECT_FALSE(seen);  // the walk over scenes skips templates
}

TEST_F(TemplateTest, InstantiateRemapsReferencesToTheCopyAndWakesIt) {
  Write("Prefabs/level_7.json", kLevel);
  GameObject* t = Resources::LoadTemplate("Prefabs/level_7");
  GameObject* parent = GameObject::Create("Parent");
  GameObject* copy = Instantiate(t, parent->transform());
  ASSERT_NE(copy, t);
  EXPECT_FALSE(copy->IsTemplate());
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  // The file gives [2, 2]: the missing z becomes 1 for a scale, whereas for the field ValuePos it
  // became 0.
  EXPECT_EQ(copy->transform()->localScale, (Vec3{2, 2, 1}));
  auto* sw = copy->GetComponent<Switcher>();
  GameObject* platform = copy->transform()->Find("Rail/Platform")->gameObject();
  EXPECT_EQ(sw->Move.Get(), platform->GetComponent<Mover>());
  EXPECT_EQ(sw->All[1].Get(), copy->transform()->Find("Fast")->gameObject()->GetComponent<FastMover>());
  EXPECT_EQ(platform->GetComponent<Mover>()->Target.Get(), copy);
  EXPECT_EQ(platform->tag, "ground");
  EXPECT_FALSE(platform->activeSelf());
  EXPECT_EQ(platform->GetComponent<Mover>()->awakeCount, 0);  // inactive: not woken yet
  platform->SetActive(true);
  EXPECT_EQ(platform->GetComponent<Mover>()->awakeCount, 1);
  // The copy of a live object is a copy of its current state.
  platform->GetComponent<Mover>()->Count = 11;
  GameObject* second = Instantiate(copy);
  EXPECT_EQ(second->transform()->Find("Rail/Platform")->gameObject()->GetComponent<Mover>()->Count, 11);
  // second has no parent, so it is the root of its own tree; a handle still pointing into copy
  // would end at Parent instead.
  EXPECT_EQ(second->GetComponent<Switcher>()->Move->gameObject()->transform()->root(), second->transform());
}

TEST_F(TemplateTest, ReferencesOutsideTheCopiedTreeStay) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* src = GameObject::Create("Src");
  auto* m = src->AddComponent<Mover>();
  m->Target = outside;
  // Takes a component, copies the object it sits on and returns the matching component of the
  // copy. outside is not part of that tree, so the handle keeps its target instead of being
  // remapped.
  auto* copy = Instantiate(m);
  EXPECT_NE(copy, m);
  EXPECT_EQ(copy->Target.Get(), outside);
}

struct BadCase {
  const char* json;
  const char* expect;  // a part of the message
};

TEST_F(TemplateTest, BadContentIsAClearErrorNamingFileAndPlace) {
  // A place is the path of keys and indexes from the top of the file, so points/2 is the third
  // point. Malformed JSON gets line and column instead: the cut-off text is 14 characters long, so
  // its error is at column 15. Wrapped to 32 bits, 5000000000 would have become 705032704. In the
  // Switcher case "" means the file's root x, although the reference sits in its child c.
  const BadCase cases[] = {
      {R"({"name": "x", "components": [{"type": "Nope"}]})", "/components/0/type: unknown component type 'Nope'"},
      {R"({"name": "x", "components": [{"type": "Mover", "Speed": 1}]})", "/components/0/Speed: unknown field 'Speed' of Mover"},
      {R"({"name": "x", "components": [{"type": "Mover", "Time": "fast"}]})", "/components/0/Time: expected a number, found a string"},
      {R"({"name": "x", "components": [{"type": "Mover", "Count": 1.5}]})", "expected an integer"},
      // Whole numbers the field cannot hold are refused, not wrapped round or cast past their range.
      {R"({"name": "x", "components": [{"type": "Mover", "Count": 5000000000}]})",
       "/components/0/Count: integer 5000000000 is out of range"},
      {R"({"name": "x", "components": [{"type": "Mover", "Count": -2147483649}]})", "integer -2147483649 is out of range"},
      {R"({"name": "x", "components": [{"type": "Mover", "Count": 1e30}]})", "is out of range"},
      {R"({"name": "x", "components": [{"type": "Mover", "Count": 18446744073709551615}]})", "is out of range"},
      {R"({"name": "x", "components": [{"type": "Mover", "ValuePos": [1]}]})", "expected [x, y] or [x, y, z]"},
      {R"({"name": "x", "components": [{"type": "Mover", "Target": {"ref": "Missing/Child"}}]})",
       "/components/0/Target: reference to a missing object 'Missing/Child'"},
      {R"({"name": "x", "children": [{"name": "c", "components": [{"type": "Switcher", "Move": {"ref": ""}}]}]})",
       "/children/0/components/0/Move: object 'x' has no component Mover&"},
      {R"({"name": "x", "colour": 1})", "/colour: unknown object member 'colour'"},
      {R"({"name": "x", "transform": {"pos": [1, 2]}})", "/transform/pos: unknown transform member"},
      {R"({"name": "x", "components": [{"type": "Mover", "Tint": "#12"}]})", "expected a colour"},
      {R"({"name": "x", )", "line 1, column 15: syntax error"},
      // A number past a double's range is a malformed file with its place, not a bare library message.
      {"{\"name\": \"x\",\n \"transform\": {\"rotation\": 1e999}}", "line 2, column 32: number overflow parsing '1e999'"},
      {R"({"name": "x", "components": [{"type": "Mover", "Time": 1e300}]})", "/components/0/Time: the number 1e+300 is out of range"},
      // What Box2D cannot take (its assertions abort the game) is refused where the file says it.
      {R"({"name": "x", "components": [{"type": "CircleCollider2D", "radius": 1e20}]})",
       "/components/0/radius: the number 1e+20 is outside what this field takes (0 to 1000)"},
      {R"({"name": "x", "components": [{"type": "BoxCollider2D", "size": [1, 5000]}]})", "/components/0/size: the number 5000"},
      {R"({"name": "x", "components": [{"type": "Rigidbody2D", "mass": 1e12}]})", "/components/0/mass: the number"},
      {R"({"name": "x", "components": [{"type": "Rigidbody2D", "mass": -1}]})", "/components/0/mass: the number -1"},
      {R"({"name": "x", "components": [{"type": "BoxCollider2D", "density": -2}]})", "/components/0/density"},
      {R"({"name": "x", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [1e9, 1]]}]})",
       "/components/0/points/2: the number 1000000000 is outside"},
      {R"({"name": "x", "components": [{"type": "Fracture2D", "extraPoints": 2147483647}]})",
       "/components/0/extraPoints: the number 2147483647 is outside what this field takes (0 to 64)"},
      {R"({"name": "x", "transform": {"scale": [1, 1e7]}})", "/transform/scale: the number 10000000 is outside"},
      {R"({"name": "x", "transform": {"position": [1e9, 0]}})", "/transform/position: the number"},
  };
  for (const auto& c : cases) {
    std::string msg = LoadError(c.json);
    EXPECT_NE(msg.find("Prefabs/bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expect), std::string::npos) << "for " << c.json << "\n got: " << msg;
  }
  // A failed load leaves nothing behind in the template store.
  EXPECT_EQ(engine->TemplateStore()->objectCount(), 0u);
}

TEST_F(TemplateTest, TooManyPointsAndTooDeepNestingAreRefusedBeforeAnythingWalksThem) {
  // An outline of many points takes seconds to split into convex pieces.
  std::string points;
  // The coordinates repeat after 35 points and need not form a proper outline: the count, 1600
  // against 256, has to settle it before the geometry is looked at.
  for (int i = 0; i < 1600; ++i) points += std::string(i ? "," : "") + "[" + std::to_string(i % 7) + "," + std::to_string(i % 5) + "]";
  std::string msg = LoadError(R"({"name": "x", "components": [{"type": "PolygonCollider2D", "points": [)" + points + "]}]}");
  EXPECT_NE(msg.find("Prefabs/bad.json: at /components/0/points: 1600 entries, more than this field takes (256)"),
            std::string::npos) << msg;

  // Objects nested past the builder's limit (a stack overflow when built recursively).
  std::string deep;
  // Each level adds an object and a children array, so 1200 levels and the leaf make 2401 nested
  // JSON values, far past 256.
  for (int i = 0; i < 1200; ++i) deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 1200; ++i) deep += "]}";
  msg = LoadError(deep);
  EXPECT_NE(msg.find("Prefabs/bad.json: line 1, column"), std::string::npos) << msg;
  EXPECT_NE(msg.find("nested deeper than 256 levels"), std::string::npos) << msg;

  // Within the JSON limit but past the object limit: refused by the builder, naming the place.
  deep.clear();
  // With the leaf this is 161 levels of JSON, within its 256, but 81 objects deep, past 64; so the
  // first check lets it through and the second has to catch it.
  for (int i = 0; i < 80; ++i) deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 80; ++i) deep += "]}";
  msg = LoadError(deep);
  EXPECT_NE(msg.find("objects nested deeper than 64 levels"), std::string::npos) << msg;
  EXPECT_NE(msg.find("at /children/0/children/0/"), std::string::npos) << msg;
  EXPECT_EQ(engine->TemplateStore()->objectCount(), 0u);

  // A file larger than any content file is refused without reading it into a value.
  Write("Prefabs/huge.json", R"({"name": "x", "tag": ")" + std::string(Resources::kMaxFileBytes, 'a') + "\"}");
  // kMaxFileBytes letters in tag plus the JSON around them put the file just over the limit; the
  // text is well formed, so its syntax gives no ground for refusal.
  try {
    Resources::LoadTemplate("Prefabs/huge");
    ADD_FAILURE() << "a huge file loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Prefabs/huge.json: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("more than a content file may have"), std::string::npos) << e.what();
  }
}

TEST_F(TemplateTest, IntegerFieldsTakeTheirWholeRangeAndWholeFloats) {
  // The smallest int is spelt -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus applies. 3.0 and -0.0 are floats in JSON but whole, unlike the refused 1.5.
  const std::pair<const char*, int> cases[] = {{"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"3.0", 3}, {"-0.0", 0}};
  for (const auto& [text, expected] : cases) {
    Write("Prefabs/edge.json", std::string(R"({"name": "x", "components": [{"type": "Mover", "Count": )") + text + "}]}");
    // The cases share one path; without this the second would get the template of the first.
    Resources::ClearCache();
    GameObject* t = Resources::LoadTemplate("Prefabs/edge");
    ASSERT_NE(t, nullptr) << text;
    EXPECT_EQ(t->GetComponent<Mover>()->Count, expected) << text;
  }
}

TEST_F(TemplateTest, WriteProducesAFileThatLoadsBackTheSame) {
  Write("Prefabs/level_7.json", kLevel);
  GameObject* t = Resources::LoadTemplate("Prefabs/level_7");
  Json written = ObjectFactory::Write(t);
  Write("Prefabs/again.json", written.dump());
  GameObject* again = Resources::LoadTemplate("Prefabs/again");
  // The comparison is between two written forms, not with kLevel: layout and shorthand such as
  // two-number vectors need not survive a round trip.
  EXPECT_EQ(ObjectFactory::Write(again), written);
  EXPECT_EQ(again->GetComponent<Switcher>()->Move->Label, "up");
}

TEST_F(TemplateTest, PeekReadsOnlyTheRootComponents) {
  // Everything after the root's components is garbage: peeking must not reach it.
  Write("Prefabs/page.json", R"({"name": "p", "components": [{"type": "Mover", "Steps": [{"type": "no"}]}, {"type": "Switcher"}],
                                 "children": [ this is not json )");
  // Takes a real file path with its extension, unlike the Resources calls. The "type" nested in
  // Steps must not be listed as a component, though the reader passes it on the way.
  auto types = PeekRootComponentTypes((_dir / "Prefabs/page.json").string());
  EXPECT_EQ(types, (std::vector<std::string>{"Mover", "Switcher"}));
  Write("Prefabs/none.json", R"({"name": "p", "children": [{"components": [{"type": "Mover"}]}]})");
  EXPECT_TRUE(PeekRootComponentTypes((_dir / "Prefabs/none.json").string()).empty());
  EXPECT_EQ(Resources::List("Prefabs", ".json"), (std::vector<std::string>{"Prefabs/none", "Prefabs/page"}));
}

TEST_F(TemplateTest, SceneFilesLoadAndPersistentObjectsSurviveAReload) {
  // A scene has several roots, so its references begin with the name of one: Level/Mover, where a
  // template's path would leave the root's name out.
  Write("Scenes/Game.json", R"({"name": "Game", "objects": [
      {"name": "Mgr", "components": [{"type": "Switcher", "Move": {"ref": "Level/Mover"}}]},
      {"name": "Level", "children": [{"name": "Mover", "components": [{"type": "Mover"}]}]} ]})");
  SceneManager::LoadSceneNow("Game");
  EXPECT_EQ(engine->ActiveScene()->name(), "Game");
  ASSERT_EQ(engine->ActiveScene()->roots().size(), 2u);
  GameObject* mgr = engine->ActiveScene()->roots()[0];
  auto* mover = mgr->GetComponent<Switcher>()->Move.Get();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->awakeCount, 1);
  GameObject* keep = GameObject::Create("Keep");
  DontDestroyOnLoad(keep);
  // Handles turn false once their object is destroyed; the raw mgr must not be used after the
  // reload, as it would dangle.
  Handle<GameObject> hk = keep, hm = mgr;
  SceneManager::ReloadActiveScene();
  EXPECT_TRUE(hm);  // reload happens at the end of the frame
  RunFrames(1);
  EXPECT_FALSE(hm);
  EXPECT_TRUE(hk);
  // Still the file's two objects: Keep outlives the reload without being one of the active scene's
  // roots.
  EXPECT_EQ(engine->ActiveScene()->roots().size(), 2u);
}

TEST_F(TemplateTest, RegistryKnowsInheritedFields) {
  const TypeInfo* fast = TypeRegistry::Instance().Find("FastMover");
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->Base(), TypeRegistry::Instance().Find("Mover"));
  std::vector<std::string> names;
  for (auto* f : fast->AllFields()) names.push_back(f->name);
  // Inherited fields come before the class's own, and Boost is the one field FastMover lists
  // itself.
  EXPECT_EQ(names.front(), "ValuePos");
  EXPECT_EQ(names.back(), "Boost");
  EXPECT_EQ(fast->FindField("Target")->typeName, "GameObject&");
}

}  // namespace
