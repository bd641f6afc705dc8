// InputSystem: the input state of one engine, fed by SDL events (a window) or
// by queued events (scripts, tests, autoplay, the solver). Queued events take
// effect together at the start of the next frame, before anything reads
// input; Input (Input.h) reads the result.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"

union SDL_Event;

namespace engine {

struct Letterbox;

// How window pixels map to the 1280x720 reference view: the view is scaled by
// `scale` and placed at (offsetX, offsetY) in the window (letterboxing).
struct ViewMapping {
  float scale = 1;
  float offsetX = 0, offsetY = 0;
  int windowWidth = 1280, windowHeight = 720;  // touch positions come as fractions of the window

  Vec2 ToReference(Vec2 windowPixels) const {
    return {(windowPixels.x - offsetX) / scale, (windowPixels.y - offsetY) / scale};
  }
  // The reference view fitted into a window of this size, centred.
  static ViewMapping Letterbox(int windowWidth, int windowHeight);
};

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, Wheel, KeyDown, KeyUp, ReleaseAll };
  Kind kind = Kind::PointerMove;
  Vec2 position;      // reference pixels
  int button = 0;     // pointer events: 0 left / first touch, 1 right, 2 middle
  int64_t touch = 0;  // touch events: the finger
  float wheel = 0;    // wheel steps, positive away from the user
  KeyCode key = KeyCode::None;
};

class InputSystem : public EngineExtension {
 public:
  static constexpr int kButtons = 3;

  InputSystem();
  ~InputSystem() override;
  // The current engine's input (created on first use).
  static InputSystem& Get();

  // Events for the next frame (or for this one, if it has not read input yet).
  void Queue(const InputEvent& e);
  void PointerDown(Vec2 screen, int button = 0) { Queue({InputEvent::Kind::PointerDown, screen, button}); }
  void PointerMove(Vec2 screen) { Queue({InputEvent::Kind::PointerMove, screen}); }
  // Released where the pointer is.
  void PointerUp(int button = 0);
  void TouchDown(int64_t finger, Vec2 screen) { Queue({InputEvent::Kind::TouchDown, screen, 0, finger}); }
  void TouchMove(int64_t finger, Vec2 screen) { Queue({InputEvent::Kind::TouchMove, screen, 0, finger}); }
  void TouchUp(int64_t finger, Vec2 screen) { Queue({InputEvent::Kind::TouchUp, screen, 0, finger}); }
  void Wheel(float steps) { Queue({InputEvent::Kind::Wheel, {}, 0, 0, steps}); }
  void KeyDown(KeyCode key) { Queue({InputEvent::Kind::KeyDown, {}, 0, 0, 0, key}); }
  void KeyUp(KeyCode key) { Queue({InputEvent::Kind::KeyUp, {}, 0, 0, 0, key}); }
  // Lets go of every key, button and touch (the window lost the focus).
  void ReleaseAll() { Queue({InputEvent::Kind::ReleaseAll, {}}); }

  // A window's event, with its pixels mapped to the reference view. Events
  // that are not input are ignored; mouse events SDL makes from touches are
  // dropped (the touches themselves drive the pointer).
  void FeedSdlEvent(const SDL_Event& e, const ViewMapping& mapping);
  // The same with the drawing side's letterbox of the window.
  void FeedSdlEvent(const SDL_Event& e, const Letterbox& letterbox);

  // Something drawn over the whole game that takes input before the game does
  // (a full-screen ad): every event goes to the filters first, in the order
  // they were added, and one that returns true keeps it from the game.
  using Filter = std::function<bool(const InputEvent&)>;
  int AddFilter(Filter filter);
  void RemoveFilter(int id);

  // The script being played (one at a time); advanced at the start of each frame.
  ScriptRunner& scripts() { return _scripts; }

  // The frame's state (Input.h reads these).
  bool ButtonDown(int b) const { return Valid(b) && Latched()._down[b]; }
  bool ButtonHeld(int b) const { return Valid(b) && Latched()._held[b]; }
  bool ButtonUp(int b) const { return Valid(b) && Latched()._up[b]; }
  Vec2 pointerPosition() const { return Latched()._position; }
  int touchCount() const { return static_cast<int>(Latched()._touches.size()); }
  // The index-th finger down, in the order they touched (reference pixels);
  // the pointer's position when fewer fingers are down.
  Vec2 touchPosition(int index) const {
    const auto& touches = Latched()._touches;
    return index >= 0 && static_cast<size_t>(index) < touches.size() ? touches[static_cast<size_t>(index)].position
                                                                     : Latched()._position;
  }
  float wheelDelta() const { return Latched()._wheel; }
  bool KeyDownThisFrame(KeyCode k) const { return Latched()._keyDown[Index(k)]; }
  bool KeyHeld(KeyCode k) const { return Latched()._keyHeld[Index(k)]; }
  bool KeyUpThisFrame(KeyCode k) const { return Latched()._keyUp[Index(k)]; }

  // Takes the queued events into this frame's state; runs once per frame (at
  // the frame's start, or at the first read of input, whichever comes first).
  void Latch();

 private:
  struct Touch {
    int64_t id;
    Vec2 position;
  };
  static bool Valid(int b) { return b >= 0 && b < kButtons; }
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  const InputSystem& Latched() const {
    const_cast<InputSystem*>(this)->Latch();
    return *this;
  }
  void Apply(const InputEvent& e);
  bool Filtered(const InputEvent& e) const;
  void Press(int b, Vec2 at);
  void Lift(int b, Vec2 at);

  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Alpha9) + 1;
  std::vector<InputEvent> _queue;
  bool _held[kButtons] = {}, _down[kButtons] = {}, _up[kButtons] = {};
  Vec2 _position;
  std::vector<Touch> _touches;
  int64_t _pointerTouch = -1;
  bool _pointerFromTouch = false;
  float _wheel = 0;
  bool _keyHeld[kKeys] = {}, _keyDown[kKeys] = {}, _keyUp[kKeys] = {};
  int _latchedFrame = -1;
  bool _latching = false;
  int _hook = 0;
  std::vector<std::pair<int, Filter>> _filters;
  int _nextFilter = 1;
  ScriptRunner _scripts;
};

// Key names as scripts write them ("R", "Escape", "Space", "Return", "Left",
// "F1", "Alpha1" or "1"); case does not matter. None for an unknown name.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

}  // namespace engine
