// glassfall-solver: finds and stores a winning sequence of pulls for levels.
//   glassfall-solver [W | W:L ...] [--jobs N] [--no-robust] [--thorough] [--verbose]
//   glassfall-solver [W | W:L ...] --grid | --table | --explain
// Levels solve (or replay) independently, each in its own process (--jobs at
// a time); each prints its lines when done, and the run ends with a summary
// per world.
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <fstream>
#include <array>
#include <map>
#include <optional>

#include "engine/resources/Resources.h"
#include "game/session/Game_Info.h"
#include "tools/levelgen/LevelCheck.h"
#include "tools/solver/Search.h"
#include "game/slingshot/LevelSolution.h"
#include "tools/solver/GamePlayer.h"

namespace {

struct Pick {
  int world = 0, level = 0;
  std::string path;
  int par = 0;
};

bool ParsePicks(const std::vector<std::string>& args, std::vector<Pick>& out) {
  auto pars = Game_Info::DefaultTargetBottles();
  const auto& counts = Game_Info::DesignedLevels();
  auto add = [&](int w, int l) {
    out.push_back({w, l, "Prefabs/Level" + std::to_string(w) + "/level_" + std::to_string(l),
                   pars[static_cast<size_t>(w - 1)][static_cast<size_t>(l - 1)]});
  };
  if (args.empty()) {
    for (int w = 1; w <= static_cast<int>(counts.size()); ++w)
      for (int l = 1; l <= counts[static_cast<size_t>(w - 1)]; ++l) add(w, l);
    return true;
  }
  for (const std::string& a : args) {
    int w = 0, l = 0, l2 = 0;
    char c = 0, dash = 0;
    std::istringstream in(a);
    in >> w;
    if (w < 1 || w > static_cast<int>(counts.size())) return false;
    int n = counts[static_cast<size_t>(w - 1)];
    if (!(in >> c)) {
      for (int i = 1; i <= n; ++i) add(w, i);
      continue;
    }
    if (c != ':' || !(in >> l) || l < 1 || l > n) return false;
    if (in >> dash) {
      if (dash != '-' || !(in >> l2) || l2 < l || l2 > n) return false;
    } else {
      l2 = l;
    }
    for (int i = l; i <= l2; ++i) add(w, i);
  }
  return true;
}

struct Mode {
  bool modelOnly = false;  // search and prove with the model alone
  bool gameOnly = false;   // search with the game from the start
  bool verbose = false;
  bool thorough = false;  // search in the game too when the proven win is fragile or short of 3 stars
  bool fromStored = false;  // start from the stored pulls and search only when they no longer do
};

solver::Solution Search(solver::Player& player, const solver::SearchOptions& options, const Pick& pick, bool verbose,
                        const char* with) {
  auto progress = [&](const std::string& s) {
    if (verbose) std::fprintf(stderr, "%d:%d [%s] %s\n", pick.world, pick.level, with, s.c_str());
  };
  return solver::Solve(player, options, progress);
}

// The model's pulls played in the game, then (while they do not win every
// nudge) each pull moved by up to 0.15 units in 8 directions: the first
// sequence that wins under all nudges, else the one of the first eight wins
// that wins most of them, polished in the game.
solver::Solution NearModel(solver::Player& game, const std::vector<solver::Shot>& shots,
                           const solver::SearchOptions& options) {
  std::vector<std::vector<solver::Shot>> tries{shots};
  for (float r : {0.04f, 0.08f, 0.12f, 0.15f})
    for (size_t i = shots.size(); i-- > 0;)
      for (int k = 0; k < 8; ++k) tries.push_back(solver::Nudged(shots, i, k, r));
  solver::Solution best;
  int checked = 0;
  for (const auto& t : tries) {
    if (checked >= 8) break;  // a fragile win is kept rather than searched for long
    solver::PlayResult r = game.Play(t);
    if (!r.won) continue;
    ++checked;
    solver::Solution s;
    s.won = true;
    s.shots = t;
    s.result = r;
    if (!options.robust) {
      if (!best.won || s.result.stars > best.result.stars) best = s;
      if (best.result.stars == 3) break;
      continue;
    }
    solver::CheckRobust(game, t, options.nudge, s.nudgesTried, s.nudgesWon);
    s.robust = s.nudgesWon == s.nudgesTried;
    bool better = !best.won || s.result.stars > best.result.stars ||
                  (s.result.stars == best.result.stars && s.nudgesWon > best.nudgesWon);
    if (better) best = s;
    if (best.robust && best.result.stars == 3) break;
  }
  // A fragile win moved, in the game, toward pulls whose nudges win too.
  if (options.robust && best.won && !best.robust) solver::Polish(game, best, options.nudge);
  return best;
}

// How a level came out, as a child process's exit status: 0 is a robust
// three-star win; otherwise the bits say what it lacks.
enum Outcome : int { kGood = 0, kNotWon = 1, kShortOfStars = 2, kFragile = 4 };

// Solves one level and stores its solution; returns the line to print.
// The model finds pulls fast; the game proves them (and searches itself
// when the model's pulls do not win there).
std::string SolveOne(const Pick& pick, const solver::SearchOptions& options, const Mode& mode, int& outcome) {
  auto start = std::chrono::steady_clock::now();
  std::ostringstream line;
  line << pick.world << ":" << pick.level << " (par " << pick.par << ") ";
  outcome = kNotWon | kShortOfStars | kFragile;
  try {
    solver::LevelModel model(pick.path, pick.par);
    // A level must stand still until the first shot.
    solver::PlayResult idle = model.Play({}, {}, 180);
    float drift = 0;
    for (size_t i = 0; i < idle.positions.size(); ++i)
      drift = std::max(drift, engine::Vec2::Distance(idle.positions[i], idle.starts[i]));
    // (Targets on moving platforms ride along: there only falling counts.)
    if (idle.fallen > 0 || (drift > 0.1f && !model.timed()) || idle.lost) {
      char t[160];
      std::snprintf(t, sizeof t, "UNSTABLE: without a shot %d targets fall and one moves %.2f in 3 s%s", idle.fallen,
                    drift, idle.lost ? (", lost: " + idle.lossReason).c_str() : "");
      line << t;
      return line.str();
    }
    solver::ModelPlayer modelPlayer(model);
    solver::GamePlayer gamePlayer(pick.world, pick.level, pick.par, model.timed());
    solver::Player& prover = mode.modelOnly ? static_cast<solver::Player&>(modelPlayer) : gamePlayer;
    solver::Solution s;
    const char* by = "model";
    if (mode.fromStored && !mode.modelOnly) {
      // The stored pulls, or pulls near them, when they still win a robust
      // three-star game (a change to the game or the level may have moved them).
      if (std::optional<LevelSolution> stored = LevelSolution::Load(pick.world, pick.level)) {
        std::vector<solver::Shot> shots;
        for (engine::Vec2 p : stored->pulls) shots.push_back({p.x, p.y, 0});
        s = NearModel(gamePlayer, shots, options);
        if (s.won) by = "stored pulls, proven in the game";
        if (s.result.stars < 3 || (options.robust && !s.robust)) s = {};
      }
    }
    if (!mode.gameOnly && !s.won) {
      s = Search(modelPlayer, options, pick, mode.verbose, "model");
      if (s.won && !mode.modelOnly) {
        // Prove the model's pulls in the game, or pulls close to them: the
        // model is close to the game, not exact.
        s = NearModel(gamePlayer, s.shots, options);
        if (s.won) by = "model, proven in the game";
      }
    }
    // The search in the game is slow (a whole play per candidate): it runs when
    // the model's pulls cannot be proven there, or on request.
    if (!mode.modelOnly && (!s.won || (mode.thorough && (!s.robust || s.result.stars < 3)))) {
      solver::Solution g = Search(gamePlayer, options, pick, mode.verbose, "game");
      auto ratio = [](const solver::Solution& x) { return x.nudgesTried ? double(x.nudgesWon) / x.nudgesTried : 0.0; };
      if (g.won && (!s.won || g.result.stars > s.result.stars ||
                    (g.result.stars == s.result.stars && ratio(g) > ratio(s)))) {
        s = g;
        by = "game";
      }
    }
    (void)prover;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s.won) {
      line << "UNSOLVED after " << modelPlayer.plays << " model and " << gamePlayer.plays << " game plays";
    } else {
      LevelSolution st;
      st.world = pick.world;
      st.level = pick.level;
      for (const solver::Shot& shot : s.shots) st.pulls.push_back({shot.dx, shot.dy});
      st.stars = s.result.stars;
      st.robust = s.robust;
      // Written beside and renamed into place: the other levels' processes
      // read the content folder while this one writes.
      std::string file = engine::Resources::Root() + "/" + LevelSolution::PathOf(pick.world, pick.level) + ".json";
      {
        std::ofstream out(file + ".part", std::ios::binary);
        out << st.ToJson();
      }
      std::rename((file + ".part").c_str(), file.c_str());
      line << "won in " << s.shots.size() << " shots, " << st.stars << " stars, " << (s.robust ? "robust" : s.nudgesTried ? "FRAGILE" : "robustness not checked")
           << " (" << s.nudgesWon << "/" << s.nudgesTried << " nudges) by the " << by;
      outcome = (st.stars == 3 ? 0 : kShortOfStars) | (s.robust ? 0 : kFragile);
    }
    char t[96];
    std::snprintf(t, sizeof t, " [%d model, %d game plays, %.1f s]", modelPlayer.plays, gamePlayer.plays, secs);
    line << t;
  } catch (const std::exception& e) {
    line << "ERROR " << e.what();
  }
  return line.str();
}

