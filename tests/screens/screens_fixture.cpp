/*
 * Drives the real game scene for the screens' tests. The constructor and destructor clear the pool
 * and view registries around each test, and StartGame loads the scene over whatever record and ad
 * network were set up before it. StoreRecord and StartAds therefore have to run first. After that,
 * tests act through Click and ClickAt and read the result back through the lookup helpers and the
 * analytics log.
 */
#include "tests/screens/screens_fixture.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/Template.h"
#include "framework/views/PoolMgr.h"
#include "game/session/SaveInfo.h"
#include "sdk/ads/AdRuntime.h"
#include "sdk/ads/CAd.h"
#include "sdk/analytics/CData.h"

namespace screens_test {

ScreensFixture::ScreensFixture() {
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
}

// The body runs before the members are destroyed, so the ad network and the analytics handles
// still exist while the scene is torn down.
ScreensFixture::~ScreensFixture() {
  engine.reset();  // the scene goes first: its pages unregister while the registries still exist
  KQ::PoolMgr::Reset();
  KQ::ViewMgr::Reset();
}

services::SimulatedAdSettings ScreensFixture::QuickAds() {
  services::SimulatedAdSettings s;
  s.initLatency = 0;
  for (auto& f : s.formats) f.latency = 0;
  s.interstitialWatch = 1;
  s.rewardedWatch = 2;
  return s;
}

void ScreensFixture::StartAds(services::SimulatedAdSettings settings) {
  analytics = Velmaro::Analytics::InstallLocalAnalytics("");
  Velmaro::Analytics::CData::isOK = true;  // ready from the first event on
  network = std::make_shared<services::SimulatedAdNetwork>(settings);
  Velmaro::Ad::UseMediationService(network);
}

// Gives an empty list when StartAds was not called. Both parameters are read as strings, and a
// value of another type would throw. An event with neither has no suffix; with only one, the other
// side of the slash stays empty.
std::vector<std::string> ScreensFixture::AdEvents() const {
  std::vector<std::string> out;
  if (!analytics.analytics) return out;
  for (const auto& e : analytics.analytics->Events()) {
    std::string scenes, position;
    for (const auto& p : e.params) {
      if (p.name == "ad_scenes") scenes = std::get<std::string>(p.value);
      if (p.name == "ad_position") position = std::get<std::string>(p.value);
    }
    out.push_back(e.name + (scenes.empty() && position.empty() ? "" : " " + scenes + "/" + position));
  }
  return out;
}

int ScreensFixture::CountEvents(const std::string& prefix) const {
  int n = 0;
  // rfind with position 0 can match only at the start, and the comparison adds 1 or 0. An empty
  // prefix counts every event.
  for (const auto& e : AdEvents()) n += e.rfind(prefix, 0) == 0;
  return n;
}

void ScreensFixture::StoreRecord(const std::string& json) { engine::Prefs::SetString(KeyInfo::SaveInfo_key, json); }

// Worlds are passed to fill from 0 and levels from 1, so fill(0, 1) gives the first entry of the
// first row. A null fill leaves every star at 0.
std::string ScreensFixture::RecordWithStars(int (*fill)(int, int), std::vector<int> levels) {
  static const int kCounts[] = {80, 30, 20, 20, 20};
  engine::Json stars = engine::Json::array();
  for (int w = 0; w < 5; ++w) {
    engine::Json row = engine::Json::array();
    for (int n = 1; n <= kCounts[w]; ++n) row.push_back(fill ? fill(w, n) : 0);
    stars.push_back(row);
  }
  engine::Json j;
  j["Coin"] = 0;
  j["Levels"] = levels;
  j["Stars"] = stars;
  return j.dump();
}

void ScreensFixture::StartGame() {
  // The scene's SDK bootstrap creates the ad layer. Without StartAds its
  // network fills nothing, so the pages' requests end at once, as with no ad.
  if (!Velmaro::Ad::AdRuntime::Current().mediation) {
    services::SimulatedAdSettings none;
    for (auto& f : none.formats) f.fill = 0;
    Velmaro::Ad::UseMediationService(std::make_shared<services::SimulatedAdNetwork>(none));
  }
  engine::SceneManager::LoadSceneNow("Game");
  RunFrames(1);  // the session starts: the record, the page registry, the home page
  canvas = engine::GameObject::Find("Canvas");
  // A failed ASSERT returns from this function only, so the calling test still goes on.
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(Game_Mgr::Instance()->Info, nullptr);
}

engine::GameObject* ScreensFixture::FindActive(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    // The walk has no early exit, so the check on found keeps the first match.
    if (!found && go->activeInHierarchy() && go->name == name) found = go;
  });
  return found;
}

// Depth first, parent before children, and root itself can match.
engine::GameObject* ScreensFixture::FindBelow(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (engine::Transform* child : root->transform()->children())
    if (engine::GameObject* hit = FindBelow(child->gameObject(), name)) return hit;
  return nullptr;
}

void ScreensFixture::ClickAt(engine::Vec2 screen) {
  Press(screen);
  Release();
}

void ScreensFixture::Click(const std::string& name) { RunScript("click " + name); }

// A missing object or Text gives a marker string, so a failed comparison says which one was
// absent.
std::string ScreensFixture::TextOf(engine::GameObject* root, const std::string& name) {
  engine::GameObject* go = FindBelow(root, name);
  if (!go) return "<no " + name + ">";
  auto* text = go->GetComponent<engine::Text>();
  return text ? text->text : "<" + name + " has no text>";
}

std::vector<std::string> ScreensFixture::Tips() {
  std::vector<std::string> out;
  engine::ForEachSceneObject([&](engine::GameObject* go) {
    if (go->name == "TipsUI" && go->activeInHierarchy())
      if (auto* t = go->GetComponentInChildren<engine::Text>()) out.push_back(t->text);
  });
  return out;
}

}  // namespace screens_test
