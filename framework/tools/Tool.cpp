/*
 * Turns clock readings, random draws, screen points and stored texts into plain values for game
 * code. Nothing is kept here between calls: the state lives in the engine's random stream, camera,
 * resources and preferences. Lists are written through JoinEscaped and read back through
 * SplitEscaped, so a key must be read with the separator it was written with.
 */
#include "framework/tools/Tool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace Velmaro::ToolUtil {

namespace tool_detail {

constexpr char kLineFeed = '\n';

// The escape must differ from the separator, or SplitEscaped could not tell an escaped character
// from the end of an element.
char EscapeFor(char separator) { return separator == '\\' ? '/' : '\\'; }

// Clip name and action are taken by value because the routine outlives the call that starts it,
// and the caller's string may be gone by the next frame.
engine::Routine WaitForClipEnd(engine::Handle<engine::Animator> ani, std::string clipName,
                               std::function<void()> action) {
  for (;;) {
    co_await engine::NextFrame{};
    if (!ani) co_return;
    const engine::AnimationClip* clip = ani->currentClip();
    // A clip that never becomes current leaves the loop waiting and action uncalled.
    if (clip && clip->name == clipName && ani->normalizedTime() >= 1) {
      if (action) action();
      co_return;
    }
  }
}

}  // namespace tool_detail

long long Tool::GetStamp() {
  return std::chrono::round<std::chrono::seconds>(engine::Clock::Now().time_since_epoch()).count();
}

engine::Clock::TimePoint Tool::ConvertUtcToDateTime(long long _utcTime) {
  return engine::Clock::TimePoint(std::chrono::seconds(_utcTime));
}

engine::Clock::TimePoint Tool::ConverIntDataTime(long long d) { return ConvertUtcToDateTime(d); }

int Tool::GetRandom(int min, int max) {
  if (min > max)
    throw std::invalid_argument("Tool::GetRandom: min " + std::to_string(min) + " is greater than max " +
                                std::to_string(max));
  // A generator of its own, seeded with 32 fresh bits of the game's stream.
  engine::RandomStream generator(static_cast<uint32_t>(engine::Random::NextU64()));
  // Widened to 64 bits because the full int range holds 4294967296 values, too many for 32 bits.
  // For min 3 and max 5 the span is 3, the remainder 0 to 2 and the result 3 to 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(generator.NextU64() % span));
}

std::vector<int> Tool::RandomTheNum(int length) {
  std::vector<int> numbers;
  for (int i = 0; i < length; ++i) numbers.push_back(i);
  // Shuffles from the back: each pass fills slot m - 1 with a pick from the slots up to it. Range
  // must exclude its upper bound, as index m is outside the list on the first pass.
  for (int m = length; m >= 2; --m) std::swap(numbers[m - 1], numbers[engine::Random::Range(0, m)]);
  return numbers;
}

engine::Vec3 Tool::PointVec2ToVec3(engine::Vec2 vec2, float z) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {0, 0, z};
  engine::Vec3 world = camera->ScreenToWorldPoint({vec2.x, vec2.y, 0});
  return {world.x, world.y, z};
}

engine::RoutineId Tool::YieldAniFinish(engine::Behaviour* callObj, engine::Animator* ani, int layer,
                                       const std::string& aniName, std::function<void()> action) {
  assert(layer == 0 && "the engine's animator has one layer");
  (void)layer;
  if (!callObj || !ani) return {};
  return callObj->StartRoutine(tool_detail::WaitForClipEnd(ani, aniName, std::move(action)));
}

std::optional<std::string> Tool::JsonRead(const std::string& name) {
  auto asset = engine::Resources::Load<engine::TextAsset>(name);
  if (!asset || asset->text.empty()) return std::nullopt;
  return asset->text;
}

std::string Tool::JoinEscaped(const std::vector<std::string>& elements, char separator) {
  const char escape = tool_detail::EscapeFor(separator);
  std::string out;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i) out.push_back(separator);
    for (char c : elements[i]) {
      // The escape is escaped too, so a literal one is not read as a prefix. With a comma as
      // separator, the elements a,b and c become a\,b,c.
      if (c == separator || c == escape) out.push_back(escape);
      out.push_back(c);
    }
  }
  return out;
}

std::vector<std::string> Tool::SplitEscaped(const std::string& text, char separator) {
  const char escape = tool_detail::EscapeFor(separator);
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == separator) {
      out.emplace_back();
    } else if (c == escape && i + 1 < text.size() && (text[i + 1] == separator || text[i + 1] == escape)) {
      out.back().push_back(text[++i]);
    } else {
      out.back().push_back(c);  // an escape before anything else stands for itself
    }
  }
  return out;
}

bool Tool::SetStringArray(const std::string& key, char separator, const std::vector<std::string>& stringArray) {
  // An empty list would join to the same empty text as a list of one empty element. Whatever key
  // already holds stays.
  if (stringArray.empty()) return false;
  engine::Prefs::SetString(key, JoinEscaped(stringArray, separator));
  if (engine::Prefs::LastError().empty()) return true;
  engine::Log::Error("Tool::SetStringArray: '" + key + "' was not stored: " + engine::Prefs::LastError());
  return false;
}

bool Tool::SetStringArray(const std::string& key, const std::vector<std::string>& stringArray) {
  return SetStringArray(key, tool_detail::kLineFeed, stringArray);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator) {
  return GetStringArray(key, separator, "", 0);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key) {
  return GetStringArray(key, tool_detail::kLineFeed);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, char separator, const std::string& defaultValue,
                                              int defaultSize) {
  // HasKey tells a missing key from a stored empty text. A negative defaultSize is raised to 0,
  // since cast to size_t it would become a huge count.
  if (!engine::Prefs::HasKey(key))
    return std::vector<std::string>(static_cast<size_t>(std::max(0, defaultSize)), defaultValue);
  return SplitEscaped(engine::Prefs::GetString(key), separator);
}

std::vector<std::string> Tool::GetStringArray(const std::string& key, const std::string& defaultValue,
                                              int defaultSize) {
  return GetStringArray(key, tool_detail::kLineFeed, defaultValue, defaultSize);
}

}  // namespace Velmaro::ToolUtil
