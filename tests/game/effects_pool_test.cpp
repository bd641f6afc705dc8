// The pooled explosion effects: their sound at every hand-out, their return
// to the pool three seconds later, reuse, and their templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "framework/audio/MusicUtil.h"
#include "game/effects/SpawnEffect.h"
#include "game/effects/TY_FlashExplosionRadial.h"
#include "game/effects/TY_GasExplosionFire.h"
#include "game/effects/TY_LightningExplosionBlue.h"
#include "game/effects/TY_SoulEvilDeath.h"
#include "game/effects/TY_SoulExplosionPurple.h"
#include "tests/game/props_fixture.h"

namespace {

// The class name serves as pool key and template name; the sound is the exact clip name that
// PlaysOf compares with.
struct EffectCase {
  const char* cls;
  const char* sound;
};

// PropsFixture has emptied the pools by the time this constructor runs, so the effects are
// registered afresh for each case.
class EffectCases : public propstest::PropsFixture, public ::testing::WithParamInterface<EffectCase> {
 protected:
  EffectCases() { RegisterEffects(); }
};

// Follows one object through a full cycle: handed out, playing, queued after three seconds, and
// handed out again.
TEST_P(EffectCases, PlaysItsSoundAtEachHandOutAndReturnsAfterThreeSeconds) {
  const EffectCase c = GetParam();
  // The cast is unchecked, so each class in the case list has to derive from TY_ExplosionEffect.
  auto* effect = static_cast<TY_ExplosionEffect*>(KQ::PoolMgr::GetPoolPre(c.cls, nullptr));
  ASSERT_NE(effect, nullptr);
  EXPECT_STREQ(effect->SoundName(), c.sound);
  EXPECT_EQ(PlaysOf(c.sound), 1);
  EXPECT_FALSE(effect->IsSole);
  effect->transform()->SetPosition({3, 1, 0});
  RunFrames(1);
  // Its look: at least one burst under it, playing.
  auto bursts = effect->gameObject()->GetComponentsInChildren<engine::ParticleSystem>();
  ASSERT_FALSE(bursts.empty());
  int particles = 0;
  for (auto* ps : bursts) particles += ps->particleCount();
  EXPECT_GT(particles, 0);
  // One frame plus 2.9 seconds is still short of three seconds. The further 0.2 below passes the
  // mark, so the return is pinned to a narrow window without depending on the exact frame.
  RunSeconds(2.9);
  EXPECT_TRUE(effect->gameObject()->activeSelf());
  EXPECT_EQ(KQ::PoolMgr::QueuedCount(c.cls), 0u);
  RunSeconds(0.2);
  EXPECT_FALSE(effect->gameObject()->activeSelf());
  EXPECT_EQ(KQ::PoolMgr::QueuedCount(c.cls), 1u);
  // The burst is over by the time the effect goes back.
  for (auto* ps : bursts) EXPECT_FALSE(ps->IsAlive());
  // Handed out again: the same object, its sound again, its bursts again.
  auto* again = KQ::PoolMgr::GetPoolPre(c.cls, nullptr);
  // One object was queued, so the pool has to give it back instead of making another. The play
  // count runs from the start of the engine, hence 2 and not 1.
  EXPECT_EQ(again, effect);
  EXPECT_EQ(PlaysOf(c.sound), 2);
  // No frame runs between the hand-out and this count, so the particles must exist as soon as
  // GetPoolPre returns.
  particles = 0;
  for (auto* ps : bursts) particles += ps->particleCount();
  EXPECT_GT(particles, 0);
}

// A class added here must also be in the list of PropsFixture::RegisterEffects, or the pool has no
// template for it.
INSTANTIATE_TEST_SUITE_P(Effects, EffectCases,
                         ::testing::Values(EffectCase{"TY_FlashExplosionRadial", "BombExplosionsSma BFX026601"},
                                           EffectCase{"TY_GasExplosionFire", "etfx_explosion_grenade"},
                                           EffectCase{"TY_LightningExplosionBlue", "etfx_explosion_lightning"},
                                           EffectCase{"TY_SoulEvilDeath", "etfx_explosion_poof"},
                                           EffectCase{"TY_SoulExplosionPurple", "etfx_explosion_soul"}));

// The same set-up without a parameter, for tests that choose their own effects.
class EffectsPoolTest : public propstest::PropsFixture {
 protected:
  EffectsPoolTest() { RegisterEffects(); }
};

// Spawns fall at 0, 1 and 3.05 seconds. At 3.05 the first effect has been back since 3, while the
// second is due at 4, so the third spawn finds exactly one free object.
TEST_F(EffectsPoolTest, TwoWithinThreeSecondsUseTwoObjectsAndALaterOneReusesTheFirst) {
  auto* first = effects::SpawnEffect<TY_GasExplosionFire>({1, 0, 0});
  RunSeconds(1);
  auto* second = effects::SpawnEffect<TY_GasExplosionFire>({2, 0, 0});
  EXPECT_NE(first, second);
  RunSeconds(2.05);  // 3 s after the first
  auto* third = effects::SpawnEffect<TY_GasExplosionFire>({5, 5, 0});
  EXPECT_EQ(third, first);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  // A reused object counts like a new one: three hand-outs, three plays.
  EXPECT_EQ(PlaysOf("etfx_explosion_grenade"), 3);
  EXPECT_NEAR(third->transform()->position().x, 5, 1e-5);
  // The reused one lives its full three seconds again.
  RunSeconds(2.9);
  EXPECT_TRUE(third->gameObject()->activeSelf());
  // The third effect is due at 6.05 seconds; the checks fall at 5.95 and 6.15. A timer left over
  // from its first life would have ended it sooner.
  RunSeconds(0.2);
  EXPECT_FALSE(third->gameObject()->activeSelf());
}

TEST_F(EffectsPoolTest, TwelveEffectsInOneFrameGrowTheEffectPlayersToTwelve) {
  std::vector<TY_ExplosionEffect*> spawned;
  // No time passes inside the loop, so no effect has returned and no player has become free: each
  // spawn needs a new one.
  for (int i = 0; i < 12; ++i)
    spawned.push_back(effects::SpawnEffect<TY_SoulExplosionPurple>({static_cast<float>(i), 0, 0}));
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  EXPECT_EQ(music->AllEffectSources.size(), 12u);
  EXPECT_EQ(music->CurrEffectPlayingSources["etfx_explosion_soul"].size(), 12u);
  RunSeconds(3.1);
  for (auto* e : spawned) EXPECT_FALSE(e->gameObject()->activeSelf());
  // Twelve queued objects show that the spawns were separate. The players stay at twelve as well,
  // since they are kept for later sounds.
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("TY_SoulExplosionPurple"), 12u);
  EXPECT_EQ(music->AllEffectSources.size(), 12u);
}

