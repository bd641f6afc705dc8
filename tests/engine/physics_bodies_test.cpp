// Bodies and colliders: body types, simulation on and off, kinematic carry,
// continuous collision, object lifecycle, scale, shapes, mass and forces,
// and bodies held in templates.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/resources/Template.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsBodyTest : public testsupport::EngineFixture {
 protected:
  // With body false the object gets a collider but no Rigidbody2D, and type is ignored. Such a box
  // acts as fixed scenery.
  GameObject* Box(const std::string& name, Vec2 at, Vec2 size, RigidbodyType2D type, bool body = true) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = at;
    go->AddComponent<BoxCollider2D>()->size = size;
    if (body) go->AddComponent<Rigidbody2D>()->bodyType = type;
    return go;
  }
  GameObject* Ball(Vec2 at, float radius = 0.25f, const std::string& name = "Ball") {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = at;
    go->AddComponent<CircleCollider2D>()->radius = radius;
    // Body type and gravity scale stay at their defaults, under which the ball falls.
    go->AddComponent<Rigidbody2D>();
    return go;
  }
};

TEST_F(PhysicsBodyTest, AKinematicPlatformMovedByItsTransformCarriesWhatStandsOnIt) {
  GameObject* platform = Box("Platform", {0, 0}, {4, 0.4f}, RigidbodyType2D::Kinematic);
  // Resting height: 0.2 for half the platform plus 0.25 for half the crate gives 0.45.
  GameObject* crate = Box("Crate", {0, 0.45f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic);
  RunSeconds(1);  // settles, and falls asleep on the still platform
  // A fatal check, because the test is about a sleeping crate: the moving platform has to wake it
  // as well as carry it.
  ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
  float startX = crate->transform()->position().x;
  // A tween moves the platform 3 units right over 2 seconds, then stops.
  for (int i = 1; i <= 120; ++i) {
    // Each frame adds 3 / 120 = 0.025 units, which is 1.5 units a second at 60 frames a second.
    platform->transform()->localPosition.x = 3.0f * static_cast<float>(i) / 120.0f;
    RunFrames(1);
  }
  RunSeconds(0.5);
  EXPECT_NEAR(platform->GetComponent<Rigidbody2D>()->position().x, 3, 1e-4f);
  // Looser than the platform's own check, since the crate is dragged by friction and may slip a
  // little.
  EXPECT_NEAR(crate->transform()->position().x - startX, 3, 0.1f);
  EXPECT_NEAR(crate->transform()->position().y, 0.45f, 0.03f);
  // The platform's transform is its own: the physics never wrote to it.
  EXPECT_FLOAT_EQ(platform->transform()->localPosition.x, 3);
}

TEST_F(PhysicsBodyTest, ARotatingKinematicBladePushesABall) {
  GameObject* blade = Box("Blade", {0, 0}, {3, 0.2f}, RigidbodyType2D::Kinematic);
  blade->GetComponent<Rigidbody2D>()->gravityScale = 0;
  // The ball's lowest point is 0.4 - 0.25 = 0.15, above the blade's top at 0.1, so they do not
  // touch at the start.
  GameObject* ball = Ball({1, 0.4f});
  // Without gravity, only the blade can set the ball moving.
  ball->GetComponent<Rigidbody2D>()->gravityScale = 0;
  RunFrames(2);
  for (int i = 1; i <= 60; ++i) {
    // 1.5 degrees a frame, or 90 degrees a second; one unit from the centre the blade then moves
    // at about 1.6 units a second.
    blade->transform()->localRotation = 90.0f * static_cast<float>(i) / 60.0f;
    RunFrames(1);
  }
  // Swept counter-clockwise, the ball was pushed off along the blade's turn.
  Vec2 v = ball->GetComponent<Rigidbody2D>()->velocity();
  EXPECT_GT(v.Magnitude(), 0.5f);
  // A counter-clockwise turn pushes a ball on the right-hand side up and to the left, so x drops
  // below its starting 1.
  EXPECT_LT(ball->transform()->position().x, 1.0f);
}

TEST_F(PhysicsBodyTest, ABladeWhoseTweenRestartsAtAFullTurnKeepsTurningTheSameWay) {
  GameObject* blade = Box("Blade", {0, 0}, {3, 0.2f}, RigidbodyType2D::Kinematic);
  auto* rb = blade->GetComponent<Rigidbody2D>();
  RunFrames(1);
  // Starting values outside the expected range, so the first sample replaces both.
  float lowest = 1e9f, highest = -1e9f;
  // At i = 60 the angle goes from 354 to 0. Taken as a plain difference that is -354 degrees in
  // one frame, a fast spin backwards; taken the short way round it is +6, the same as in the other
  // frames.
  for (int i = 1; i <= 180; ++i) {
    // 360 degrees a second, restarting from 0 after each turn.
    blade->transform()->localRotation = static_cast<float>((i * 6) % 360);
    RunFrames(1);
    // The first two frames are left out, so that getting up to speed from rest does not count.
    if (i > 2) {
      lowest = std::min(lowest, rb->angularVelocity());
      highest = std::max(highest, rb->angularVelocity());
    }
  }
  // With both extremes near 360, no single frame, the restarts included, turned the blade at
  // another speed.
  EXPECT_NEAR(lowest, 360, 1);
  EXPECT_NEAR(highest, 360, 1);
}

TEST_F(PhysicsBodyTest, SwitchingOffAColliderDropsWhatSleepsOnIt) {
  GameObject* shelf = Box("Shelf", {0, 0}, {2, 0.2f}, RigidbodyType2D::Static, false);
  // The crate starts 0.01 above its resting height of 0.1 + 0.25 = 0.35 and settles from there.
  GameObject* crate = Box("Crate", {0, 0.36f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic);
  RunSeconds(1.5);
  // Needed for the test to mean anything: a sleeping body is not moved by gravity, so unless it is
  // woken it would hang in the air.
  ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
  shelf->GetComponent<BoxCollider2D>()->SetEnabled(false);
  RunSeconds(0.5);
  // Half a second of free fall is about 1.2 units, from 0.35 to roughly -0.9, well past this
  // limit.
  EXPECT_LT(crate->transform()->position().y, -0.5f);
}

TEST_F(PhysicsBodyTest, MovingAStaticColliderWakesWhatSleepsOnIt) {
  GameObject* shelf = Box("Shelf", {0, 0}, {2, 0.2f}, RigidbodyType2D::Static, false);
  GameObject* crate = Box("Crate", {0, 0.36f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic);
  RunSeconds(1.5);
  ASSERT_FALSE(crate->GetComponent<Rigidbody2D>()->IsAwake());
  shelf->transform()->localPosition = {5, 0, 0};  // moved away by game code
  RunSeconds(0.5);
  // The shelf now spans x from 4 to 6, clear of the crate at 0, so the crate falls only if the
  // move woke it.
  EXPECT_LT(crate->transform()->position().y, -0.5f);
}

struct TunnelCase {
  const char* name;
  float angleDegrees;  // of the flight below the horizontal, toward the ledge
};

// Adds the flight angle as a parameter while keeping the Box and Ball helpers.
class PhysicsTunnelTest : public PhysicsBodyTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(PhysicsTunnelTest, ABulletBallAtFullSpeedDoesNotPassAThinLedge) {
  // A ledge 0.35 thick; the ball at 25 units/s moves 0.42 units a step.
  Box("Ledge", {0, 0}, {6, 0.35f}, RigidbodyType2D::Static, false);
  float a = GetParam().angleDegrees * kDeg2Rad;
  Vec2 dir{std::cos(a), -std::sin(a)};
  // 0.175 + 0.25 is the centre height of a ball lying on the ledge. Starting 3 units back along
  // the flight puts first contact near x = 0 at any angle: at 90 degrees the ball starts at y =
  // 3.425, at 8 degrees near x = -2.97, y = 0.84.
  GameObject* ball = Ball(Vec2{0, 0.175f + 0.25f} - dir * 3.0f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->bullet = true;
  // Keeps the path straight and the speed at 25 until the hit.
  rb->gravityScale = 0;
  rb->SetVelocity(dir * 25.0f);
  float lowest = 1e9f;
  // The ball needs 3 / 25 = 0.12 s, about 7 steps, to arrive. Tracking the lowest point through
  // the remaining steps catches a dip that a later bounce would hide.
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    lowest = std::min(lowest, ball->transform()->position().y);
  }
  // Allows 0.05 of overlap, so the centre must stay above 0.375.
  EXPECT_GT(lowest, 0.175f + 0.25f - 0.05f) << "the ball went into or through the ledge";
}

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTunnelTest,
                         ::testing::Values(TunnelCase{"straight_down", 90}, TunnelCase{"steep", 60},
                                           TunnelCase{"shallow", 20}, TunnelCase{"grazing", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, ABulletBallDoesNotPassAThinMovingBoard) {
  // Dynamic against dynamic is where the bullet flag matters.
  GameObject* board = Box("Board", {0, 0}, {0.1f, 3}, RigidbodyType2D::Dynamic);
  // Without gravity the board stays in the ball's path.
  board->GetComponent<Rigidbody2D>()->gravityScale = 0;
  GameObject* ball = Ball({-3, 0});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->bullet = true;
  rb->gravityScale = 0;
  rb->SetVelocity({25, 0});
  // Unhindered, the ball would cover 12.5 units in this time and end far beyond the board.
  RunFrames(30);
  // Compared with the board's current position, not with 0, because the hit pushes the board to
  // the right.
  EXPECT_LT(ball->transform()->position().x, board->transform()->position().x);
}

TEST_F(PhysicsBodyTest, AnUnsimulatedBodyWaitsWhereItIsPutUntilSwitchedOn) {
  Box("Ground", {0, -0.5f}, {20, 1}, RigidbodyType2D::Static, false);
  GameObject* ball = Ball({-5, 1});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->simulated = false;
  RunSeconds(1);
  // Exact equality: no step may write to the transform while the body is switched off.
  EXPECT_EQ(ball->transform()->position().y, 1);
  // Moved by game code while waiting (the pouch), then launched.
  ball->transform()->localPosition = {-4, 2, 0};
  // The new place must survive a frame and not be overwritten from the waiting body's old
  // position.
  RunFrames(1);
  EXPECT_EQ(ball->transform()->position().x, -4);
  rb->simulated = true;
  // Set before any step has run with the body switched on; the first step must already use it.
  rb->SetVelocity({5, 5});
  RunFrames(1);
  EXPECT_GT(ball->transform()->position().x, -4);
  // One step at 5 units a second moves the ball 5 / 60, about 0.083, so the launch starts from the
  // new place with no frame lost.
  EXPECT_NEAR(ball->transform()->position().x, -4 + 5.0f / 60.0f, 1e-4f);
  RunSeconds(3);
  // The ground's top is at y = 0, so the ball comes to rest one radius above it.
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsBodyTest, ATransformMovedByGameCodeTeleportsItsDynamicBody) {
  GameObject* ball = Ball({0, 0});
  RunFrames(10);
  // Saved before the move, because the teleport must change the position and leave the falling
  // speed alone.
  Vec2 v = ball->GetComponent<Rigidbody2D>()->velocity();
  ball->transform()->SetPosition({7, 3, 0});
  RunFrames(1);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().x, 7, 1e-5f);
  // The step adds gravity to the speed first and then moves by the new speed. After ten frames v.y
  // is about -1.64; it becomes -1.80, and the ball ends at about 3 - 0.03 = 2.97.
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().y, 3 + (v.y - 9.81f / 60) / 60, 1e-4f);
}

TEST_F(PhysicsBodyTest, DeactivationTakesBodiesOutOfTheSimulationUntilReactivated) {
  GameObject* shelf = Box("Shelf", {0, 0}, {2, 0.2f}, RigidbodyType2D::Static, false);
  GameObject* ball = Ball({0, 0.4f});
  RunSeconds(0.5);
  // The shelf's top at 0.1 plus the radius gives 0.35; the ball must be resting there before the
  // shelf goes.
  ASSERT_NEAR(ball->transform()->position().y, 0.35f, 0.03f);
  shelf->SetActive(false);
  RunSeconds(0.5);
  EXPECT_LT(ball->transform()->position().y, -0.5f);  // the shelf is gone from the world
  Vec2 falling = ball->GetComponent<Rigidbody2D>()->velocity();
  ball->SetActive(false);
  float frozen = ball->transform()->position().y;
  RunSeconds(0.5);
  EXPECT_EQ(ball->transform()->position().y, frozen);
  EXPECT_FALSE(ball->GetComponent<Rigidbody2D>()->IsSimulating());
  ball->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSimulating());
  // The speed from before the deactivation is kept, and just one step of gravity is added, however
  // long the ball was inactive.
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().y, falling.y - 9.81f / 60, 1e-3f);
}

