// The level model the solver plays: the shot timeline (pull, release, turn
// ends 2 s after the ball first touches the ground or 7 s after the launch),
// the minimum pull, the ball count, the win, the stars and the ways to lose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"
#include "tools/levelgen/Builder.h"
#include "tools/solver/Search.h"

namespace {

namespace fs = std::filesystem;

// Levels built from designs into a scratch content root that shares the real pictures.
class LevelModelTest : public ::testing::Test {
 protected:
  LevelModelTest() {
    _realRoot = engine::Resources::Root();
    for (const char* shared : {"Sprites", "Materials", "Animations"})
      fs::create_directory_symlink(fs::absolute(fs::path(_realRoot) / shared), fs::path(_dir.path()) / shared);
    fs::create_directories(fs::path(_dir.path()) / "Prefabs" / "Level1");
    engine::Resources::SetRoot(_dir.path());
  }
  ~LevelModelTest() override { engine::Resources::SetRoot(_realRoot); }

  std::unique_ptr<solver::LevelModel> Level(int n, int par, const std::string& body) {
    levels::WorldDesign w = levels::ParseWorld(
        "world 1 forest\n" + std::string("level 1 par=") + std::to_string(par) + " test: x\n" + body, "w.txt");
    levels::BuiltLevel b = levels::BuildLevel(w, w.levels[0]);
    std::string path = "Prefabs/Level1/level_" + std::to_string(n);
    b.json["name"] = "level_" + std::to_string(n);
    std::ofstream(fs::path(_dir.path()) / (path + ".json")) << levels::TemplateText(b);
    return std::make_unique<solver::LevelModel>(path, par);
  }

 private:
  testsupport::TempDir _dir;
  std::string _realRoot;
};

// A bottle at the far edge of a low shelf straight ahead: a flat full pull knocks it off.
const char* kShelf = "  ledge a x=2 top=-2.2 w=2\n  target x=2.8 on=a\n";

TEST_F(LevelModelTest, AFlatFullPullWinsTheShelfInOneShotForThreeStars) {
  auto level = Level(1, 1, kShelf);
  EXPECT_NEAR(level->pouch().x, levels::frame::kSlingX, 1e-5);
  EXPECT_NEAR(level->pouch().y, levels::frame::kGroundTop + levels::frame::kPouchHeight, 1e-5);
  solver::PlayResult r = level->Play({solver::PullFor(15, 2.8f)});
  EXPECT_TRUE(r.won);
  EXPECT_FALSE(r.lost);
  EXPECT_EQ(r.shotsFired, 1);
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.fallen, 1);
  EXPECT_EQ(r.targets, 1);
}

TEST_F(LevelModelTest, APullShorterThanSevenSixthsFiresNothing) {
  auto level = Level(2, 1, kShelf);
  // 1.1 units: force 11, 3.3 preview points round to 3: no shot.
  solver::PlayResult r = level->Play({solver::PullFor(8, 1.1f)});
  EXPECT_EQ(r.shotsFired, 0);
  EXPECT_FALSE(r.won);
  // 1.2 units: force 12, 3.6 rounds to 4: it fires.
  EXPECT_EQ(level->Play({solver::PullFor(60, 1.2f)}).shotsFired, 1);
}

TEST_F(LevelModelTest, ATurnEndsTwoSecondsAfterTheGroundOrSevenAfterTheLaunch) {
  auto level = Level(3, 1, kShelf);
  solver::PlayOptions slow;
  slow.fastForward = false;
  // Straight down into the ground just ahead: the ball lands within a few
  // frames of the launch, and the turn ends 120 frames after that.
  solver::PlayResult down = level->Play({solver::PullFor(-60, 1.3f)}, slow);
  EXPECT_FALSE(down.won);
  int launch = 20 + 4;  // press, 18 moves, release; then the pouch halves its way back
  EXPECT_GE(down.frames, launch + 120);
  EXPECT_LE(down.frames, launch + 120 + 20);
  // Far off to the left, past the end of the ground: it never lands, and
  // the turn ends 7 s after the release.
  solver::PlayResult away = level->Play({solver::PullFor(135, 2.8f)}, slow);
  EXPECT_GE(away.frames, 20 + 7 * 60);
  EXPECT_LE(away.frames, 20 + 7 * 60 + 2);
}

