/*
 * Pairs the name of each event constant, written as text, with its value, so that the table can be
 * walked at run time. The language gives no way to list a class's members here, so the rows are
 * kept by hand in the order of the declarations: a constant added to the class stays absent from
 * All() until it gets a row. The left side is plain text that the compiler does not check, while a
 * wrong name on the right side fails to compile.
 */
#include "sdk/analytics/CDataEvenName.h"

namespace Velmaro::Analytics {

const std::vector<std::pair<std::string, std::string>>& CDataEvenName::All() {
  // Built on the first call and then reused; C++ guarantees that concurrent first calls construct
  // it once. Being local to the function, it is also ready when another file's static initialiser
  // calls All(), which a vector at namespace scope could not promise.
  static const std::vector<std::pair<std::string, std::string>> all = {
      {"C_S_PP", C_S_PP},
      {"C_P_PP", C_P_PP},
      {"C_Init", C_Init},
      {"C_Start", C_Start},
      {"C_Play", C_Play},
      {"C_Replay", C_Replay},
      {"C_NextLevel", C_NextLevel},
      {"C_ExitPlay", C_ExitPlay},
      {"C_Game_Level_Start", C_Game_Level_Start},
      {"C_Game_Level_End", C_Game_Level_End},
      {"C_Ad_showAdAnyway", C_Ad_showAdAnyway},
      {"C_Ad_Rewarded_WillDidShow", C_Ad_Rewarded_WillDidShow},
      {"C_Ad_Rewarded_NoAd", C_Ad_Rewarded_NoAd},
      {"C_Ad_Interstitial_NoAd", C_Ad_Interstitial_NoAd},
      {"C_Ad_Banner_WillDidShow", C_Ad_Banner_WillDidShow},
      {"C_Ad_Banner_WillDidHide", C_Ad_Banner_WillDidHide},
      {"C_Ad_Rewarded_Loading", C_Ad_Rewarded_Loading},
      {"C_Ad_Rewarded_Load_Succed", C_Ad_Rewarded_Load_Succed},
      {"C_Ad_Rewarded_Load_Error", C_Ad_Rewarded_Load_Error},
      {"C_Ad_Rewarded_Show_Succed", C_Ad_Rewarded_Show_Succed},
      {"C_Ad_Rewarded_Show_Error", C_Ad_Rewarded_Show_Error},
      {"C_Ad_Rewarded_Show_NoAd", C_Ad_Rewarded_Show_NoAd},
      {"C_Ad_Rewarded_Reward", C_Ad_Rewarded_Reward},
      {"C_Ad_Rewarded_Skip", C_Ad_Rewarded_Skip},
      {"C_Ad_Rewarded_Clicked", C_Ad_Rewarded_Clicked},
      {"C_Ad_Rewarded_Close", C_Ad_Rewarded_Close},
      {"C_Ad_Interstitial_Loading", C_Ad_Interstitial_Loading},
      {"C_Ad_Interstitial_Load_Succed", C_Ad_Interstitial_Load_Succed},
      {"C_Ad_Interstitial_Load_Error", C_Ad_Interstitial_Load_Error},
      {"C_Ad_Interstitial_WillDidShow", C_Ad_Interstitial_WillDidShow},
      {"C_Ad_Interstitial_Show_Succed", C_Ad_Interstitial_Show_Succed},
      {"C_Ad_Interstitial_Show_Error", C_Ad_Interstitial_Show_Error},
      {"C_Ad_Interstitial_Show_NoAd", C_Ad_Interstitial_Show_NoAd},
      {"C_Ad_Interstitial_Show_CD", C_Ad_Interstitial_Show_CD},
      {"C_Ad_Interstitial_Clicked", C_Ad_Interstitial_Clicked},
      {"C_Ad_Interstitial_Close", C_Ad_Interstitial_Close},
      {"C_Ad_Banner_Loading", C_Ad_Banner_Loading},
      {"C_Ad_Banner_Load_Succed", C_Ad_Banner_Load_Succed},
      {"C_Ad_Banner_Load_Error", C_Ad_Banner_Load_Error},
      {"C_Ad_Banner_Show_Succed", C_Ad_Banner_Show_Succed},
      {"C_Ad_Banner_Show_Error", C_Ad_Banner_Show_Error},
      {"C_Ad_Banner_DidHide", C_Ad_Banner_DidHide},
      {"C_Ad_Interstitial_Skip", C_Ad_Interstitial_Skip},
  };
  return all;
}

}  // namespace Velmaro::Analytics
