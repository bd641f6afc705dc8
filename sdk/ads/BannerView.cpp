/*
 * Shows and hides the bottom banner as its component is enabled and disabled. Both paths test isOK
 * first, because CAd's ad pointer is null until Init has run.
 */
#include "sdk/ads/BannerView.h"

#include "engine/core/Fields.h"
#include "sdk/ads/CAd.h"
#include "sdk/analytics/CData.h"
#include "sdk/analytics/CDataEvenName.h"

namespace Velmaro::Ad {

void BannerView::OnEnable() {
  Analytics::CData::LogEvent(Analytics::CDataEvenName::C_Play);
  if (CAd::instance()->isOK) CAd::instance()->ad->ShowBannerAd("Game", "Bottom");
}

void BannerView::OnDisable() {
  if (CAd::instance()->isOK) CAd::instance()->ad->HideBannerAd("Game", "Bottom");
}

}  // namespace Velmaro::Ad

GLASSFALL_COMPONENT_NAMED(Velmaro::Ad::BannerView, "Velmaro.Ad.BannerView")
