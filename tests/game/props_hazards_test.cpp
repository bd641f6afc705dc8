// Bombs, enemies, keys and cages, switches and laser arcs, each hit the way a
// level hits them: by a ball with a velocity, through the physics contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animation.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/resources/Template.h"
#include "framework/audio/MusicUtil.h"
#include "game/effects/TY_GasExplosionFire.h"
#include "game/effects/TY_SoulExplosionPurple.h"
#include "game/props/TY_Bomb.h"
#include "game/slingshot/TY_Camera.h"
#include "game/props/TY_Enemy.h"
#include "game/props/TY_Key.h"
#include "game/props/TY_LaserTestArc.h"
#include "game/props/TY_Move.h"
#include "game/props/TY_Switch.h"
#include "tests/game/props_fixture.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Shared setup for the tests built on it: the constructor registers the effects before a prop goes
// off, and the helpers give bodies whose motion is easy to predict. A typical test places a prop
// with Block, sends a ball at it, runs frames until the prop goes inactive, then reads velocities,
// active effects and the number of times a sound was played.
class PropsHazardsTest : public propstest::PropsFixture {
 protected:
  PropsHazardsTest() { RegisterEffects(); }

  // A body that floats: no gravity, so only the blast moves it.
  static engine::Rigidbody2D* Floating(Vec2 at, const std::string& name) {
    GameObject* go = Crate(at, name);
    auto* rb = go->GetComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    return rb;
  }
  // With gravity off the ball keeps its height, so starting it level with a prop is enough to aim
  // it. The tag decides how a prop treats the ball; "Bird" is what the props here answer to as the
  // player's ball.
  static GameObject* FlatBall(Vec2 at, Vec2 velocity, const std::string& tag = "Bird") {
    GameObject* go = Ball(at, velocity, tag);
    go->GetComponent<engine::Rigidbody2D>()->gravityScale = 0;
    return go;
  }
  // Finds effects by a part of their object name, and requires a TY_ExplosionEffect so that
  // another object with a similar name is not counted. Inactive objects are skipped, which leaves
  // out effects that have finished and gone back to wait for reuse.
  static std::vector<GameObject*> ActiveEffects(const char* cls) {
    std::vector<GameObject*> out;
    engine::ForEachSceneObject([&](GameObject* go) {
      if (go->activeInHierarchy() && go->name.find(cls) != std::string::npos &&
          go->GetComponent<TY_ExplosionEffect>())
        out.push_back(go);
    });
    return out;
  }
};

// ---- bombs

struct PushCase {
  // An offset from the bomb, not a world position: the test adds it to the bomb's own place at (1,
  // 2).
  Vec2 body;
  float magnitude;
};

class BombPushCases : public ::testing::TestWithParam<PushCase> {};

// The force grows with distance instead of falling off: an offset of (-2.4, 3.2) is 4 units long,
// so 150 x 4 gives 600. The direction is compared only for a non-zero expected magnitude, because
// the check divides by it.
TEST_P(BombPushCases, PushIsAwayFromTheBombAt150TimesTheDistance) {
  const PushCase c = GetParam();
  const Vec2 bomb{1, 2};
  Vec2 f = TY_Bomb::PushForce(bomb, bomb + c.body);
  EXPECT_NEAR(f.Magnitude(), c.magnitude, 1e-3f);
  if (c.magnitude > 0) {
    Vec2 dir = c.body.Normalized();
    EXPECT_NEAR(f.x / c.magnitude, dir.x, 1e-5f);
    EXPECT_NEAR(f.y / c.magnitude, dir.y, 1e-5f);
  }
}

// The last two cases put the body on the bomb or almost on it, where there is no usable direction.
// The force must stay within 0.001 of zero; a NaN from dividing by a zero length would fail the
// comparison.
INSTANTIATE_TEST_SUITE_P(Distances, BombPushCases,
                         ::testing::Values(PushCase{{1.5f, 0}, 225}, PushCase{{0, -3}, 450},
                                           PushCase{{-2.4f, 3.2f}, 600}, PushCase{{0, 0}, 0},
                                           PushCase{{0.000005f, 0}, 0}));

