/*
 * Loads or creates the first-run record when the single instance is built, then measures the
 * installation's age against the time stored in it. The record does not change after construction,
 * so the first-run time stays the same for as long as the stored text can be read.
 */
#include "sdk/analytics/GamePlayer.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/analytics/AnalyticsRuntime.h"

namespace Velmaro::Ad {

GamePlayer::GamePlayer() {
  bool loaded = false;
  if (engine::Prefs::HasKey(prefsTag)) {
    loaded = GamePlayerBean::FromJson(engine::Prefs::GetString(prefsTag), player);
    if (!loaded)
      engine::Log::Warning("analytics: the player record under " + prefsTag +
                           " cannot be read; a new first-run record replaces it");
  }
  // A missing and an unreadable record both end here; in the second case the installation gets a
  // new id and counts as new again.
  if (!loaded) {
    player = GamePlayerBean();
    player.Uuid(NewUuid());
    player.NewTimeStr(engine::Clock::NowLocalString());
  }
  engine::Prefs::SetString(prefsTag, player.ToJson());
}

GamePlayer* GamePlayer::Instance() {
  return Velmaro::Analytics::AnalyticsRuntime::Current().Single<GamePlayer>(false);
}

bool GamePlayer::is24NewPlayer() const {
  engine::Clock::TimePoint first;
  if (!engine::Clock::ParseLocal(player.NewTimeStr(), first)) return false;
  auto d = std::chrono::duration_cast<std::chrono::seconds>(engine::Clock::Now() - first);
  // The distance is made positive, so a first run one hour ahead of the clock gives 3600 and still
  // counts as new; 86400 is the last value that does.
  if (d.count() < 0) d = -d;
  return d.count() < 86401;
}

bool GamePlayer::isTodayNewPlayer() const {
  engine::Clock::TimePoint first;
  if (!engine::Clock::ParseLocal(player.NewTimeStr(), first)) return false;
  return engine::Clock::FormatLocal(first, "%Y-%m-%d") == engine::Clock::FormatLocal(engine::Clock::Now(), "%Y-%m-%d");
}

std::string GamePlayer::NewUuid() {
  // An installation id must differ between installations whatever seed the
  // game's own random stream uses, so it comes from the system's entropy.
  std::random_device device;
  std::uniform_int_distribution<uint32_t> word;
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 4) {
    uint32_t w = word(device);
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(w >> (8 * k));
  }
  // With these two bytes fixed, the 13th digit of the text is always 4 and the 17th is one of 8,
  // 9, a and b.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : bytes) {
    // The high half of the byte goes first, so 0x4f becomes "4f" and the 16 bytes give 32
    // characters.
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0x0F]);
  }
  return out;
}

}  // namespace Velmaro::Ad