// The player-facing difficulty check: whether one straight pull of the
// search's coarse grid (its first stage, no refinement) already wins the
// level in the model. It also counts the pulls after which a knocked target
// (moved more than half a unit) still stands at the end of the turn: it
// came to rest somewhere else, perhaps on debris where it never counts.
// Returns the line to print; won tells the answer.
std::string CoarseGrid(const Pick& pick, const solver::SearchOptions& options, bool& won) {
  std::ostringstream line;
  line << pick.world << ":" << pick.level << " (par " << pick.par << ") ";
  won = false;
  try {
    solver::LevelModel model(pick.path, pick.par);
    int wins = 0, tried = 0, displaced = 0;
    for (int i = 0; i < options.angles; ++i) {
      float a = options.minAngle + (options.maxAngle - options.minAngle) * static_cast<float>(i) /
                                       static_cast<float>(options.angles - 1);
      for (float p : options.pulls) {
        ++tried;
        solver::PlayResult r = model.Play({solver::PullFor(a, p)});
        if (r.won) ++wins;
        for (size_t t = 0; t < r.standing.size(); ++t)
          if (r.standing[t] && engine::Vec2::Distance(r.positions[t], r.starts[t]) > 0.5f) {
            ++displaced;
            break;
          }
      }
    }
    won = wins > 0;
    line << wins << " of " << tried << " single coarse pulls win; after " << displaced
         << " a knocked target still stands";
  } catch (const std::exception& e) {
    line << "ERROR " << e.what();
  }
  return line.str();
}

