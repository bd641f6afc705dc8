// The analytics event names: one class-wide constant per event. The value
// equals the field name except for C_P_PP. Names nothing sends stay in the
// table: they are part of the reporting contract with the analytics side.
// Plain text constants, so they are usable during static initialisation too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Velmaro::Analytics {

// Using a constant instead of a literal makes a misspelt event name a compile error. The values
// are the texts handed to the analytics service, so changing one makes later events arrive under a
// different name, whereas renaming a field alone leaves the reports as they were. They are C
// strings: compare them by content, not by pointer, or let them convert to std::string as they do
// when passed to CData::LogEvent.
class CDataEvenName {
 public:
  static constexpr const char* C_S_PP = "C_S_PP";
  // Logging this constant sends "C_P_001", so that is the text to look for on the receiving side;
  // All() returns it as the pair {"C_P_PP", "C_P_001"}.
  static constexpr const char* C_P_PP = "C_P_001";
  static constexpr const char* C_Init = "C_Init";
  static constexpr const char* C_Start = "C_Start";
  static constexpr const char* C_Play = "C_Play";
  static constexpr const char* C_Replay = "C_Replay";
  static constexpr const char* C_NextLevel = "C_NextLevel";
  static constexpr const char* C_ExitPlay = "C_ExitPlay";
  // Sent by CData::GameBegin. A restart sends the same event with nothing to tell it from a first
  // start.
  static constexpr const char* C_Game_Level_Start = "C_Game_Level_Start";
  // Sent by CData::GameEnd before it raises the level counters.
  static constexpr const char* C_Game_Level_End = "C_Game_Level_End";
  static constexpr const char* C_Ad_showAdAnyway = "C_Ad_showAdAnyway";
  static constexpr const char* C_Ad_Rewarded_WillDidShow = "C_Ad_Rewarded_WillDidShow";
  // A different event from C_Ad_Rewarded_Show_NoAd below, since the texts differ; the interstitial
  // names have the same two forms.
  static constexpr const char* C_Ad_Rewarded_NoAd = "C_Ad_Rewarded_NoAd";
  static constexpr const char* C_Ad_Interstitial_NoAd = "C_Ad_Interstitial_NoAd";
  static constexpr const char* C_Ad_Banner_WillDidShow = "C_Ad_Banner_WillDidShow";
  static constexpr const char* C_Ad_Banner_WillDidHide = "C_Ad_Banner_WillDidHide";
  static constexpr const char* C_Ad_Rewarded_Loading = "C_Ad_Rewarded_Loading";
  // The spelling "Succed" is part of the value and recurs in the Load and Show names of all three
  // formats, so it has to be kept exactly when matching these events.
  static constexpr const char* C_Ad_Rewarded_Load_Succed = "C_Ad_Rewarded_Load_Succed";
  static constexpr const char* C_Ad_Rewarded_Load_Error = "C_Ad_Rewarded_Load_Error";
  static constexpr const char* C_Ad_Rewarded_Show_Succed = "C_Ad_Rewarded_Show_Succed";
  static constexpr const char* C_Ad_Rewarded_Show_Error = "C_Ad_Rewarded_Show_Error";
  static constexpr const char* C_Ad_Rewarded_Show_NoAd = "C_Ad_Rewarded_Show_NoAd";
  static constexpr const char* C_Ad_Rewarded_Reward = "C_Ad_Rewarded_Reward";
  static constexpr const char* C_Ad_Rewarded_Skip = "C_Ad_Rewarded_Skip";
  static constexpr const char* C_Ad_Rewarded_Clicked = "C_Ad_Rewarded_Clicked";
  static constexpr const char* C_Ad_Rewarded_Close = "C_Ad_Rewarded_Close";
  static constexpr const char* C_Ad_Interstitial_Loading = "C_Ad_Interstitial_Loading";
  static constexpr const char* C_Ad_Interstitial_Load_Succed = "C_Ad_Interstitial_Load_Succed";
  static constexpr const char* C_Ad_Interstitial_Load_Error = "C_Ad_Interstitial_Load_Error";
  static constexpr const char* C_Ad_Interstitial_WillDidShow = "C_Ad_Interstitial_WillDidShow";
  static constexpr const char* C_Ad_Interstitial_Show_Succed = "C_Ad_Interstitial_Show_Succed";
  static constexpr const char* C_Ad_Interstitial_Show_Error = "C_Ad_Interstitial_Show_Error";
  static constexpr const char* C_Ad_Interstitial_Show_NoAd = "C_Ad_Interstitial_Show_NoAd";
  static constexpr const char* C_Ad_Interstitial_Show_CD = "C_Ad_Interstitial_Show_CD";
  static constexpr const char* C_Ad_Interstitial_Clicked = "C_Ad_Interstitial_Clicked";
  static constexpr const char* C_Ad_Interstitial_Close = "C_Ad_Interstitial_Close";
  // The banner names have no NoAd, Clicked or Close form, so code cannot derive one format's names
  // from another's by swapping the middle word.
  static constexpr const char* C_Ad_Banner_Loading = "C_Ad_Banner_Loading";
  static constexpr const char* C_Ad_Banner_Load_Succed = "C_Ad_Banner_Load_Succed";
  static constexpr const char* C_Ad_Banner_Load_Error = "C_Ad_Banner_Load_Error";
  static constexpr const char* C_Ad_Banner_Show_Succed = "C_Ad_Banner_Show_Succed";
  static constexpr const char* C_Ad_Banner_Show_Error = "C_Ad_Banner_Show_Error";
  static constexpr const char* C_Ad_Banner_DidHide = "C_Ad_Banner_DidHide";
  // Stands apart from the other interstitial names; All() also has it last, which keeps the two
  // orders equal.
  static constexpr const char* C_Ad_Interstitial_Skip = "C_Ad_Interstitial_Skip";

  // Every (field name, value) pair, in table order.
  static const std::vector<std::pair<std::string, std::string>>& All();
};

}  // namespace Velmaro::Analytics