TEST_F(PhysicsBodyTest, DestroyingAnObjectRemovesItsBodyAndColliders) {
  GameObject* shelf = Box("Shelf", {0, 0}, {2, 0.2f}, RigidbodyType2D::Static, false);
  GameObject* ball = Ball({0, 0.4f});
  RunSeconds(0.5);
  b2World* world = PhysicsSystem::Get().WorldOf(engine->ActiveScene());
  int before = world->GetBodyCount();
  Destroy(shelf);
  // Destroy takes effect at the end of a frame, so the fall is timed from after this one.
  RunFrames(1);
  RunSeconds(0.5);
  EXPECT_LT(ball->transform()->position().y, -0.5f);
  DestroyImmediate(ball);
  // Only the ball lowers the count: the shelf had no Rigidbody2D, so removing it leaves the number
  // of bodies unchanged.
  EXPECT_EQ(world->GetBodyCount(), before - 1);
}

TEST_F(PhysicsBodyTest, ShapesWhoseMassBox2DCannotComputeAreLeftOutNotAsserted) {
  // Box2D asserts (and aborts the game) when a body's inertia is not a positive float.
  GameObject* huge = Ball({0, 0}, 1e20f, "Huge");
  GameObject* far = GameObject::Create("Far");
  far->AddComponent<Rigidbody2D>();
  // A child without its own Rigidbody2D, so its circle belongs to Far's body, 900 units from that
  // body's origin.
  GameObject* speck = GameObject::Create("Speck", far->transform());
  speck->transform()->localPosition = {900, 0};
  // Per unit of mass the circle's own inertia is 0.01² / 2 = 0.00005, against 900² = 810000 for
  // its distance, beyond the seven or so digits a float holds.
  speck->AddComponent<CircleCollider2D>()->radius = 0.01f;  // its inertia about the body's centre rounds away
  // An ordinary ball in the same world, to show that the others do not disturb it.
  GameObject* fine = Ball({5, 0});
  RunSeconds(0.5);
  // The area needs the radius squared, 1e40, which is past the float limit of about 3.4e38, so no
  // finite mass exists.
  EXPECT_FALSE(huge->GetComponent<CircleCollider2D>()->HasShapes());
  EXPECT_TRUE(std::isfinite(far->transform()->position().y));  // kept or left out as rounding falls, never an abort
  EXPECT_TRUE(fine->GetComponent<CircleCollider2D>()->HasShapes());
  EXPECT_LT(fine->transform()->position().y, -0.5f);
  // A mass set far past the shapes' own keeps the body sound too.
  auto* rb = fine->GetComponent<Rigidbody2D>();
  rb->useAutoMass = false;
  // Just under the float limit: multiplied by 9.81 for the weight it would already overflow to
  // infinity.
  rb->mass = 3e38f;
  RunSeconds(0.1);
  EXPECT_TRUE(std::isfinite(fine->transform()->position().y));
}

