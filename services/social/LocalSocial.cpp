/*
 * Imitates a social SDK by posting its callbacks to later frames instead of calling them at once.
 * Each posted callback holds a bare this, so it first checks a weak reference to the shared _alive
 * flag and does nothing once the object is gone.
 */
#include "services/social/LocalSocial.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/async/MainThread.h"
#include "services/config/ServiceConfig.h"

namespace services {

LocalSocialSettings LocalSocialSettings::Load() {
  std::string text, file;
  if (!LoadServiceConfigText(kResource, text, file)) return {};
  return FromJson(text, file);
}

LocalSocialSettings LocalSocialSettings::FromJson(const std::string& text, const std::string& file) {
  LocalSocialSettings s;
  s.appId = ConfigText(ParseServiceConfig(text, file), file, "app_id");
  return s;
}

LocalSocial::LocalSocial(LocalSocialSettings settings) : _settings(std::move(settings)) {}

LocalSocial::~LocalSocial() { *_alive = false; }

void LocalSocial::Init(InitCompleteHandler onInitComplete, HideHandler onHideUnity) {
  // Ignored calls are counted too, and the first call's handlers stay in place.
  if (++_initCalls > 1) {
    engine::Log::Warning("social: the SDK is already initialised; the second start is ignored");
    return;
  }
  _onHide = std::move(onHideUnity);
  std::weak_ptr<bool> alive = _alive;
  // At least one frame passes even if initFrames is 0 or less.
  PostAfterFrames(std::max(1, _settings.initFrames), [this, alive, done = std::move(onInitComplete)] {
    if (auto a = alive.lock(); !a || !*a) return;
    // Set before done runs, so the handler already sees IsInitialized() as true.
    _initialized = true;
    if (done) done();
  });
}

void LocalSocial::ShowOverlay(bool covering) {
  std::weak_ptr<bool> alive = _alive;
  PostAfterFrames(1, [this, alive, shown = !covering] {
    if (auto a = alive.lock(); !a || !*a) return;
    if (_onHide) _onHide(shown);
  });
}

}  // namespace services
