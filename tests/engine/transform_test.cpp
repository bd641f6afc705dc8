/*
 * Builds small GameObject trees and checks how local position, rotation in degrees and scale
 * combine into world values, and how reparenting, path lookup, sibling order and active state
 * follow the tree. Poses go through ExpectNear, which allows 1e-4, since turning by an angle
 * brings in rounding. A last test, which needs no engine fixture, pins how Mathf::RoundToInt
 * treats halves.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using TransformTest = testsupport::EngineFixture;

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(TransformTest, WorldPoseComposesParents) {
  GameObject* p = GameObject::Create("p");
  p->transform()->localPosition = {2, 1, 0};
  p->transform()->localRotation = 90;
  p->transform()->localScale = {2, 2, 1};
  GameObject* c = GameObject::Create("c", p->transform());
  c->transform()->localPosition = {1, 0, 0};
  // The child's offset (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2), then added to
  // the parent's (2, 1), which gives (2, 3).
  ExpectNear(c->transform()->position(), {2, 3, 0});
  EXPECT_NEAR(c->transform()->rotation(), 90, 1e-4);
  ExpectNear(c->transform()->lossyScale(), {2, 2, 1});
  c->transform()->SetPosition({0, 0, 0});
  ExpectNear(c->transform()->position(), {0, 0, 0});
  ExpectNear(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({3, -1, 0})), {3, -1, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  GameObject* p = GameObject::Create("p");
  p->transform()->localPosition = {5, 0, 0};
  p->transform()->localRotation = 30;
  GameObject* c = GameObject::Create("c");
  c->transform()->localPosition = {1, 1, 0};
  c->transform()->SetParent(p->transform(), true);
  // Keeping the world pose means the local values are rewritten: the new local rotation has to
  // cancel the parent's 30 degrees.
  ExpectNear(c->transform()->position(), {1, 1, 0});
  EXPECT_NEAR(c->transform()->rotation(), 0, 1e-4);
  c->transform()->SetParent(nullptr, false);
  EXPECT_EQ(c->transform()->parent(), nullptr);
  GameObject* d = GameObject::Create("d");
  d->transform()->localPosition = {1, 0, 0};
  d->transform()->SetParent(p->transform(), false);
  ExpectNear(d->transform()->localPosition, {1, 0, 0});
}

TEST_F(TransformTest, FindByPathAndSiblingOrder) {
  GameObject* root = GameObject::Create("SlingShot");
  GameObject* base = GameObject::Create("Base", root->transform());
  GameObject* left = GameObject::Create("Sling Shoot_Left", base->transform());
  GameObject* origin = GameObject::Create("LeftOrigin2", left->transform());
  origin->SetActive(false);
  // The path starts below root, so root's own name is not in it. Spaces in names are allowed and
  // inactive objects are found too.
  EXPECT_EQ(root->transform()->Find("Base/Sling Shoot_Left/LeftOrigin2"), origin->transform());
  EXPECT_EQ(root->transform()->Find("Base/Missing"), nullptr);
  GameObject* second = GameObject::Create("Second", base->transform());
  EXPECT_EQ(second->transform()->GetSiblingIndex(), 1);
  second->transform()->SetAsFirstSibling();
  EXPECT_EQ(base->transform()->GetChild(0), second->transform());
  EXPECT_EQ(left->transform()->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivatesInHierarchy) {
  GameObject* p = GameObject::Create("p");
  p->SetActive(false);
  GameObject* c = GameObject::Create("c");
  c->transform()->SetParent(p->transform());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace

namespace {
TEST(MathfTest, RoundToIntTakesHalvesToEven) {
  // Adding a half and rounding down would give 3 here and 5 for 4.5.
  EXPECT_EQ(engine::Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(engine::Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(engine::Mathf::RoundToInt(4.5f), 4);
  EXPECT_EQ(engine::Mathf::RoundToInt(7.5f), 8);
  EXPECT_EQ(engine::Mathf::RoundToInt(-2.5f), -2);
  EXPECT_EQ(engine::Mathf::RoundToInt(3.49f), 3);
}
}  // namespace