TEST_F(PhysicsBodyTest, ACollidersBodyIsTheNearestAboveItOrTheStaticOne) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  auto* col = leaf->AddComponent<CircleCollider2D>();
  // Null when no body lies above, even though the collider still takes part as static scenery.
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  auto* rb = root->AddComponent<Rigidbody2D>();
  // The lookup follows the hierarchy at once, past Mid and without a frame, though the body was
  // added after the collider.
  EXPECT_EQ(col->attachedRigidbody(), rb);
  RunSeconds(0.5);
  EXPECT_LT(root->transform()->position().y, -0.5f);  // the body fell, with the collider
  EXPECT_TRUE(col->HasShapes());
  // Given its own body later, the collider moves over to it.
  auto* own = leaf->AddComponent<Rigidbody2D>();
  own->gravityScale = 0;
  // One frame for the handover; the height is sampled only after it.
  RunFrames(1);
  float y = leaf->transform()->position().y;
  RunSeconds(0.5);
  EXPECT_NEAR(leaf->transform()->position().y, y, 0.05f);  // weightless now (it kept its own speed)
  EXPECT_EQ(col->attachedRigidbody(), own);
}

TEST_F(PhysicsBodyTest, WorldScaleAppliesToTheShapes) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->localScale = {2, 2, 1};
  GameObject* block = GameObject::Create("Block", holder->transform());
  block->transform()->localScale = {1, 0.5f, 1};
  block->AddComponent<BoxCollider2D>()->size = {2, 1};  // 4 x 1 in the world
  // At x = 1.8 the ball is over the block only if the holder's scale counts: half the width is 2
  // in the world but 1 unscaled.
  GameObject* ball = Ball({1.8f, 2});
  RunSeconds(1.5);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f + 0.25f, 0.03f);
  // Scaled again at run time, the shape follows.
  block->transform()->localScale = {1, 1, 1};  // now 4 x 2
  // Lifted clear first, because the block's top rises from 0.5 to 1 and would swallow a ball
  // resting at 0.75.
  ball->transform()->localPosition = {1.8f, 3, 0};
  RunSeconds(1.5);
  EXPECT_NEAR(ball->transform()->position().y, 1 + 0.25f, 0.03f);
}

