#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "game/level/TY_Level.h"
#include "framework/core/SessionLog.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/TY_Ball.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "game/slingshot/LaunchRules.h"
#include "game/slingshot/TY_Camera.h"
#include "game/slingshot/TY_SlingShot.h"
#include "screens/panels/TY_FailPanel.h"
#include "tests/game/SessionContent.h"
#include "tests/support/EngineFixture.h"

namespace {

class SlingShotTest : public testsupport::EngineFixture {
 protected:
  SlingShotTest() {
    testsupport::WriteSessionContent(content, 5);
    for (const char* clip : {"Whoosh Sound", "Sling shot"}) content.CopyFromContent(std::string("Audio/") + clip + ".wav");
    KQ::PoolMgr::Reset();
    engine::SceneManager::LoadSceneNow("Game");
    RunFrames(1);
    mgr = Game_Mgr::Instance();
  }
  TY_SlingShot* Start(int level) {
    mgr->StartGame(0, level);
    RunFrames(2);
    return mgr->Level()->SlingShot.Get();
  }
  // Presses on the ball, drags it by pull over 18 frames, releases on the 20th.
  void Pull(TY_SlingShot* s, engine::Vec2 pull) {
    engine::Vec2 rest = s->ball->transform()->position().xy();
    DragWorld(rest, rest + pull, 18);
  }
  void Settle(TY_SlingShot* s) {  // the release animation and the launch
    for (int i = 0; i < 30 && !s->isShot; ++i) RunFrames(1);
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (auto& p : engine::AudioSystem::PlayedClips()) n += p.clip == clip;
    return n;
  }

