// The SDK bootstrap: the behaviour in the game scene that starts the
// monetisation and analytics services once per run and keeps them for the
// rest of it. It checks the analytics dependencies, starts the social SDK,
// creates the ad layer, and once the check succeeds turns analytics on,
// registers the remote configuration defaults, fetches the ad pacing values
// into the ad policy and listens to push messaging. On return from the
// background it asks the ad layer for an app-open ad.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineFlag.h"
#include "services/analytics/AnalyticsService.h"
#include "services/async/TaskResult.h"
#include "services/push/PushMessagingService.h"

namespace Velmaro {

class VelmaroSDK : public engine::Behaviour {
 public:
  struct IsVelmaroSDKTag {};
  // A bootstrap object has started in this run.
  static inline engine::EngineFlag<IsVelmaroSDKTag> IsVelmaroSDK;
  static inline const std::string TAG = "VelmaroSDK ";

  // Asks the server for the pacing values (cache expiration zero); FetchComplete follows.
  void FetchDataAsync();
  void FetchComplete(const services::TaskResult& fetchTask);
  // Copies the active pacing values into the ad policy.
  void DisplayData();
  // Traces how a finished task ended; true when it completed.
  bool LogTaskCompletion(const services::TaskResult& task, const std::string& operation);

  void OnTokenReceived(const services::PushMessagingService& sender, const std::string& token);
  void OnMessageReceived(const services::PushMessagingService& sender, const services::PushMessage& e);
  void OnInitComplete();
  void OnHideUnity(bool isGameShown);

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnDestroy() override;

 private:
  void OnDependencyStatus(services::DependencyStatus status);
  void InitializeServices();

  int _tokenSubscription = 0;
  int _messageSubscription = 0;
};

}  // namespace Velmaro
