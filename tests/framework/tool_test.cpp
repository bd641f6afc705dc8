// The SDK's small tools: stamps, random helpers, screen points, animation
// waits, text resources and lists of texts in the store.
#include "framework/tools/Tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "framework/tools/CATool.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using Velmaro::ToolUtil::Tool;
using Strings = std::vector<std::string>;

class ToolTest : public testsupport::EngineFixture {};

// Exact halves go to the even second: with an even base, 500 ms rounds down to base, 1500 ms up to
// base + 2 and 2500 ms down to base + 2. Just past the half, 501 ms gives base + 1.
TEST_F(ToolTest, StampsAreWholeSecondsHalvesToEvenAndConvertBack) {
  const engine::Clock::TimePoint start = engine::Clock::Now();
  const long long base = engine::Clock::UnixSeconds(start);
  struct StampCase {
    std::chrono::milliseconds offset;
    long long stamp;
  } cases[] = {{0ms, base}, {499ms, base}, {500ms, base}, {501ms, base + 1}, {1500ms, base + 2}, {2500ms, base + 2}};
  // The expected stamps in the table hold only for an even base; an odd one would turn each half
  // the other way.
  ASSERT_EQ(base % 2, 0) << "the fixture's clock starts on an even second";
  for (const auto& c : cases) {
    engine::Clock::Set(start + c.offset);
    EXPECT_EQ(Tool::GetStamp(), c.stamp) << c.offset.count() << " ms";
  }
  engine::Clock::Set(start);
  // The round trip is exact only because start is a whole second; a stamp cannot keep
  // milliseconds.
  EXPECT_EQ(Tool::ConvertUtcToDateTime(Tool::GetStamp()), start);
  EXPECT_EQ(Tool::GetStamp(), engine::Clock::UnixSeconds(Tool::ConvertUtcToDateTime(Tool::GetStamp())));
  EXPECT_EQ(engine::Clock::FormatLocal(Tool::ConverIntDataTime(Tool::GetStamp())), "2026-03-01 12:00:00");
}

