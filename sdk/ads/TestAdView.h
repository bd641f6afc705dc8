// A stand-in ad panel for trying the ad callbacks by hand without a network
// ("Prefabs/UI/TestAdView"): a background with two reward buttons (paid out,
// closed early) or one close button. Nothing in the game opens it.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "sdk/ads/CAdBase.h"

namespace engine {
class GameObject;
}

namespace Velmaro::Ad {

class TestAdView : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "Prefabs/UI/TestAdView";
  // The started panel (none before its Start, or after it is gone).
  inline static engine::Handle<TestAdView> Instance;

  engine::Handle<engine::GameObject> bg;
  engine::Handle<engine::GameObject> rewardSuccess;
  engine::Handle<engine::GameObject> rewardFail;
  engine::Handle<engine::GameObject> interClose;

  TestAdView() { _wantsFrameCalls = false; }

  // The background and both reward buttons; the no-ad callback is kept but
  // never run (the panel always has an ad).
  void ShowReward(CAdBase::Reward_Succe_Call SucceCall, CAdBase::Reward_Skip_Call SkipCall,
                  CAdBase::Reward_NoAd_Call NoAdCall);
  // The background and the close button.
  void ShowInter(CAdBase::In_Close_Call CloseCall);
  // The buttons' calls: each runs its callback, then End().
  void RewardAdSuccess();
  void RewardAdFail();
  void InterClose();
  // Hides the background.
  void End();

  static void Reflect(engine::Fields<TestAdView>& f);

 protected:
  void Start() override;

 private:
  std::function<void()> _succeCall, _skipCall, _noAdCall, _closeCall;
};

}  // namespace Velmaro::Ad
