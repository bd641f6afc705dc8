// Input: the frame's pointer, touches, wheel and keys, from queued events and
// from SDL events mapped through the letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// What Update saw, frame by frame.
struct Seen {
  bool down, held, up;
  Vec2 position;
  int touches;
};

class Watcher : public Behaviour {
 public:
  // Must be set before the first frame, since Update follows it unchecked. One entry is added per
  // frame, so the index into the list is the frame's number in the test.
  std::vector<Seen>* seen = nullptr;
  void Update() override {
    seen->push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                     Input::mousePosition(), Input::touchCount()});
  }
};

class InputTest : public testsupport::EngineFixture {
 protected:
  // The first frame takes care of Start and its entry is thrown away, so seen[0] belongs to the
  // first frame a test runs itself.
  InputTest() {
    GameObject::Create("Watcher")->AddComponent<Watcher>()->seen = &seen;
    RunFrames(1);  // Start
    seen.clear();
  }
  InputSystem& in() { return InputSystem::Get(); }
  std::vector<Seen> seen;
};

// Press, Move and Release each run a frame of their own: with the two RunFrames(1) calls that
// makes the five entries, in the order press, move, idle, release, idle.
TEST_F(InputTest, APressIsDownForOneFrameHeldUntilReleasedAndUpInTheReleaseFrame) {
  Press({100, 200});
  Move({150, 220});
  RunFrames(1);
  Release();
  RunFrames(1);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
  EXPECT_EQ(seen[0].position, (Vec2{100, 200}));
  EXPECT_TRUE(!seen[1].down && seen[1].held);
  EXPECT_EQ(seen[1].position, (Vec2{150, 220}));
  EXPECT_TRUE(!seen[2].down && seen[2].held && !seen[2].up);
  EXPECT_TRUE(!seen[3].held && seen[3].up);
  EXPECT_EQ(seen[3].position, (Vec2{150, 220}));  // released where it was
  EXPECT_TRUE(!seen[4].held && !seen[4].up && !seen[4].down);
  EXPECT_EQ(seen[0].touches, 0);  // a mouse is not a touch
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesAreBothSeen) {
  in().PointerDown({10, 10});
  in().PointerUp();
  RunFrames(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].down);
  EXPECT_TRUE(seen[0].up);
  // Both events fall into one frame, and held gives the state after the last of them. A reader
  // that looked at held alone would miss the click.
  EXPECT_FALSE(seen[0].held);
}

TEST_F(InputTest, TheFirstTouchIsThePointerAndASecondTouchIsCounted) {
  in().TouchDown(7, {300, 300});
  RunFrames(1);
  in().TouchDown(8, {900, 300});
  in().TouchMove(7, {310, 305});
  RunFrames(1);
  // touchPosition takes a place in order of arrival, not the finger's id: 7 is at 0 and 8 at 1.
  EXPECT_EQ(in().touchPosition(0), (Vec2{310, 305}));
  EXPECT_EQ(in().touchPosition(1), (Vec2{900, 300}));
  in().TouchUp(8, {900, 300});
  RunFrames(1);
  in().TouchUp(7, {320, 310});
  RunFrames(1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].down);
  EXPECT_EQ(seen[0].touches, 1);
  EXPECT_EQ(seen[1].touches, 2);
  EXPECT_EQ(seen[1].position, (Vec2{310, 305}));  // the second finger does not move the pointer
  EXPECT_TRUE(seen[2].held);                      // lifting the second finger keeps the pointer down
  EXPECT_EQ(seen[2].touches, 1);
  EXPECT_TRUE(seen[3].up);
  EXPECT_EQ(seen[3].touches, 0);
  EXPECT_EQ(seen[3].position, (Vec2{320, 310}));
}

TEST_F(InputTest, KeysAndTheWheel) {
  in().KeyDown(KeyCode::R);
  // Turns within a frame add up, 1 + 2 = 3, and the next frame starts again from 0.
  in().Wheel(1);
  in().Wheel(2);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 3);
  RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 0);
  in().KeyUp(KeyCode::R);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
}

