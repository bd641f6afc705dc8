// Contact events: collected during the step and delivered after it to both
// parties, triggers apart from solid contacts, safe against handlers that
// destroy, deactivate or re-parent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Hit {
  std::string self, other, otherTag;
  bool trigger = false;
  int frame = 0;
  Vec3 selfPosition;  // where this side's object stood when the event came
  Collision2D collision;
};

class ContactRecorder : public Behaviour {
 public:
  std::vector<Hit>* log = nullptr;
  std::function<void(Collider2D*)> onHit;
  void OnCollisionEnter2D(Collision2D& c) override {
    Hit h{gameObject()->name, c.gameObject->name, c.tag(), false, Time::frameCount, transform()->position(), c};
    log->push_back(h);
    if (onHit) onHit(c.collider);
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    log->push_back({gameObject()->name, other->gameObject()->name, other->gameObject()->tag, true, Time::frameCount,
                    transform()->position(), {}});
    if (onHit) onHit(other);
  }
};

// Records when Update runs, to check the order of the frame.
class UpdateMark : public Behaviour {
 public:
  std::vector<std::string>* order = nullptr;
  void Update() override { order->push_back("update"); }
  void OnCollisionEnter2D(Collision2D&) override { order->push_back("contact"); }
};

class PhysicsContactTest : public testsupport::EngineFixture {
 protected:
  GameObject* Ground(float top = 0, const std::string& tag = "ground") {
    GameObject* go = GameObject::Create("Ground");
    go->tag = tag;
    go->transform()->localPosition = {0, top - 0.5f, 0};
    go->AddComponent<BoxCollider2D>()->size = {20, 1};
    go->AddComponent<ContactRecorder>()->log = &log;
    return go;
  }
  GameObject* Ball(Vec2 at, Vec2 velocity = {}, const std::string& name = "Ball") {
    GameObject* go = GameObject::Create(name);
    go->tag = "Bird";
    go->transform()->localPosition = at;
    go->AddComponent<CircleCollider2D>()->radius = 0.25f;
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetVelocity(velocity);
    go->AddComponent<ContactRecorder>()->log = &log;
    return go;
  }
  std::vector<Hit> log;
};

TEST_F(PhysicsContactTest, BothSidesHearOfTheContactAfterTheStepWithTheOtherParty) {
  Ground(0);
  GameObject* ball = Ball({0, 0.5f}, {0, -3});
  for (int i = 0; i < 60 && log.empty(); ++i) RunFrames(1);
  ASSERT_EQ(log.size(), 2u);
  const Hit* ballSide = log[0].self == "Ball" ? &log[0] : &log[1];
  const Hit* groundSide = log[0].self == "Ball" ? &log[1] : &log[0];
  EXPECT_EQ(ballSide->other, "Ground");
  EXPECT_EQ(ballSide->otherTag, "ground");
  EXPECT_EQ(groundSide->other, "Ball");
  EXPECT_EQ(groundSide->otherTag, "Bird");
  EXPECT_FALSE(ballSide->trigger);
  // The other party's collider and body, and this side's.
  EXPECT_EQ(ballSide->collision.rigidbody, nullptr);  // the ground is on the scene's static body
  EXPECT_EQ(groundSide->collision.rigidbody, ball->GetComponent<Rigidbody2D>());
  EXPECT_EQ(groundSide->collision.collider, ball->GetComponent<CircleCollider2D>());
  // Contact points lie on the ground's top, normals point toward the receiver.
  ASSERT_GE(ballSide->collision.contactCount, 1);
  EXPECT_NEAR(ballSide->collision.GetContact(0).point.y, 0, 0.05f);
  EXPECT_NEAR(ballSide->collision.GetContact(0).normal.y, 1, 1e-4f);
  EXPECT_NEAR(groundSide->collision.GetContact(0).normal.y, -1, 1e-4f);
  // The ball was moving down at about 3 units/s: the ground approaches it from below.
  EXPECT_GT(ballSide->collision.relativeVelocity.y, 2.5f);
  EXPECT_LT(groundSide->collision.relativeVelocity.y, -2.5f);
  // Delivered after the step: the ball's transform already holds the pose of the step.
  EXPECT_FLOAT_EQ(ballSide->selfPosition.y, ball->GetComponent<Rigidbody2D>()->position().y);
}

