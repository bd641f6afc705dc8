// JumpingNumberTextComponent: an odometer. Each decimal digit of an integer
// has its own text widget; a count from one integer to another advances in
// steps (about _duration seconds in all, at most one step per unit), and every
// digit that changes slides out vertically while the next one slides in from
// the other side (upwards while counting up, downwards while counting down).
//
// Slot i of _numbers shows the digit of 10^i; slots above the number's
// highest digit show 0 (or nothing, with _blankLeadingZeros), and a number with more digits than slots shows only
// its low digits (a minus sign takes the slot after the highest digit). Each
// slot has a hidden partner in _unactiveNumbers that brings the next digit in;
// the two trade lists whenever the digit changes. Every slot rests at the
// anchored height 0 of its parent and slides by one slot height.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class JumpingNumberTextComponent : public engine::Behaviour {
 public:
  // The most recently created odometer.
  inline static engine::Handle<JumpingNumberTextComponent> Instance;

  JumpingNumberTextComponent() { _wantsFrameCalls = false; }

  // Counts from `from` to `to`. A count already running with the same start
  // and target goes on untouched; one that `from` continues (from is its
  // target, and it goes on the same way) keeps counting from the number shown.
  void Change(int from, int to);
  // Shows v at once, or with the changed digits sliding.
  void SetNumber(int v, bool isTween);
  // Slides a digit's widget to the anchored height endValue, starting after
  // delay and ending _rollingDuration after the step began.
  engine::Tween DoLocalMoveY(engine::Text* text, float endValue, float delay);
  // Gives the odometer its digit slots when they are made in code (a scene
  // sets the two lists instead), and measures the slot height from them.
  void SetSlots(std::vector<engine::Handle<engine::Text>> numbers,
                std::vector<engine::Handle<engine::Text>> unactiveNumbers);
  // An inactive odometer of `slots` digits laid over a text, in its look
  // (font, size, colour) and clipped to its rectangle: a counter that shows
  // its number in one text can roll it digit by digit. Placed just above the
  // text among its siblings.
  static JumpingNumberTextComponent* CreateOver(engine::Text* look, int slots);
  // Counts from 1 to a random number up to 99999 (a check of the look).
  void TestChange();

  float duration() const { return _duration; }
  void set_duration(float seconds) { _duration = seconds; }
  float different() const { return _different; }
  int number() const { return _toNumber; }
  // Counts from the number shown to value (nothing when value is the target).
  void set_number(int value);
  bool isJumping() const { return _isJumping; }
  int curNumber() const { return _curNumber; }
  int speed() const { return _speed; }

  // Called each time a count reaches its target.
  std::function<void()> OnComplete;

  std::vector<engine::Handle<engine::Text>> _numbers;
  std::vector<engine::Handle<engine::Text>> _unactiveNumbers;
  float _duration = 1.5f;
  float _rollingDuration = 0.05f;
  float _delay = 0.008f;
  // Slots above the highest digit show nothing instead of 0 (a counter of
  // coins, where "080" would read oddly).
  bool _blankLeadingZeros = false;

  static void Reflect(engine::Fields<JumpingNumberTextComponent>& f);

 protected:
  void Awake() override;
  // Hiding the odometer stops its steps: a count under way ends on its target.
  void OnDisable() override;

 private:
  engine::Routine Steps();
  // One step towards the target; true when the target is reached.
  bool Step();
  void MeasureSlot();
  float SlotHeight() const { return _numberSize.y; }

  int _speed = 0;
  engine::Vec2 _numberSize{0, 0};
  int _curNumber = 0;
  int _fromNumber = 0;
  int _toNumber = 0;
  float _different = 0;
  bool _isJumping = false;
  std::vector<engine::Tween> _tweener;
  engine::RoutineId _routine;
};