TEST_F(InputTest, EventsQueuedBeforeAFrameReachReadersInEveryPhaseOfIt) {
  // A hook that reads input at the very start of the frame, installed before
  // the input system exists, sees the same state as Update.
  std::vector<bool> atBegin;
  // This phase comes before the Watcher's Update. If the queue were emptied only after it, the
  // press would show up here a frame late.
  engine->AddHook(FramePhase::BeginFrame, [&] { atBegin.push_back(Input::GetMouseButtonDown(0)); });
  in().PointerDown({1, 1});
  RunFrames(1);
  ASSERT_EQ(atBegin.size(), 1u);
  EXPECT_TRUE(atBegin[0]);
  EXPECT_TRUE(seen.back().down);
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

TEST_F(InputTest, SdlMouseEventsAreMappedThroughTheLetterbox) {
  // 1920x1200: the view is scaled 1.5 and centred with 60 pixels above and below.
  ViewMapping m = ViewMapping::Letterbox(1920, 1200);
  EXPECT_FLOAT_EQ(m.scale, 1.5f);
  EXPECT_FLOAT_EQ(m.offsetY, 60);
  // The bar is taken off before the scale: x = 960 / 1.5 = 640, y = (600 - 60) / 1.5 = 360. The
  // motion to (0, 60) below is the view's top left corner.
  in().FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 960, 600), m);
  RunFrames(1);
  EXPECT_TRUE(seen.back().down);
  EXPECT_EQ(seen.back().position, (Vec2{640, 360}));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 0;
  motion.motion.y = 60;
  in().FeedSdlEvent(motion, m);
  RunFrames(1);
  EXPECT_EQ(seen.back().position, (Vec2{0, 0}));
  // Mouse events SDL makes from touches are dropped: the touch drives the pointer itself.
  in().FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 960, 600, SDL_TOUCH_MOUSEID), m);
  RunFrames(1);
  EXPECT_TRUE(seen.back().held);
  // The same release with which = 0 comes from a real mouse and does end the press.
  in().FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 960, 600), m);
  RunFrames(1);
  EXPECT_TRUE(seen.back().up);
}

TEST_F(InputTest, SdlTouchesKeysAndFocus) {
  ViewMapping m = ViewMapping::Letterbox(1280, 720);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  // SDL gives finger positions as fractions of the window: 0.25 * 1280 = 320 and 0.5 * 720 = 360,
  // with no bars at this size.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.5f;
  in().FeedSdlEvent(finger, m);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  in().FeedSdlEvent(key, m);
  RunFrames(1);
  EXPECT_TRUE(seen.back().down);
  EXPECT_EQ(seen.back().touches, 1);
  EXPECT_EQ(seen.back().position, (Vec2{320, 360}));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // A key repeat is not a new press.
  key.key.repeat = 1;
  in().FeedSdlEvent(key, m);
  RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // Losing the focus lets go of everything.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Neither a finger-up nor a key-up is sent here, so the release of both, with its one frame of
  // up, comes from the focus event alone.
  in().FeedSdlEvent(focus, m);
  RunFrames(1);
  EXPECT_TRUE(seen.back().up);
  EXPECT_EQ(seen.back().touches, 0);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(InputKeyNames, NamesRoundTripAndAliasesWork) {
  // Walks the values from Escape to Alpha9 by number, so the enumerators between them must have no
  // gaps, and each needs a name of its own.
  for (int k = static_cast<int>(KeyCode::Escape); k <= static_cast<int>(KeyCode::Alpha9); ++k) {
    auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("r"), KeyCode::R);
  EXPECT_EQ(KeyFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(KeyFromName("Enter"), KeyCode::Return);
  EXPECT_EQ(KeyFromName("1"), KeyCode::Alpha1);
  EXPECT_EQ(KeyFromName("Jump"), KeyCode::None);
  EXPECT_EQ(KeyFromName(""), KeyCode::None);
}

TEST(InputWithoutEngine, ReadsAreQuiet) {
  // The test only means something with no current engine; one left over by another test would
  // answer the reads in its place.
  ASSERT_FALSE(Engine::HasCurrent());
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