TEST_F(PhysicsContactTest, EventsComeInTheFixedStepBeforeUpdate) {
  Ground(0);
  GameObject* ball = Ball({0, 0.3f}, {0, -3});
  std::vector<std::string> order;
  ball->AddComponent<UpdateMark>()->order = &order;
  RunFrames(1);  // Start runs, the first step happens before the first Update
  for (int i = 0; i < 30; ++i) RunFrames(1);
  auto contact = std::find(order.begin(), order.end(), "contact");
  ASSERT_NE(contact, order.end());
  // One update per frame: the contact came between two updates, not inside one.
  ASSERT_NE(contact, order.begin());
  EXPECT_EQ(*(contact - 1), "update");
  EXPECT_EQ(*(contact + 1), "update");
}

TEST_F(PhysicsContactTest, AColliderBelowItsBodyReportsToBothObjects) {
  Ground(0);
  GameObject* body = GameObject::Create("Body");
  body->transform()->localPosition = {0, 1, 0};
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<ContactRecorder>()->log = &log;
  GameObject* foot = GameObject::Create("Foot", body->transform());
  foot->transform()->localPosition = {0, -0.5f, 0};
  foot->AddComponent<BoxCollider2D>()->size = {0.5f, 0.2f};
  foot->AddComponent<ContactRecorder>()->log = &log;
  RunSeconds(1.5);
  std::vector<std::string> receivers;
  for (auto& h : log) receivers.push_back(h.self + "<-" + h.other);
  EXPECT_EQ(std::count(receivers.begin(), receivers.end(), "Foot<-Ground"), 1);
  EXPECT_EQ(std::count(receivers.begin(), receivers.end(), "Body<-Ground"), 1);
  EXPECT_EQ(std::count(receivers.begin(), receivers.end(), "Ground<-Foot"), 1);
  // The body carries the child's collider: it rests with the foot on the ground.
  EXPECT_NEAR(body->transform()->position().y, 0.6f, 0.03f);
}

TEST_F(PhysicsContactTest, TriggersReportOverlapsAndLetThingsThrough) {
  GameObject* laser = GameObject::Create("Laser");
  laser->tag = "laser";
  laser->transform()->localPosition = {0, -1, 0};
  auto* beam = laser->AddComponent<BoxCollider2D>();
  beam->size = {4, 0.1f};
  beam->isTrigger = true;
  laser->AddComponent<ContactRecorder>()->log = &log;
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->localPosition = {0, -3, 0};
  wall->AddComponent<BoxCollider2D>()->size = {4, 0.2f};
  wall->AddComponent<ContactRecorder>()->log = &log;
  GameObject* ball = Ball({0, 0}, {0, -2});
  RunSeconds(2);
  ASSERT_GE(log.size(), 4u);
  EXPECT_TRUE(log[0].trigger);
  EXPECT_TRUE(log[1].trigger);
  EXPECT_EQ(log[0].self + log[1].self, "LaserBall");
  EXPECT_EQ(log[1].otherTag, "laser");
  EXPECT_FALSE(log[2].trigger);
  EXPECT_FALSE(log[3].trigger);
  // It passed the beam and lies on the wall.
  EXPECT_NEAR(ball->transform()->position().y, -3 + 0.1f + 0.25f, 0.03f);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Hit& h) { return h.trigger; }), 2);
}