  testsupport::ContentDir content{"sling"};
  Game_Mgr* mgr = nullptr;
};

struct PullCase {
  float distance;
  int points;
  bool fires;
};

TEST_F(SlingShotTest, PreviewPointsFollowThePullAndShortPullsFireNothing) {
  const PullCase cases[] = {
      {1.0f, 3, false},  // force 10: 3 points, nothing fires
      {0.8f, 2, false},
      {1.15f, 3, false},  // 3.45 points: just short of firing
      {1.18f, 4, true},   // 3.54 points: just enough
      {1.2f, 4, true},   // 3.6 points: fires
      {1.6f, 5, true},
      {5.0f, 8, true},   // stops at 2.5 units: force 25, 7.5 rounds to 8
  };
  for (const auto& c : cases) {
    TY_SlingShot* s = Start(1);
    int shots = s->GetCount();
    engine::Vec2 rest = s->ball->transform()->position().xy();
    PressWorld(rest);
    for (int i = 1; i <= 18; ++i) MoveWorld(rest + engine::Vec2{-c.distance, 0} * (i / 18.0f));
    EXPECT_EQ(s->length, c.points) << c.distance;
    EXPECT_NEAR(engine::Vec3::Distance(s->pos, s->centre), std::min(c.distance, 2.5f), 1e-3) << c.distance;
    EXPECT_NEAR(s->force, std::min(10 * c.distance, 25.0f), 1e-3);
    EXPECT_EQ(s->TrajectoryLine->enabled(), c.points > 3);
    // Pulled to the left of the frame: it leans back by the pull's strength in degrees.
    EXPECT_NEAR(s->Base->rotation(), std::min(10 * c.distance, 25.0f), 1e-2) << c.distance;
    Release();
    EXPECT_EQ(s->isFire, c.fires) << c.distance;
    EXPECT_EQ(s->GetCount(), c.fires ? shots - 1 : shots);
    if (!c.fires) {
      EXPECT_FALSE(s->isOnClick);
      EXPECT_NEAR(engine::Vec3::Distance(s->ball->transform()->position(), s->centre), 0, 1e-4);
    }
    mgr->AgainLevel();
  }
}

// Launch speeds whose point count (speed x 0.3, in float) is exactly a half.
TEST(SlingShotPreview, HalvesRoundToEven) {
  struct Case {
    float speed;
    int points;
  };
  const Case cases[] = {
      {8.33333302f, 2},  // 2.5: no preview, nothing fires
      {11.666666f, 4},   // 3.5: fires
      {14.999999f, 4},   // 4.5
      {25, 8},           // 7.5: the longest pull
      {10, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(LaunchRules::PreviewLength(c.speed), c.points) << c.speed;
}

// The shipped first level, pulled as a player pulls it, shot after shot: the
// frame tilts about the rest point, so the same pull does the same on every
// shot, and the frame stands up again before the next ball is loaded.
TEST_F(SlingShotTest, OnAShippedLevelEveryPullFiresAsTheRulesSayOnEveryShot) {
  for (const char* part : {"Sprites", "Materials", "Prefabs/Level1/level_1.json"}) content.CopyFromContent(part);
  TY_SlingShot* s = Start(1);  // par 1: four balls
  ASSERT_EQ(s->GetCount(), 4);
  const engine::Vec3 rest = s->centre;
  const float euler = s->euler;
  struct Case {
    float pull;
    float angle;  // degrees of the pull's direction; the ball flies the other way, off to the left
    bool fires;
  };
  const float shortest = 7.0f / 6.0f + 0.01f;
  const Case cases[] = {
      {1.15f, 0, false}, {shortest, 0, true},  {1.15f, 0, false}, {2.5f, -30, true},
      {1.15f, -30, false}, {shortest, -20, true}, {1.15f, 10, false}, {shortest, 0, true},
  };
  int fired = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pull " << c.pull << " after " << fired << " shots");
    ASSERT_TRUE(s->IsLoaded());
    EXPECT_NEAR(s->Base->rotation(), euler, 1e-4) << "the frame stands as built when a ball is loaded";
    EXPECT_NEAR(engine::Vec3::Distance(s->ball->transform()->position(), rest), 0, 1e-4);
    const float a = c.angle * 3.14159265f / 180;
    const engine::Vec2 pull{c.pull * std::cos(a), c.pull * std::sin(a)};
    PressWorld(rest.xy());
    for (int i = 1; i <= 18; ++i) MoveWorld(rest.xy() + pull * (i / 18.0f));
    EXPECT_NEAR(std::fabs(s->Base->rotation() - euler), 10 * c.pull, 1e-2) << "the frame leans by the pull";
    EXPECT_NEAR(engine::Vec3::Distance(s->centre, rest), 0, 1e-4) << "the rest point moved with the tilt";
    Release();
    ASSERT_EQ(s->isFire, c.fires);
    if (!c.fires) {
      EXPECT_NEAR(s->Base->rotation(), euler, 1e-4);
      continue;
    }
    ++fired;
    Settle(s);
    ASSERT_TRUE(s->isShot);
    EXPECT_NEAR(s->Base->rotation(), euler, 1e-4) << "back in its pose at the launch";
    EXPECT_NEAR(s->ball->GetComponent<engine::Rigidbody2D>()->velocity().Magnitude(), 10 * c.pull, 1e-3);
    for (int i = 0; i < 600 && !s->IsLoaded() && !mgr->IsFail; ++i) RunFrames(1);
    EXPECT_EQ(s->GetCount(), 4 - fired);
  }
  EXPECT_EQ(fired, 4);
  EXPECT_TRUE(mgr->IsFail) << "four firing pulls use up the level's four balls";
}

TEST_F(SlingShotTest, AtRestTheBallSitsInThePouchBetweenTheBandsOnTheirLayers) {
  TY_SlingShot* s = Start(1);
  const engine::Vec3 ball = s->ball->transform()->position();
  EXPECT_NEAR(engine::Vec3::Distance(ball, s->centre), 0, 1e-5);
  EXPECT_NEAR(engine::Vec3::Distance(s->SlingBeltRenderer->GetPosition(0), ball + s->offset), 0, 1e-5);
  EXPECT_NEAR(engine::Vec3::Distance(s->SlingBeltRenderer->GetPosition(1), ball - s->offset), 0, 1e-5);
  EXPECT_NEAR(engine::Vec3::Distance(s->Slingshoot1->GetPosition(1), s->LeftOrigin->position()), 0, 1e-5);
  EXPECT_NEAR(engine::Vec3::Distance(s->Slingshoot2->GetPosition(1), s->RightOrigin->position()), 0, 1e-5);
  // The bands in front of the ball, the pouch behind it.
  EXPECT_EQ(s->Slingshoot1->sortingLayerName, "Foreground");
  EXPECT_EQ(s->Slingshoot2->sortingLayerName, "Foreground");
  EXPECT_EQ(s->SlingBeltRenderer->sortingLayerName, "Gameplay");
  EXPECT_EQ(s->TrajectoryLine->textureMode, engine::LineTextureMode::Tile);
  EXPECT_FALSE(s->TrajectoryLine->enabled()) << "no preview before a pull";
  // Pulled to the right of the frame, it leans the other way.
  engine::Vec2 rest = ball.xy();
  PressWorld(rest);
  MoveWorld(rest + engine::Vec2{1.6f, 0});
  EXPECT_NEAR(s->Base->rotation(), -16, 1e-2);
  MoveWorld(rest);
  Release();
  EXPECT_FALSE(s->isFire);
}

TEST_F(SlingShotTest, TheBallLeavesOppositeThePullAtThePullsSpeedAlongThePreview) {
  TY_SlingShot* s = Start(1);
  engine::Vec2 rest = s->ball->transform()->position().xy();
  engine::Vec2 pull{-1.6f, -1.2f};  // 2 units: speed 20, up and to the right
  PressWorld(rest);
  for (int i = 1; i <= 18; ++i) MoveWorld(rest + pull * (i / 18.0f));
  std::vector<engine::Vec3> dots;  // the preview's points, 0.05 s of flight apart
  for (int i = 1; i < s->TrajectoryLine->positionCount(); ++i) dots.push_back(s->TrajectoryLine->GetPosition(i));
  ASSERT_EQ(dots.size(), 5u);  // 6 points: 20 x 0.3
  // The dots run along the line: the texture scrolls back by 5 a second while held.
  const float scrolled = s->trajectoryOffset.x;
  MoveWorld(rest + pull);
  EXPECT_NEAR(s->trajectoryOffset.x - scrolled, -5.0f / 60.0f, 1e-5);
  EXPECT_FLOAT_EQ(s->TrajectoryLine->material()->GetTextureOffset("_MainTex").x, s->trajectoryOffset.x);
  Release();
  Settle(s);
  ASSERT_TRUE(s->isShot);
  auto* body = s->ball->GetComponent<engine::Rigidbody2D>();
  engine::Vec2 v = body->velocity();
  EXPECT_NEAR(v.Magnitude(), 20, 1e-3);
  EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(1.2f, 1.6f), 1e-3);
  EXPECT_EQ(Played("Whoosh Sound"), 1);
  EXPECT_EQ(TY_Camera::Instance()->target.Get(), s->ball->transform());
  // The preview draws the gravity the ball falls with: the flight passes by each dot.
  engine::Vec3 shift = s->ball->transform()->position() - s->centre;
  for (size_t k = 0; k < dots.size(); ++k) {
    RunFrames(3);
    engine::Vec3 at = s->ball->transform()->position() - shift;
    EXPECT_NEAR(at.x, dots[k].x, 0.05) << k;
    EXPECT_NEAR(at.y, dots[k].y, 0.1) << k;
  }
}

TEST_F(SlingShotTest, ATurnEndsSevenSecondsAfterLaunchOrTwoAfterTheGround) {
  TY_SlingShot* s = Start(1);
  // Straight up at full power: lands after 2.5 s, so its turn ends 2 s later.
  Pull(s, {0, -2.5f});
  Settle(s);
  engine::Handle<TY_Ball> first = s->ball.Get();
  double launched = engine::Time::timeAsDouble;
  while (s->isFire && engine::Time::timeAsDouble - launched < 8) RunFrames(1);
  double turn = engine::Time::timeAsDouble - launched;
  EXPECT_NEAR(turn, 2.5 + 2.0, 0.15);
  // A ball that never lands: seven seconds after it was let go.
  engine::Physics2D::SetGravity({0, 0});
  Pull(s, {-2.5f, 0});
  launched = engine::Time::timeAsDouble;
  while (s->isFire && engine::Time::timeAsDouble - launched < 9) RunFrames(1);
  EXPECT_NEAR(engine::Time::timeAsDouble - launched, 7.0, 0.05);
  engine::Physics2D::SetGravity({0, -20});
}

TEST_F(SlingShotTest, RunningOutOfBallsLosesTheLevel) {
  std::vector<std::string> lines;
  SessionLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
  TY_SlingShot* s = Start(3);  // par 2: five balls
  EXPECT_EQ(KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->ShownCount(), 4);
  engine::Physics2D::SetGravity({0, 0});
  for (int shot = 0; shot < 5; ++shot) {
    EXPECT_FALSE(mgr->IsFail) << shot;
    Pull(s, {-2.5f, 0});
    Settle(s);
    RunSeconds(7.1);
  }
  engine::Physics2D::SetGravity({0, -20});
  EXPECT_TRUE(mgr->IsFail);
  EXPECT_TRUE(KQ::ViewMgr::GetViewPage<TY_FailPanel>()->gameObject()->activeInHierarchy());
  EXPECT_EQ(s->GetCount(), 0);
  SessionLog::SetSink(nullptr);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "fail 1:3 reason=balls"), 1) << ::testing::PrintToString(lines);
}

