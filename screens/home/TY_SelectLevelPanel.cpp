/*
 * Builds the level buttons of one world and starts the level the player picks. Open stores the
 * world index and the callback, empties the grid, sets its reading direction, then makes one
 * button per entry in the world's star row. Pressing an open level's button goes to PickLevel,
 * which runs the stored callback, hides the grid and starts the game with the stored index. Since
 * nothing is kept between opens, progress made in a level shows the next time Open is called.
 */
#include "screens/home/TY_SelectLevelPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/session/Game_Mgr.h"
#include "localisation/LanguageManager.h"

namespace {

// The image whose sprite shows a button's face: the button's own, else its target graphic's.
engine::Image* FaceOf(engine::Button* button) {
  if (auto* img = button->GetComponent<engine::Image>()) return img;
  return dynamic_cast<engine::Image*>(button->graphic());
}

// Swaps left and right only; the upper or lower edge stays, so the rows still fill in the same
// vertical direction.
engine::GridLayoutGroup::Corner MirroredCorner(engine::GridLayoutGroup::Corner corner) {
  using Corner = engine::GridLayoutGroup::Corner;
  switch (corner) {
    case Corner::UpperLeft: return Corner::UpperRight;
    case Corner::UpperRight: return Corner::UpperLeft;
    case Corner::LowerLeft: return Corner::LowerRight;
    case Corner::LowerRight: return Corner::LowerLeft;
  }
  return corner;
}

}  // namespace

void TY_SelectLevelPanel::FaceReadingDirection() {
  auto* grid = Content ? Content->gameObject()->GetComponent<engine::GridLayoutGroup>() : nullptr;
  if (!grid) return;
  // The corner is saved once, before the first change. Mirroring the grid's current corner instead
  // would flip it back on every second open in a right-to-left language.
  if (!_templateCorner) _templateCorner = grid->startCorner;
  const bool rtl = language::IsRightToLeft(Velmaro::ToolUtil::LanguageManager::Instance()->LanguageType());
  grid->startCorner = rtl ? MirroredCorner(*_templateCorner) : *_templateCorner;
}

void TY_SelectLevelPanel::ClearContent() {
  engine::Transform* content = Content.Get();
  if (!content) return;
  // Destroyed at once, not at the end of the frame, so the grid is empty before it is filled.
  // The button template is kept should a layout have put it among the copies.
  const engine::GameObject* keep = LevelBtn ? LevelBtn->gameObject() : nullptr;
  // Counts down because each immediate destroy shortens the child list; going upwards would skip
  // the child that moves into the freed place.
  for (int i = content->childCount(); i-- > 0;) {
    engine::GameObject* child = content->GetChild(i)->gameObject();
    if (child != keep) engine::DestroyImmediate(child);
  }
}

void TY_SelectLevelPanel::Open(int index, std::function<void()> del) {
  _index = index;
  _del = std::move(del);
  ClearContent();
  FaceReadingDirection();

  Game_Mgr* mgr = Game_Mgr::Instance();
  const Game_Info& info = *mgr->Info;
  // An index outside the star table gives a count of zero, so the grid opens without buttons.
  const int count =
      index >= 0 && index < static_cast<int>(info.Stars.size()) ? static_cast<int>(info.Stars[static_cast<size_t>(index)].size()) : 0;
  const int frontier = info.GetLevels(index);
  // A face index past the end of StarSpr gives a null sprite instead of reading outside the list.
  auto face = [this](int i) {
    return i >= 0 && i < static_cast<int>(StarSpr.size()) ? StarSpr[static_cast<size_t>(i)] : nullptr;
  };

  if (LevelBtn && Content) {
    for (int n = 1; n <= count; ++n) {
      engine::Button* button = engine::Instantiate(LevelBtn.Get(), Content.Get());
      engine::GameObject* go = button->gameObject();
      go->name = ButtonName(n);
      // The copy is switched on explicitly, so the template itself may be kept inactive in the
      // scene.
      go->SetActive(true);
      engine::Image* image = FaceOf(button);
      // Level numbers start at 1 and the frontier itself is playable: with a frontier of 5, levels
      // 1 to 5 are open and 6 is locked. IsUnlock opens them all.
      if (frontier >= n || mgr->IsUnlock) {
        // A stored star count outside 0..3 shows the nearest face.
        int stars = std::clamp(info.GetStar(index, n), 0, 3);
        if (image) image->sprite = face(stars);
        if (auto* number = go->GetComponentInChildren<engine::Text>(true)) number->text = std::to_string(n);
        // The level number is captured by value, since the loop variable is gone by the time of
        // the press. Locked buttons get no listener and keep the template's text.
        button->onClick.AddListener([this, n] { PickLevel(n); });
      } else {
        if (image) image->sprite = face(kLockedFace);
      }
    }
  }

  if (engine::Text* title = WorldName.Get()) {
    // Name keys count from 1 while worlds count from 0, so index 0 reads "World1".
    std::string key = "World" + std::to_string(index + 1);
    title->gameObject()->name = "WorldName-" + key;
    title->text = Velmaro::ToolUtil::LanguageManager::Instance()->GetTextByKey(key, title);
  }
  gameObject()->SetActive(true);
  // Each open starts at the first levels, wherever the last visit left the list.
  if (engine::ScrollRect* scroll = Content ? Content->GetComponentInParent<engine::ScrollRect>() : nullptr) {
    // The layout must be brought up to date first, as the scroll position is relative to the
    // height of the content just created; 1 is the top.
    engine::Canvas::ForceUpdateCanvases();
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1);
  }
}

void TY_SelectLevelPanel::Close() { gameObject()->SetActive(false); }

void TY_SelectLevelPanel::PickLevel(int n) {
  // The callback runs before the level starts, so the page that opened the grid can hide itself
  // first. An empty callback is skipped.
  if (_del) _del();
  Close();
  Game_Mgr::Instance()->StartGame(_index, n);
}

void TY_SelectLevelPanel::Reflect(engine::Fields<TY_SelectLevelPanel>& f) {
  f("StarSpr", &TY_SelectLevelPanel::StarSpr)("LevelBtn", &TY_SelectLevelPanel::LevelBtn)(
      "Content", &TY_SelectLevelPanel::Content)("WorldName", &TY_SelectLevelPanel::WorldName);
}

GLASSFALL_COMPONENT(TY_SelectLevelPanel)
