// ScreenAds: how the game's pages ask the ad policy for ads, with the labels
// (scenes, position) that reach the ad analytics. The policy decides whether
// an ad is shown; the pages never wait for it unless a callback says so.
// While no ad layer has been created (tools, tests of pages alone) a request
// ends at once the way one with no ad does: an interstitial request runs its
// close callback, a rewarded one its no-ad callback.
#pragma once

#include <functional>
#include <string>

namespace ScreenAds {

using Callback = std::function<void()>;

// The tips of a rewarded ad that paid nothing (keys of the text table).
inline constexpr const char* kSkippedTip = "Skip ads, lose rewards.";
inline constexpr const char* kNoAdTip = "Ad is not ready yet, please try again later.";
// A callback that shows the tip of key in the player's language.
Callback Tip(const char* key);

// A paced interstitial; close runs once when the request ends.
void ShowAdAnyway(const std::string& scenes, const std::string& position, Callback close = {});
// A rewarded ad: success when it paid out, fail when the player closed it
// early, noAd when none could be shown.
void ShowRewardAd(const std::string& scenes, const std::string& position, Callback success, Callback fail,
                  Callback noAd);
void ShowBannerAd(const std::string& scenes, const std::string& position);
void HideBannerAd(const std::string& scenes, const std::string& position);
// The policy's level period for the win page's next button (5 without an ad layer).
int LevelPassTag();

}  // namespace ScreenAds
