// The analytics facade: the one door through which the game and the ad layer
// report. Analytics events are dropped until the analytics service passed its
// dependency check (isOK); level ends and star totals also feed the milestone
// counters; star milestones go to the attribution service by token.
#pragma once

#include <cstdint>
#include <string>

namespace Velmaro::Analytics {

// A class-wide flag whose value belongs to the running engine, so every run
// (and every test) starts with it false. Reads and assigns like a bool.
class EngineFlag {
 public:
  operator bool() const;  // NOLINT: reads like the bool it stands for
  EngineFlag& operator=(bool value);
};

class CData {
 public:
  // The analytics service is usable: set once by the SDK start-up when its
  // dependency check succeeds, never set back.
  static inline EngineFlag isOK;

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  static void LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
  static void LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue);
  static void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue);
  // Two text parameters, "ad_scenes" then "ad_position".
  static void LogAdEvent(const std::string& name, const std::string& scenes, const std::string& position);

  // "C_Game_Level_Start" with "gameType" and "levelID"; isRestart is not reported.
  static void GameBegin(const std::string& gameType, const std::string& levelID, bool isRestart);
  // "C_Game_Level_End" with "gameType", "levelID" and "result" (64-bit), then
  // one more level end on each level milestone counter.
  static void GameEnd(const std::string& gameType, const std::string& levelID, int result);
  // The player's star total, for the star milestones; sends no analytics event.
  static void GameStart(int s);
  // Tracks the attribution event whose token the token table holds for evenName.
  static void sendTrackEven(const std::string& evenName);
};

}  // namespace Velmaro::Analytics
