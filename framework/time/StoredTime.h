// Time stamps kept in the preferences store as local time,
// "yyyy-MM-dd HH:mm:ss", shared by the countdowns, the daily streak and the
// remaining-time display.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Clock.h"

namespace framework {

// The stamp stored under key; none when the key is absent, or holds a text
// that is not a stamp (that is logged once per read).
std::optional<engine::Clock::TimePoint> ReadStoredTime(const std::string& key);
// Stores t under key, to the second.
void StoreTime(const std::string& key, engine::Clock::TimePoint t);
// Now, to the whole second (what a stored stamp of now reads back as).
engine::Clock::TimePoint NowToTheSecond();

}  // namespace framework