TEST_F(EffectsPoolTest, WithEffectsOffTheExplosionIsSilentButStillShownAndReturned) {
  // The switch has to be off before the spawn, because the sound starts at the hand-out.
  KQ::MusicUtil::Instance()->SetEffectMusicSwitch(false);
  auto* e = effects::SpawnEffect<TY_FlashExplosionRadial>({0, 0, 0});
  EXPECT_EQ(PlaysOf("BombExplosionsSma BFX026601"), 0);
  EXPECT_TRUE(e->gameObject()->activeSelf());
  RunSeconds(3.05);
  EXPECT_FALSE(e->gameObject()->activeSelf());
}

TEST_F(EffectsPoolTest, EffectsSurviveTheLevelThatSpawnedThem) {
  engine::GameObject* level = engine::GameObject::Create("level_1");
  engine::GameObject* bomb = engine::GameObject::Create("Bomb", level->transform());
  // The bomb gives a position and does not become the parent. An effect placed below the level
  // would be destroyed along with it.
  auto* e = effects::SpawnEffect<TY_GasExplosionFire>(bomb->transform()->position());
  engine::Destroy(level);
  RunSeconds(1);
  // Asserted, so that the test stops before it touches the game object of a destroyed effect.
  ASSERT_TRUE(e->IsAlive());
  EXPECT_TRUE(e->gameObject()->activeSelf());
  // This makes 3.1 seconds in all, so the return to the pool must not depend on the level still
  // existing.
  RunSeconds(2.1);
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("TY_GasExplosionFire"), 1u);
}

}  // namespace
