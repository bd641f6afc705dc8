// Replays every stored level solution through the game, the way the test
// suite does: the glassfall program autoplays each world's levels, two
// programs at a time (the two cores of a CI machine). Prints the wall time of
// the whole replay and fails when a level is lost or has no solution.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/session/Game_Info.h"
#include "support/Figures.h"

// The levels are cut into ranges, and Start launches one child process for each, with its own
// output file and data directory so that children running together do not mix results. The main
// loop fills free slots, then waits for a child to end before starting another. Wins and losses
// are counted from the output files only after that loop, so reading them adds nothing to the
// measured time.
extern char** environ;

namespace {

struct Run {
  std::string range;
  std::string out;
  pid_t pid = 0;
};

pid_t Start(Run& run, const std::string& dataDir) {
  std::vector<std::string> args{GLASSFALL_EXE, "--headless", "--autoplay", run.range, "--data-dir", dataDir};
  // These pointers refer into the strings of args, so args must not change or go away before the
  // spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Descriptor 1 is the child's standard output; its error stream is still inherited.
  posix_spawn_file_actions_addopen(&files, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, since with no slots nothing would
  // ever start.
  int parallel = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  char tmpl[] = "/tmp/glassfall-replay-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::vector<Run> runs;
  const auto& counts = Game_Info::DesignedLevels();
  for (size_t w = 0; w < counts.size(); ++w)
    for (int from = 1; from <= counts[w]; from += 20) {
      Run r;
      // A world of 45 levels gives 1-20, 21-40 and 41-45.
      r.range = std::to_string(w + 1) + ":" + std::to_string(from) + "-" + std::to_string(std::min(counts[w], from + 19));
      r.out = dir + "/replay-" + std::to_string(runs.size()) + ".txt";
      runs.push_back(r);
    }
  auto start = std::chrono::steady_clock::now();
  size_t next = 0, running = 0;
  int failed = 0;
  while (next < runs.size() || running > 0) {
    while (next < runs.size() && running < static_cast<size_t>(parallel)) {
      runs[next].pid = Start(runs[next], dir + "/data-" + std::to_string(next));
      if (runs[next].pid == 0) {
        std::fprintf(stderr, "bench_replay: cannot start %s\n", GLASSFALL_EXE);
        return 1;
      }
      ++next, ++running;
    }
    int status = 0;
    if (wait(&status) <= 0) break;
    --running;
    // A child ended by a signal counts as failed, just like a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int won = 0, lost = 0;
  for (const Run& r : runs) {
    std::ifstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.find(" won stars=") != std::string::npos) ++won;
      if (line.find(" lost ") != std::string::npos) {
        ++lost;
        std::printf("%s\n", line.c_str());
      }
    }
  }
  std::printf("%d levels won, %d lost, %d programs failed, %d at a time\n", won, lost, failed, parallel);
  bench::Report("replay_all_levels_s", seconds, "s");
  bench::PrintFigures();
  return failed == 0 && lost == 0 ? 0 : 1;
}
