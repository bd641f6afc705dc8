// The coin chip's flight: out of its parent's origin, an outward swing, in to the target, back to the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/props/RoomChip.h"
#include "tests/game/props_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class RoomChipTest : public propstest::PropsFixture {
 protected:
  RoomChipTest() {
    GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/RoomChip");
    EXPECT_NE(tpl, nullptr);
    auto* chip = tpl ? tpl->GetComponent<RoomChip>() : nullptr;
    EXPECT_NE(chip, nullptr);
    if (chip) {
      EXPECT_FALSE(chip->IsSole);
      KQ::PoolMgr::Register(chip);
    }
    // Chips fly inside the store page, on the UI canvas (units: reference pixels).
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    store = GameObject::Create("Store", canvas->transform());
    store->AddComponent<engine::RectTransform>()->sizeDelta = {1280, 720};
    store->transform()->SetPosition({-200, -100, 0});
    RunFrames(1);  // laid out on the canvas
    origin = store->transform()->position();
  }
  GameObject* store = nullptr;
  Vec3 origin;
};

TEST_F(RoomChipTest, EveryChipArrivesAtTheTargetAndIsBackInThePoolWithinTheFlightWindow) {
  const Vec3 target{origin.x + 600, origin.y + 400, 0};
  const float time = 1;
  std::vector<RoomChip*> chips;
  for (int i = 0; i < 15; ++i) {
    auto* chip = KQ::PoolMgr::GetPoolPre<RoomChip>(store->transform());
    chip->transform()->localScale = {0.5f, 0.5f, 1};
    chip->Move(target, time);
    chips.push_back(chip);
  }
  // No chip can arrive before 0.5 x time.
  RunSeconds(0.45);
  for (auto* chip : chips) EXPECT_TRUE(chip->gameObject()->activeSelf());
  std::vector<bool> seen(chips.size(), false);
  std::vector<RoomChip*> arrivals;
  int frames = static_cast<int>(std::ceil(1.6 * time * 60)) + 1;
  for (int f = 0; f < frames; ++f) {
    RunFrames(1);
    for (size_t i = 0; i < chips.size(); ++i) {
      if (seen[i] || chips[i]->gameObject()->activeSelf()) continue;
      seen[i] = true;
      arrivals.push_back(chips[i]);
      Vec3 p = chips[i]->transform()->position();
      EXPECT_NEAR(p.x, target.x, 1e-2) << "chip " << i;
      EXPECT_NEAR(p.y, target.y, 1e-2) << "chip " << i;
    }
  }
  for (size_t i = 0; i < chips.size(); ++i) EXPECT_TRUE(seen[i]) << "chip " << i << " still flying";
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("RoomChip"), 15u);
  // Handed out again: the first to arrive, flown from the origin again.
  auto* again = KQ::PoolMgr::GetPoolPre<RoomChip>(store->transform());
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(again, arrivals.front());
  again->Move(target, time);
  EXPECT_NEAR(again->transform()->position().x, origin.x, 1e-3);
  EXPECT_NEAR(again->transform()->position().y, origin.y, 1e-3);
}

// The chip template's scatter, in reference pixels.
constexpr float kRange = 180;

// The chip's draws are, in order: its time, then the scatter's x and y.
struct Draws {
  float t, a, b;
};
Draws PredictDraws(uint64_t seed, float time, float range) {
  engine::Random::Seed(seed);
  Draws d;
  d.t = engine::Random::Range(0.5f * time, time);
  d.a = engine::Random::Range(-range, range);
  d.b = engine::Random::Range(-range, range);
  return d;
}

TEST_F(RoomChipTest, ChipSwingsOutwardOnTheSideItsScatterEndedBeforeCurvingIn) {
  int left = 0, right = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    const float time = 1;
    Draws d = PredictDraws(seed, time, kRange);
    auto* chip = KQ::PoolMgr::GetPoolPre<RoomChip>(store->transform());
    engine::Random::Seed(seed);
    chip->Move(origin + Vec3{0, 500, 0}, time);
    float minX = 1e9f, maxX = -1e9f;
    while (chip->IsFlying()) {
      RunFrames(1);
      minX = std::min(minX, chip->transform()->localPosition.x);
      maxX = std::max(maxX, chip->transform()->localPosition.x);
    }
    if (d.a > 0) {
      ++right;
      EXPECT_NEAR(maxX, d.a + kRange, 1) << "seed " << seed;
    } else {
      ++left;
      EXPECT_NEAR(minX, d.a - kRange, 1) << "seed " << seed;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

}  // namespace