TEST_F(SlingShotTest, TheStretchSoundPlaysAtMostOncePerSecondWhileThePullChanges) {
  TY_SlingShot* s = Start(1);
  engine::Vec2 rest = s->ball->transform()->position().xy();
  PressWorld(rest);
  for (int i = 1; i <= 30; ++i) MoveWorld(rest + engine::Vec2{-2.5f * i / 30.0f, 0});  // 4 to 8 points
  EXPECT_EQ(Played("Sling shot"), 1);
  // The first sound came about half way through the pull: 35 more frames are still within its second.
  for (int i = 0; i < 35; ++i) MoveWorld(rest + engine::Vec2{i % 2 ? -1.3f : -2.0f, 0});
  EXPECT_EQ(Played("Sling shot"), 1);
  for (int i = 0; i < 20; ++i) MoveWorld(rest + engine::Vec2{i % 2 ? -1.3f : -2.0f, 0});
  EXPECT_EQ(Played("Sling shot"), 2);
  MoveWorld(rest);  // back to rest: no preview, no shot
  Release();
  EXPECT_FALSE(s->isFire);
}

TEST_F(SlingShotTest, InTheSecondWorldThePreviewEndsInOpaqueWhite) {
  std::string level = testsupport::LevelJson(1, 1);
  const std::string line = "Trajectory Line Renderer\", \"components\": [{\"type\": \"LineRenderer\"";
  ASSERT_NE(level.find(line), std::string::npos);
  level.insert(level.find(line) + line.size(), ", \"endColor\": [1, 1, 1, 0.25]");
  content.Write("Prefabs/Level1/level_1.json", level);
  content.Write("Prefabs/Level2/level_1.json", level);
  TY_SlingShot* s = Start(1);
  EXPECT_EQ(s->TrajectoryLine->endColor, engine::Color(1, 1, 1, 0.25f));
  mgr->ResumeHome();
  mgr->StartGame(1, 1);
  RunFrames(2);
  s = mgr->Level()->SlingShot.Get();
  EXPECT_EQ(s->TrajectoryLine->endColor, engine::Color::White());
}

