// Typed component lookups answer what dynamic_cast answers (a base class, an
// interface beside another base, none), from the table each class keeps, for
// components added in code, loaded from a template or cloned; an object keeps
// its RectTransform at hand, and finds the next one when it is removed.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/WorkCounters.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInterfaces.h"
#include "tests/support/EngineFixture.h"

namespace lookup_test {

class Sized {
 public:
  virtual ~Sized() = default;
  virtual int size() const = 0;
};

// A behaviour that also implements an interface: the interface sits at an offset inside it.
class Crate : public engine::Behaviour, public Sized {
 public:
  int size() const override { return 3; }
  int weight = 7;
  static void Reflect(engine::Fields<Crate>& f) { f("weight", &Crate::weight); }
};
GLASSFALL_COMPONENT_NAMED(Crate, "LookupTest.Crate")

class HeavyCrate : public Crate {};
GLASSFALL_COMPONENT_NAMED(HeavyCrate, "LookupTest.HeavyCrate")

class ComponentLookupTest : public testsupport::EngineFixture {};

TEST_F(ComponentLookupTest, AnswersWhatDynamicCastAnswers) {
  auto* go = engine::GameObject::Create("go");
  auto* heavy = go->AddComponent<HeavyCrate>();
  auto* text = go->AddComponent<engine::Text>();
  for (int round = 0; round < 2; ++round) {  // the first asks dynamic_cast, the second reads the table
    EXPECT_EQ(go->GetComponent<HeavyCrate>(), heavy);
    EXPECT_EQ(go->GetComponent<Crate>(), heavy);
    EXPECT_EQ(go->GetComponent<Sized>(), dynamic_cast<Sized*>(heavy));
    EXPECT_NE(static_cast<void*>(go->GetComponent<Sized>()), static_cast<void*>(heavy));  // at an offset
    EXPECT_EQ(go->GetComponent<Sized>()->size(), 3);
    EXPECT_EQ(go->GetComponent<engine::Behaviour>(), heavy);  // the first in order
    EXPECT_EQ(go->GetComponent<engine::ILayoutElement>(), dynamic_cast<engine::ILayoutElement*>(text));
    EXPECT_EQ(go->GetComponent<engine::Graphic>(), text);
    EXPECT_EQ(go->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(go->GetComponents<engine::Behaviour>().size(), 2u);
    const engine::Component* c = text;
    EXPECT_EQ(c->As<Crate>(), nullptr);
    EXPECT_EQ(c->As<engine::Graphic>(), text);
  }
}

TEST_F(ComponentLookupTest, TemplatesAndClonesLookUpLikeComponentsAddedInCode) {
  const auto& type = *engine::TypeRegistry::Instance().Find("LookupTest.HeavyCrate");
  auto* go = engine::GameObject::Create("go");
  auto* byType = go->AddComponent(type);
  ASSERT_NE(byType, nullptr);
  EXPECT_EQ(go->GetComponent<Sized>()->size(), 3);
  go->AddComponent<engine::RectTransform>();
  engine::GameObject* copy = engine::Instantiate(go);
  EXPECT_EQ(copy->GetComponent<Crate>(), copy->components()[1].get());
  EXPECT_NE(copy->GetComponent<Sized>(), nullptr);
  EXPECT_EQ(copy->GetComponent<engine::RectTransform>(), copy->components()[2].get());
}

TEST_F(ComponentLookupTest, AnObjectKeepsItsRectTransformAndFindsTheNextWhenItGoes) {
  auto* go = engine::GameObject::Create("go");
  EXPECT_EQ(go->GetComponent<engine::RectTransform>(), nullptr);
  auto* first = go->AddComponent<engine::RectTransform>();
  auto* second = go->AddComponent<engine::RectTransform>();
  EXPECT_EQ(go->GetComponent<engine::RectTransform>(), first);
  EXPECT_EQ(engine::RectTransform::Of(go), first);
  engine::DestroyImmediate(first);
  EXPECT_EQ(go->GetComponent<engine::RectTransform>(), second);
  engine::DestroyImmediate(second);
  EXPECT_EQ(go->GetComponent<engine::RectTransform>(), nullptr);
}

TEST_F(ComponentLookupTest, LookupsAreCounted) {
  auto* go = engine::GameObject::Create("go");
  go->AddComponent<Crate>();
  uint64_t before = engine::WorkCounters::Get().componentLookups;
  for (int i = 0; i < 5; ++i) go->GetComponent<Sized>();
  go->GetComponentInChildren<Crate>();
  EXPECT_EQ(engine::WorkCounters::Get().componentLookups - before, 6u);
}

}  // namespace lookup_test
