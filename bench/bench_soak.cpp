// The soak: one glassfall process autoplays 1,000 levels of world 1 (its 80
// designed levels, then drawn ones) while its resident memory is read every
// 50 levels. After the warm-up (the first 200 levels: the 80 designed ones,
// then drawn ones until every layout has been drawn and its pictures decoded)
// memory must not grow: the figure is the largest sample past the warm-up
// over the sample at its end. Prints the curve, one line a sample.
//   bench_soak [LEVELS]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/Figures.h"

extern char** environ;

namespace {

constexpr int kSampleEvery = 50;
constexpr int kWarmUpLevels = 200;

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int levels = argc > 1 ? std::max(kWarmUpLevels + kSampleEvery, std::atoi(argv[1])) : 1000;
  char tmpl[] = "/tmp/glassfall-soak-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  std::vector<std::string> args{GLASSFALL_EXE, "--headless", "--autoplay", "1:1-" + std::to_string(levels),
                                "--data-dir", dir};
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&files, pipeFds[0]);
  pid_t pid = 0;
  if (posix_spawn(&pid, cargs[0], &files, nullptr, cargs.data(), environ) != 0) return 1;
  posix_spawn_file_actions_destroy(&files);
  close(pipeFds[1]);

  FILE* out = fdopen(pipeFds[0], "r");
  char buf[512];
  int played = 0, lost = 0;
  long warm = 0, peakAfterWarm = 0;
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    if (line.find(" won ") == std::string::npos && line.find(" lost ") == std::string::npos) continue;
    ++played;
    if (line.find(" lost ") != std::string::npos) ++lost;
    if (played % kSampleEvery != 0) continue;
    long kb = ResidentKb(pid);
    std::printf("soak level %d rss_kb %ld\n", played, kb);
    std::fflush(stdout);
    if (played == kWarmUpLevels) warm = kb;
    if (played > kWarmUpLevels) peakAfterWarm = std::max(peakAfterWarm, kb);
  }
  std::fclose(out);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string rm = "rm -rf '" + dir + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "bench_soak: could not remove %s\n", dir.c_str());
  bench::Report("soak_levels_played", played, "levels");
  bench::Report("soak_levels_lost", lost, "levels");
  bench::Report("soak_rss_growth_ratio", warm > 0 ? static_cast<double>(peakAfterWarm) / static_cast<double>(warm) : 0, "x");
  bench::PrintFigures();
  return played == levels && WIFEXITED(status) ? 0 : 1;
}
