/*
 * Writes the first-run record as compact JSON and reads it back strictly: the record is refused as
 * a whole when either member is missing or is not text.
 */
#include "sdk/analytics/GamePlayerBean.h"

#include "engine/core/Clock.h"
#include "engine/json/Json.h"

namespace Velmaro::Ad {

std::string GamePlayerBean::ToJson() const {
  engine::Json j = engine::Json::object();
  j["uuid"] = uuid;
  j["newTimeStr"] = newTimeStr;
  return engine::DumpCompact(j);
}

bool GamePlayerBean::FromJson(const std::string& text, GamePlayerBean& out) {
  engine::Json j = engine::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto uuid = j.find("uuid");
  auto time = j.find("newTimeStr");
  if (uuid == j.end() || !uuid->is_string() || time == j.end() || !time->is_string()) return false;
  engine::Clock::TimePoint t;
  // Parsed only as a test, so that a time the age checks could not read is refused at loading; out
  // is assigned after this last check and is never half filled.
  if (!engine::Clock::ParseLocal(time->get<std::string>(), t)) return false;
  out.uuid = uuid->get<std::string>();
  out.newTimeStr = time->get<std::string>();
  return true;
}

}  // namespace Velmaro::Ad
