/*
 * Runs the win page: Show fills in the caption and starts the stars, and each button asks for an
 * ad, hides the page and hands over to the session manager. A star goes through two tweens, a
 * delayed swell while hidden and then, from StarAppears, a visible settling with sound and burst.
 * The session's star count must be set before Show, which reads it once.
 */
#include "screens/panels/TY_WinPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/audio/MusicUtil.h"
#include "game/session/Game_Mgr.h"
#include "screens/ScreenAds.h"

void TY_WinPanel::OnEnable() {
  if (_wired) return;
  _wired = true;
  if (menuBtn) menuBtn->onClick.AddListener([this] { GoHome(); });
  if (retryBtn) retryBtn->onClick.AddListener([this] { Retry(); });
  if (levelupBtn) levelupBtn->onClick.AddListener([this] { Next(); });
}

void TY_WinPanel::Show() {
  KQ::ViewPage::Show();
  Game_Mgr* mgr = Game_Mgr::Instance();
  if (LevelText) LevelText->text = mgr->LevelCaption(LevelText.Get());
  PopStars(mgr->Star);
}

void TY_WinPanel::SetCoinText(const std::string& coins) {
  if (CoinText) CoinText->text = coins;
}

void TY_WinPanel::PopStars(int earned) {
  for (size_t i = 0; i < Stars.size(); ++i) {
    engine::GameObject* star = Stars[i].Get();
    if (!star) continue;
    // A page shown again (the next win) starts from hidden stars, whatever the last one left running.
    engine::Tween::KillTweensOf(star->transform());
    star->SetActive(false);
    // Tested after the reset above, so unearned stars are hidden too: with 2 earned, stars 0 and 1
    // pop and star 2 stays out of sight.
    if (static_cast<int>(i) >= earned) continue;
    // The tween may finish after the page is gone, so its callback holds a handle it can test
    // instead of a bare this.
    engine::Handle<TY_WinPanel> self = this;
    engine::Tween::Scale(star->transform(), kStarPopScale, kStarGrow)
        .SetDelay(kStarStep * static_cast<float>(i))
        .OnComplete([self, i] {
          if (self) self->StarAppears(i);
        });
  }
}

void TY_WinPanel::StarAppears(size_t i) {
  engine::GameObject* star = Stars[i].Get();
  if (!star) return;
  KQ::MusicUtil::Instance()->PlayEffectMusic("Click", false, false);
  star->SetActive(true);
  // A template with fewer bursts than stars plays none for the others.
  if (i < Ps.size() && Ps[i]) Ps[i]->Play();
  // Shrinks from the 5 reached while hidden down to 2; OutBack runs a little past the target
  // before coming to rest.
  engine::Tween::Scale(star->transform(), kStarRestScale, kStarSettle).SetEase(engine::Ease::OutBack);
}

// Zero is tested first because a remainder by 0 is undefined. With tag 3, levels 3 and 6 pass and
// 4 does not; n = 0 passes for every tag but 0.
bool TY_WinPanel::IsPassTagLevel(int n, int tag) { return tag != 0 && n % tag == 0; }

void TY_WinPanel::GoHome() {
  ScreenAds::ShowAdAnyway(kAdLabel, kAdLabel);
  Hide();
  Game_Mgr::Instance()->ResumeHome();
}

void TY_WinPanel::Retry() {
  ScreenAds::ShowAdAnyway(kAdLabel, kAdLabel);
  Hide();
  Game_Mgr::Instance()->AgainLevel();
}

void TY_WinPanel::Next() {
  Game_Mgr* mgr = Game_Mgr::Instance();
  // Read before NextLevel moves the session on, so the test concerns the level being left.
  if (IsPassTagLevel(mgr->GetLevelIndex(), ScreenAds::LevelPassTag())) {
    // No reward is given for watching; with no rewarded ad an interstitial is asked for instead.
    ScreenAds::ShowRewardAd(kAdLabel, kAdLabel, {}, {}, [] { ScreenAds::ShowAdAnyway(kAdLabel, kAdLabel); });
  } else {
    ScreenAds::ShowAdAnyway(kAdLabel, kAdLabel);
  }
  Hide();
  mgr->NextLevel();
}

void TY_WinPanel::Reflect(engine::Fields<TY_WinPanel>& f) {
  f("Stars", &TY_WinPanel::Stars)("Ps", &TY_WinPanel::Ps)("LevelText", &TY_WinPanel::LevelText)(
      "CoinText", &TY_WinPanel::CoinText)("menuBtn", &TY_WinPanel::menuBtn)("levelupBtn", &TY_WinPanel::levelupBtn)(
      "retryBtn", &TY_WinPanel::retryBtn);
}

GLASSFALL_COMPONENT(TY_WinPanel)