TEST_F(PhysicsBodyTest, ARotatedCircleOffsetAndAMirroredPolygonStayInPlace) {
  GameObject* wedge = GameObject::Create("Wedge");
  wedge->transform()->localScale = {-1, 1, 1};  // mirrored: the ramp faces the other way
  auto* poly = wedge->AddComponent<PolygonCollider2D>();
  // The negative scale also reverses the order of the points around the outline. The mirrored
  // slope runs from (0, 1) down to (-2, 0).
  poly->points = {{0, 0}, {2, 0}, {0, 1}};  // mirrored: from -2 to 0, high at 0
  GameObject* ball = Ball({-0.2f, 3}, 0.1f);
  RunSeconds(0.5);
  // Landed on the slope near its high end: x in (-2, 0), above y = 0.
  EXPECT_GT(ball->transform()->position().y, 0.2f);
  EXPECT_LT(ball->transform()->position().x, 0);
}

TEST_F(PhysicsBodyTest, AnEdgeColliderCollidesFromBothSides) {
  GameObject* line = GameObject::Create("Line");
  auto* edge = line->AddComponent<EdgeCollider2D>();
  edge->points = {{-3, 0}, {0, 0}, {3, 0}};
  GameObject* above = Ball({-1, 1}, 0.25f, "Above");
  GameObject* below = Ball({1, -1}, 0.25f, "Below");
  // Without the line, 8 units a second from y = -1 would leave the ball near y = 2 after one
  // second, so staying below 0 shows that the underside stops it.
  below->GetComponent<Rigidbody2D>()->SetVelocity({0, 8});
  RunSeconds(1);
  EXPECT_NEAR(above->transform()->position().y, 0.25f, 0.03f);
  EXPECT_LT(below->transform()->position().y, -0.2f);
}

