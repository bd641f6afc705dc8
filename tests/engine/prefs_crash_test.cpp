// The file store under a process that dies: a child process writes and is
// killed (or ends without closing anything); the parent reopens the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/support/TempDir.h"

using engine::PrefsValue;
using engine::SqlitePrefs;

namespace {

// Value number i: a distinct letter and a distinct length, so a mix of two
// values or a cut value can never pass for a whole one.
std::string ValueNumber(int i) { return std::string(60000 + 997 * (i % 50), static_cast<char>('a' + i % 26)); }

// Runs body in a child process; returns its wait status. The child never returns into the test.
template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(PrefsCrashTest, ACommittedChangeSurvivesTheProcessEndingWithoutSaveOrClose) {
  testsupport::TempDir dir;
  std::string file = dir / "prefs.sqlite";
  {
    SqlitePrefs store(file);
    store.Set("Tambolin", PrefsValue::String("old"));
  }
  struct Ending {
    const char* what;
    bool kill;
  };
  for (Ending ending : {Ending{"_exit", false}, Ending{"SIGKILL", true}}) {
    SCOPED_TRACE(ending.what);
    std::string value = std::string("new by ") + ending.what;
    int status = Wait(Spawn([&] {
      SqlitePrefs* store = new SqlitePrefs(file);  // never closed: the process just ends
      store->Set("Tambolin", PrefsValue::String(value));
      store->Set("Counter", PrefsValue::Int(ending.kill ? 2 : 1));
      if (ending.kill) raise(SIGKILL);
      _exit(0);
    }));
    if (ending.kill)
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SqlitePrefs reopened(file);
    EXPECT_EQ(reopened.Get("Tambolin"), PrefsValue::String(value));
    EXPECT_EQ(reopened.Get("Counter"), PrefsValue::Int(ending.kill ? 2 : 1));
  }
}

TEST(PrefsCrashTest, AProcessKilledWhileWritingLeavesTheOldOrTheNewValueNeverATornOne) {
  // Kill the writer at different moments of its stream of large writes.
  for (int delayMs : {0, 2, 5, 11, 23}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    testsupport::TempDir dir;
    std::string file = dir / "prefs.sqlite";
    {
      SqlitePrefs store(file);
      store.Set("Tambolin", PrefsValue::String(ValueNumber(0)));
      store.Save();
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = Spawn([&] {
      close(pipeFds[0]);
      SqlitePrefs store(file);
      for (int i = 1;; ++i) {
        store.Set("Tambolin", PrefsValue::String(ValueNumber(i)));
        // Tell the parent which value is committed.
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
        if (i % 7 == 0) store.Save();
      }
    });
    close(pipeFds[1]);
    // Wait for the first commit so the kill lands inside the stream, not before it.
    int committed = 0;
    ASSERT_EQ(read(pipeFds[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    int n = 0;
    while (read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) committed = n;
    close(pipeFds[0]);

    RecordProperty("committed_after_" + std::to_string(delayMs) + "ms", committed);
    SqlitePrefs reopened(file);
    PrefsValue v = reopened.Get("Tambolin");
    ASSERT_EQ(v.kind, engine::Prefs::Kind::String);
    // The last value reported committed, or the one being written when the kill came.
    bool whole = v.text == ValueNumber(committed) || v.text == ValueNumber(committed + 1);
    EXPECT_TRUE(whole) << "value of " << v.text.size() << " bytes starting with '" << v.text.substr(0, 1)
                       << "', last committed " << committed;
  }
}

}  // namespace
