#include "tools/solver/Search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace solver {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Candidate {
  std::vector<Shot> shots;
  PlayResult result;
  double score = 0;
  float angle = 0, pull = 0;
  int wait = 0;
};

// Targets fallen first, then props set off (a key hit opens a cage for the
// next shot, a thrown switch starts a machine), then how far the rest moved;
// a win beats everything, fewer shots first. A loss (a protected bottle, the
// timer, no balls) is out.
double Score(const PlayResult& r) {
  if (r.lost) return -1e12;
  double s = r.fallen * 1000.0 + r.triggered * 400.0 + std::min(r.movement, 30.0f) * 10.0;
  if (r.won) s += 1e8 - r.shotsFired * 1e6;
  return s;
}

std::string Describe(const Shot& s) {
  std::ostringstream o;
  o.precision(3);
  o << "(" << s.dx << ", " << s.dy << (s.wait ? ", wait " + std::to_string(s.wait) : std::string()) << ")";
  return o.str();
}

class Searcher {
 public:
  Searcher(Player& player, const SearchOptions& o, const std::function<void(const std::string&)>& progress)
      : _p(player), _o(o), _progress(progress) {}

  Solution Run() {
    std::vector<std::vector<Shot>> beam{{}};
    int maxDepth = _p.par() + _o.extraShots;
    Solution best;
    for (int depth = 1; depth <= maxDepth; ++depth) {
      std::vector<Candidate> all;
      for (const auto& prefix : beam) Expand(prefix, all);
      std::vector<Candidate> winners;
      for (const Candidate& c : all)
        if (c.result.won) winners.push_back(c);
      Say("shot " + std::to_string(depth) + ": " + std::to_string(all.size()) + " candidates, " +
          std::to_string(winners.size()) + " win");
      if (!winners.empty()) {
        Solution s = PickWinner(winners);
        auto ratio = [](const Solution& x) {
          return x.nudgesTried ? static_cast<double>(x.nudgesWon) / x.nudgesTried : 0.0;
        };
        if (!best.won || (s.robust && !best.robust) || (!best.robust && ratio(s) > ratio(best))) best = s;
        // A robust win at this depth (or any win, when robustness is not asked
        // for) is the answer; otherwise a deeper, robust one may still exist,
        // but never at the price of the three stars.
        if (s.robust || !_o.robust || depth >= _p.par()) return best;
      }
      std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
      // The beam: the best distinct candidates, those whose outcome survives
      // nudged pulls first (a later shot aimed at what a fragile shot left
      // would miss once that shot is nudged).
      std::vector<std::pair<Candidate, int>> picks;
      for (const Candidate& c : all) {
        if (c.score < -1e11 || c.result.won) continue;
        bool same = false;
        for (const auto& [b, st] : picks)
          if (std::fabs(b.angle - c.angle) < 1.6f && std::fabs(b.pull - c.pull) < 0.15f && b.wait == c.wait) same = true;
        if (same) continue;
        picks.push_back({c, _o.robust ? Stability(c) : 0});
        if (static_cast<int>(picks.size()) >= _o.beam * 8) break;
        // A clean shot that fells one target outranks a wild one that fells
        // one and shakes the rest: look far enough down the list to meet it.
        if (picks.size() >= static_cast<size_t>(_o.beam) && picks.back().second == 8) break;
      }
      std::stable_sort(picks.begin(), picks.end(), [](const auto& a, const auto& b) {
        if (a.first.result.fallen != b.first.result.fallen) return a.first.result.fallen > b.first.result.fallen;
        if (a.second != b.second) return a.second > b.second;
        return a.first.score > b.first.score;
      });
      // The beam's last place goes to the best shot that survives every
      // nudge when none above it does: a sure shot that fells fewer targets
      // may still leave a win within par, and one a player can repeat.
      auto sure = std::find_if(picks.begin(), picks.end(), [](const auto& p) { return p.second == 8; });
      size_t keep = static_cast<size_t>(std::max(1, _o.beam));
      if (sure != picks.end() && static_cast<size_t>(sure - picks.begin()) >= keep) {
        std::rotate(picks.begin() + static_cast<std::ptrdiff_t>(keep - 1), sure, sure + 1);
      }
      beam.clear();
      for (const auto& [c, st] : picks) {
        beam.push_back(c.shots);
        _prefixStability[Key(c.shots)] = st;
        if (beam.size() >= keep) break;
      }
      if (beam.empty()) break;
      if (!all.empty())
        Say("  best so far: " + std::to_string(all.front().result.fallen) + "/" +
            std::to_string(all.front().result.targets) + " fallen");
    }
    return best;
  }