// The stored solutions of the picked levels, per world: levels with a
// solution, with three stars, and robust (as the solver proved them).
void StoredTable(const std::vector<Pick>& picks) {
  std::map<int, std::array<int, 4>> rows;  // levels, won, 3 stars, robust
  for (const Pick& p : picks) {
    auto& r = rows[p.world];
    ++r[0];
    std::optional<LevelSolution> st = LevelSolution::Load(p.world, p.level);
    if (!st) continue;
    ++r[1];
    r[2] += st->stars == 3;
    r[3] += st->robust;
  }
  std::printf("world  levels  won  3 stars  robust\n");
  std::array<int, 4> all{};
  for (const auto& [w, r] : rows) {
    std::printf("%5d  %6d  %3d  %7d  %6d\n", w, r[0], r[1], r[2], r[3]);
    for (size_t i = 0; i < 4; ++i) all[i] += r[i];
  }
  std::printf("  all  %6d  %3d  %7d  %6d  (%.1f %% 3 stars, %.1f %% robust)\n", all[0], all[1], all[2], all[3],
              100.0 * all[2] / std::max(1, all[0]), 100.0 * all[3] / std::max(1, all[0]));
}

// Plays a level's stored solution and every nudge of it, one line each; the
// outcome says, as a solve's does, whether the stored pulls win, with three
// stars, and under every nudge.
std::string Explain(const Pick& pick, bool model, int& outcome) {
  std::ostringstream out;
  outcome = kNotWon | kShortOfStars | kFragile;
  std::optional<LevelSolution> st = LevelSolution::Load(pick.world, pick.level);
  if (!st) {
    out << pick.world << ":" << pick.level << ": no stored solution\n";
    return out.str();
  }
  try {
    std::vector<solver::Shot> shots;
    for (auto p : st->pulls) shots.push_back({p.x, p.y, 0});
    solver::LevelModel levelModel(pick.path, pick.par);
    solver::ModelPlayer modelPlayer(levelModel);
    solver::GamePlayer gamePlayer(pick.world, pick.level, pick.par, levelModel.timed());
    solver::Player& player = model ? static_cast<solver::Player&>(modelPlayer) : gamePlayer;
    auto show = [&](const std::string& what, const std::vector<solver::Shot>& s) {
      solver::PlayResult r = player.Play(s);
      char t[160];
      std::snprintf(t, sizeof t, "%d:%d %-22s %s fired %d, fallen %d/%d, stars %d", pick.world, pick.level,
                    what.c_str(), r.won ? "WON " : r.lost ? ("LOST(" + r.lossReason + ")").c_str() : "open",
                    r.shotsFired, r.fallen, r.targets, r.stars);
      out << t;
      if (r.props > 0) out << ", props set off " << r.triggered << "/" << r.props;
      out << "  standing:";
      for (size_t i = 0; i < r.standing.size(); ++i)
        if (r.standing[i]) {
          std::snprintf(t, sizeof t, " (%.2f, %.2f)", r.positions[i].x, r.positions[i].y);
          out << t;
        }
      out << "\n";
      return r;
    };
    solver::PlayResult stored = show("as stored", shots);
    bool robust = true;
    for (size_t i = 0; i < shots.size(); ++i)
      for (int k = 0; k < 8; ++k)
        robust &= show("shot " + std::to_string(i + 1) + " nudged " + std::to_string(k * 45),
                       solver::Nudged(shots, i, k, 0.05f))
                      .won;
    if (stored.won) outcome = (stored.stars == 3 ? 0 : kShortOfStars) | (robust ? 0 : kFragile);
  } catch (const std::exception& e) {
    out << pick.world << ":" << pick.level << " ERROR " << e.what() << "\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Glassfall level solver: finds winning pulls for levels and stores them beside the levels"};
  std::vector<std::string> args;
  int jobs = 1;
  bool noRobust = false;
  Mode mode;
  std::string content = engine::Resources::Root();
  app.add_option("levels", args, "W (a world), W:L or W:L-M; every level by default");
  app.add_option("--jobs,-j", jobs, "Levels solved at a time, each in its own process");
  app.add_option("--content", content, "The content root");
  app.add_flag("--no-robust", noRobust, "Keep the first win without checking nudged pulls");
  app.add_flag("--verbose", mode.verbose, "Print the search's progress on stderr");
  app.add_flag("--model", mode.modelOnly, "Search and prove with the level model alone (no game)");
  app.add_flag("--game", mode.gameOnly, "Search with the game from the start");
  app.add_flag("--thorough", mode.thorough, "Search in the game as well when the proven win is fragile or short of 3 stars");
  app.add_flag("--from-stored", mode.fromStored,
               "Start from the stored pulls (and pulls near them) and search only when they no longer win robustly with 3 stars");
  bool explain = false;
  app.add_flag("--explain", explain, "Replay the stored solutions and their nudges instead of solving (in the game; with --model in the model)");
  bool grid = false;
  app.add_flag("--grid", grid, "Difficulty: per level, whether one pull of the coarse grid wins (in the model); per world, the share");
  bool table = false;
  app.add_flag("--table", table, "Print the stored solutions per world (levels, won, 3 stars, robust) instead of solving");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  engine::Resources::SetRoot(content);
  std::vector<Pick> picks;
  if (!ParsePicks(args, picks)) {
    std::cerr << "glassfall-solver: levels are W, W:L or W:L-M within the designed levels\n";
    return 2;
  }
  if (table) {
    StoredTable(picks);
    return 0;
  }
  solver::SearchOptions options;
  options.robust = !noRobust;

  std::map<pid_t, size_t> running;
  // Per world: levels done, and levels whose child reported each outcome bit clear.
  std::map<int, std::array<int, 4>> rows;  // done, won (or: one coarse pull wins), 3 stars, robust
  int good = 0, done = 0;
  size_t next = 0;
  std::fflush(stdout);
  while (next < picks.size() || !running.empty()) {
    while (next < picks.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
      pid_t pid = fork();
      if (pid == 0) {
        int outcome = kGood;
        std::string line;
        if (grid) {
          bool won = false;
          line = CoarseGrid(picks[next], options, won);
          outcome = won ? kGood : kNotWon;
        } else if (explain) {
          line = Explain(picks[next], mode.modelOnly, outcome);
          if (!line.empty()) line.pop_back();  // its last line's end
        } else {
          line = SolveOne(picks[next], options, mode, outcome);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        _exit(outcome);
      }
      if (pid < 0) {
        std::perror("fork");
        return 2;
      }
      running[pid] = next++;
    }
    int status = 0;
    pid_t pid = wait(&status);
    if (pid <= 0) break;
    int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : (kNotWon | kShortOfStars | kFragile);
    auto& row = rows[picks[running[pid]].world];
    running.erase(pid);
    ++done;
    ++row[0];
    row[1] += !(outcome & kNotWon);
    row[2] += !(outcome & (kNotWon | kShortOfStars));
    row[3] += !(outcome & (kNotWon | kFragile));
    if (outcome == kGood) ++good;
  }
  if (grid) {
    for (const auto& [w, r] : rows)
      std::printf("world %d: %d of %d levels (%.0f %%) won by one coarse pull\n", w, r[1], r[0], 100.0 * r[1] / r[0]);
    return 0;
  }
  std::printf("world  levels  won  3 stars  robust\n");
  for (const auto& [w, r] : rows) std::printf("%5d  %6d  %3d  %7d  %6d\n", w, r[0], r[1], r[2], r[3]);
  std::printf("%d levels, %d %s with 3 stars by robust pulls\n", done, good, explain ? "win as stored" : "won");
  return good == done ? 0 : 1;
}
