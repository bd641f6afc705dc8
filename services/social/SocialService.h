// The social SDK: initialised once at start with two handlers, one for the
// end of its initialisation and one for its own screens covering or uncovering
// the game. Both handlers run on the main thread.
#pragma once

#include <functional>
#include <string>

namespace services {

class SocialService {
 public:
  using InitCompleteHandler = std::function<void()>;
  // Argument: the game is shown (false while the SDK's own screen covers it).
  using HideHandler = std::function<void(bool isGameShown)>;

  virtual ~SocialService() = default;
  virtual void Init(InitCompleteHandler onInitComplete, HideHandler onHideUnity) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsLoggedIn() const = 0;
  // The application id the SDK was configured with.
  virtual const std::string& AppId() const = 0;
};

}  // namespace services