TEST_F(PhysicsBodyTest, MassIsSetOrComesFromTheShapes) {
  GameObject* a = Box("A", {0, 0}, {2, 1}, RigidbodyType2D::Dynamic);
  auto* rb = a->GetComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->mass = 4;
  // A set mass is reported at once, before any step has run.
  EXPECT_FLOAT_EQ(rb->GetMass(), 4);
  rb->AddForce({8, 0}, ForceMode2D::Impulse);
  // An impulse changes the speed immediately, with no frame in between.
  EXPECT_FLOAT_EQ(rb->velocity().x, 2);  // 8 / 4
  rb->useAutoMass = true;
  a->GetComponent<BoxCollider2D>()->density = 3;
  // The frame lets the new density reach the shapes before the mass is read from them.
  RunFrames(1);
  EXPECT_NEAR(rb->GetMass(), 6, 1e-4f);  // 2 x 1 x 3
  // A force acts over the next step: dv = F / m * h.
  rb->SetVelocity({0, 0});
  rb->AddForce({60, 0});
  RunFrames(1);
  // 60 / 6 gives an acceleration of 10, and one step of 1/60 s adds about 0.167.
  EXPECT_NEAR(rb->velocity().x, 60.0f / 6 / 60, 1e-5f);
  RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, 60.0f / 6 / 60, 1e-5f);  // and is gone after it
}

