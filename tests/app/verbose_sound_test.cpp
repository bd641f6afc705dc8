// glassfall --verbose names the sounds a run plays on stderr; stdout keeps the session lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out, err;
};

// glassfall with args, its stdout and stderr apart.
RunResult Glassfall(const std::string& args, const testsupport::TempDir& dir) {
  std::string errFile = dir / "stderr.txt";
  std::string cmd = std::string(GLASSFALL_EXE) + " " + args + " 2>" + errFile;
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(errFile);
  std::ostringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

int CountLines(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST(VerboseSoundTest, SoundsGoToStderrOnlyWhenVerbose) {
  testsupport::TempDir dir;
  RunResult o = Glassfall("--headless --level 1:1 --frames 30 --verbose --data-dir " + (dir / "data"), dir);
  const std::string& err = o.err;
  ASSERT_EQ(o.status, 0) << err;
  // At least the music starts with the scene: one line per Play, with its frame and object.
  EXPECT_GE(CountLines(err, "sound "), 1) << err;
  EXPECT_NE(err.find(" frame=1 object="), std::string::npos) << err;
  EXPECT_EQ(CountLines(o.out, "sound "), 0) << o.out;
  EXPECT_EQ(CountLines(o.out, "level-loaded 1:1 "), 1) << o.out;

  testsupport::TempDir quiet;
  RunResult q = Glassfall("--headless --level 1:1 --frames 30 --data-dir " + (quiet / "data"), quiet);
  ASSERT_EQ(q.status, 0) << q.err;
  EXPECT_EQ(CountLines(q.err, "sound "), 0) << q.err;
}

}  // namespace
