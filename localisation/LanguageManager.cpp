/*
 * Holds the current language and gives texts and pictures for it. Awake fills the key-to-row
 * dictionary and loads the main font; lookups then index a row by LanguageKey, so a language
 * change needs no reload. ApplyInitialLanguage picks the stored or regional language and, like a
 * player's choice, ends in SetLanguage, which stores it and tells the listeners. Content that
 * fails to load is logged, and callers get the key, or for pictures the English one, instead.
 */
#include "localisation/LanguageManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/core/MessageCenter.h"
#include "services/locale/DeviceLocale.h"

namespace Velmaro::ToolUtil {

namespace {

// The CJK face draws ideographs the way the language's region writes them.
engine::FontLanguage FontLanguageOf(::LanguageType t) {
  switch (t) {
    case ::LanguageType::JP: return engine::FontLanguage::JP;
    case ::LanguageType::Kr: return engine::FontLanguage::KR;
    case ::LanguageType::TW: return engine::FontLanguage::TC;
    default: return engine::FontLanguage::SC;
  }
}

// One message line (appended piece by piece: GCC 12 at -O2 misreads chains of
// operator+ on short strings as out-of-bounds copies).
template <class... Parts>
std::string Line(const Parts&... parts) {
  std::string out;
  (out.append(parts), ...);
  return out;
}

}  // namespace

void LanguageManager::Awake() { LoadTable(); }

void LanguageManager::LoadTable() {
  std::shared_ptr<ExcelData::ExcelManager> table;
  try {
    // A throw and a null result both end in the !table branch below.
    table = engine::Resources::Load<ExcelData::ExcelManager>(kTableAsset);
  } catch (const engine::ContentError& e) {
    engine::Log::Error(Line("text table not loaded: ", e.what()));
  }
  if (!table) {
    // Without a table every query shows its key, and no font is applied.
    engine::Log::Warning(Line("no text table at '", kTableAsset, "': texts show their keys"));
    return;
  }
  for (const auto& row : table->_dataArray) {
    if (row.Items.empty()) continue;  // no key at all: nothing could ask for it
    // try_emplace keeps the first of two rows with the same key.
    DicLanguageManager.try_emplace(row.Items[0], row);
  }
  if (DicLanguageManager.empty())
    engine::Log::Warning(Line("the text table at '", kTableAsset, "' has no texts: texts show their keys"));
  try {
    _mainFont = engine::Resources::Load<engine::Font>(kFontAsset);
  } catch (const engine::ContentError& e) {
    engine::Log::Error(Line("main font not loaded: ", e.what()));
  }
}

std::string LanguageManager::GetTextByKey(const std::string& key, engine::Text* text) {
  std::string result = key;
  if (auto it = DicLanguageManager.find(key); it != DicLanguageManager.end()) {
    // A row shorter than the language's column has no text for it.
    const auto& items = it->second.Items;
    // Column 0 holds the key, so a language's value is its column. With value 5 and a row of 4
    // cells, result is empty and the key is returned.
    size_t column = static_cast<size_t>(language::ToInt(LanguageKey));
    result = column < items.size() ? items[column] : std::string();
  }
  if (text && _mainFont) text->font = _mainFont;
  return result.empty() ? key : result;
}

std::string LanguageManager::GetTextByKey(const std::string& key, const std::string& value, engine::Text* text) {
  std::string s = GetTextByKey(key, text);
  // The text between the first and second star is kept and the rest dropped: "A*B*C" with "7"
  // gives "A7B". With no star the key comes back, not the text.
  size_t first = s.find('*');
  if (first == std::string::npos) {
    engine::Log::Debug("-----------------------------LanguageManager--------------------------");
    engine::Log::Debug(Line(key, " * null !!!!!!!!!!!!!!!!!!!!!!", s));
    return key;
  }
  size_t second = s.find('*', first + 1);
  std::string after = s.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return s.substr(0, first) + value + after;
}

std::shared_ptr<engine::Sprite> LanguageManager::GetImgByKey(const std::string& key) {
  auto load = [](const std::string& path) -> std::shared_ptr<engine::Sprite> {
    // Turning the throw into null lets one test below cover both kinds of failure and go on to the
    // English folder.
    try {
      return engine::Resources::Load<engine::Sprite>(path);
    } catch (const engine::ContentError& e) {
      engine::Log::Error(Line("localised picture not loaded: ", e.what()));
      return nullptr;
    }
  };
  auto sprite = load(Line("Imgs/", language::MemberName(LanguageKey), "/", key));
  if (!sprite) sprite = load(Line("Imgs/En/", key));
  return sprite;
}

std::string LanguageManager::GetNameByKey() const { return std::string(language::DisplayName(LanguageKey)); }

// The enum is written ::LanguageType because the class has a method called LanguageType, which
// hides it.
void LanguageManager::SetLanguage(::LanguageType _language) {
  if (!language::IsValid(language::ToInt(_language))) {
    engine::Log::Warning(Line("language value ", std::to_string(language::ToInt(_language)), " is not a language; using En"));
    _language = ::LanguageType::En;
  }
  engine::Log::Debug(std::string(language::MemberName(_language)));
  LanguageKey = _language;
  engine::Prefs::SetInt(kLanguagePref, language::ToInt(_language));
  engine::Font::SetLanguageHint(FontLanguageOf(_language));
  // Comes last because listeners ask the manager for the language as they run and must meet the
  // new one.
  MessageCenter::DispatchMessage(kChangedMessage, nullptr);
}

std::function<std::string()>& LanguageManager::CountryProvider() {
  // A function-local static is built on first use, so a provider can be set before a manager
  // exists.
  static std::function<std::string()> provider;
  return provider;
}

void LanguageManager::SetCountryProvider(std::function<std::string()> provider) {
  // Takes effect only if set before ApplyInitialLanguage runs, and only when no language is
  // stored.
  CountryProvider() = std::move(provider);
}

void LanguageManager::ApplyInitialLanguage() {
  if (engine::Prefs::HasKey(kLanguagePref)) {
    int stored = engine::Prefs::GetInt(kLanguagePref, -1);
    auto lang = language::FromInt(stored);
    // The kind must match too: a value of another type is refused whatever GetInt makes of it.
    if (!lang || engine::Prefs::KindOf(kLanguagePref) != engine::Prefs::Kind::Int) {
      // Not a value this program writes: read as English, and store that.
      engine::Log::Warning(Line("stored ", kLanguagePref, " is not a language; using En"));
      lang = ::LanguageType::En;
    }
    SetLanguage(*lang);
    return;
  }
  // Calling an empty std::function throws, so an unset provider gives way to the device's region.
  const auto& provider = CountryProvider();
  ::LanguageType lang = language::FromRegion(provider ? provider() : services::DeviceLocale::Region());
  engine::Prefs::SetInt(kLanguagePref, language::ToInt(lang));
  SetLanguage(lang);
}

}  // namespace Velmaro::ToolUtil

GLASSFALL_COMPONENT_NAMED(Velmaro::ToolUtil::LanguageManager, "Velmaro.ToolUtil.LanguageManager")