 private:
  void Say(const std::string& s) {
    if (_progress) _progress(s);
  }

  // How many of the 8 nudges of a candidate's last pull leave the level as
  // the pull itself does: no fewer targets fallen, and those still standing
  // where the next shot will look for them.
  int Stability(const Candidate& c) {
    int stable = 0;
    for (int k = 0; k < 8; ++k) {
      PlayResult r = _p.Play(Nudged(c.shots, c.shots.size() - 1, k, _o.nudge));
      if (r.lost || r.fallen < c.result.fallen || r.standing.size() != c.result.standing.size()) continue;
      bool same = true;
      for (size_t i = 0; i < r.standing.size(); ++i) {
        if (!c.result.standing[i] && r.standing[i]) same = false;  // another target fell instead
        if (c.result.standing[i] && r.standing[i] &&
            engine::Vec2::Distance(c.result.positions[i], r.positions[i]) > 0.1f)
          same = false;
      }
      if (same) ++stable;
    }
    return stable;
  }

  Candidate Try(const std::vector<Shot>& prefix, float angle, float pull, int wait) {
    Candidate c;
    c.shots = prefix;
    c.shots.push_back(PullFor(angle, pull, wait));
    c.angle = angle, c.pull = pull, c.wait = wait;
    c.result = _p.Play(c.shots);
    c.score = Score(c.result);
    // A pull that fired nothing costs no shot but gets nowhere.
    if (c.result.shotsFired < static_cast<int>(c.shots.size()) && !c.result.won) c.score = -1e12;
    return c;
  }

  void Expand(const std::vector<Shot>& prefix, std::vector<Candidate>& out) {
    std::vector<int> waits = _p.timed() ? _o.waits : std::vector<int>{0};
    std::vector<Candidate> level;
    for (int w : waits)
      for (int i = 0; i < _o.angles; ++i) {
        float a = _o.minAngle + (_o.maxAngle - _o.minAngle) * static_cast<float>(i) / static_cast<float>(_o.angles - 1);
        for (float p : _o.pulls) level.push_back(Try(prefix, a, p, w));
      }
    std::vector<Candidate> sorted = level;
    std::sort(sorted.begin(), sorted.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    float step = (_o.maxAngle - _o.minAngle) / static_cast<float>(_o.angles - 1);
    int refined = 0;
    for (const Candidate& c : sorted) {
      if (refined >= _o.refineTop || c.score < -1e11) break;
      ++refined;
      for (float da : {-0.75f, -0.5f, -0.25f, 0.25f, 0.5f, 0.75f, 0.0f})
        for (float dp : {-0.1f, -0.05f, 0.0f, 0.05f, 0.1f}) {
          if (da == 0 && dp == 0) continue;
          float p = c.pull + dp;
          if (c.pull > 2.5f && dp != 0) continue;  // a full pull stays full
          if (p < 1.2f) continue;
          std::vector<int> ws{c.wait};
          // Waits only where the grid tries them: a stored solution holds pulls alone.
          if (_p.timed() && _o.waits.size() > 1 && da == 0) ws = {c.wait - 10, c.wait + 10};
          for (int w : ws)
            if (w >= 0) level.push_back(Try(prefix, c.angle + da * step, p, w));
        }
    }
    for (auto& c : level) out.push_back(std::move(c));
  }

  // Among the winners, those deep inside a winning region first; the first
  // that survives every nudge is the answer.
  Solution PickWinner(std::vector<Candidate>& winners) {
    float step = (_o.maxAngle - _o.minAngle) / static_cast<float>(_o.angles - 1);
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < winners.size(); ++i) {
      int support = 0;
      for (size_t j = 0; j < winners.size(); ++j) {
        if (i == j || winners[j].shots.size() != winners[i].shots.size()) continue;
        if (std::fabs(winners[j].angle - winners[i].angle) <= step * 0.8f &&
            std::fabs(winners[j].pull - winners[i].pull) <= 0.12f && winners[j].wait == winners[i].wait)
          ++support;
      }
      // Sequences whose earlier shots survive nudges first; then the winners
      // with most winning neighbours; full pulls (they tolerate a nudge
      // along the pull) on a tie.
      std::vector<Shot> prefix(winners[i].shots.begin(), winners[i].shots.end() - 1);
      int stable = prefix.empty() ? 8 : _prefixStability[Key(prefix)];
      order.push_back({stable * 1000 + support * 2 + (winners[i].pull > 2.5f ? 1 : 0), i});
    }
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    Solution first;
    int checks = 0;
    for (auto& [support, i] : order) {
      Candidate& c = winners[i];
      Solution s;
      s.won = true;
      s.shots = c.shots;
      s.result = c.result;
      if (!_o.robust) return s;
      CheckRobust(_p, s.shots, _o.nudge, s.nudgesTried, s.nudgesWon);
      s.robust = s.nudgesWon == s.nudgesTried;
      if (s.robust) {
        Say("  robust win: " + Line(s));
        return s;
      }
      if (!first.won || s.nudgesWon > first.nudgesWon) first = s;
      if (++checks >= 12) break;
    }
    Polish(_p, first, _o.nudge);
    if (first.robust) {
      Say("  robust win after polishing: " + Line(first));
      return first;
    }
    Say("  fragile win (" + std::to_string(first.nudgesWon) + "/" + std::to_string(first.nudgesTried) +
        " nudges win): " + Line(first));
    return first;
  }

