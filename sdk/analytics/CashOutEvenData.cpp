/*
 * Turns a counter record into compact JSON and back, with the counts going through CountJson so
 * that whole values are stored as integers.
 */
#include "sdk/analytics/CashOutEvenData.h"

#include "engine/core/Clock.h"
#include "engine/json/Json.h"
#include "sdk/analytics/NumberText.h"

namespace Velmaro::Analytics::CashOutCheck {

CashOutEvenData::CashOutEvenData() : nowTimeStr(engine::Clock::NowLocalString()) {}

std::string CashOutEvenData::ToJson() const {
  engine::Json j = engine::Json::object();
  j["totalNum"] = CountJson(totalNum);
  j["nowNum"] = CountJson(nowNum);
  j["nowTimeStr"] = nowTimeStr;
  return engine::DumpCompact(j);
}

bool CashOutEvenData::FromJson(const std::string& text, CashOutEvenData& out) {
  engine::Json j = engine::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Members are read into a fresh record stamped with the current time, so a missing nowTimeStr
  // counts as a change made now; out is assigned only when reading is finished.
  CashOutEvenData r;
  if (auto it = j.find("totalNum"); it != j.end() && it->is_number()) r.totalNum = it->get<double>();
  if (auto it = j.find("nowNum"); it != j.end() && it->is_number()) r.nowNum = it->get<double>();
  if (auto it = j.find("nowTimeStr"); it != j.end() && it->is_string()) r.nowTimeStr = it->get<std::string>();
  out = std::move(r);
  return true;
}

}  // namespace Velmaro::Analytics::CashOutCheck
