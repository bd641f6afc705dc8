// Expiring pools: reuse before creation, the bounded queue, clones that
// return themselves after their lifetime, early and repeated returns, and
// the registry.
#include "framework/pools/SceneObjectPoolMgr.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/MessageCenter.h"
#include "framework/pools/SceneObjectPoolInfo.h"
#include "tests/support/EngineFixture.h"

namespace {

using Velmaro::ToolUtil::BaseSceneObjectPool;
using Velmaro::ToolUtil::SceneObjectPoolInfo;
using Velmaro::ToolUtil::SceneObjectPoolMgr;

// Adds nothing to its base; it exists to request a pool name with a different type.
class SparkPool : public BaseSceneObjectPool {};

// Each test starts with one pool named "Sparks" whose clones are made from an otherwise empty
// template object.
class SceneObjectPoolTest : public testsupport::EngineFixture {
 protected:
  SceneObjectPoolTest() {
    mgr = SceneObjectPoolMgr::Instance();
    sparkTemplate = engine::GameObject::Create("Spark");
    pool = mgr->CreatSceneObjectPool<BaseSceneObjectPool>("Sparks");
    pool->pre(sparkTemplate);
  }
  // The manager is a shared instance, so its pools are dropped here or "Sparks" would still be
  // registered in the next test. This body runs before the EngineFixture destructor, while the
  // engine fixture is still intact.
  ~SceneObjectPoolTest() override { mgr->Destroy(); }
  // A lifetime of 0, the default, means the clone stays out until it is returned by hand.
  engine::GameObject* Get(float lifetime = 0) { return mgr->GetSceneObject("Sparks", {1, 2, 0}, lifetime); }

  SceneObjectPoolMgr* mgr = nullptr;
  engine::GameObject* sparkTemplate = nullptr;
  BaseSceneObjectPool* pool = nullptr;
};

TEST_F(SceneObjectPoolTest, AHandOutIsAnActiveCloneAtThePositionUnderThePool) {
  engine::GameObject* a = Get();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, sparkTemplate);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform()->position(), engine::Vec3(1, 2, 0));
  EXPECT_EQ(a->transform()->parent(), pool->trans());
  EXPECT_EQ(pool->trans()->gameObject()->name, "Sparks");
  EXPECT_EQ(pool->trans()->parent()->gameObject()->name, SceneObjectPoolMgr::kRootName);
  auto* info = a->GetComponent<SceneObjectPoolInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->poolName, "Sparks");
}

// The order of return decides, not the order of creation: b was made second but returned first, so
// it comes out first. The third request finds the queue empty and gets a new clone.
TEST_F(SceneObjectPoolTest, ReturnedClonesAreReusedOldestFirstBeforeAnyNewOne) {
  engine::GameObject* a = Get();
  engine::GameObject* b = Get();
  mgr->RemoveSceneObject("Sparks", b);
  mgr->RemoveSceneObject("Sparks", a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(Get(), b);
  EXPECT_EQ(Get(), a);
  EXPECT_NE(Get(), a);
}

// With room for two, returning first and second fills the queue, and returning third pushes first
// out. What remains is second, third, in that order.
TEST_F(SceneObjectPoolTest, AFullQueueDestroysTheCloneReturnedLongestAgo) {
  pool->maxCount(2);
  engine::GameObject* first = Get();
  engine::GameObject* second = Get();
  engine::GameObject* third = Get();
  // The raw pointer cannot be used to ask whether the clone still exists; the handle can.
  engine::Handle<engine::GameObject> firstHandle = first;
  for (auto* go : {first, second, third}) mgr->RemoveSceneObject("Sparks", go);
  RunFrames(1);
  EXPECT_FALSE(firstHandle) << "pushed out of the queue and destroyed";
  EXPECT_EQ(pool->QueuedCount(), 2u);
  EXPECT_EQ(Get(), second);
  EXPECT_EQ(Get(), third);
}

// After two returns the single entry goes out with the first request, so the second request must
// produce another clone.
TEST_F(SceneObjectPoolTest, ACloneReturnedTwiceIsQueuedOnce) {
  engine::GameObject* a = Get();
  mgr->RemoveSceneObject("Sparks", a);
  mgr->RemoveSceneObject("Sparks", a);
  EXPECT_EQ(pool->QueuedCount(), 1u);
  EXPECT_EQ(Get(), a);
  EXPECT_NE(Get(), a) << "not handed out a second time while it is out";
}

TEST_F(SceneObjectPoolTest, ACloneReturnsItselfAtTheEndOfItsLifetimeAndIsNextOut) {
  engine::GameObject* a = Get(1.5f);
  // Checked on both sides of the 1.5 s lifetime: still out at 1.4 s, back in the queue by 1.55 s.
  RunSeconds(1.4);
  EXPECT_TRUE(a->activeSelf());
  RunSeconds(0.15);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->QueuedCount(), 1u);
  EXPECT_EQ(Get(), a);
}

