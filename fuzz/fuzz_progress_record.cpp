// The progress record as the store may hold it after anything happened to the
// file: loading never crashes, every value it keeps is within the game's
// bounds, and what it saves reads back whole.
#include "FuzzSupport.h"
#include "game/session/Game_Info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Prefs::UseMemory();
  engine::Prefs::SetString("Tambolin", std::string(fuzzing::Text(data, size)));
  Game_Info info;
  fuzzing::Require(info.Coin >= 0 && info.Coin <= Game_Info::kMaxCoins);
  fuzzing::Require(info.Stars.size() <= Game_Info::kWorlds && info.Levels.size() <= Game_Info::kWorlds);
  for (int w = 0; w < Game_Info::kWorlds; ++w) {
    fuzzing::Require(info.GetLevels(w) >= 1 && info.GetLevels(w) <= Game_Info::kMaxLevel + 1);
    for (int l = 1; l <= Game_Info::DesignedLevels()[static_cast<size_t>(w)]; ++l)
      fuzzing::Require(info.GetStar(w, l) >= 0 && info.GetStar(w, l) <= Game_Info::kMaxStars);
  }
  info.AddCoins(300);
  info.Save();
  Game_Info again;
  fuzzing::Require(again.UnreadableMembers().empty() && again.Coin == info.Coin);
  return 0;
}