TEST_F(SlingShotTest, TheCameraFollowsSidewaysWithinItsRangeAndDriftsHomeSlowly) {
  Start(1);
  TY_Camera* cam = TY_Camera::Instance();
  cam->smoothing = 0.25f;
  cam->minPosition = {-5, 0};
  cam->maxPosition = {4, 0};
  const engine::Vec3 home = cam->InitPos();
  auto* target = engine::GameObject::Create("Target");
  target->transform()->SetPosition({9, 3, 0});
  cam->target = target->transform();
  RunFrames(1);
  engine::Vec3 p = cam->transform()->position();
  EXPECT_NEAR(p.x, home.x + (4 - home.x) * 0.25f, 1e-4);  // a quarter of the way to the clamped x
  EXPECT_FLOAT_EQ(p.y, home.y);
  RunFrames(60);
  EXPECT_NEAR(cam->transform()->position().x, 4, 1e-3);  // never beyond the range
  // Left of the origin: no following; back home by 0.25 x 0.02 of the way a frame.
  target->transform()->SetPosition({-2, 3, 0});
  engine::Vec3 before = cam->transform()->position();
  RunFrames(1);
  EXPECT_NEAR(cam->transform()->position().x, before.x + (home.x - before.x) * 0.005f, 1e-4);
  cam->target = nullptr;
  RunFrames(1200);
  EXPECT_NEAR(cam->transform()->position().x, home.x, 0.01);
}

