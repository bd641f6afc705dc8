// TY_SelectWorldPanel: the world selection page. Per world it shows the stars
// earned against those available and the levels cleared against the levels
// of the world; it locks a world until the world before it holds two stars
// per level on average, and shows how many stars that world still needs.
// Recomputed on first show and on every "SelectWorldPanelRefreshUI", so it
// stays up to date while hidden.
#pragma once

#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "framework/core/MessageCenter.h"
#include "framework/views/PoolBase.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class TY_SelectLevelPanel;

class TY_SelectWorldPanel : public KQ::ViewPage {
 public:
  static constexpr const char* kRefreshMessage = "SelectWorldPanelRefreshUI";

  engine::Handle<engine::Button> CloseBtn;
  // Indexed by world (0 = the first world).
  std::vector<engine::Handle<engine::Button>> LevelBtns;
  std::vector<engine::Handle<engine::Text>> StarTexts;
  std::vector<engine::Handle<engine::Text>> LevelTexts;
  std::vector<engine::Handle<engine::Text>> LockStarTexts;
  // Shown while world i is locked / open; entry 0 is never touched.
  std::vector<engine::Handle<engine::GameObject>> Lock;
  std::vector<engine::Handle<engine::GameObject>> unlock;
  engine::Handle<TY_SelectLevelPanel> _selectLevelPanel;

  // Recomputes every counter and lock; the entity is ignored.
  void RefreshUI(KQ::MessageEntity* entity);

  static void Reflect(engine::Fields<TY_SelectWorldPanel>& f);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool _wired = false;
  bool _registered = false;
};