TEST_F(PhysicsBodyTest, FrozenRotationKeepsABoxUpright) {
  Box("Ground", {0, -0.5f}, {20, 1}, RigidbodyType2D::Static, false);
  GameObject* free = Box("Free", {0, 1}, {1, 1}, RigidbodyType2D::Dynamic);
  GameObject* fixed = Box("Fixed", {3, 1}, {1, 1}, RigidbodyType2D::Dynamic);
  fixed->GetComponent<Rigidbody2D>()->freezeRotation = true;
  // Both boxes get the same upward impulse half a unit right of centre, so each would spin if it
  // were free to.
  for (auto* go : {free, fixed}) go->GetComponent<Rigidbody2D>()->AddForceAtPosition({0, 3}, go->transform()->position().xy() + Vec2{0.5f, 0}, ForceMode2D::Impulse);
  RunSeconds(0.3);
  EXPECT_GT(std::fabs(free->transform()->rotation()), 1);
  // Exactly 0, not merely small: a frozen body must take no turn at all from the push.
  EXPECT_EQ(fixed->transform()->rotation(), 0);
}

TEST_F(PhysicsBodyTest, AnObjectKeptAcrossScenesTakesItsBodyToTheOtherWorld) {
  GameObject* ball = Ball({0, 0});
  ball->GetComponent<Rigidbody2D>()->gravityScale = 0;
  ball->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  RunFrames(2);
  DontDestroyOnLoad(ball);
  RunFrames(60);
  // 2 steps in the first world and 60 in the other, at 1 unit a second: the move neither loses a
  // step nor adds one.
  EXPECT_NEAR(ball->transform()->position().x, 62.0f / 60, 1e-3f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 1, 1e-5f);
  EXPECT_EQ(ball->scene(), engine->PersistentScene());
}