TEST_F(PhysicsContactTest, ADisabledColliderGivesNoEventsAndNoContact) {
  GameObject* ground = Ground(0);
  auto* box = ground->GetComponent<BoxCollider2D>();
  box->SetEnabled(false);
  GameObject* ball = Ball({0, 0.5f});
  RunSeconds(0.5);
  EXPECT_TRUE(log.empty());
  EXPECT_LT(ball->transform()->position().y, 0);  // fell through
  // Switched on again, it collides and reports.
  ball->transform()->localPosition = {0, 0.5f, 0};
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  box->SetEnabled(true);
  RunSeconds(0.5);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsContactTest, DisablingAColliderInAnEarlierHandlerDropsItsLaterEvents) {
  // A switch that switches its own collider off on the first touch: the
  // second ball, touching it in the same step, hears nothing of it.
  GameObject* sw = GameObject::Create("Switch");
  sw->transform()->localPosition = {0, -0.5f, 0};
  auto* box = sw->AddComponent<BoxCollider2D>();
  box->size = {4, 1};
  auto* rec = sw->AddComponent<ContactRecorder>();
  rec->log = &log;
  rec->onHit = [box](Collider2D*) { box->SetEnabled(false); };
  Ball({-1, 0.3f}, {0, -3}, "A");
  Ball({1, 0.3f}, {0, -3}, "B");
  RunSeconds(0.5);
  int switchEvents = 0;
  for (auto& h : log) switchEvents += h.self == "Switch";
  EXPECT_EQ(switchEvents, 1);
}

TEST_F(PhysicsContactTest, HandlersMayDestroyDeactivateReparentAndCreateBodies) {
  Ground(0);
  GameObject* doomed = Ball({-2, 0.3f}, {0, -3}, "Doomed");
  GameObject* sleeper = Ball({0, 0.3f}, {0, -3}, "Sleeper");
  GameObject* mover = Ball({2, 0.3f}, {0, -3}, "Mover");
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->localPosition = {5, 5, 0};
  int created = 0;
  doomed->GetComponent<ContactRecorder>()->onHit = [&](Collider2D*) { DestroyImmediate(doomed); };
  sleeper->GetComponent<ContactRecorder>()->onHit = [&](Collider2D*) { sleeper->SetActive(false); };
  mover->GetComponent<ContactRecorder>()->onHit = [&](Collider2D*) {
    mover->transform()->SetParent(holder->transform(), true);
    if (created++ == 0) {
      GameObject* spawn = GameObject::Create("Spawn");
      spawn->transform()->localPosition = {4, 0.3f, 0};
      spawn->AddComponent<CircleCollider2D>()->radius = 0.25f;
      spawn->AddComponent<Rigidbody2D>();
    }
  };
  auto* ground = GameObject::Find("Ground");
  Handle<GameObject> doomedH = doomed;
  RunSeconds(1);
  EXPECT_FALSE(doomedH);
  EXPECT_FALSE(sleeper->activeSelf());
  EXPECT_EQ(mover->transform()->parent(), holder->transform());
  // Re-parenting kept the world pose: the ball lies where it landed.
  EXPECT_NEAR(mover->transform()->position().x, 2, 0.05f);
  EXPECT_NEAR(mover->transform()->position().y, 0.25f, 0.05f);
  GameObject* spawn = GameObject::Find("Spawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_NEAR(spawn->transform()->position().y, 0.25f, 0.05f);
  // The ground heard of every ball that reached it, the destroyed one included.
  int groundEvents = 0;
  for (auto& h : log) groundEvents += h.self == "Ground";
  EXPECT_GE(groundEvents, 3);
  (void)ground;
}

TEST_F(PhysicsContactTest, DestroyingTheOtherPartyInAHandlerSkipsItsOwnCall) {
  Ground(0);
  GameObject* ball = Ball({0, 0.3f}, {0, -3});
  Handle<GameObject> ballH = ball;
  GameObject::Find("Ground")->GetComponent<ContactRecorder>()->onHit = [&](Collider2D* other) {
    DestroyImmediate(other->gameObject());
  };
  RunSeconds(0.5);
  EXPECT_FALSE(ballH);
  // Whichever side came first, nothing was called on the ball after it was destroyed.
  int ballEvents = 0;
  for (auto& h : log) ballEvents += h.self == "Ball";
  ASSERT_FALSE(log.empty());
  if (log.front().self == "Ground") {
    EXPECT_EQ(ballEvents, 0);
  } else {
    EXPECT_EQ(ballEvents, 1);
  }
}

TEST_F(PhysicsContactTest, AColliderOfManyPiecesTouchesOncePerPair) {
  // A concave "U" on the ground: its pieces touch the ground together.
  Ground(0);
  GameObject* cup = GameObject::Create("Cup");
  cup->transform()->localPosition = {0, 0.6f, 0};
  auto* poly = cup->AddComponent<PolygonCollider2D>();
  poly->points = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0.6f, 0.5f}, {0.6f, -0.1f}, {-0.6f, -0.1f}, {-0.6f, 0.5f},
                  {-1, 0.5f}};
  cup->AddComponent<Rigidbody2D>();
  cup->AddComponent<ContactRecorder>()->log = &log;
  RunSeconds(1.5);
  EXPECT_GT(poly->pieceCount(), 1);
  int cupEvents = 0;
  for (auto& h : log) cupEvents += h.self == "Cup";
  EXPECT_EQ(cupEvents, 1);
  EXPECT_NEAR(cup->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsContactTest, ANewContactAfterSeparatingIsANewEvent) {
  Ground(0);
  GameObject* ball = Ball({0, 1}, {0, 0});
  ball->GetComponent<CircleCollider2D>()->bounciness = 0.8f;
  RunSeconds(3);
  int ballEvents = 0;
  for (auto& h : log) ballEvents += h.self == "Ball";
  EXPECT_GE(ballEvents, 3);  // a bouncing ball lands several times
}

