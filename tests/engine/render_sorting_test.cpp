// Drawing order: sorting layer, order in layer, creation order, sorting groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::SpriteRenderer;

// Make sets up renderers with the keys under test and Order reads their names back from
// RenderWorld, so the tests compare plain lists and need neither a camera nor a drawn frame.
class RenderSortingTest : public testsupport::EngineFixture {
 protected:
  // The order of the calls counts: renderers with equal layer and order are expected in the order
  // they were made. Passing a parent puts the new object in that subtree, which is how a test
  // places it under a sorting group.
  SpriteRenderer* Make(const std::string& name, const std::string& layer, int order,
                       engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
  }
  // Asks the world afresh on each call, so a test can change a key or switch something off between
  // two calls and compare both results.
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (auto* r : engine::RenderWorld::Current().SortedRenderers()) names.push_back(r->gameObject()->name);
    return names;
  }
};

TEST_F(RenderSortingTest, LayerThenOrderThenCreation) {
  Make("fg", "Foreground", -5);
  Make("def-high", "Default", 10);
  Make("game-0-first", "Gameplay", 0);
  Make("def-low", "Default", -1);
  Make("game-0-second", "Gameplay", 0);
  Make("game-neg", "Gameplay", -3);
  // The layer outranks the order: "fg" comes last with -5 although "def-high" has 10. The two
  // Gameplay renderers at 0 tie, and the one made first stays first.
  EXPECT_EQ(Order(), (std::vector<std::string>{"def-low", "def-high", "game-neg", "game-0-first", "game-0-second", "fg"}));
}

TEST_F(RenderSortingTest, ChangingTheLayerMovesTheRenderer) {
  auto* a = Make("a", "Default", 0);
  Make("b", "Gameplay", 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
  // Only the name is written; nothing is registered again, so the next sort has to pick the new
  // layer up by itself.
  a->sortingLayerName = "Foreground";
  EXPECT_EQ(Order(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RenderSortingTest, DisabledAndInactiveRenderersAreLeftOut) {
  auto* a = Make("a", "Default", 0);
  auto* b = Make("b", "Default", 1);
  Make("c", "Default", 2);
  a->SetEnabled(false);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Order(), (std::vector<std::string>{"c"}));
  // Once enabled again, "a" returns to its place before "c" (0 against 2), while "b" stays out
  // because its object is still inactive.
  a->SetEnabled(true);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(RenderSortingTest, SortingGroupSortsItsSubtreeAsOneUnit) {
  // The group sits on Gameplay 5: its children (even one on Foreground) are drawn
  // together between Gameplay 0 and Gameplay 10, in their own order inside.
  GameObject* group = GameObject::Create("group");
  auto* g = group->AddComponent<engine::SortingGroup>();
  g->sortingLayerName = "Gameplay";
  g->sortingOrder = 5;
  Make("outside-game-10", "Gameplay", 10);
  Make("in-fg", "Foreground", 0, group->transform());
  Make("in-default", "Default", 0, group->transform());
  Make("outside-game-0", "Gameplay", 0);
  // Order 100 does not lift this one above the group, since Default lies below Gameplay.
  Make("outside-default", "Default", 100);
  EXPECT_EQ(Order(), (std::vector<std::string>{"outside-default", "outside-game-0", "in-default", "in-fg", "outside-game-10"}));
}

TEST_F(RenderSortingTest, NestedGroupsAndDisabledGroups) {
  GameObject* outer = GameObject::Create("outer");
  auto* og = outer->AddComponent<engine::SortingGroup>();
  og->sortingLayerName = "Foreground";
  GameObject* inner = GameObject::Create("inner", outer->transform());
  auto* ig = inner->AddComponent<engine::SortingGroup>();
  ig->sortingOrder = -1;  // Default -1 inside the outer group: first within it
  Make("outer-child", "Default", 0, outer->transform());
  // Foreground 50 counts only among the children of the inner group; outside it, the group's own
  // Default -1 stands for this renderer.
  Make("inner-child", "Foreground", 50, inner->transform());
  // Shares Foreground with the outer group, whose order is left at its default, so -10 puts it
  // before that whole subtree.
  Make("world-fg", "Foreground", -10);
  EXPECT_EQ(Order(), (std::vector<std::string>{"world-fg", "inner-child", "outer-child"}));
  og->SetEnabled(false);  // the outer group no longer groups: the inner one stands on Default -1
  EXPECT_EQ(Order(), (std::vector<std::string>{"inner-child", "outer-child", "world-fg"}));
}

TEST_F(RenderSortingTest, GetComponentOfBaseFindsAnyRenderer) {
  auto* r = Make("node", "Default", 0);
  engine::Renderer* base = r->gameObject()->GetComponent<engine::Renderer>();
  // A fatal check, because the next line writes through this pointer.
  ASSERT_EQ(base, r);
  base->sortingLayerName = "Foreground";
  EXPECT_EQ(r->sortingLayerValue(), 2);
}

TEST(SortingLayerTest, NamesInOrder) {
  EXPECT_LT(engine::SortingLayer::GetLayerValueFromName("Default"),
            engine::SortingLayer::GetLayerValueFromName("Gameplay"));
  EXPECT_LT(engine::SortingLayer::GetLayerValueFromName("Gameplay"),
            engine::SortingLayer::GetLayerValueFromName("Foreground"));
  EXPECT_EQ(engine::SortingLayer::GetLayerValueFromName("NoSuchLayer"), 0);
}

}  // namespace
