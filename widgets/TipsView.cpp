/*
 * Clones a template child for every tip and animates the clone with tweens and timed callbacks,
 * while one shared overlay is driven by a flag and a per-frame rotation. Both openers look up
 * missing parts through FindParts, so they do not depend on Start having run. Once started, a tip
 * runs by itself: its callbacks hold handles to the clone's parts and not to this object, so
 * several tips can overlap. The overlay has a single state, so opening it again while it is shown
 * only replaces its text.
 */
#include "widgets/TipsView.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/WaitToDoSomething.h"
#include "localisation/LanguageManager.h"
#include "widgets/UIObjectMask.h"

namespace Velmaro::ToolUtil {

namespace {

// The fade starts from the alpha the graphic has now. Both lambdas keep the raw pointer, so the
// graphic must outlive the tween or have its tweens killed first; passing g as the last argument
// ties the tween to it for KillTweensOf.
engine::Tween FadeTo(engine::Graphic* g, float alpha, float seconds) {
  return engine::Tween::To<float>([g] { return g->color.a; }, [g](const float& a) { g->SetAlpha(a); }, alpha, seconds, g);
}

}  // namespace

void TipsView::Reflect(engine::Fields<TipsView>& f) {
  f("_tipsUI", &TipsView::_tipsUI)("_tipsText", &TipsView::_tipsText)("_startPos", &TipsView::_startPos)(
      "_endPos", &TipsView::_endPos)("_loadUI", &TipsView::_loadUI)("_loading", &TipsView::_loading)(
      "_loadingZ", &TipsView::_loadingZ)("_loadingAnim", &TipsView::_loadingAnim);
}

void TipsView::Start() {
  FindParts();
  // Replaces whatever the two positions held before, including values set through Reflect.
  _startPos = {0, -50, 0};
  _endPos = {0, 50, 0};
}

void TipsView::FindParts() {
  engine::Transform* tips = transform()->Find("TipsUI");
  // The template is used only when both children are missing. With LoadUI alone present, tips
  // stays null and _tipsUI is left unset.
  if (!tips && !transform()->Find("LoadUI")) {
    // No look of our own (made by Instance() on a bare object): take the page's.
    if (engine::GameObject* page = engine::Resources::LoadTemplate(kTemplate)) {
      // An object already under a canvas keeps using that one, and then gets no raycaster or mask
      // here either.
      if (!gameObject()->GetComponentInParent<engine::Canvas>()) {
        auto* canvas = gameObject()->AddComponent<engine::Canvas>();
        if (auto* own = page->GetComponent<engine::Canvas>()) canvas->sortingOrder = own->sortingOrder;
        if (page->GetComponent<engine::GraphicRaycaster>()) gameObject()->AddComponent<engine::GraphicRaycaster>();
        // Marked like the page, so a tip or the overlay over the slingshot shields presses as the page's would.
        if (page->GetComponent<KQ::UIObjectMask>()) gameObject()->AddComponent<KQ::UIObjectMask>();
        if (page->GetComponent<UIObjectMask>()) gameObject()->AddComponent<UIObjectMask>();
      }
      std::vector<engine::Transform*> children(page->transform()->children().begin(), page->transform()->children().end());
      for (engine::Transform* c : children) engine::Instantiate(c->gameObject(), transform());
      tips = transform()->Find("TipsUI");
    } else {
      engine::Log::Warning(std::string("TipsView: no children \"TipsUI\" and \"LoadUI\", and no template '") + kTemplate + "'");
    }
  }
  if (tips) {
    _tipsUI = tips->gameObject()->GetComponent<engine::Image>();
    _tipsText = tips->gameObject()->GetComponentInChildren<engine::Text>(true);
  }
  FindLoadUI();
}

void TipsView::FindLoadUI() {
  if (engine::Transform* load = transform()->Find("LoadUI")) {
    _loadUI = load->gameObject();
    _loading = load->Find("loading");
  }
}

void TipsView::OpenTipsView(const std::string& tips) {
  std::string text = LanguageManager::Instance()->GetTextByKey(tips, nullptr);
  if (!_tipsUI) FindParts();
  if (!_tipsUI) {
    engine::Log::Warning("TipsView: no tip template \"TipsUI\"; tip not shown: " + text);
    return;
  }
  engine::GameObject* clone = engine::Instantiate(_tipsUI->gameObject(), transform());
  auto* image = clone->GetComponent<engine::Image>();
  auto* label = clone->GetComponentInChildren<engine::Text>(true);
  clone->SetActive(true);
  clone->transform()->localPosition = _startPos;
  if (label) label->text = text;

  // The text and every other picture inside the tip (its opaque plate) fade
  // in and out together; the tip's own image (its shadow) only half way.
  std::vector<engine::Handle<engine::Graphic>> solid;
  // The clone's root image stays out of this list because its target is 0.5 instead of 1.
  for (engine::Graphic* g : clone->GetComponentsInChildren<engine::Graphic>(true))
    if (g != image) solid.emplace_back(g);
  if (image) FadeTo(image, 0.5f, kFadeInSeconds);
  for (auto& g : solid) FadeTo(g.Get(), 1.0f, kFadeInSeconds);
  engine::Tween::LocalMove(clone->transform(), _endPos, kRiseSeconds).SetEase(engine::Ease::OutQuad);

  // Each tip ends on its own schedule; a tip destroyed meanwhile (a scene change) is left alone.
  engine::Handle<engine::GameObject> tip = clone;
  engine::Handle<engine::Image> tipImage = image;
  // Measured from the opening, the fade-in ends at 1.0 s, the fade-out runs from 1.5 s to 2.0 s,
  // and the clone is destroyed at about 2.0 s, when the rise ends too. Changing one constant means
  // checking the others.
  WaitToDoSomething::Instance()->WaitForTimeToDo(kFadeOutAfter, [tip, tipImage, solid] {
    if (!tip) return;
    if (tipImage) FadeTo(tipImage.Get(), 0, kFadeOutSeconds);
    for (auto& g : solid)
      if (g) FadeTo(g.Get(), 0, kFadeOutSeconds);
    WaitToDoSomething::Instance()->WaitForTimeToDo(kFadeOutSeconds, [tip, tipImage, solid] {
      // The fades write through raw pointers, so they are stopped before the graphics they write
      // to are destroyed.
      if (tipImage) engine::Tween::KillTweensOf(tipImage.Get(), false);
      for (auto& g : solid)
        if (g) engine::Tween::KillTweensOf(g.Get(), false);
      if (tip) engine::Destroy(tip.Get());
    });
  });
}

void TipsView::OpenLoadUI() { OpenLoadUI(kDefaultLoadText); }

void TipsView::OpenLoadUI(const std::string& tips) {
  if (!_loadUI) FindParts();
  if (!_loadUI) {
    engine::Log::Warning("TipsView: no overlay \"LoadUI\"");
    return;
  }
  if (!_loading) _loading = _loadUI->transform()->Find("loading");
  if (auto* label = _loadUI->GetComponentInChildren<engine::Text>(true)) label->text = tips;
  _loadUI->SetActive(true);
  _loadingAnim = true;
}

void TipsView::CloseLoadUI() {
  _loadingAnim = false;
  // FindLoadUI is enough here: FindParts could build the whole look from the template just to hide
  // it.
  if (!_loadUI) FindLoadUI();
  if (_loadUI) _loadUI->SetActive(false);
}

void TipsView::Update() {
  if (!_loadingAnim) return;
  // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
  // adds 2 degrees, and a full turn takes 3.6 s.
  _loadingZ += engine::Time::deltaTime * kSpinDegreesPerSecond;
  if (_loading) _loading->localRotation = _loadingZ;
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::TipsView, "Velmaro.ToolUtil.TipsView")