TEST_F(LevelModelTest, ParPlusThreeBallsThenTheLevelIsLost) {
  auto level = Level(5, 2, kShelf);
  // Five misses straight up and down: the fifth turn's end has no ball left.
  std::vector<solver::Shot> misses(5, solver::PullFor(-60, 1.3f));
  solver::PlayResult r = level->Play(misses);
  EXPECT_TRUE(r.lost);
  EXPECT_EQ(r.lossReason, "balls");
  EXPECT_EQ(r.shotsFired, 5);
  // A win with the last ball earns no star: min(3, par + 3 - shots).
  std::vector<solver::Shot> late(4, solver::PullFor(-60, 1.3f));
  late.push_back(solver::PullFor(15, 2.8f));
  solver::PlayResult w = level->Play(late);
  EXPECT_TRUE(w.won);
  EXPECT_EQ(w.stars, 0);
  late.erase(late.begin(), late.begin() + 2);
  EXPECT_EQ(level->Play(late).stars, 2);
}

TEST_F(LevelModelTest, HittingAProtectedBottleLosesTheLevel) {
  auto level = Level(6, 1, "  ledge g x=2 top=-2.2 w=2\n  guard x=2.8 on=g\n  ledge a x=8 top=2 w=1\n  target x=8 on=a\n");
  solver::PlayResult r = level->Play({solver::PullFor(15, 2.8f)});
  EXPECT_TRUE(r.lost);
  EXPECT_EQ(r.lossReason, "bottle");
  EXPECT_FALSE(r.won);
  // Settling on its shelf only arms it: without a shot nothing is lost.
  EXPECT_FALSE(level->Play({}, {}, 120).lost);
}

TEST_F(LevelModelTest, ABombBlowsNearbyBottlesAway) {
  auto level = Level(7, 1,
                     "  ledge a x=3 top=-2.2 w=1\n  bomb x=3 on=a\n"
                     "  ledge b x=4.5 top=0 w=1.2\n  target x=4.5 on=b\n");
  // A flat shot at the bomb; the bottle up beside it goes with the blast.
  solver::PlayResult r = level->Play({solver::PullFor(13.9f, 2.8f)});
  EXPECT_TRUE(r.won) << "fallen " << r.fallen;
}

TEST_F(LevelModelTest, ItCountsThePropsTheShotsSetOff) {
  // A key low on the flat line of fire; its cage over a bottle further on.
  auto level = Level(9, 2,
                     "  ledge a x=6 top=-1.5 w=2\n  cage c x=6 on=a w=1.2 h=1.6\n  target x=6 on=a\n"
                     "  key x=-3 y=-2.8 cage=c\n");
  solver::PlayResult hit = level->Play({solver::PullFor(0, 2.8f)});
  EXPECT_EQ(hit.props, 1);
  EXPECT_EQ(hit.triggered, 1);
  // Straight into the ground in front of the slingshot: the key stays.
  solver::PlayResult miss = level->Play({solver::PullFor(-60, 1.3f)});
  EXPECT_EQ(miss.props, 1);
  EXPECT_EQ(miss.triggered, 0);
}

TEST_F(LevelModelTest, TheSearchFindsARobustWinForAnEasyLevel) {
  auto level = Level(8, 1, kShelf);
  solver::ModelPlayer player(*level);
  solver::SearchOptions o;
  o.angles = 12;
  o.pulls = {1.9f, 2.8f};
  solver::Solution s = solver::Solve(player, o);
  ASSERT_TRUE(s.won);
  EXPECT_EQ(s.shots.size(), 1u);
  EXPECT_TRUE(s.robust);
  EXPECT_EQ(s.nudgesTried, 8);
  // Replaying the found pulls wins again: the model is deterministic.
  EXPECT_TRUE(level->Play(s.shots).won);
}

}  // namespace
