/*
 * Sets up nine counters, three variants for each of three tag prefixes. Their constructors differ
 * only in the prefix, the ending and the one send flag they raise: send1 goes with an empty
 * ending, send2 with "_day" and send3 with "_in24hours". Each Instance() fetches its object from
 * the engine's runtime, so a counter object belongs to one engine. CData::GameEnd adds one to each
 * of the three "gd_game_end_" counters.
 */
#include "sdk/analytics/CashOutCheck.h"

#include "sdk/analytics/AnalyticsRuntime.h"

namespace Velmaro::Analytics::CashOutCheck {

GamePassEA::GamePassEA() {
  meTag = "gd_game_end_";
  meTagEnd = "";
  send1 = true;
  UseStandardThresholds();
}

// The true argument asks Single to call Init() after constructing the object, if the type has one,
// so the tags and flag set in the constructor are in place by then. Later calls return the stored
// object without initialising it again.
GamePassEA* GamePassEA::Instance() { return AnalyticsRuntime::Current().Single<GamePassEA>(true); }

GamePassDayEA::GamePassDayEA() {
  meTag = "gd_game_end_";
  meTagEnd = "_day";
  send2 = true;
  UseStandardThresholds();
}

GamePassDayEA* GamePassDayEA::Instance() { return AnalyticsRuntime::Current().Single<GamePassDayEA>(true); }

GamePassNewPlayEA::GamePassNewPlayEA() {
  meTag = "gd_game_end_";
  meTagEnd = "_in24hours";
  send3 = true;
  UseStandardThresholds();
}

GamePassNewPlayEA* GamePassNewPlayEA::Instance() { return AnalyticsRuntime::Current().Single<GamePassNewPlayEA>(true); }

InterstitialAdEA::InterstitialAdEA() {
  meTag = "gd_in_ad_show_";
  meTagEnd = "";
  send1 = true;
  UseStandardThresholds();
}

InterstitialAdEA* InterstitialAdEA::Instance() { return AnalyticsRuntime::Current().Single<InterstitialAdEA>(true); }

InterstitialAdDayEA::InterstitialAdDayEA() {
  meTag = "gd_in_ad_show_";
  meTagEnd = "_day";
  send2 = true;
  UseStandardThresholds();
}

InterstitialAdDayEA* InterstitialAdDayEA::Instance() { return AnalyticsRuntime::Current().Single<InterstitialAdDayEA>(true); }

InterstitialAd24EA::InterstitialAd24EA() {
  meTag = "gd_in_ad_show_";
  meTagEnd = "_in24hours";
  send3 = true;
  UseStandardThresholds();
}

InterstitialAd24EA* InterstitialAd24EA::Instance() { return AnalyticsRuntime::Current().Single<InterstitialAd24EA>(true); }

RewardAdEA::RewardAdEA() {
  meTag = "gd_re_ad_show_";
  meTagEnd = "";
  send1 = true;
  UseStandardThresholds();
}

RewardAdEA* RewardAdEA::Instance() { return AnalyticsRuntime::Current().Single<RewardAdEA>(true); }

RewardAdDayEA::RewardAdDayEA() {
  meTag = "gd_re_ad_show_";
  meTagEnd = "_day";
  send2 = true;
  UseStandardThresholds();
}

RewardAdDayEA* RewardAdDayEA::Instance() { return AnalyticsRuntime::Current().Single<RewardAdDayEA>(true); }

RewardAd24EA::RewardAd24EA() {
  meTag = "gd_re_ad_show_";
  meTagEnd = "_in24hours";
  send3 = true;
  UseStandardThresholds();
}

RewardAd24EA* RewardAd24EA::Instance() { return AnalyticsRuntime::Current().Single<RewardAd24EA>(true); }

}  // namespace Velmaro::Analytics::CashOutCheck
