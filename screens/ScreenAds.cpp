#include "screens/ScreenAds.h"

#include "widgets/TipsView.h"

namespace ScreenAds {

Callback Tip(const char* key) {
  return [key] { Velmaro::ToolUtil::TipsView::Instance()->OpenTipsView(key); };
}

void ShowAdAnyway(const std::string&, const std::string&, Callback close) {
  if (close) close();
}

void ShowRewardAd(const std::string&, const std::string&, Callback, Callback, Callback noAd) {
  if (noAd) noAd();
}

void ShowBannerAd(const std::string&, const std::string&) {}
void HideBannerAd(const std::string&, const std::string&) {}

int LevelPassTag() { return 5; }

}  // namespace ScreenAds
