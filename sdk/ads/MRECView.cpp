/*
 * Forwards enable and disable to the shared ad object, hiding one format before asking for the
 * other; an enable skipped because isOK was false is not retried later.
 */
#include "sdk/ads/MRECView.h"

#include "engine/core/Fields.h"
#include "sdk/ads/CAd.h"

namespace Velmaro::Ad {

void MRECView::OnEnable() {
  if (!CAd::instance()->isOK) return;
  CAd::instance()->ad->HideBannerAd("defult", "defult");
  CAd::instance()->ad->ShowMRecAds();
}

void MRECView::OnDisable() {
  if (!CAd::instance()->isOK) return;
  CAd::instance()->ad->HidMRecAds();
  CAd::instance()->ad->ShowBannerAd("defult", "defult");
}

}  // namespace Velmaro::Ad

GLASSFALL_COMPONENT_NAMED(Velmaro::Ad::MRECView, "Velmaro.Ad.MRECView")
