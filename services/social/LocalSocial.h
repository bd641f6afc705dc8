// The local social SDK stand-in: initialisation completes a few frames after
// Init, nobody is logged in, and its screens cover the game only when
// ShowOverlay says so (tests, fault drills). The application id comes from
// content/config/social.json ({"app_id": "..."}).
#pragma once

#include <memory>

#include "services/social/SocialService.h"

namespace services {

struct LocalSocialSettings {
  std::string appId;
  int initFrames = 2;  // at least 1

  static constexpr const char* kResource = "config/social";
  // No file gives an empty app id; a malformed one throws engine::ContentError naming the file.
  static LocalSocialSettings Load();
  static LocalSocialSettings FromJson(const std::string& text, const std::string& file);
};

class LocalSocial : public SocialService {
 public:
  explicit LocalSocial(LocalSocialSettings settings = {});
  ~LocalSocial() override;

  // A second Init is ignored (with a warning): the SDK starts once.
  void Init(InitCompleteHandler onInitComplete, HideHandler onHideUnity) override;
  bool IsInitialized() const override { return _initialized; }
  bool IsLoggedIn() const override { return false; }
  const std::string& AppId() const override { return _settings.appId; }

  // The SDK's screen covers (shown false) or uncovers the game; the hide
  // handler hears of it on the next frame.
  void ShowOverlay(bool covering);
  int initCalls() const { return _initCalls; }

 private:
  LocalSocialSettings _settings;
  bool _initialized = false;
  int _initCalls = 0;
  HideHandler _onHide;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace services