// Near is 1.5 units from the bomb and Far is 3, so with equal masses Far must leave twice as fast.
// They lie on different axes, which lets each velocity be checked for a sideways part as well as
// for its sign.
TEST_F(PropsHazardsTest, BallSetsTheBombOffAndFartherBodiesArePushedHarderUpToFourUnits) {
  GameObject* bomb = Block({0, 0}, {0.6f, 0.6f}, "Bomb");
  bomb->AddComponent<TY_Bomb>();
  auto* near = Floating({0, 1.5f}, "Near");
  auto* far = Floating({3, 0}, "Far");
  auto* outside = Floating({0, -5}, "Outside");  // its edge is 4.75 away
  FlatBall({-1.5f, 0}, {10, 0});
  int frames = 0;
  // Stops on the frame in which the bomb goes inactive, so that the single step run afterwards is
  // the one that applies the push. The limit of 60 frames turns a ball that never hits into a
  // failed assertion instead of an endless loop.
  while (bomb->activeSelf() && frames < 60) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_FALSE(bomb->activeSelf()) << "the ball never set the bomb off";
  // The push is a force over the next step.
  RunFrames(1);
  Vec2 vNear = near->velocity(), vFar = far->velocity();
  EXPECT_NEAR(vNear.x, 0, 1e-3f);
  EXPECT_GT(vNear.y, 0);
  EXPECT_GT(vFar.x, 0);
  EXPECT_NEAR(vFar.y, 0, 1e-3f);
  EXPECT_NEAR(vFar.Magnitude() / vNear.Magnitude(), 2, 0.02f);
  // 150 x 1.5 newtons on a 1 kg body for one 1/60 s step.
  EXPECT_NEAR(vNear.Magnitude(), 150 * 1.5f / 60, 0.05f);
  // A comparison with exactly zero works here because the body floats: with gravity on it would
  // have gained speed before the blast.
  EXPECT_FLOAT_EQ(outside->velocity().Magnitude(), 0);
  // The explosion is shown at the bomb and heard.
  auto effects = ActiveEffects("TY_GasExplosionFire");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_NEAR(effects[0]->transform()->position().x, 0, 1e-5);
  EXPECT_EQ(PlaysOf("etfx_explosion_grenade"), 1);
}

TEST_F(PropsHazardsTest, ABombGoingOffShakesTheView) {
  TY_Camera* cam = TY_Camera::Instance();
  GameObject* bomb = Block({0, 0}, {0.6f, 0.6f}, "Bomb");
  bomb->AddComponent<TY_Bomb>();
  FlatBall({-1.5f, 0}, {10, 0});
  for (int frames = 0; bomb->activeSelf() && frames < 60; ++frames) {
    // Checked before every frame up to the blast, so a shake that began with the scene or with the
    // ball's launch would be caught here and not be mistaken for the bomb's.
    EXPECT_FALSE(cam->IsShaking());
    RunFrames(1);
  }
  ASSERT_FALSE(bomb->activeSelf());
  EXPECT_TRUE(cam->IsShaking());
  RunSeconds(TY_Camera::kShakeSeconds + 0.1f);
  EXPECT_FALSE(cam->IsShaking());
}

// The crate is left with its gravity on and has a second to drop from above onto the bomb, so
// there is a real contact and it is the kind of body that decides the outcome.
TEST_F(PropsHazardsTest, OnlyTheBallSetsABombOff) {
  GameObject* bomb = Block({0, 0}, {0.6f, 0.6f}, "Bomb");
  bomb->AddComponent<TY_Bomb>();
  Crate({0, 1}, "Falling crate");
  RunSeconds(1);
  EXPECT_TRUE(bomb->activeSelf());
  EXPECT_TRUE(ActiveEffects("TY_GasExplosionFire").empty());
}

// The bombs stand 20 units apart, far beyond the 4-unit reach of a blast, so each is set off only
// by its own ball. The waits are chosen around the three seconds for which a fire is shown: at the
// third hit the first fire is over 3.2 seconds old and the second about 2.2, which leaves one to
// reuse and one still burning.
TEST_F(PropsHazardsTest, TwoBombsWithinThreeSecondsShowTwoFiresAndAThirdLaterReusesTheFirst) {
  std::vector<GameObject*> bombs;
  for (int i = 0; i < 3; ++i) {
    GameObject* b = Block({static_cast<float>(i) * 20, 0}, {0.6f, 0.6f}, "Bomb");
    b->AddComponent<TY_Bomb>();
    bombs.push_back(b);
  }
  auto hit = [&](int i) {
    FlatBall({static_cast<float>(i) * 20 - 1.5f, 0}, {10, 0});
    for (int f = 0; f < 60 && bombs[static_cast<size_t>(i)]->activeSelf(); ++f) RunFrames(1);
    // A failed ASSERT inside a lambda returns from the lambda only, so the test body carries on
    // and its later checks report as well.
    ASSERT_FALSE(bombs[static_cast<size_t>(i)]->activeSelf());
  };
  hit(0);
  auto first = ActiveEffects("TY_GasExplosionFire");
  ASSERT_EQ(first.size(), 1u);
  RunSeconds(1);
  hit(1);
  auto two = ActiveEffects("TY_GasExplosionFire");
  EXPECT_EQ(two.size(), 2u);
  RunSeconds(2.2);  // the first has gone back by now
  hit(2);
  auto after = ActiveEffects("TY_GasExplosionFire");
  // Two and not three: the second fire is still showing, and the third bomb took the first fire's
  // object instead of making another. Finding the same pointer at x = 40, the third bomb's place,
  // proves that it was moved and shown again.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(std::find(after.begin(), after.end(), first[0]) != after.end());
  EXPECT_NEAR(first[0]->transform()->position().x, 40, 1e-4);
  EXPECT_EQ(PlaysOf("etfx_explosion_grenade"), 3);
}

