// The nine count milestone counters: level ends, shown interstitials and
// paid rewarded ads, each with a lifetime, a daily and a first-day counter.
// They differ only in the values their constructors set, so they share one
// header. Each is a single instance per run: Instance() creates it on first
// use and runs Init(). Callers advance them with addTime(1).
#pragma once

#include "sdk/analytics/EvenAnalyticBase.h"

namespace Velmaro::Analytics::CashOutCheck {

// Lifetime milestones of level ends (gd_game_end_NNNN).
class GamePassEA : public EvenAnalyticBase {
 public:
  GamePassEA();
  static GamePassEA* Instance();
};

// Daily milestones of level ends (gd_game_end_NNNN_day).
class GamePassDayEA : public EvenAnalyticBase {
 public:
  GamePassDayEA();
  static GamePassDayEA* Instance();
};

// First-day milestones of level ends (gd_game_end_NNNN_in24hours).
class GamePassNewPlayEA : public EvenAnalyticBase {
 public:
  GamePassNewPlayEA();
  static GamePassNewPlayEA* Instance();
};

// Lifetime milestones of interstitials shown (gd_in_ad_show_NNNN).
class InterstitialAdEA : public EvenAnalyticBase {
 public:
  InterstitialAdEA();
  static InterstitialAdEA* Instance();
};

// Daily milestones of interstitials shown (gd_in_ad_show_NNNN_day).
class InterstitialAdDayEA : public EvenAnalyticBase {
 public:
  InterstitialAdDayEA();
  static InterstitialAdDayEA* Instance();
};

// First-day milestones of interstitials shown (gd_in_ad_show_NNNN_in24hours).
class InterstitialAd24EA : public EvenAnalyticBase {
 public:
  InterstitialAd24EA();
  static InterstitialAd24EA* Instance();
};

// Lifetime milestones of rewarded ads paid out (gd_re_ad_show_NNNN).
class RewardAdEA : public EvenAnalyticBase {
 public:
  RewardAdEA();
  static RewardAdEA* Instance();
};

// Daily milestones of rewarded ads paid out (gd_re_ad_show_NNNN_day).
class RewardAdDayEA : public EvenAnalyticBase {
 public:
  RewardAdDayEA();
  static RewardAdDayEA* Instance();
};

// First-day milestones of rewarded ads paid out (gd_re_ad_show_NNNN_in24hours).
class RewardAd24EA : public EvenAnalyticBase {
 public:
  RewardAd24EA();
  static RewardAd24EA* Instance();
};

}  // namespace Velmaro::Analytics::CashOutCheck