  static std::string Line(const Solution& s) {
    std::string out;
    for (const Shot& sh : s.shots) out += Describe(sh) + " ";
    return out;
  }

  static std::string Key(const std::vector<Shot>& shots) {
    std::string k;
    for (const Shot& s : shots) k += Describe(s) + ";";
    return k;
  }

  Player& _p;
  const SearchOptions& _o;
  std::map<std::string, int> _prefixStability;
  const std::function<void(const std::string&)>& _progress;
};

}  // namespace

// Pulls are stored with four decimals: the search plays exactly what will be stored.
float Round4(float v) { return std::round(v * 10000.0f) / 10000.0f; }

std::vector<Shot> Nudged(const std::vector<Shot>& shots, size_t index, int k, float distance) {
  std::vector<Shot> n = shots;
  float a = static_cast<float>(k) * kPi / 4;
  n[index].dx = Round4(n[index].dx + std::cos(a) * distance);
  n[index].dy = Round4(n[index].dy + std::sin(a) * distance);
  return n;
}

Shot PullFor(float angleDegrees, float pull, int wait) {
  float r = angleDegrees * kPi / 180.0f;
  Shot s;
  s.dx = Round4(-std::cos(r) * pull);
  s.dy = Round4(-std::sin(r) * pull);
  s.wait = wait;
  return s;
}

void CheckRobust(Player& player, const std::vector<Shot>& shots, float nudge, int& tried, int& won) {
  tried = won = 0;
  for (size_t i = 0; i < shots.size(); ++i)
    for (int k = 0; k < 8; ++k) {
      ++tried;
      if (player.Play(Nudged(shots, i, k, nudge)).won) ++won;
    }
}

void Polish(Player& player, Solution& s, float nudge) {
  for (int round = 0; round < 6 && !s.robust; ++round) {
    bool improved = false;
    for (size_t i = 0; i < s.shots.size() && !s.robust; ++i) {
      Solution bestMove = s;
      for (float step : {0.03f, 0.06f})
        for (int k = 0; k < 8; ++k) {
          std::vector<Shot> moved = Nudged(s.shots, i, k, step);
          PlayResult r = player.Play(moved);
          if (!r.won || r.shotsFired > s.result.shotsFired) continue;
          Solution t;
          t.won = true;
          t.shots = moved;
          t.result = r;
          CheckRobust(player, moved, nudge, t.nudgesTried, t.nudgesWon);
          t.robust = t.nudgesWon == t.nudgesTried;
          if (t.nudgesWon > bestMove.nudgesWon) bestMove = t;
        }
      if (bestMove.nudgesWon > s.nudgesWon) {
        s = bestMove;
        improved = true;
      }
    }
    if (!improved) break;
  }
}

Solution Solve(Player& player, const SearchOptions& options, const std::function<void(const std::string&)>& progress) {
  return Searcher(player, options, progress).Run();
}

}  // namespace solver
