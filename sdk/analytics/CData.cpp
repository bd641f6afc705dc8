/*
 * Turns the facade's calls into service events. The LogEvent overloads, LogAdEvent and the level
 * calls build a parameter list for Send, which checks the flag and then the installed service.
 * GameEnd also raises three counters, GameStart passes its number to EStarTotal, and sendTrackEven
 * takes a separate route to the attribution service that does not consult isOK. The flag and both
 * services live in the engine's AnalyticsRuntime.
 */
#include "sdk/analytics/CData.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/LogUtility.h"
#include "sdk/analytics/AnalyticsRuntime.h"
#include "sdk/analytics/CDataEvenName.h"
#include "sdk/analytics/CashOutCheck.h"
#include "sdk/analytics/EStarTotal.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"

namespace Velmaro::Analytics {

namespace {

void Trace(const std::string& line) { Velmaro::LogUtility::instance()->Log(line); }

void Send(const std::string& name, std::vector<services::EventParam> params) {
  if (!CData::isOK) return;
  if (services::AnalyticsService* service = AnalyticsServiceOrNull()) {
    service->LogEvent(name, std::move(params));
  } else {
    engine::Log::Debug("analytics: no analytics service installed; dropped " + name);
  }
}

}  // namespace

// The short circuit keeps Current() from being called without an engine, so reading the flag then
// gives false. Assigning has no such guard and needs a current engine.
EngineFlag::operator bool() const { return engine::Engine::HasCurrent() && AnalyticsRuntime::Current().isOK; }

EngineFlag& EngineFlag::operator=(bool value) {
  AnalyticsRuntime::Current().isOK = value;
  return *this;
}

void CData::LogEvent(const std::string& name) { Send(name, {}); }

void CData::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
  Send(name, {{parameterName, parameterValue}});
}

void CData::LogEvent(const std::string& name, const std::string& parameterName, double parameterValue) {
  Send(name, {{parameterName, parameterValue}});
}

void CData::LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue) {
  Send(name, {{parameterName, parameterValue}});
}

void CData::LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
  // Kept as a 32-bit integer, unlike the result in GameEnd, which is widened to 64 bits.
  Send(name, {{parameterName, static_cast<int32_t>(parameterValue)}});
}

void CData::LogAdEvent(const std::string& name, const std::string& scenes, const std::string& position) {
  Send(name, {{"ad_scenes", scenes}, {"ad_position", position}});
}

void CData::GameBegin(const std::string& gameType, const std::string& levelID, bool /*isRestart*/) {
  Trace("VelmaroGame GameBegin:" + levelID);
  if (!isOK) return;
  Send(CDataEvenName::C_Game_Level_Start, {{"gameType", gameType}, {"levelID", levelID}});
}

void CData::GameEnd(const std::string& gameType, const std::string& levelID, int result) {
  Trace("VelmaroGame GameEnd gameType:" + gameType);
  Trace("VelmaroGame GameEnd levelID:" + levelID);
  Trace("VelmaroGame GameEnd result:" + std::to_string(result));
  // Returning here also skips the three counters below, so a level end that arrives before the
  // flag is set is traced but not counted.
  if (!isOK) return;
  Send(CDataEvenName::C_Game_Level_End,
       {{"gameType", gameType}, {"levelID", levelID}, {"result", static_cast<int64_t>(result)}});
  CashOutCheck::GamePassDayEA::Instance()->addTime(1);
  CashOutCheck::GamePassEA::Instance()->addTime(1);
  CashOutCheck::GamePassNewPlayEA::Instance()->addTime(1);
}

void CData::GameStart(int s) { SendEvenLog::EStarTotal::Instance()->updateTime(s); }

void CData::sendTrackEven(const std::string& evenName) {
  Trace("sendTrackEven " + evenName);
  std::optional<std::string> token = ReadTrackEvenTxt::Instance()->GetContentByKey(evenName);
  // The test below is on the optional, not on the text: a name without an entry stops after the
  // trace, while an entry holding an empty token would still be passed on.
  if (!token) {
    Trace("token:null");
    return;
  }
  Trace("sendTrackEven token:" + *token);
  if (services::AttributionService* service = AttributionServiceOrNull()) {
    service->TrackEvent(services::AttributionEvent(*token));
  } else {
    engine::Log::Debug("analytics: no attribution service installed; dropped " + evenName);
  }
}

}  // namespace Velmaro::Analytics
