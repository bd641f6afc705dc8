/*
 * Builds a row of digit widgets and rolls them from one integer to another. Change fixes the
 * target and the signed step size, then Steps calls Step at intervals of _rollingDuration until
 * the target is reached. Step hands each new number to SetNumber, which slides the changed digits
 * and swaps the paired widgets. Change, OnDisable and Steps share _isJumping and _routine, and
 * clear _isJumping before calling OnComplete, so that a callback finds the count finished.
 */
#include "widgets/JumpingNumberTextComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace jumpingnumber_detail {

// The digits of v from the units end ("-45" gives "54-").
std::string DigitsFromUnits(int v) {
  // Reversing the decimal text keeps the sign and also works for the lowest int, which cannot be
  // negated.
  std::string d = std::to_string(v);
  std::reverse(d.begin(), d.end());
  return d;
}

// How many steps a count takes: _duration / _rollingDuration, at least one.
// A quotient within float noise of a whole number is that number (1.5 / 0.05
// is 30 steps, not 29.99...).
float StepCount(float duration, float rollingDuration) {
  float steps = rollingDuration > 0 ? duration / rollingDuration : 1;
  // The negated comparison also catches NaN, so zero, negative and unusable durations all give a
  // single step.
  if (!(steps >= 1) || !std::isfinite(steps)) return 1;
  // Change rounds the step size up, so noise would show: a count of 60 over 30 steps moves by 2,
  // but over 29.99 steps it would move by 3.
  float whole = std::round(steps);
  return std::fabs(steps - whole) < 1e-3f ? whole : steps;
}

// One digit widget of an odometer made over look.
engine::Handle<engine::Text> MakeDigit(const engine::Text& look, engine::Transform* parent, const std::string& name,
                                       engine::Vec2 size, engine::Vec2 at, int fontSize) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  auto* text = go->AddComponent<engine::Text>();
  text->font = look.font;
  text->color = look.color;
  text->fontSize = fontSize;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
  text->verticalOverflow = engine::Text::VerticalWrap::Overflow;
  text->raycastTarget = false;
  text->text = "0";
  return text;
}

}  // namespace jumpingnumber_detail

JumpingNumberTextComponent* JumpingNumberTextComponent::CreateOver(engine::Text* look, int slots) {
  engine::RectTransform* lookRect = look->rectTransform();
  engine::Transform* lookTransform = look->gameObject()->transform();
  engine::GameObject* go = engine::GameObject::Create(look->gameObject()->name + " Odometer", lookTransform->parent());
  go->transform()->SetSiblingIndex(lookTransform->GetSiblingIndex() + 1);
  go->SetActive(false);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin = lookRect->anchorMin;
  rect->anchorMax = lookRect->anchorMax;
  rect->anchoredPosition = lookRect->anchoredPosition;
  rect->sizeDelta = lookRect->sizeDelta;
  rect->pivot = lookRect->pivot;
  go->AddComponent<engine::RectMask2D>();
  // Digits as wide as the text draws them, at the size it draws them, so the
  // odometer at rest looks like the text.
  const int fontSize = look->EffectiveFontSize();
  engine::Text* probe =
      jumpingnumber_detail::MakeDigit(*look, go->transform(), "probe", {0, 0}, {0, 0}, fontSize).Get();
  // The width is averaged over a full row of zeros, so the digits together take the room the text
  // would need. At least one zero is measured, which keeps the division valid when slots is 0.
  probe->text = std::string(static_cast<size_t>(std::max(slots, 1)), '0');
  const float width = probe->preferredWidth() / static_cast<float>(std::max(slots, 1));
  engine::DestroyImmediate(probe->gameObject());
  const engine::Vec2 size{width, lookRect->rect().height};
  std::vector<engine::Handle<engine::Text>> numbers, partners;
  for (int i = 0; i < slots; ++i) {
    // Slot 0 is the rightmost: with 5 slots 20 wide, x runs from 40 for the units to -40 for slot
    // 4, which centres the row.
    const float x = (static_cast<float>(slots - 1) / 2 - static_cast<float>(i)) * width;
    const std::string name = "Digit" + std::to_string(i);
    numbers.push_back(jumpingnumber_detail::MakeDigit(*look, go->transform(), name, size, {x, 0}, fontSize));
    // Partners wait below the line, outside the clip, until they bring a digit in.
    partners.push_back(
        jumpingnumber_detail::MakeDigit(*look, go->transform(), name + "'", size, {x, -size.y}, fontSize));
  }
  auto* odometer = go->AddComponent<JumpingNumberTextComponent>();
  odometer->SetSlots(std::move(numbers), std::move(partners));
  return odometer;
}