// A shake (a bomb going off) trembles the view within its amplitude, fading,
// and leaves the camera exactly on the path it would have taken without it.
TEST_F(SlingShotTest, AShakeTremblesTheViewButNeverMovesWhereTheCameraGoes) {
  Start(1);
  TY_Camera* cam = TY_Camera::Instance();
  cam->smoothing = 0.25f;
  cam->target = nullptr;
  const engine::Vec3 home = cam->InitPos();
  cam->transform()->SetPosition(home + engine::Vec3{3, 0, 0});  // drifting home from here
  engine::Vec3 steady = cam->transform()->position();
  const float k = engine::Mathf::Clamp01(cam->smoothing * 0.02f);
  cam->Shake();
  float largest = 0, lastHalf = 0;
  const int frames = static_cast<int>(TY_Camera::kShakeSeconds * 60) + 2;
  for (int i = 0; i < frames; ++i) {
    RunFrames(1);
    steady = steady + (home - steady) * k;
    EXPECT_EQ(cam->SteadyPosition().x, steady.x) << "frame " << i;
    const float off = (cam->transform()->position() - steady).Magnitude();
    EXPECT_LE(off, TY_Camera::kShakeAmplitude * 1.5f);
    largest = std::max(largest, off);
    if (i > frames / 2) lastHalf = std::max(lastHalf, off);
  }
  EXPECT_GT(largest, TY_Camera::kShakeAmplitude * 0.3f) << "the view trembled";
  EXPECT_LT(lastHalf, largest) << "and the tremble faded";
  EXPECT_FALSE(cam->IsShaking());
  EXPECT_EQ(cam->transform()->position().x, steady.x);
  EXPECT_EQ(cam->transform()->position().y, steady.y);
}

TEST_F(SlingShotTest, ASlingshotOnAMovingPlatformCarriesItsBallAndBands) {
  // The session's level with its slingshot put on a platform sliding right at 2 units a second.
  std::string level = testsupport::LevelJson(2, 2);
  size_t from = level.find("{\"name\": \"SlingShot\"");
  size_t to = level.find(", {\"name\": \"Target 0\"");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string sling = level.substr(from, to - from);
  level.replace(from, to - from,
                "{\"name\": \"Platform\", \"components\": [{\"type\": \"TY_Move\", \"ValuePos\": [4, 0, 0],"
                " \"Time\": 2, \"IsLoop\": false}], \"children\": [" + sling + "]}");
  content.Write("Prefabs/Level1/level_2.json", level);
  TY_SlingShot* s = Start(2);
  ASSERT_TRUE(s->_isFollow);
  const engine::Vec3 start = s->centre;
  RunSeconds(0.5);
  EXPECT_NEAR(s->centre.x - start.x, 1.0, 0.05);
  EXPECT_NEAR(engine::Vec3::Distance(s->ball->transform()->position(), s->centre), 0, 1e-4);
  EXPECT_NEAR(engine::Vec3::Distance(s->Slingshoot1->GetPosition(0), s->centre), 0, 1e-4);
  // The bands run from the rest point to the anchors the rest point was taken from.
  engine::Vec3 anchors = (s->Slingshoot1->GetPosition(1) + s->Slingshoot2->GetPosition(1)) * 0.5f;
  EXPECT_NEAR(engine::Vec3::Distance(anchors, s->centre), 0, 1e-4);
  EXPECT_NEAR(s->Slingshoot2->GetPosition(1).x - s->Slingshoot1->GetPosition(1).x, 0.6f, 1e-4);
  // A pull from where it is now still fires.
  Pull(s, {-2, -1});
  Settle(s);
  EXPECT_TRUE(s->isShot);
  EXPECT_EQ(s->GetCount(), 3);
}

