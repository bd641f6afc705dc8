/*
 * Puts the receiver of ad events into the scene and keeps it single. Waking claims the class's
 * flag through KeepFirstAcrossScenes, and init() tests that same flag before it builds the scene
 * object, so a second receiver ends in its own Awake. ForwardEvent has an empty body: no event
 * changes any state.
 */
#include "sdk/bootstrap/VelmaroNativeSdkCallbacks.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "framework/core/LogUtility.h"
#include "sdk/bootstrap/VelmaroToolUtil.h"

namespace Velmaro {

const std::array<const char*, 18> VelmaroNativeSdkCallbacks::kNativeEvents = {
    "InterstitialAdShowError", "RewardAdShowError",   "InterstitialAdLoadSuccess", "RewardAdLoadSuccess",
    "BannerAdLoadSuccess",     "InterstitialAdLoadError", "RewardAdLoadError",     "BannerAdLoadError",
    "InterstitialAdShowSuccess", "RewardAdShowSuccess", "BannerAdShowSuccess",     "InterstitialAdClick",
    "RewardAdClick",           "BannerAdClick",       "RewardAdRewarded",          "InterstitialAdClose",
    "RewardAdClose",           "BannerAdClose"};

void VelmaroNativeSdkCallbacks::Awake() {
  if (KeepFirstAcrossScenes(*this, IsNativeCallbacks)) LogUtility::instance()->Log(TAG + "Awake");
}

void VelmaroNativeSdkCallbacks::ForwardEvent(const std::string& /*eventPropsStr*/) {}

void VelmaroNativeSdk::init() {
  // The flag is set in Awake, so this check holds only once an earlier receiver has woken.
  if (VelmaroNativeSdkCallbacks::IsNativeCallbacks) return;
  engine::GameObject::Create("VelmaroNativeSdkCallbacks")->AddComponent<VelmaroNativeSdkCallbacks>();
}

}  // namespace Velmaro

GLASSFALL_COMPONENT_NAMED(Velmaro::VelmaroNativeSdkCallbacks, "Velmaro.VelmaroNativeSdkCallbacks")
