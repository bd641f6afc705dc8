// A headless engine over a private content root holding a small text table,
// the main font and a few localised pictures; fresh in-memory preferences, no
// region override and the first-localiser flag cleared, so each test starts
// as a first program run.
#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "localisation/LanguageTool.h"
#include "services/locale/DeviceLocale.h"
#include "tests/localisation/TestWorkbook.h"
#include "tests/support/EngineFixture.h"

namespace testwb {

// A picture of the given size (its own size is what native sizing uses).
inline std::string Svg(int w, int h, const char* colour) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour + "\"/></svg>";
}

class LocalisationFixture : public testsupport::EngineFixture {
 protected:
  LocalisationFixture() : _oldRoot(engine::Resources::Root()) {
    engine::Resources::SetRoot(content.path().string());
    engine::Prefs::UseMemory();
    services::DeviceLocale::SetRegionOverride(std::nullopt);
    services::DeviceLocale::Use(nullptr);
    Velmaro::ToolUtil::LanguageTool::IsLanguageToolBool = false;
    engine::Font::SetLanguageHint(engine::FontLanguage::SC);
    Write("Font/MainFont-Heavy.json", R"({ "cjk": "Noto Sans CJK", "thai": "Noto Sans Thai", "arabic": "Noto Naskh Arabic", "weight": "bold" })");
    // Key, En, PT, JP, Thai, Ru, My, Vi, Ar, Tr, Phi, CN, De, IDN, Es, Fr, TW, Kr, Br, MX
    WriteTable(R"({"_dataArray":[
{"Items":["Level","Level","Nível","レベル","ด่าน","Уровень","Tahap","Màn","المرحلة","Seviye","Antas","关卡","Level","Level","Nivel","Niveau","關卡","레벨","Fase","Nivel"]},
{"Items":["Get","Get * coins","Ganha * moedas","*コイン","รับ * เหรียญ","Получить * монет","","","","","","获得 * 金币","","","","","","","Ganhe * moedas","Obtén * monedas"]},
{"Items":["Two","a*b*c","","","","","","","","","","","","","","","","","",""]},
{"Items":["Plain","No star here","","","","","","","","","","","","","","","","","",""]},
{"Items":["Level","DUPLICATE","DUPLICATE","","","","","","","","","","","","","","","","",""]},
{"Items":["Short","Short En","Curto"]},
{"Items":["Play","Play","Jogar","プレイ","เล่น","Играть","Main","Chơi","العب","Oyna","Maglaro","开始游戏","Spielen","Main","Jugar","Jouer","開始遊戲","플레이","Jogar","Jugar"]}
]})");
    Write("Imgs/En/banner.svg", Svg(40, 20, "#ff0000"));
    Write("Imgs/PT/banner.svg", Svg(60, 30, "#00ff00"));
    Write("Imgs/En/only_en.svg", Svg(10, 10, "#0000ff"));
    Write("Imgs/En/Shop/logo.svg", Svg(12, 8, "#00ffff"));
  }
  ~LocalisationFixture() override {
    engine::Resources::SetRoot(_oldRoot);
    services::DeviceLocale::SetRegionOverride(std::nullopt);
    services::DeviceLocale::Use(nullptr);
    engine::Font::SetLanguageHint(engine::FontLanguage::SC);
    engine::Prefs::UseMemory();
  }

  void Write(const std::string& rel, const std::string& text) {
    auto p = content.path() / rel;
    std::filesystem::create_directories(p.parent_path());
    WriteText(p.string(), text);
  }
  void WriteTable(const std::string& json) { Write("DataAssets/LanguageConfig.json", json); }

  TempDir content;

 private:
  std::string _oldRoot;
};

}  // namespace testwb
