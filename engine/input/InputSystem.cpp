/*
 * Collects pointer, touch, wheel and key events in a queue and turns them into per-frame state.
 * Events arrive through Queue, either from FeedSdlEvent or from calls such as PointerUp, and wait
 * there until Latch runs at the start of the frame. Latch clears the went-down and went-up flags,
 * lets the scripts add their events, then passes each one through the filters to Apply. The static
 * Input functions read the resulting state.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/Letterbox.h"

namespace engine {

namespace {

struct KeyNameEntry {
  KeyCode key;
  const char* name;
};

// Letters and digits are left out, as they are found by arithmetic on the enum. That needs A to Z
// and Alpha0 to Alpha9 to stay contiguous and in order in KeyCode.
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::Escape, "Escape"}, {KeyCode::Return, "Return"}, {KeyCode::Space, "Space"},
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::Left, "Left"}, {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"}, {KeyCode::Down, "Down"}, {KeyCode::F1, "F1"}, {KeyCode::F11, "F11"},
};

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

KeyCode FromSdl(SDL_Keycode k) {
  // SDLK_c is SDLK_a + 2, which gives KeyCode::A + 2, that is C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F11: return KeyCode::F11;
    default: return KeyCode::None;
  }
}

int FromSdlButton(Uint8 b) {
  // SDL numbers the middle button before the right one; here right is 1 and middle 2. The caller
  // drops -1.
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  for (const auto& e : kKeyNames)
    if (SameWord(name, e.name)) return e.key;
  // Aliases are accepted on input alone; KeyName returns the table's spelling, so "Esc" comes back
  // as "Escape".
  if (SameWord(name, "Enter")) return KeyCode::Return;
  if (SameWord(name, "Esc") || SameWord(name, "Back")) return KeyCode::Escape;
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(static_cast<unsigned char>(name[0])) - 'A'));
  std::string_view digits = name;
  if (digits.size() == 6 && SameWord(digits.substr(0, 5), "Alpha")) digits = digits.substr(5);
  if (digits.size() == 1 && std::isdigit(static_cast<unsigned char>(digits[0])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (digits[0] - '0'));
  return KeyCode::None;
}

// KeyFromName reads each name returned here back to the same key. The text is in static storage,
// so the caller must not free it.
const char* KeyName(KeyCode key) {
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                        "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
  for (const auto& e : kKeyNames)
    if (e.key == key) return e.name;
  int k = static_cast<int>(key);
  if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
    return kLetters[k - static_cast<int>(KeyCode::A)];
  if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
    return kDigits[k - static_cast<int>(KeyCode::Alpha0)];
  return "None";
}

ViewMapping ViewMapping::Letterbox(int windowWidth, int windowHeight) {
  ViewMapping m;
  m.windowWidth = windowWidth;
  m.windowHeight = windowHeight;
  // A window without area keeps the default scale and offsets, where the sums below would give a
  // scale of zero or less.
  if (windowWidth <= 0 || windowHeight <= 0) return m;
  float sx = static_cast<float>(windowWidth) / 1280.0f, sy = static_cast<float>(windowHeight) / 720.0f;
  // The smaller ratio fits the whole view in the window and the rest becomes equal bars. A
  // 1600x720 window gives ratios 1.25 and 1, so scale 1, offsetX 160 and offsetY 0.
  m.scale = std::min(sx, sy);
  m.offsetX = (static_cast<float>(windowWidth) - 1280.0f * m.scale) / 2;
  m.offsetY = (static_cast<float>(windowHeight) - 720.0f * m.scale) / 2;
  return m;
}

InputSystem::InputSystem() {
  _hook = Engine::Current().AddHook(FramePhase::BeginFrame, [this] { Latch(); });
}

InputSystem::~InputSystem() {
  // The hook captures this, so it must go before the object does, unless there is no current
  // engine to remove it from.
  if (Engine::HasCurrent()) Engine::Current().RemoveHook(_hook);
}

InputSystem& InputSystem::Get() { return Engine::Current().Extension<InputSystem>(); }

void InputSystem::Queue(const InputEvent& e) { _queue.push_back(e); }

// The last queued pointer event gives the place. With a press at (100, 50) and a move to (200, 80)
// still queued, the release is queued at (200, 80), not at the older _position.
void InputSystem::PointerUp(int button) {
  // Where the pointer will be once the events before this one are applied.
  Vec2 at = _position;
  for (const auto& e : _queue)
    if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove ||
        e.kind == InputEvent::Kind::PointerUp)
      at = e.position;
  Queue({InputEvent::Kind::PointerUp, at, button});
}

void InputSystem::Latch() {
  // Runs at most once per frame number, and _latching stops a script or filter that calls Latch
  // from re-entering it.
  if (_latching || _latchedFrame == Time::frameCount) return;
  _latching = true;
  _latchedFrame = Time::frameCount;
  // The down and up flags and the wheel last one frame; held flags carry over until a release.
  std::fill(std::begin(_down), std::end(_down), false);
  std::fill(std::begin(_up), std::end(_up), false);
  std::fill(std::begin(_keyDown), std::end(_keyDown), false);
  std::fill(std::begin(_keyUp), std::end(_keyUp), false);
  _wheel = 0;
  // The script speaks first: its events belong to this frame.
  _scripts.Tick(*this);
  // Taken out of the member first, so events a filter queues while the loop runs wait for the next
  // Latch and don't disturb the iteration.
  auto events = std::move(_queue);
  // A moved-from vector's contents are unspecified, so it is emptied explicitly.
  _queue.clear();
  for (const auto& e : events)
    if (!Filtered(e)) Apply(e);
  _latching = false;
}

int InputSystem::AddFilter(Filter filter) {
  _filters.emplace_back(_nextFilter, std::move(filter));
  return _nextFilter++;
}

void InputSystem::RemoveFilter(int id) {
  std::erase_if(_filters, [id](const auto& f) { return f.first == id; });
}

// Filters run in the order added and the first to return true drops the event. A dropped PointerUp
// leaves its button held.
bool InputSystem::Filtered(const InputEvent& e) const {
  if (_filters.empty()) return false;
  auto filters = _filters;  // a filter may add or remove filters
  for (const auto& [id, filter] : filters)
    if (filter && filter(e)) return true;
  return false;
}

// A repeated press moves the pointer but raises no second down flag. A press and release within
// one frame leave both flags set and the button not held, so a quick click isn't lost.
void InputSystem::Press(int b, Vec2 at) {
  _position = at;
  if (_held[b]) return;
  _held[b] = true;
  _down[b] = true;
}

// A release with no press behind it, such as the real button coming up after ReleaseAll, raises no
// up flag.
void InputSystem::Lift(int b, Vec2 at) {
  _position = at;
  if (!_held[b]) return;
  _held[b] = false;
  _up[b] = true;
}

void InputSystem::Apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      if (Valid(e.button)) Press(e.button, e.position);
      break;
    case InputEvent::Kind::PointerMove:
      if (!_pointerFromTouch) _position = e.position;
      break;
    case InputEvent::Kind::PointerUp:
      if (Valid(e.button)) Lift(e.button, e.position);
      break;
    case InputEvent::Kind::TouchDown: {
      auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.id == e.touch; });
      if (it != _touches.end()) break;
      _touches.push_back({e.touch, e.position});
      // The first finger becomes button 0 unless that button is already held. Later fingers are
      // just counted: if finger 1 lifts while finger 2 stays down, finger 2 does not take over,
      // but the next new finger does.
      if (!_pointerFromTouch && !_held[0]) {
        _pointerFromTouch = true;
        _pointerTouch = e.touch;
        Press(0, e.position);
      }
      break;
    }
    case InputEvent::Kind::TouchMove:
      for (auto& t : _touches)
        if (t.id == e.touch) t.position = e.position;
      if (_pointerFromTouch && e.touch == _pointerTouch) _position = e.position;
      break;
    case InputEvent::Kind::TouchUp:
      std::erase_if(_touches, [&](const Touch& t) { return t.id == e.touch; });
      if (_pointerFromTouch && e.touch == _pointerTouch) {
        _pointerFromTouch = false;
        _pointerTouch = -1;
        Lift(0, e.position);
      }
      break;
    case InputEvent::Kind::Wheel: _wheel += e.wheel; break;
    case InputEvent::Kind::KeyDown: {
      size_t k = Index(e.key);
      // None and out-of-range keys are dropped before the arrays are touched, and a key already
      // held raises no second down flag.
      if (e.key == KeyCode::None || k >= kKeys || _keyHeld[k]) break;
      _keyHeld[k] = true;
      _keyDown[k] = true;
      break;
    }
    case InputEvent::Kind::KeyUp: {
      size_t k = Index(e.key);
      if (e.key == KeyCode::None || k >= kKeys || !_keyHeld[k]) break;
      _keyHeld[k] = false;
      _keyUp[k] = true;
      break;
    }
    case InputEvent::Kind::ReleaseAll:
      for (int b = 0; b < kButtons; ++b) Lift(b, _position);
      for (size_t k = 0; k < kKeys; ++k)
        if (_keyHeld[k]) {
          _keyHeld[k] = false;
          _keyUp[k] = true;
        }
      // Forgotten fingers may still be on the glass; their later moves and lifts match nothing
      // here and so change nothing.
      _touches.clear();
      _pointerFromTouch = false;
      _pointerTouch = -1;
      break;
  }
}

void InputSystem::FeedSdlEvent(const SDL_Event& e, const ViewMapping& m) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report touches as mouse events; the finger events below cover them, so taking
      // both would count one touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int b = FromSdlButton(e.button.button);
      if (b < 0) return;
      Vec2 at = m.ToReference({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      Queue({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, at, b});
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      PointerMove(m.ToReference({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      return;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      float y = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      Wheel(y);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates come as 0..1 of the window, unlike the mouse's pixels: 0.5 across a
      // 1600-pixel window is 800.
      Vec2 at = m.ToReference({e.tfinger.x * static_cast<float>(m.windowWidth),
                               e.tfinger.y * static_cast<float>(m.windowHeight)});
      auto kind = e.type == SDL_FINGERDOWN   ? InputEvent::Kind::TouchDown
                  : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                           : InputEvent::Kind::TouchMove;
      Queue({kind, at, 0, static_cast<int64_t>(e.tfinger.fingerId)});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      KeyCode k = FromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) return;
      if (e.type == SDL_KEYDOWN)
        KeyDown(k);
      else
        KeyUp(k);
      return;
    }
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has the focus may not arrive here, so without
      // this keys and buttons could stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      return;
    default: return;
  }
}

void InputSystem::FeedSdlEvent(const SDL_Event& e, const Letterbox& letterbox) {
  ViewMapping m;
  m.scale = letterbox.scale;
  m.offsetX = letterbox.offsetX;
  m.offsetY = letterbox.offsetY;
  m.windowWidth = letterbox.outputWidth;
  m.windowHeight = letterbox.outputHeight;
  FeedSdlEvent(e, m);
}

// ---- the read API -----------------------------------------------------------

namespace {
// Null when no engine is current, which the readers below turn into false, zero or the origin.
InputSystem* CurrentInput() { return Engine::HasCurrent() ? &InputSystem::Get() : nullptr; }
}  // namespace

bool Input::GetMouseButtonDown(int button) { auto* s = CurrentInput(); return s && s->ButtonDown(button); }
bool Input::GetMouseButton(int button) { auto* s = CurrentInput(); return s && s->ButtonHeld(button); }
bool Input::GetMouseButtonUp(int button) { auto* s = CurrentInput(); return s && s->ButtonUp(button); }
Vec2 Input::mousePosition() { auto* s = CurrentInput(); return s ? s->pointerPosition() : Vec2{}; }
int Input::touchCount() { auto* s = CurrentInput(); return s ? s->touchCount() : 0; }
float Input::mouseScrollDelta() { auto* s = CurrentInput(); return s ? s->wheelDelta() : 0; }
bool Input::GetKeyDown(KeyCode key) { auto* s = CurrentInput(); return s && s->KeyDownThisFrame(key); }
bool Input::GetKey(KeyCode key) { auto* s = CurrentInput(); return s && s->KeyHeld(key); }
bool Input::GetKeyUp(KeyCode key) { auto* s = CurrentInput(); return s && s->KeyUpThisFrame(key); }

}  // namespace engine
