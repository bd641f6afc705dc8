// The game killed at random moments while it plays and saves: after every
// kill the store opens, every stored record parses, and the progress record
// is whole and never goes back (coins and frontier only grow over a run of
// autoplay, so a record from before the last save or from after it passes, a
// torn or lost one does not). GLASSFALL_CRASH_KILLS sets the number of kills
// (scripts/crashtest runs 200); the suite runs a few.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/session/Game_Info.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

int KillsToRun() {
  const char* n = std::getenv("GLASSFALL_CRASH_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 5;
}

pid_t StartAutoplay(const std::string& dataDir) {
  std::vector<std::string> args{GLASSFALL_EXE, "--headless", "--autoplay", "1:1-40", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

struct Progress {
  int coins = 0;
  int frontier = 1;
};

// Opens the store as the game does and checks every record in it.
Progress CheckStore(const std::string& dataDir, int kill) {
  Progress p;
  engine::Prefs::OpenFile(dataDir + "/prefs.sqlite");  // throws (fails the test) when it does not open
  for (const std::string& key : engine::Prefs::Keys()) {
    if (engine::Prefs::KindOf(key) != engine::Prefs::Kind::String) continue;
    std::string text = engine::Prefs::GetString(key);
    if (text.empty() || (text[0] != '{' && text[0] != '[')) continue;
    engine::Json j;
    std::string error;
    EXPECT_TRUE(engine::TryParseJson(text, j, &error)) << "kill " << kill << ": " << key << ": " << error;
  }
  Game_Info info;
  EXPECT_TRUE(info.UnreadableMembers().empty()) << "kill " << kill;
  p.coins = info.Coin;
  p.frontier = info.GetLevels(0);
  engine::Prefs::UseMemory();
  return p;
}

TEST(CrashSafety, KilledWhilePlayingAndSavingTheStoreOpensAndNoRecordIsTornOrLost) {
  testsupport::TempDir dir;
  const int kills = KillsToRun();
  std::mt19937 random(20260301);
  // The first moments of a run (start-up writes) and later ones (wins, saves).
  std::uniform_int_distribution<int> delayMs(150, 2500);
  Progress last;
  int killed = 0;
  for (int k = 0; k < kills; ++k) {
    pid_t pid = StartAutoplay(dir.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    if (::kill(pid, SIGKILL) == 0) ++killed;
    int status = 0;
    waitpid(pid, &status, 0);
    Progress now = CheckStore(dir.path(), k);
    EXPECT_GE(now.coins, last.coins) << "kill " << k << ": coins went back";
    EXPECT_GE(now.frontier, last.frontier) << "kill " << k << ": the frontier went back";
    last = now;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(last.coins, 0) << "no run got as far as a win: the kills proved nothing";
  std::printf("figure kills_survived %d kills\n", killed);
}

}  // namespace