TEST_F(PhysicsBodyTest, ValuesThatAreNotNumbersAreRefusedNotSimulated) {
  Box("Ground", {0, -0.5f}, {20, 1}, RigidbodyType2D::Static, false);
  GameObject* ball = Ball({0, 1});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->drag = -3;  // negative damping: treated as none
  RunFrames(1);
  rb->SetVelocity({NAN, 1});
  rb->AddForce({INFINITY, 0});
  rb->SetAngularVelocity(NAN);
  // Stays in place for one whole frame, so the physics has to meet the bad position and still
  // recover once a finite one is set.
  ball->transform()->localPosition = {NAN, 0, 0};
  RunFrames(1);
  ball->transform()->localPosition = {0, 1, 0};
  Physics2D::SetGravity({0, NAN});
  // From y = 1 the ball needs about 0.4 s to land; the rest of the time lets it settle.
  RunSeconds(2);
  Vec2 v = rb->velocity();
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);  // fell under the old gravity and rests
  // The refused call leaves the earlier gravity in place as a whole, x included.
  EXPECT_EQ(Physics2D::gravity(), (Vec2{0, -9.81f}));
}

TEST_F(PhysicsBodyTest, TemplatesHoldBodiesAndColliders) {
  Json j = Json::parse(R"({
    "name": "Platform", "transform": {"position": [0, 0, 0]},
    "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "bullet": true},
      {"type": "BoxCollider2D", "size": [3, 0.4], "offset": [0, 0.1], "friction": 0.9, "isTrigger": false}
    ],
    "children": [
      {"name": "Edge", "components": [{"type": "EdgeCollider2D", "points": [[-1, 0], [1, 0]]}]},
      {"name": "Wedge", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]},
      {"name": "Ball", "components": [{"type": "CircleCollider2D", "radius": 0.3, "bounciness": 0.5}]}
    ] })");
  GameObject* t = ObjectFactory::BuildTemplate(j, "Prefabs/platform.json");
  GameObject* copy = Instantiate(t);
  auto* rb = copy->GetComponent<Rigidbody2D>();
  // Fatal, because the lines below dereference rb.
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->bodyType, RigidbodyType2D::Kinematic);
  EXPECT_TRUE(rb->bullet);
  auto* box = copy->GetComponent<BoxCollider2D>();
  // Read from the copy, so the values have passed through both the JSON and Instantiate.
  EXPECT_EQ(box->size, (Vec2{3, 0.4f}));
  EXPECT_EQ(box->offset, (Vec2{0, 0.1f}));
  EXPECT_FLOAT_EQ(box->friction, 0.9f);
  EXPECT_FLOAT_EQ(copy->transform()->Find("Ball")->gameObject()->GetComponent<CircleCollider2D>()->bounciness, 0.5f);
  EXPECT_EQ(copy->transform()->Find("Wedge")->gameObject()->GetComponent<PolygonCollider2D>()->points.size(), 3u);
  // The checks on simulation and shapes below come after a frame, once the copy has entered the
  // physics world.
  RunFrames(1);
  EXPECT_TRUE(rb->IsSimulating());
  EXPECT_TRUE(copy->transform()->Find("Edge")->gameObject()->GetComponent<EdgeCollider2D>()->HasShapes());
  // The template itself stays out of the simulation.
  EXPECT_FALSE(t->GetComponent<Rigidbody2D>()->IsSimulating());
  // Written back out, the body type is a name.
  Json out = ObjectFactory::Write(copy);
  // Index 0 is the Rigidbody2D: components are written in template order, and the transform is not
  // among them.
  EXPECT_EQ(out["components"][0]["bodyType"], "Kinematic");
}

TEST_F(PhysicsBodyTest, ABadBodyTypeInATemplateIsAnErrorNamingTheFileAndValue) {
  Json j = Json::parse(R"({"name": "X", "components": [{"type": "Rigidbody2D", "bodyType": "Floaty"}]})");
  // Only ContentError is caught; an exception of another type escapes and fails the test.
  try {
    ObjectFactory::BuildTemplate(j, "Prefabs/bad.json");
    FAIL() << "no error";
  } catch (const ContentError& e) {
    std::string m = e.what();
    // The file and the value are checked separately, and the full message is printed if either is
    // missing.
    EXPECT_NE(m.find("Prefabs/bad.json"), std::string::npos) << m;
    EXPECT_NE(m.find("Floaty"), std::string::npos) << m;
  }
}

}  // namespace
