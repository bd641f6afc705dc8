// Many random requests against random network outcomes: no stored callback
// runs twice, every request that was not replaced by a later one of its kind
// gets its outcome, and once all have ended no request is in progress.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "tests/sdk/ads_test_support.h"

using services::AdFormat;

namespace ads_test {
namespace {

class AdsPropertyTest : public AdsTest {};

TEST_F(AdsPropertyTest, RandomRequestsAgainstRandomOutcomesEachEndOnce) {
  auto s = Quick();
  for (auto& f : s.formats) {
    f.fill = 0.5;
    f.displayError = 0.1;
    f.skip = 0.3;
    f.latency = 0.02;
  }
  s.interstitialWatch = 0.05;
  s.rewardedWatch = 0.1;
  s.seed = 2024;
  StartAds(s);
  ad->AD_Level = 2;
  ad->AD_Between = 1;
  ad->AD_Between_Rew = 1;

  constexpr int kRequests = 10000;
  std::map<int, int> outcomes;  // request -> callbacks of it that ran
  std::vector<int> runs;        // callback -> times it ran
  int pending[2] = {-1, -1};    // the request of each kind still waiting: rewarded, interstitial
  std::vector<int> replaced;
  engine::RandomStream draw(77);
  auto answer = [&](int id, int kind) {
    size_t callback = runs.size();
    runs.push_back(0);
    return [&outcomes, &pending, &runs, callback, id, kind] {
      ++runs[callback];
      ++outcomes[id];
      if (pending[kind] == id) pending[kind] = -1;
    };
  };
  for (int id = 0; id < kRequests; ++id) {
    int kind = draw.Range(0, 3);  // 0 rewarded, 1 paced interstitial, 2 interstitial
    int slot = kind == 0 ? 0 : 1;
    if (pending[slot] >= 0) replaced.push_back(pending[slot]);
    pending[slot] = id;
    outcomes[id] = 0;
    if (kind == 0)
      ad->ShowRewardAd("Game", "P", answer(id, 0), answer(id, 0), answer(id, 0));
    else if (kind == 1)
      ad->ShowAdAnyway("Game", draw.Range(0, 4) == 0 ? "TY_WinPanel" : "GoHome", answer(id, 1));
    else
      ad->ShowInterstitialAd("Game", "Bottom", answer(id, 1));
    RunFrames(draw.Range(0, 4));
    if (draw.Range(0, 10) == 0) AdvanceClock(std::chrono::seconds(1));
  }
  // Let every ad on screen close and every retry settle.
  for (int i = 0; i < 20 && (pending[0] >= 0 || pending[1] >= 0); ++i) RunSeconds(1);

  for (size_t c = 0; c < runs.size(); ++c) EXPECT_LE(runs[c], 1) << "callback " << c;
  // A request replaced before its outcome has its callbacks dropped, by design;
  // every other request was answered.
  for (int id : replaced) outcomes.erase(id);
  int answered = 0;
  for (const auto& [id, ran] : outcomes) {
    EXPECT_GE(ran, 1) << "request " << id;
    answered += ran >= 1;
  }
  EXPECT_EQ(pending[0], -1);
  EXPECT_EQ(pending[1], -1);
  EXPECT_FALSE(ad->isAdTime);
  EXPECT_FALSE(network->IsShowingFullscreenAd());
  EXPECT_GT(answered, kRequests / 4) << "most requests were answered, not replaced";
}

}  // namespace
}  // namespace ads_test