void JumpingNumberTextComponent::Awake() {
  Instance = this;
  MeasureSlot();
}

// Called from both Awake and SetSlots, because slots made in code arrive after the component is
// added. With an empty list the old size stays.
void JumpingNumberTextComponent::MeasureSlot() {
  if (!_numbers.empty() && !_unactiveNumbers.empty() && _numbers[0])
    if (engine::RectTransform* r = engine::RectTransform::Of(_numbers[0]->gameObject())) _numberSize = r->size();
}

void JumpingNumberTextComponent::SetSlots(std::vector<engine::Handle<engine::Text>> numbers,
                                          std::vector<engine::Handle<engine::Text>> unactiveNumbers) {
  _numbers = std::move(numbers);
  _unactiveNumbers = std::move(unactiveNumbers);
  MeasureSlot();
}

void JumpingNumberTextComponent::OnDisable() {
  if (!_isJumping) return;
  // The slides are finished first, so the widgets stand at their end positions when the target's
  // digits are written.
  for (engine::Tween& t : _tweener) t.Complete();
  _tweener.clear();
  _routine = {};
  _curNumber = _toNumber;
  SetNumber(_curNumber, false);
  _isJumping = false;
  if (OnComplete) OnComplete();
}

void JumpingNumberTextComponent::Change(int from, int to) {
  if (_isJumping && from == _fromNumber && to == _toNumber) return;
  const long long step = static_cast<long long>(to) - from;
  // A continued count keeps its original start and the number shown. With 0 to 50 under way at 20,
  // Change(50, 80) goes on from 20 with a step size worked out for 0 to 80. A step of 0 never
  // continues.
  const bool continues =
      _isJumping && from == _toNumber && ((step >= 1 && _different > 0) || (step < 0 && _different < 0));
  if (continues) {
    from = _fromNumber;
  } else {
    _curNumber = _fromNumber = from;
  }
  _toNumber = to;
  _different = static_cast<float>(static_cast<long long>(to) - from);
  // Rounding up makes the two directions differ: over 30 steps, +100 gives 4 per step (25 steps),
  // while -100 gives -3 (34 steps). A small countdown such as -10 rounds to zero and would never
  // arrive, hence the fallback to one unit.
  const double perStep =
      std::ceil(static_cast<double>(_different) / jumpingnumber_detail::StepCount(_duration, _rollingDuration));
  _speed = perStep == 0 ? (_different > 0 ? 1 : -1) : static_cast<int>(perStep);
  SetNumber(_curNumber, false);
  _isJumping = true;
  // The old routine has to stop before a new one starts, or both would advance _curNumber.
  if (_routine) StopRoutine(_routine);
  _routine = {};
  if (!isActiveAndEnabled()) {
    // An odometer that is not shown cannot step: it shows the target at once.
    _curNumber = _toNumber;
    SetNumber(_curNumber, false);
    _isJumping = false;
    if (OnComplete) OnComplete();
    return;
  }
  // The first step runs at once; a count of one step is over before StartRoutine returns.
  engine::RoutineId id = StartRoutine(Steps());
  if (_isJumping) _routine = id;
}

bool JumpingNumberTextComponent::Step() {
  // The sum is made in 64 bits because it can pass the int range near its ends. Clamping lands the
  // last step on the target: 0 to 70 moves by 3, reaches 69, and then stops at 70 instead of 72.
  long long next = static_cast<long long>(_curNumber) + _speed;
  _curNumber =
      static_cast<int>(_speed > 0 ? std::min<long long>(next, _toNumber) : std::max<long long>(next, _toNumber));
  SetNumber(_curNumber, true);
  return _curNumber == _toNumber;
}