// The same clone is used first with a lifetime of 2 and then with 0. The 5 s wait is longer than
// the old lifetime, so a value kept from the first use would send it back.
TEST_F(SceneObjectPoolTest, ALifetimeOfZeroNeverReturnsEvenAfterALifetimeBefore) {
  engine::GameObject* a = Get(2);
  RunSeconds(2.1);
  ASSERT_FALSE(a->activeSelf());
  ASSERT_EQ(Get(0), a);
  RunSeconds(5);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool->QueuedCount(), 0u);
}

TEST_F(SceneObjectPoolTest, AnEarlyReturnIsNotFollowedByASecondOne) {
  engine::GameObject* a = Get(1);
  RunSeconds(0.5);
  mgr->RemoveSceneObject("Sparks", a);
  engine::GameObject* again = Get(0);  // out again, with no lifetime
  ASSERT_EQ(again, a);
  // Brings the time to 1.5 s after the first hand-out, past the 1 s at which the cancelled
  // countdown would have ended.
  RunSeconds(1);
  EXPECT_TRUE(a->activeSelf()) << "the first lifetime's countdown ended with the early return";
}

TEST_F(SceneObjectPoolTest, ANegativeLifetimeHandsOutNothing) {
  // Puts a clone in the queue first, so that the null result below cannot come from having nothing
  // to give. The count of 1 then shows that the refused request did not take it out.
  mgr->RemoveSceneObject("Sparks", Get());
  EXPECT_EQ(Get(-1), nullptr);
  EXPECT_EQ(pool->QueuedCount(), 1u);
}

TEST_F(SceneObjectPoolTest, EachHandOutIsBroadcastWithTheClonesHashCode) {
  std::vector<int32_t> seen;
  int marker = 0;
  // The message has no key, and its value is a list with one number. The handler writes to the
  // local vector, so it is unregistered before the test ends.
  framework::DelMessageDelivery handler(&marker, "seen", [&](framework::MessageEntity* m) {
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->Key.has_value());
    ASSERT_TRUE(m->Value.has_value());
    ASSERT_EQ(m->Value->size(), 1u);
    // any_cast needs the exact stored type; a number sent as another integer type would throw
    // here.
    seen.push_back(std::any_cast<int32_t>(m->Value->front()));
  });
  Velmaro::ToolUtil::MessageCenter::AddMsgListener("ReductionPool", handler);
  engine::GameObject* a = Get();
  mgr->RemoveSceneObject("Sparks", a);
  Get();
  Velmaro::ToolUtil::MessageCenter::RemoveMsgListener("ReductionPool", handler);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], static_cast<int32_t>(a->GetInstanceID()));
  // The second hand-out reuses the returned clone, so the same number is sent again.
  EXPECT_EQ(seen[1], seen[0]);
}

// Asking again with the same name and type gives the existing pool, while another type under that
// name throws. For an unknown name a request gives null and a return leaves the clone as it is,
// still active.
TEST_F(SceneObjectPoolTest, TheRegistryByName) {
  EXPECT_EQ(mgr->CreatSceneObjectPool<BaseSceneObjectPool>("Sparks"), pool);
  EXPECT_THROW(mgr->CreatSceneObjectPool<SparkPool>("Sparks"), Velmaro::ToolUtil::PoolTypeError);
  EXPECT_EQ(mgr->GetSceneObject("Smoke", {0, 0, 0}, 0), nullptr);
  engine::GameObject* a = Get();
  mgr->RemoveSceneObject("Smoke", a);
  EXPECT_TRUE(a->activeSelf());
  auto* smoke = mgr->CreatSceneObjectPool<SparkPool>("Smoke");
  EXPECT_NE(static_cast<BaseSceneObjectPool*>(smoke), pool);
}

// Clones that are out are destroyed along with those waiting in the queue. The manager can still
// be used afterwards, and its root object stays, without children.
TEST_F(SceneObjectPoolTest, DestroyForgetsThePoolsAndDestroysTheirClones) {
  engine::Handle<engine::GameObject> out = Get();
  engine::Handle<engine::GameObject> queued = Get();
  mgr->RemoveSceneObject("Sparks", queued.Get());
  mgr->Destroy();
  RunFrames(1);
  EXPECT_FALSE(out);
  EXPECT_FALSE(queued);
  EXPECT_EQ(mgr->Find("Sparks"), nullptr);
  EXPECT_EQ(mgr->root()->childCount(), 0);
}

}  // namespace