// ---- enemies

TEST_F(PropsHazardsTest, BallKnocksAnEnemyOutInAPurpleSoul) {
  GameObject* enemy = Block({2, 1}, {0.8f, 0.8f}, "Enemy");
  enemy->AddComponent<TY_Enemy>();
  Crate({2, 2.2f}, "Crate");  // something else landing on it does nothing
  // Gives the crate time to come down on the enemy before the ball exists, so an enemy that
  // reacted to the wrong body would already be gone at the next check.
  RunSeconds(0.5);
  EXPECT_TRUE(enemy->activeSelf());
  FlatBall({0, 1}, {8, 0});
  RunSeconds(0.5);
  EXPECT_FALSE(enemy->activeSelf());
  auto souls = ActiveEffects("TY_SoulExplosionPurple");
  ASSERT_EQ(souls.size(), 1u);
  EXPECT_NEAR(souls[0]->transform()->position().x, 2, 1e-5);
  EXPECT_NEAR(souls[0]->transform()->position().y, 1, 1e-5);
  EXPECT_EQ(PlaysOf("etfx_explosion_soul"), 1);
}

// ---- keys and cages

std::shared_ptr<engine::AnimationClip> CageOpenClip() {
  return engine::AnimationClip::FromJson(
      R"({"name": "cageOpen", "length": 0.5, "curves": [{"path": "", "property": "scale.y", "keys": [[0, 1], [0.5, 0.2]]}]})",
      "test", "cageOpen");
}

TEST_F(PropsHazardsTest, KeyOpensItsCageWhichIsGoneASecondLater) {
  GameObject* cage = Block({4, 0}, {1.4f, 1.4f}, "MettleWorldCage");
  auto* animator = cage->AddComponent<engine::Animator>();
  // Nothing but the key should start the clip; if the animator played by itself, the IsPlaying
  // check below would say nothing about the key.
  animator->playOnEnable = false;
  animator->clips.push_back(CageOpenClip());
  GameObject* keyGo = Block({1, 0}, {0.6f, 0.3f}, "Key");
  auto* key = keyGo->AddComponent<TY_Key>();
  key->MettleWorldCage = cage;
  FlatBall({-0.5f, 0}, {8, 0});
  int frames = 0;
  while (keyGo->activeSelf() && frames < 60) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_FALSE(keyGo->activeSelf());
  EXPECT_TRUE(animator->IsPlaying("cageOpen"));
  EXPECT_EQ(PlaysOf("KeyCollect1"), 1);
  // The waits of 0.9 and 0.2 seconds fall on either side of the one-second delay, so the cage
  // vanishing too early fails as surely as its staying too long.
  RunSeconds(0.9);
  EXPECT_TRUE(cage->activeSelf());
  RunSeconds(0.2);
  EXPECT_FALSE(cage->activeSelf());
}

TEST_F(PropsHazardsTest, KeyWhoseCageIsGoneBeforeTheSecondIsUpDoesNoHarm) {
  GameObject* cage = Block({4, 0}, {1.4f, 1.4f}, "MettleWorldCage");
  GameObject* keyGo = Block({1, 0}, {0.6f, 0.3f}, "Key");
  keyGo->AddComponent<TY_Key>()->MettleWorldCage = cage;
  FlatBall({-0.5f, 0}, {8, 0});
  RunSeconds(0.5);
  ASSERT_FALSE(keyGo->activeSelf());
  // The key has been collected and the cage's removal is still pending, so the second run below
  // passes the moment when the delayed step would touch a destroyed object.
  engine::Destroy(cage);  // the level is left
  RunSeconds(1);
  EXPECT_EQ(PlaysOf("KeyCollect1"), 1);
}

