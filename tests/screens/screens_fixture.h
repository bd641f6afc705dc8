// The screens' tests run the game scene itself ("Scenes/Game": the UI canvas
// with the view manager and its layout containers, the session manager) on a
// fresh progress record, or on one a test stores first, so pages are made
// from their real templates under content/Prefabs. Presses go through the
// scripted pointer input and the script's click command, like a player's.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "sdk/analytics/LocalAnalyticsServices.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "tests/support/EngineFixture.h"

namespace screens_test {

class ScreensFixture : public testsupport::EngineFixture {
 protected:
  ScreensFixture();
  ~ScreensFixture() override;

  // Loads the game scene and runs its first frame (the session starts on the
  // home page). A test that wants a stored record calls StoreRecord before this.
  // Without StartAds first, the ad network fills nothing: every ad request
  // ends at once as one with no ad.
  void StartGame();
  // The analytics ready in memory and a simulated network, before StartGame:
  // the scene's SDK bootstrap then creates the ad layer over them, as the game
  // starts it. The default settings fill every load in a frame and close an
  // interstitial after 1 s, a rewarded ad (paid) after 2 s.
  static services::SimulatedAdSettings QuickAds();
  void StartAds(services::SimulatedAdSettings settings = QuickAds());
  // The analytics events logged so far (name, then ad_scenes and ad_position
  // when it has them: "C_Ad_showAdAnyway GoHome/GoHome").
  std::vector<std::string> AdEvents() const;
  // How many of them start with prefix.
  int CountEvents(const std::string& prefix) const;

  // Stores a progress record (the JSON of Game_Info) as the saved one.
  void StoreRecord(const std::string& json);
  // A record of the first start with the star rows filled in by fill(world, level) (levels from 1).
  static std::string RecordWithStars(int (*fill)(int world, int level), std::vector<int> levels = {1, 1, 1, 1, 1});

  Game_Mgr* mgr() const { return Game_Mgr::Instance(); }
  Game_Info& info() const { return *Game_Mgr::Instance()->Info; }

  // The first active object of this name in the loaded scenes, in tree order (null: none).
  static engine::GameObject* FindActive(const std::string& name);
  // Any object of this name below root, active or not.
  static engine::GameObject* FindBelow(engine::GameObject* root, const std::string& name);
  // The script command "click NAME": press and release on the centre of the
  // first active UI element of that name (or at that path); fails the test when there is none.
  void Click(const std::string& name);
  // Press and release on a screen point (reference pixels, y down).
  void ClickAt(engine::Vec2 screen);
  // The text of the Text on the object named name below root.
  static std::string TextOf(engine::GameObject* root, const std::string& name);
  // The texts of the tips on screen (each tip is an active copy of the template "TipsUI").
  static std::vector<std::string> Tips();

  engine::GameObject* canvas = nullptr;
  Velmaro::Analytics::LocalAnalyticsHandles analytics;
  std::shared_ptr<services::SimulatedAdNetwork> network;
};

}  // namespace screens_test
