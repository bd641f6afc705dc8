/*
 * Fills the world cards from the star table of the progress record and opens the level grid of the
 * world pressed. The first OnEnable attaches the button handlers, refreshes the page and
 * subscribes to the refresh message; later ones do nothing, because the subscription lasts until
 * OnDestroy. RefreshUI walks the worlds in order, since each one's stars decide the lock of the
 * next, and ends by handing the star total to the game manager.
 */
#include "screens/home/TY_SelectWorldPanel.h"

#include <numeric>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/views/ViewMgr.h"
#include "game/session/Game_Mgr.h"
#include "screens/home/TY_SelectLevelPanel.h"
#include "screens/home/TY_StartPanel.h"

namespace {

KQ::MessageCenter::DelMessageDelivery Handler(TY_SelectWorldPanel* page) {
  return KQ::MessageCenter::DelMessageDelivery(page, &TY_SelectWorldPanel::RefreshUI);
}

template <class T>
T* At(const std::vector<engine::Handle<T>>& list, size_t i) {
  // Lists shorter than the number of worlds are allowed: a missing entry comes back as null and
  // the helpers below skip it.
  return i < list.size() ? list[i].Get() : nullptr;
}

void SetText(const std::vector<engine::Handle<engine::Text>>& list, size_t i, const std::string& value) {
  if (engine::Text* t = At(list, i)) t->text = value;
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

std::string Fraction(long long have, long long of) { return std::to_string(have) + "/" + std::to_string(of); }

}  // namespace

void TY_SelectWorldPanel::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (CloseBtn)
    CloseBtn->onClick.AddListener([this] {
      KQ::ViewMgr::ShowViewPage<TY_StartPanel>();
      Hide();
    });
  for (size_t i = 0; i < LevelBtns.size(); ++i) {
    if (!LevelBtns[i]) continue;
    // The handler does not look at the world's lock: a locked world's Lock overlay takes the press.
    LevelBtns[i]->onClick.AddListener([this, i] {
      // The grid gets a callback that hides this page, so the page stays up behind the grid until
      // a level is picked.
      if (TY_SelectLevelPanel* grid = _selectLevelPanel.Get()) grid->Open(static_cast<int>(i), [this] { Hide(); });
    });
  }
  RefreshUI(nullptr);
  KQ::MessageCenter::AddMsgListener(kRefreshMessage, Handler(this));
  _registered = true;
}

void TY_SelectWorldPanel::OnDestroy() {
  if (_registered) KQ::MessageCenter::RemoveMsgListener(kRefreshMessage, Handler(this));
  _registered = false;
}

void TY_SelectWorldPanel::RefreshUI(KQ::MessageEntity*) {
  Game_Mgr* mgr = Game_Mgr::Instance();
  const Game_Info& info = *mgr->Info;
  // Tells whether world w is itself open while the loop is at w; the first world has no condition.
  bool previousWorldOpen = true;
  int total = 0;
  for (size_t w = 0; w < info.Stars.size(); ++w) {
    const std::vector<int>& row = info.Stars[w];
    const int sum = std::accumulate(row.begin(), row.end(), 0);
    const long long count = static_cast<long long>(row.size());
    SetText(StarTexts, w, Fraction(sum, 3 * count));
    // GetLevels gives the next level to play, so one less is the number cleared: a frontier of 1
    // in a world of 20 shows "0/20".
    SetText(LevelTexts, w, Fraction(info.GetLevels(static_cast<int>(w)) - 1, count));
    // World w settles the lock of world w + 1, so the last world has nothing to settle and entry 0
    // is skipped.
    if (w + 1 < unlock.size()) {
      if (mgr->IsUnlock) {
        SetShown(At(unlock, w + 1), true);
        SetShown(At(Lock, w + 1), false);
      } else {
        engine::Text* need = At(LockStarTexts, w);
        // The star requirement shows only when world w is open, so a run of locked worlds shows it
        // just for the first of them. Its text sits at index w, while the lock it explains sits at
        // w + 1.
        if (need) need->gameObject()->SetActive(previousWorldOpen);
        // Two stars per level are needed: with 20 levels, 39 stars keep the next world locked and
        // show "39/40", and 40 open it. A world without levels locks nothing.
        const bool locked = sum < 2 * count;
        SetShown(At(unlock, w + 1), !locked);
        SetShown(At(Lock, w + 1), locked);
        if (locked) {
          if (need) need->text = Fraction(sum, 2 * count);
          previousWorldOpen = false;
        } else {
          previousWorldOpen = true;
        }
      }
    }
    total += sum;
  }
  mgr->SetAllStar(total);
}

void TY_SelectWorldPanel::Reflect(engine::Fields<TY_SelectWorldPanel>& f) {
  f("CloseBtn", &TY_SelectWorldPanel::CloseBtn)("LevelBtns", &TY_SelectWorldPanel::LevelBtns)(
      "StarTexts", &TY_SelectWorldPanel::StarTexts)("LevelTexts", &TY_SelectWorldPanel::LevelTexts)(
      "LockStarTexts", &TY_SelectWorldPanel::LockStarTexts)("Lock", &TY_SelectWorldPanel::Lock)(
      "unlock", &TY_SelectWorldPanel::unlock)("_selectLevelPanel", &TY_SelectWorldPanel::_selectLevelPanel);
}

GLASSFALL_COMPONENT(TY_SelectWorldPanel)