// ---- switches

struct SwitchCase {
  const char* tag;
  bool fires;
};

// WithParamInterface is used because the fixture already brings a test base class; deriving from
// TestWithParam too would inherit ::testing::Test twice.
class SwitchCases : public PropsHazardsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCases, BallOrStoneThrowsTheSwitchOnce) {
  const SwitchCase c = GetParam();
  GameObject* platform = GameObject::Create("Rail Center");
  auto* move = platform->AddComponent<TY_Move>();
  move->ValuePos = {0, 2, 0};
  move->Time = 1;
  move->IsLoop = false;
  // The mover and the animator both start switched off, so finding them enabled later can only be
  // the switch's doing. For the tags that must not fire, they have to be found just as they were
  // left.
  move->SetEnabled(false);
  GameObject* sw = Block({0, 0}, {0.6f, 0.5f}, "Switch");
  auto* animator = sw->AddComponent<engine::Animator>();
  animator->SetEnabled(false);
  sw->AddComponent<TY_Switch>()->Move = move;
  FlatBall({-1.5f, 0}, {8, 0}, c.tag);
  RunSeconds(0.5);
  EXPECT_EQ(move->enabled(), c.fires);
  EXPECT_EQ(sw->GetComponent<engine::Collider2D>()->enabled(), !c.fires);
  EXPECT_EQ(animator->enabled(), c.fires);
  EXPECT_EQ(PlaysOf("CageOpen"), c.fires ? 1 : 0);
  RunSeconds(1);
  // About 1.5 seconds have gone by since the ball was launched, which covers its short flight and
  // the whole one-second move. Since IsLoop is off, the platform must be resting at its full
  // offset of 2, not on its way back.
  EXPECT_NEAR(platform->transform()->position().y, c.fires ? 2 : 0, 1e-3);
  // A second ball passes where the switch was: nothing fires again.
  GameObject* second = FlatBall({-1.5f, 0}, {8, 0}, c.tag);
  RunSeconds(0.6);
  // Only the firing cases are followed further, since a switch that was not thrown keeps its
  // collider and stops the ball. With a clear path the second ball gets from -1.5 to about 3.3 in
  // 0.6 seconds at 8 units/s.
  if (c.fires) {
    EXPECT_GT(second->transform()->position().x, 1) << "the thrown switch's collider is off";
    EXPECT_EQ(PlaysOf("CageOpen"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Parties, SwitchCases,
                         ::testing::Values(SwitchCase{"Bird", true}, SwitchCase{"stone", true},
                                           SwitchCase{"ground", false}, SwitchCase{"Untagged", false}));

// The two balls mirror each other in distance and speed, so both reach the switch in the same
// physics step. Turning the collider off may come too late to hold back the second contact; the
// sound must still play once.
TEST_F(PropsHazardsTest, SwitchHitByTwoPartiesInOneStepFiresOnce) {
  GameObject* platform = GameObject::Create("Rail");
  auto* move = platform->AddComponent<TY_Move>();
  move->SetEnabled(false);
  GameObject* sw = Block({0, 0}, {0.6f, 0.5f}, "Switch");
  sw->AddComponent<TY_Switch>()->Move = move;
  FlatBall({-0.6f, 0}, {6, 0});
  FlatBall({0.6f, 0}, {-6, 0}, "stone");
  RunSeconds(0.3);
  EXPECT_EQ(PlaysOf("CageOpen"), 1);
}

// ---- laser arcs

struct JitterCase {
  Vec3 p1, p2;
  // Says which axis the offset is expected on: y when true, x when false.
  bool level;
};

class LaserJitterCases : public propstest::PropsFixture, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(LaserJitterCases, PointsLieBetweenTheEndsMovedAcrossByAtMostPointFour) {
  const JitterCase c = GetParam();
  const float d = Vec3::Distance(c.p1, c.p2);
  const Vec3 u = d > 0 ? (c.p2 - c.p1) / d : Vec3{};
  // Both start outside the allowed range of -0.4 to 0.4, on the far side, so the first sample
  // replaces them.
  float lowOffset = 1, highOffset = -1;
  for (int i = 0; i < 400; ++i) {
    Vec3 p = TY_LaserTestArc::JitterPoint(c.p1, c.p2);
    // Split the point into its place along the beam and its offset (in y for a
    // level beam, in x otherwise).
    float along, across;
    if (c.level) {
      across = p.y - c.p1.y;
      along = d > 0 ? (p.x - c.p1.x) / u.x : 0;
    } else {
      // On a slanted beam the offset is in x alone, so y by itself gives the place along it. From
      // (0, 0) to (3, 4) the direction is (0.6, 0.8): a point at y = 2 lies 2.5 along, where the
      // beam's x is 1.5, and what remains of p.x is the offset.
      along = d > 0 ? (p.y - c.p1.y) / u.y : 0;
      across = p.x - (c.p1.x + u.x * along);
    }
    EXPECT_GE(along, -1e-4f);
    EXPECT_LE(along, d + 1e-4f);
    EXPECT_LE(std::fabs(across), 0.4f + 1e-5f);
    EXPECT_NEAR(p.z, c.p1.z, 1e-5f);
    lowOffset = std::min(lowOffset, across);
    highOffset = std::max(highOffset, across);
  }
  // The bound above would also accept points that never leave the beam. Over 400 samples the
  // offsets must come close to the limit on both sides.
  EXPECT_LT(lowOffset, -0.3f);
  EXPECT_GT(highOffset, 0.3f);
}

// The slanted beam counts as not level, and the last case has both ends in one place: its points
// have no length to spread along but must still be moved in y.
INSTANTIATE_TEST_SUITE_P(Beams, LaserJitterCases,
                         ::testing::Values(JitterCase{{0, 1, 0}, {4, 1, 0}, true},
                                           JitterCase{{2, 0, 0}, {2, 3, 0}, false},
                                           JitterCase{{0, 0, 0}, {3, 4, 0}, false},
                                           JitterCase{{1, 1, 0}, {1, 1, 0}, true}));

TEST_F(PropsHazardsTest, LaserDrawsItsBeamAndAJaggedArcAndScrollsTheBeam) {
  GameObject* laser = GameObject::Create("Laser");
  auto* arcLine = laser->AddComponent<engine::LineRenderer>();
  GameObject* beam = GameObject::Create("Beam", laser->transform());
  auto* beamLine = beam->AddComponent<engine::LineRenderer>();
  GameObject* a = GameObject::Create("Pos1", laser->transform());
  GameObject* b = GameObject::Create("Pos2", laser->transform());
  a->transform()->SetPosition({-2, 1, 0});
  b->transform()->SetPosition({3, 1, 0});
  auto* arc = laser->AddComponent<TY_LaserTestArc>();
  arc->Pos1 = a->transform();
  arc->Pos2 = b->transform();
  arc->Line2 = beamLine;
  // The component's own Line and LineMat are not set by this test, so a frame must run before they
  // can be compared with the renderers on the objects.
  RunFrames(1);
  EXPECT_EQ(arc->Line.Get(), arcLine);
  ASSERT_EQ(arcLine->positionCount(), 5);
  ASSERT_EQ(beamLine->positionCount(), 2);
  EXPECT_EQ(arcLine->sortingLayerName, "Foreground");
  EXPECT_EQ(beamLine->sortingLayerName, "Foreground");
  EXPECT_TRUE(arcLine->useWorldSpace);
  // Being the same material object as the beam's is what lets the later check read the scroll
  // through LineMat.
  ASSERT_EQ(arc->LineMat, beamLine->material());
  std::vector<Vec3> before;
  for (int i = 0; i < 5; ++i) before.push_back(arcLine->GetPosition(i));
  // Together with the first frame this makes 60, one second. The count matters: a single frame
  // more or less would shift the expected offset by about 0.0033, well over the tolerance.
  RunFrames(59);
  EXPECT_EQ(beamLine->GetPosition(0), (Vec3{-2, 1, 0}));
  EXPECT_EQ(beamLine->GetPosition(1), (Vec3{3, 1, 0}));
  EXPECT_EQ(arcLine->GetPosition(0), (Vec3{-2, 1, 0}));
  EXPECT_EQ(arcLine->GetPosition(4), (Vec3{3, 1, 0}));
  int moved = 0;
  // Points 0 and 4 are pinned to the ends, so only the three between them can move.
  for (int i = 1; i < 4; ++i) moved += !(arcLine->GetPosition(i) == before[static_cast<size_t>(i)]);
  EXPECT_EQ(moved, 3) << "the arc is redrawn every frame";
  // One second of frames: the beam's texture has scrolled back by 0.2.
  EXPECT_NEAR(arc->LineMat->GetTextureOffset("_MainTex").x, -0.2f, 1e-4f);
  // The ends follow their nodes.
  b->transform()->SetPosition({3, 4, 0});
  RunFrames(1);
  EXPECT_EQ(beamLine->GetPosition(1), (Vec3{3, 4, 0}));
}

}  // namespace
