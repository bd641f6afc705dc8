// The language manager: the text table loaded once, the current language,
// text, formatted-text, picture and language-name queries, the player's
// choice kept in the preferences store, and the "AmendInitLanguageTool"
// broadcast after every change so that scene localisers re-apply.
//
//   auto* lm = Velmaro::ToolUtil::LanguageManager::Instance();
//   levelText->text = lm->GetTextByKey("Level", levelText) + " " + std::to_string(n);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/core/Singleton.h"
#include "localisation/ExcelData.h"
#include "localisation/LanguageType.h"

namespace engine {
class Font;
class Sprite;
class Text;
}  // namespace engine

namespace Velmaro::ToolUtil {

class LanguageManager : public SingletonMono<LanguageManager> {
 public:
  // The preference that holds the chosen language's value.
  static constexpr const char* kLanguagePref = "AmendInitLanguageType";
  // Sent on Velmaro::ToolUtil::MessageCenter after every language change.
  static constexpr const char* kChangedMessage = "AmendInitLanguageTool";
  static constexpr const char* kTableAsset = "DataAssets/LanguageConfig";
  static constexpr const char* kFontAsset = "Font/MainFont-Heavy";

  // Rows by key (exact, case-sensitive); the first row of a key wins.
  std::unordered_map<std::string, ExcelData::ExcelItem> DicLanguageManager;
  // The current language; En until a choice is applied. Always a valid member.
  ::LanguageType LanguageKey = ::LanguageType::En;
  // Given to every text widget passed to a text query; null when it did not load.
  std::shared_ptr<engine::Font> _mainFont;

  ::LanguageType LanguageType() const { return LanguageKey; }

  // The text of key in the current language; the key itself when the table
  // has no row for it or the row has no text in that language. A text widget
  // given gets the main font (the caller writes the returned text into it).
  std::string GetTextByKey(const std::string& key, engine::Text* text = nullptr);
  // The text of key with value put at its first "*" (anything after a second
  // "*" is dropped); the key itself when the text has no "*".
  std::string GetTextByKey(const std::string& key, const std::string& value, engine::Text* text);
  // The picture "Imgs/<member>/<key>" of the current language, else the
  // English one "Imgs/En/<key>", else null.
  std::shared_ptr<engine::Sprite> GetImgByKey(const std::string& key);
  // The current language's own name ("English" for Key, En and Br).
  std::string GetNameByKey() const;

  // Chooses a language: stores it as the preference, points the CJK face at
  // the language's region and tells every scene localiser to re-apply. A
  // value outside the enumeration chooses En.
  void SetLanguage(::LanguageType _language);

  // The language choice of a program run's start: the stored choice when
  // there is one (a stored value outside the enumeration counts as En),
  // otherwise the language of the device's region, which is then stored.
  void ApplyInitialLanguage();

  // Where the first run's region comes from: the SDK's country query once the
  // ad layer sets it at start-up, the device-locale service until then (or
  // again after an empty function).
  static void SetCountryProvider(std::function<std::string()> provider);

 protected:
  void Awake() override;

 private:
  void LoadTable();
  static std::function<std::string()>& CountryProvider();
};

}  // namespace Velmaro::ToolUtil