// Debris lands on what is fixed and meets bullets and other debris, but
// passes through every other moving body, which never hears of it.
TEST_F(PhysicsContactTest, DebrisTouchesOnlyWhatIsFixedBulletsAndOtherDebris) {
  Ground(0);
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->localPosition = {-2, 0.5f, 0};
  crate->AddComponent<BoxCollider2D>()->size = {1, 1};
  crate->AddComponent<Rigidbody2D>();
  crate->AddComponent<ContactRecorder>()->log = &log;
  auto piece = [&](const std::string& name, Vec2 at) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);  // debris is set before the collider joins the simulation
    go->transform()->localPosition = at;
    go->AddComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    go->GetComponent<BoxCollider2D>()->debris = true;
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<ContactRecorder>()->log = &log;
    go->SetActive(true);
    return go;
  };
  GameObject* through = piece("Through", {-2, 1.6f});  // falls onto the crate
  piece("Low", {1, 0.1f});
  piece("High", {1, 0.4f});
  RunSeconds(0.4);
  const Vec3 settled = crate->transform()->position();
  RunSeconds(0.8);
  auto touched = [&](const std::string& a, const std::string& b) {
    return std::any_of(log.begin(), log.end(), [&](const Hit& h) { return h.self == a && h.other == b; });
  };
  EXPECT_NEAR(through->transform()->position().y, 0.1f, 0.05f) << "through the crate onto the ground";
  EXPECT_TRUE(touched("Through", "Ground"));
  EXPECT_FALSE(touched("Crate", "Through") || touched("Through", "Crate"));
  EXPECT_NEAR(crate->transform()->position().y, settled.y, 1e-5f) << "the crate never felt it";
  EXPECT_TRUE(touched("High", "Low")) << "one piece lands on the other";

  // Along the ground into the pieces: a plain body goes through, a bullet meets them.
  GameObject* plain = Ball({-0.5f, 0.25f}, {5, 0}, "Plain");
  RunSeconds(0.8);
  EXPECT_FALSE(touched("Plain", "Low") || touched("Plain", "High"));
  EXPECT_GT(plain->transform()->position().x, 1.5f) << "it went on past the pieces";
  DestroyImmediate(plain);
  Ball({3, 0.25f}, {-5, 0}, "Bullet")->GetComponent<Rigidbody2D>()->bullet = true;
  RunSeconds(0.8);
  EXPECT_TRUE(touched("Bullet", "Low") || touched("Bullet", "High"));
}

}  // namespace
