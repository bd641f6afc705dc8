/*
 * Reads and writes time stamps as local-time text in preferences, treating unreadable text as no
 * stamp.
 */
#include "framework/time/StoredTime.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace framework {

std::optional<engine::Clock::TimePoint> ReadStoredTime(const std::string& key) {
  if (!engine::Prefs::HasKey(key)) return std::nullopt;
  const std::string text = engine::Prefs::GetString(key);
  engine::Clock::TimePoint t;
  if (engine::Clock::ParseLocal(text, t)) return t;
  engine::Log::Warning("preferences key '" + key + "' holds '" + text + "', not a time stamp; it counts as none");
  return std::nullopt;
}

void StoreTime(const std::string& key, engine::Clock::TimePoint t) {
  engine::Prefs::SetString(key, engine::Clock::FormatLocal(t));
}

// Rounds down, never up: 12:00:05.9 gives 12:00:05, so a new start does not lie in the future.
engine::Clock::TimePoint NowToTheSecond() { return std::chrono::floor<std::chrono::seconds>(engine::Clock::Now()); }

}  // namespace framework
