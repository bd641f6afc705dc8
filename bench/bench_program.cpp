// The glassfall program as a player starts it. In a window (on the display
// there is, else on an Xvfb of its own; SDL's software renderer, sound to
// SDL's dummy driver):
//   window_first_frame_ratio  process start to the first frame shown, over the
//                             same for a bare SDL program that opens a window and
//                             renderer and presents one frame (medians of 5 runs
//                             each, taken in turns)
//   window_first_frame_ms     the game's own median (pictures rasterised by an
//                             earlier start are in the cache folder)
//   window_first_frame_uncached_ms  the very first start, with an empty cache folder
//   window_peak_rss_mb        peak resident memory of a windowed autoplay of 5:20
//   window_frame_p95_ms       95th percentile of that run's frames while its
//                             shots play (the game's --stats)
// The same run with SDL's OpenGL renderer (Mesa's software GL under Xvfb),
// skipped with a line saying so where SDL cannot make one:
//   window_gl_peak_rss_mb, window_gl_frame_p95_ms
//   window_gl_bare_rss_mb     the bare SDL program's peak with that renderer:
//                             what the GL stack itself takes
//   window_gl_bare_drawn_rss_mb  the same when its frame also draws a picture
//                             scaled and blended (Mesa's software GL compiles
//                             its drawing code with LLVM: most of the difference)
// The same run with the renderer the game chooses itself (no SDL_RENDER_DRIVER:
// what a player gets; without a GPU, SDL's software renderer):
//   window_default_peak_rss_mb, window_default_frame_p95_ms
// Headless:
//   layout_share              share of an autoplay of world 5's levels spent
//                             laying out canvases and looking up components
//                             (the game's own counters, --stats)
// Without a display and without Xvfb the window figures are skipped, with a line saying so.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Figures.h"
#include "support/Timing.h"

extern char** environ;

namespace {

struct ChildRun {
  bool started = false;
  int status = -1;
  double firstFrameMs = -1;  // when "stats first-frame" came, from the start
  long peakRssKb = 0;
  std::string out, err;

  // The value of a "stats NAME VALUE" line, or none.
  std::optional<double> Stat(const std::string& name) const {
    std::string text = StatText(name);
    if (text.empty()) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
  }
  // The rest of a "stats NAME ..." line; empty when there is none.
  std::string StatText(const std::string& name) const {
    std::string key = "stats " + name + " ";
    size_t at = err.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return err.substr(at, err.find('\n', at) - at);
  }
};

// Runs a program to its end, reading what it prints.
ChildRun Run(const std::vector<std::string>& args) {
  ChildRun run;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return run;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return run;
  }
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&files, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&files, outPipe[0]);
  posix_spawn_file_actions_addclose(&files, errPipe[0]);
  double start = bench::NowMs();
  pid_t pid = 0;
  run.started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  close(outPipe[1]);
  close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = run.started ? 2 : 0;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      sinks[i]->append(buf, static_cast<size_t>(n));
      if (i == 1 && run.firstFrameMs < 0 && run.err.find("stats first-frame\n") != std::string::npos)
        run.firstFrameMs = bench::NowMs() - start;
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (run.started) {
    rusage usage{};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.peakRssKb = usage.ru_maxrss;
    }
  }
  return run;
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= all.size()) {
    size_t to = all.find(':', from);
    std::string dir = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return file;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return "";
}

// A display for the window runs: the one there is, or an Xvfb of our own.
class Display {
 public:
  Display() {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      _ok = true;
      return;
    }
    std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
      _why = "no display and no Xvfb";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      _why = "no pipe for Xvfb";
      return;
    }
    std::vector<std::string> args{xvfb,        "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24",
                                  "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&_xvfb, argv[0], &files, nullptr, argv.data(), environ) != 0) _xvfb = 0;
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (_xvfb && poll(&p, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      _why = "Xvfb did not start";
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    _ok = true;
  }
  ~Display() {
    if (_xvfb > 0) {
      kill(_xvfb, SIGTERM);
      waitpid(_xvfb, nullptr, 0);
    }
  }
  bool ok() const { return _ok; }
  const std::string& why() const { return _why; }

 private:
  pid_t _xvfb = 0;
  bool _ok = false;
  std::string _why;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "glassfall-bench-program-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("bench_program: no temporary folder");
    std::exit(1);
  }
  return tmpl;
}