engine::Routine JumpingNumberTextComponent::Steps() {
  while (!Step()) co_await engine::WaitForSeconds{_rollingDuration};
  // Cleared before OnComplete, so a Change made from the callback does not try to stop the routine
  // that is calling it.
  _routine = {};
  _isJumping = false;
  if (OnComplete) OnComplete();
}

void JumpingNumberTextComponent::SetNumber(int v, bool isTween) {
  const std::string digits = jumpingnumber_detail::DigitsFromUnits(v);
  // With four slots, 45 gives 5, 4, 0, 0 from the units up, or 5, 4 and two empty texts when
  // leading zeros are blanked.
  auto slotText = [&](size_t i) {
    if (i < digits.size()) return std::string(1, digits[i]);
    return _blankLeadingZeros ? std::string() : std::string("0");
  };
  if (!isTween) {
    for (size_t i = 0; i < _numbers.size(); ++i)
      if (_numbers[i]) _numbers[i]->text = slotText(i);
    return;
  }
  // Slides left from the previous step are completed first, since the widgets they move are about
  // to be placed and paired again.
  for (engine::Tween& t : _tweener) t.Complete();
  _tweener.clear();
  const float h = SlotHeight();
  const size_t slots = std::min(_numbers.size(), _unactiveNumbers.size());
  for (size_t i = 0; i < slots; ++i) {
    engine::Text* shown = _numbers[i].Get();
    engine::Text* next = _unactiveNumbers[i].Get();
    if (!shown || !next) continue;
    engine::RectTransform* nextRect = next->rectTransform();
    engine::RectTransform* shownRect = shown->rectTransform();
    next->text = slotText(i);
    // The incoming digit starts one slot height below when counting up and above when counting
    // down; the shown one leaves by the opposite side.
    nextRect->anchoredPosition.y = _speed > 0 ? -h : h;
    shownRect->anchoredPosition = {nextRect->anchoredPosition.x, 0};
    if (next->text == shown->text) continue;
    const float delay = _delay * static_cast<float>(i);
    _tweener.push_back(DoLocalMoveY(shown, _speed > 0 ? h : -h, delay));
    _tweener.push_back(DoLocalMoveY(next, 0, delay));
    // After the swap _numbers holds the incoming widget, so the next step compares against the
    // digit now shown. Unchanged slots skip this and keep their pairing.
    std::swap(_numbers[i], _unactiveNumbers[i]);
  }
}

// The delay is taken off the slide's length so that the slots finish together: with the defaults,
// slot 3 waits 0.024 s and slides for 0.026 s, ending at 0.05 s. A delay beyond _rollingDuration
// leaves a slide of zero length.
engine::Tween JumpingNumberTextComponent::DoLocalMoveY(engine::Text* text, float endValue, float delay) {
  return engine::Tween::AnchorPosY(text->rectTransform(), endValue, std::max(0.0f, _rollingDuration - delay))
      .SetDelay(delay);
}

// Comparing with the target, not the number shown, lets a count already heading to value run on
// undisturbed. Another value starts a fresh count from the number shown.
void JumpingNumberTextComponent::set_number(int value) {
  if (value != _toNumber) Change(_curNumber, value);
}

void JumpingNumberTextComponent::TestChange() {
  const int target = engine::Random::Range(1, 100000);
  engine::Log::Debug("1 " + std::to_string(target));
  Change(1, target);
}

void JumpingNumberTextComponent::Reflect(engine::Fields<JumpingNumberTextComponent>& f) {
  f("_numbers", &JumpingNumberTextComponent::_numbers)(
      "_unactiveNumbers", &JumpingNumberTextComponent::_unactiveNumbers)("_duration",
                                                                         &JumpingNumberTextComponent::_duration)(
      "_rollingDuration", &JumpingNumberTextComponent::_rollingDuration)("_delay", &JumpingNumberTextComponent::_delay);
}

GLASSFALL_COMPONENT(JumpingNumberTextComponent)