TEST_F(SlingShotTest, EachLoadedBallWearsTheChosenLook) {
  content.CopyFromContent("DataAssets/Looks.json");
  content.CopyFromContent("Sprites/ball_00.svg");
  content.CopyFromContent("Sprites/ball_03.svg");
  // A ball with a picture of its own, as the shipped one has; the game starts again with it.
  content.Write("Prefabs/TY_Ball.json", R"({"name": "Ball", "tag": "Bird", "components": [
      {"type": "TY_Ball", "IsSole": false}, {"type": "SpriteRenderer", "sprite": "Sprites/ball_00"},
      {"type": "Rigidbody2D", "bullet": true}, {"type": "CircleCollider2D", "radius": 0.25}]})");
  engine::Resources::ClearCache();
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
  engine::SceneManager::LoadSceneNow("Game");
  RunFrames(1);
  mgr = Game_Mgr::Instance();
  Start(1);
  for (int look : {3, 0}) {
    SCOPED_TRACE(look);
    mgr->Info->BallIndex = look;
    mgr->AgainLevel();  // the ball goes back to its pool and is handed out again
    RunFrames(2);
    auto* picture = mgr->Level()->SlingShot->ball->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->sprite, nullptr);
    // The default look is the ball's own picture again, not the look it wore before.
    EXPECT_EQ(picture->sprite->path, look == 3 ? "Sprites/ball_03" : "Sprites/ball_00");
  }
}

TEST_F(SlingShotTest, LeavingMidFlightReturnsTheBallWithoutANewOne) {
  TY_SlingShot* s = Start(1);
  Pull(s, {-2, -1});
  Settle(s);
  engine::Handle<TY_Ball> ball = s->ball.Get();
  mgr->ResumeHome();
  RunFrames(1);
  ASSERT_TRUE(ball);
  EXPECT_FALSE(ball->gameObject()->activeSelf());
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("TY_Ball"), 1u);
  RunSeconds(8);  // its cancelled turn end never loads another ball
  EXPECT_EQ(KQ::PoolMgr::QueuedCount("TY_Ball"), 1u);
}

TEST_F(SlingShotTest, APressOnAScreenControlDoesNotPull) {
  TY_SlingShot* s = Start(1);
  // A button covering the whole view, on the canvas.
  auto* canvas = engine::GameObject::Find("Canvas");
  auto* go = engine::GameObject::Create("Cover", canvas->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  go->AddComponent<engine::Image>();
  go->AddComponent<engine::Button>();
  RunFrames(1);
  Pull(s, {-2, -1});
  EXPECT_FALSE(s->isFire);
  EXPECT_EQ(s->GetCount(), 4);
}

}  // namespace

namespace {

TEST_F(SlingShotTest, TheShotCommandPullsThroughTheRealInputAndWaitsForTheNextBall) {
  TY_SlingShot* s = Start(3);  // five balls
  engine::Handle<TY_Ball> first = s->ball.Get();
  int frames = RunScript("shot -1 0.2\n");  // too short to fire: nothing happens
  EXPECT_EQ(s->GetCount(), 5);
  EXPECT_LT(frames, 25);
  frames = RunScript("shot -2 -1.5\n");
  EXPECT_EQ(s->GetCount(), 4);
  EXPECT_TRUE(s->IsLoaded());  // the script ended with the next ball in the pouch
  EXPECT_GT(frames, 60);       // it waited for the first ball's turn to end
  EXPECT_EQ(KQ::ViewMgr::GetViewPage<TY_BallsDisplay>()->ShownCount(), 3);
}

TEST_F(SlingShotTest, TheShotCommandNeedsTwoNumbers) {
  EXPECT_THROW(engine::Script::Parse("wait 2\nshot 1\n"), engine::ScriptError);
  try {
    engine::Script::Parse("wait 2\nshot x 1\n");
    FAIL();
  } catch (const engine::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(":2:"), std::string::npos) << e.what();
  }
}

}  // namespace
