// Tool: small shared helpers of the SDK: time stamps, random numbers and a
// shuffle, screen-to-world points, waiting for an animation to play through,
// deep copies, text resources, and lists of texts kept in the preferences store.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "framework/tools/DeepCopy.h"

namespace engine {
class Animator;
class Behaviour;
}  // namespace engine

namespace Velmaro::ToolUtil {

class Tool {
 public:
  // Seconds since 1970-01-01 00:00:00 UTC, to the nearest second (halves to even).
  static long long GetStamp();
  // The moment of a stamp of GetStamp (format it with engine::Clock::FormatLocal
  // for its local time). ConvertUtcToDateTime(GetStamp()) is now, to the second.
  static engine::Clock::TimePoint ConverIntDataTime(long long d);
  static engine::Clock::TimePoint ConvertUtcToDateTime(long long _utcTime);

  // An integer from min to max, both included, from a generator of its own
  // seeded afresh from the game's random stream. min > max is refused
  // (std::invalid_argument).
  static int GetRandom(int min, int max);
  // 0 .. length - 1 in random order (the game's random stream); empty for length <= 0.
  static std::vector<int> RandomTheNum(int length);
  // The world point under a screen point (reference pixels, top-left origin,
  // y down) of the main camera, at depth z; (0, 0, z) without a camera.
  static engine::Vec3 PointVec2ToVec3(engine::Vec2 vec2, float z);
  // Runs action on callObj once the animator's clip aniName has played to its
  // end, checking once a frame. The engine's animator has one layer: layer
  // must be 0. Stops when callObj is disabled or the animator destroyed.
  static engine::RoutineId YieldAniFinish(engine::Behaviour* callObj, engine::Animator* ani, int layer,
                                          const std::string& aniName, std::function<void()> action);

  template <class T>
  static T DeepCopy(const T& obj) {
    return ::Velmaro::ToolUtil::DeepCopy(obj);
  }

  // The text of the text resource at path name; none when it is missing or empty.
  static std::optional<std::string> JsonRead(const std::string& name);

  // Lists of texts under a key, the elements joined by a separator (a line
  // feed unless given). An element may hold any text: a separator or a
  // backslash inside it is written after a backslash (after a slash when the
  // separator is the backslash), so it reads back as it was.
  // Storing an empty list stores nothing and answers false; so does a store
  // that fails (logged).
  static bool SetStringArray(const std::string& key, char separator, const std::vector<std::string>& stringArray);
  static bool SetStringArray(const std::string& key, const std::vector<std::string>& stringArray);
  // The stored list, empty elements kept; an empty list when key is not stored.
  static std::vector<std::string> GetStringArray(const std::string& key, char separator);
  static std::vector<std::string> GetStringArray(const std::string& key);
  // The stored list, or defaultSize elements defaultValue when key is not stored.
  static std::vector<std::string> GetStringArray(const std::string& key, char separator,
                                                 const std::string& defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue,
                                                 int defaultSize);

  // The text form of a list, and back (what SetStringArray stores).
  static std::string JoinEscaped(const std::vector<std::string>& elements, char separator);
  static std::vector<std::string> SplitEscaped(const std::string& text, char separator);
};

}  // namespace Velmaro::ToolUtil