// Both bounds are inclusive, so (3, 3) can give nothing but 3, and an upper bound below the lower
// one throws.
TEST_F(ToolTest, GetRandomCoversBothEndsAndNothingElse) {
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Tool::GetRandom(3, 3), 3);
  std::set<int> seen;
  for (int i = 0; i < 600; ++i) {
    int v = Tool::GetRandom(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  // In 600 draws each of the six values is practically certain to appear, so a missing one means a
  // bound is left out.
  EXPECT_EQ(seen.size(), 6u) << "6 included";
  for (int i = 0; i < 20; ++i) {
    // An inclusive upper bound of INT_MAX leaves no room to add one in an int, so this pair
    // catches such an overflow.
    int v = Tool::GetRandom(INT_MAX - 1, INT_MAX);
    EXPECT_TRUE(v == INT_MAX - 1 || v == INT_MAX);
    Tool::GetRandom(INT_MIN, INT_MAX);  // the whole range does not overflow
  }
  EXPECT_THROW(Tool::GetRandom(5, 4), std::invalid_argument);
}

// Gives the numbers 0 to n - 1 in random order, and an empty list for zero or a negative count.
// Sorting the result and comparing it with 0 to 49 shows that none is missing or doubled.
TEST_F(ToolTest, RandomTheNumIsAPermutation) {
  EXPECT_TRUE(Tool::RandomTheNum(0).empty());
  EXPECT_TRUE(Tool::RandomTheNum(-3).empty());
  EXPECT_EQ(Tool::RandomTheNum(1), std::vector<int>{0});
  std::vector<int> shuffled = Tool::RandomTheNum(50);
  std::vector<int> sorted = shuffled;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
  // Fifty numbers staying in order by chance is too unlikely to matter.
  EXPECT_NE(shuffled, sorted);
}

TEST_F(ToolTest, AScreenPointBecomesTheWorldPointUnderItAtTheGivenDepth) {
  // Without a camera there is nothing to convert with: x and y become 0 and the depth is kept.
  EXPECT_EQ(Tool::PointVec2ToVec3({640, 360}, 4), engine::Vec3(0, 0, 4)) << "no camera";
  auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->transform()->SetPosition({10, 1, -10});
  // The middle of the screen maps to the camera's own x and y. The depth becomes the world z
  // itself, not a distance from the camera at z = -10.
  EXPECT_EQ(Tool::PointVec2ToVec3({640, 360}, 2), engine::Vec3(10, 1, 2));
  // Screen y runs downwards, so (0, 0) is the top left. With a half height of 5, y is 1 + 5 = 6;
  // the half width is 5 * 16 / 9, about 8.89, so x is about 1.11.
  engine::Vec3 corner = Tool::PointVec2ToVec3({0, 0}, 0);
  EXPECT_FLOAT_EQ(corner.x, 10 - 5 * 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(corner.y, 6);
}

// Does nothing itself; YieldAniFinish needs a behaviour to run the wait on.
class Waiter : public engine::Behaviour {};

TEST_F(ToolTest, YieldAniFinishRunsTheActionOnceTheClipHasPlayedThrough) {
  engine::GameObject* go = engine::GameObject::Create("Door");
  auto* waiter = go->AddComponent<Waiter>();
  auto* animator = go->AddComponent<engine::Animator>();
  // Keeps the animator still until the test starts a clip, so the timings below count from Play.
  animator->playOnEnable = false;
  animator->clips.push_back(engine::AnimationClip::FromJson(
      R"({"length": 0.5, "loop": false, "curves": [{"path": "", "property": "position.x", "keys": [[0, 0], [0.5, 1]]}]})",
      "open.json", "Open"));
  animator->clips.push_back(
      engine::AnimationClip::FromJson(R"({"length": 0.2, "loop": false, "curves": []})", "shut.json", "Shut"));
  int done = 0;
  animator->Play("Shut");
  // Starts waiting for "Open" while "Shut" is playing. "Shut" lasts 0.2 s and is over well within
  // the next 0.5 s without triggering the action.
  Tool::YieldAniFinish(waiter, animator, 0, "Open", [&] { ++done; });
  RunSeconds(0.5);
  EXPECT_EQ(done, 0) << "another clip ending does not count";
  animator->Play("Open");
  // "Open" lasts 0.5 s: at 0.3 s it is still playing, at 0.6 s it has ended and the action has
  // run. The last half second shows that it is not repeated.
  RunSeconds(0.3);
  EXPECT_EQ(done, 0);
  RunSeconds(0.3);
  EXPECT_EQ(done, 1);
  RunSeconds(0.5);
  EXPECT_EQ(done, 1);
}

// The path has no file extension. A missing resource gives an empty optional, so callers must
// check before using the text.
TEST_F(ToolTest, JsonReadGivesTheTextOfAResourceOrNothing) {
  auto table = Tool::JsonRead("DataAssets/LanguageConfig");
  ASSERT_TRUE(table.has_value());
  EXPECT_NE(table->find("Level"), std::string::npos);
  EXPECT_FALSE(Tool::JsonRead("DataAssets/NoSuchFile").has_value());
}

// The call reports false and leaves the earlier value under the key, so an empty list cannot be
// used to clear one.
TEST_F(ToolTest, AnEmptyListStoresNothing) {
  engine::Prefs::SetString("k", "before");
  EXPECT_FALSE(Tool::SetStringArray("k", Strings{}));
  EXPECT_EQ(engine::Prefs::GetString("k"), "before");
}

// The overloads without a separator use a line feed. An empty element shows up as two separators
// in a row and is restored on reading.
TEST_F(ToolTest, AListIsStoredJoinedByLineFeedsWithEmptyElementsKept) {
  ASSERT_TRUE(Tool::SetStringArray("k", Strings{"a", "", "b"}));
  EXPECT_EQ(engine::Prefs::GetString("k"), "a\n\nb");
  EXPECT_EQ(Tool::GetStringArray("k"), (Strings{"a", "", "b"}));
  ASSERT_TRUE(Tool::SetStringArray("c", ',', Strings{"x", "y"}));
  EXPECT_EQ(engine::Prefs::GetString("c"), "x,y");
  EXPECT_EQ(Tool::GetStringArray("c", ','), (Strings{"x", "y"}));
}

// Elements may contain the separator or a backslash, so both must be stored in a form that reading
// can tell from a real break. The lists include an element ending in a backslash, where the
// following separator could be misread as part of it.
TEST_F(ToolTest, AnyTextRoundTripsTheSeparatorAndBackslashesIncluded) {
  const Strings tricky[] = {
      {"line one\nline two", "plain"},
      {"\n", "\n\n", ""},
      {"back\\slash", "\\", "\\\n", "ends with \\"},
      {"C:\\path\\n", "tab\there", "a/b", "//"},
  };
  for (const Strings& list : tricky) {
    // The backslash is tried as separator too, the hardest case, because it then has both roles.
    for (char separator : {'\n', ',', '\\'}) {
      Strings withSeparator = list;
      // Makes sure every list holds the current separator inside an element, whichever one is
      // being tried.
      withSeparator.push_back(std::string("a") + separator + "b");
      ASSERT_TRUE(Tool::SetStringArray("k", separator, withSeparator));
      EXPECT_EQ(Tool::GetStringArray("k", separator), withSeparator) << "separator " << int(separator);
    }
  }
}

// Text written straight to the store has unescaped backslashes. One followed by an ordinary
// character, as in "\g" or "\x", is kept, and the line feed still splits the text into two
// elements.
TEST_F(ToolTest, AStoredTextWithALoneBackslashReadsAsWritten) {
  engine::Prefs::SetString("k", "C:\\games\nD:\\x");
  EXPECT_EQ(Tool::GetStringArray("k"), (Strings{"C:\\games", "D:\\x"}));
}

// The defaults are the given text repeated count times, and serve only when the key is missing. A
// stored list is returned at its own length: two elements here, although five were asked for.
TEST_F(ToolTest, AKeyNotStoredGivesAnEmptyListOrTheDefaults) {
  EXPECT_TRUE(Tool::GetStringArray("none").empty());
  EXPECT_EQ(Tool::GetStringArray("none", "x", 3), (Strings{"x", "x", "x"}));
  EXPECT_EQ(Tool::GetStringArray("none", ';', "y", 2), (Strings{"y", "y"}));
  engine::Prefs::SetString("some", "1;2");
  EXPECT_EQ(Tool::GetStringArray("some", ';', "y", 5), (Strings{"1", "2"}));
}

TEST_F(ToolTest, BothDeepCopiesAreTheSameCopy) {
  std::vector<std::shared_ptr<int>> shared{std::make_shared<int>(4)};
  // Both entries point to the same int, so the test can see whether sharing is kept.
  shared.push_back(shared[0]);
  auto viaTool = Tool::DeepCopy(shared);
  auto viaCATool = Velmaro::ToolUtil::CATool::DeepCopy(shared);
  for (const auto& copy : {viaTool, viaCATool}) {
    ASSERT_EQ(copy.size(), 2u);
    // The copy has an int of its own, but its two entries still share it; copying each entry
    // separately would break the link.
    EXPECT_NE(copy[0], shared[0]);
    EXPECT_EQ(copy[0], copy[1]);
    EXPECT_EQ(*copy[0], 4);
  }
}

}  // namespace
