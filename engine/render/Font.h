// Font: the typeface asset of texts ("Font/MainFont-Heavy"). Its content file
// is a small JSON naming font families that fontconfig resolves to installed
// files, one per script, because no single face covers every language:
//   { "cjk": "Noto Sans CJK", "thai": "Noto Sans Thai",
//     "arabic": "Noto Naskh Arabic", "latin": "Noto Sans", "weight": "bold",
//     "arabicScale": 1.2 }
// The CJK family is the face of everything that is neither Thai nor Arabic;
// its regional variant (SC, TC, JP, KR) follows the language hint that the
// localisation sets. The CJK faces lack some Latin letters (Turkish ğ, ı, ş,
// İ, Ş): those come from the Latin family instead. A .ttf/.otf file may also be loaded as a Font: then it
// is the face of everything it covers.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// Regional variant of the CJK face (ideographs are drawn differently per region).
enum class FontLanguage { SC, TC, JP, KR };

class Font : public Asset {
 public:
  std::string cjkFamily = "Noto Sans CJK";
  std::string thaiFamily = "Noto Sans Thai";
  std::string arabicFamily = "Noto Naskh Arabic";
  std::string latinFamily = "Noto Sans";
  bool bold = true;
  // Arabic is drawn this much larger than the pixel size asked for: at one
  // size Naskh letters stand smaller than Latin ones ("arabicScale").
  float arabicScale = 1;
  // A font file given directly (a .ttf/.otf resource); empty for family fonts.
  std::string file;

  // The font texts use when none is set: the families above.
  static std::shared_ptr<Font> Default();
  // Reads the JSON form; throws ContentError naming file and member when it is bad.
  static std::shared_ptr<Font> FromJson(const std::string& jsonText, const std::string& file);

  // The language hint for the CJK variant (process-wide; SC until set).
  static void SetLanguageHint(FontLanguage language);
  static FontLanguage languageHint();
  // "JP", "KR", "SC", "TC" (anything else gives SC).
  static FontLanguage LanguageFromCode(const std::string& code);

  // A key that differs between fonts that resolve differently (caches).
  std::string CacheKey() const;
};

}  // namespace engine