// A windowed autoplay of 5:20 with the renderer SDL_RENDER_DRIVER names (or
// the game's own choice), its peak memory and frame p95 reported as
// PREFIX_peak_rss_mb and PREFIX_frame_p95_ms. False when it did not win.
bool AutoplayFigures(const ChildRun& play, const std::string& prefix) {
  bool won = play.status == 0 && play.out.find("1 won, 0 lost") != std::string::npos;
  if (!won)
    std::fprintf(stderr, "bench_program: the %s autoplay of 5:20 did not win:\n%s", prefix.c_str(), play.err.c_str());
  bench::Report(prefix + "_peak_rss_mb", static_cast<double>(play.peakRssKb) / 1024, "MB");
  if (auto p95 = play.Stat("frame-p95-ms")) bench::Report(prefix + "_frame_p95_ms", *p95, "ms");
  return won;
}

ChildRun Autoplay(const std::string& dataDir) {
  return Run({GLASSFALL_EXE, "--autoplay", "5:20-20", "--stats", "--data-dir", dataDir});
}

bool WindowGlFigures(const std::string& dir) {
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  ChildRun bare = Run({BARE_WINDOW_EXE});
  ChildRun drawn = Run({BARE_WINDOW_EXE, "--draw"});
  ChildRun play = Autoplay(dir + "/autoplay-gl");
  setenv("SDL_RENDER_DRIVER", "software", 1);
  if (play.StatText("renderer") != "opengl") {
    std::printf("skipped the OpenGL figures: SDL drew the window with another renderer\n");
    return play.status == 0;
  }
  if (bare.firstFrameMs >= 0) bench::Report("window_gl_bare_rss_mb", static_cast<double>(bare.peakRssKb) / 1024, "MB");
  if (drawn.firstFrameMs >= 0)
    bench::Report("window_gl_bare_drawn_rss_mb", static_cast<double>(drawn.peakRssKb) / 1024, "MB");
  return AutoplayFigures(play, "window_gl");
}

bool DefaultRendererFigures(const std::string& dir) {
  unsetenv("SDL_RENDER_DRIVER");
  ChildRun play = Autoplay(dir + "/autoplay-default");
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::string renderer = play.StatText("renderer");
  std::printf("the renderer the game chose itself: %s\n", renderer.empty() ? "none" : renderer.c_str());
  return AutoplayFigures(play, "window_default");
}

bool WindowFigures(const std::string& dir) {
  // SDL's software renderer: what a machine without a GPU driver gets, and
  // the same on every machine the figures are compared on.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A cache folder of the benchmark's own: the first start is a new player's
  // (nothing rasterised yet), the others a returning player's.
  setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  ChildRun first = Run({GLASSFALL_EXE, "--frames", "1", "--stats", "--data-dir", dir + "/first"});
  if (first.firstFrameMs >= 0) bench::Report("window_first_frame_uncached_ms", first.firstFrameMs, "ms");
  std::vector<double> bare, game;
  for (int i = 0; i < 5; ++i) {
    ChildRun b = Run({BARE_WINDOW_EXE});
    ChildRun g = Run({GLASSFALL_EXE, "--frames", "1", "--stats", "--data-dir", dir + "/first-" + std::to_string(i)});
    if (b.firstFrameMs < 0 || g.firstFrameMs < 0) {
      std::fprintf(stderr, "bench_program: no first frame in a window:\n%s%s", b.err.c_str(), g.err.c_str());
      return false;
    }
    bare.push_back(b.firstFrameMs);
    game.push_back(g.firstFrameMs);
  }
  std::printf("first frame in a window: game %.0f ms, bare SDL program %.0f ms (medians)\n", Median(game),
              Median(bare));
  bench::Report("window_first_frame_ratio", Median(game) / Median(bare), "x");
  bench::Report("window_first_frame_ms", Median(game), "ms");

  ChildRun play = Autoplay(dir + "/autoplay");
  std::printf("windowed autoplay of 5:20: %s", play.out.c_str());
  bool won = AutoplayFigures(play, "window");
  bool gl = WindowGlFigures(dir);
  return DefaultRendererFigures(dir) && gl && won;
}

bool HeadlessFigures(const std::string& dir) {
  ChildRun play =
      Run({GLASSFALL_EXE, "--headless", "--autoplay", "5:1-20", "--stats", "--data-dir", dir + "/headless"});
  auto share = play.Stat("layout-share");
  if (play.status != 0 || !share) {
    std::fprintf(stderr, "bench_program: the headless autoplay failed:\n%s%s", play.out.c_str(), play.err.c_str());
    return false;
  }
  bench::Report("layout_share", *share, "fraction");
  return true;
}

}  // namespace

int main() {
  std::string dir = TempDir();
  bool ok = HeadlessFigures(dir);
  {
    Display display;
    if (display.ok()) {
      ok = WindowFigures(dir) && ok;
    } else {
      std::printf("skipped the window figures: %s\n", display.why().c_str());
    }
  }
  bench::PrintFigures();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return ok ? 0 : 1;
}
