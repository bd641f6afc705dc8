/*
 * Builds Font descriptions from JSON or from a font file's path, and keeps the language hint
 * shared by the whole program. The registered loader chooses between the two forms by file
 * extension. Nothing here opens a font face: a Font only records families, weight, scale and file,
 * and CacheKey folds these into one string.
 */
#include "engine/render/Font.h"

#include "engine/core/Serialization.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

FontLanguage g_language = FontLanguage::SC;

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const bool g_fontLoaderRegistered = [] {
  Resources::RegisterLoader<Font>({".json", ".ttf", ".otf", ".ttc"}, [](const std::string&, const std::string& file) {
    std::shared_ptr<Font> font;
    // The size check keeps the subtraction from going below zero on short names.
    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) {
      font = Font::FromJson(ReadAll(file), file);
    } else {
      font = std::make_shared<Font>();
      // A font file is only noted by its path here; its contents are not read.
      font->file = file;
    }
    return std::static_pointer_cast<Asset>(font);
  });
  return true;
}();

}  // namespace

// Every caller shares this one object, so a change to it shows everywhere.
std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font = [] {
    auto f = std::make_shared<Font>();
    f->path = "";
    return f;
  }();
  return font;
}

std::shared_ptr<Font> Font::FromJson(const std::string& jsonText, const std::string& file) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const std::exception& e) {
    throw ContentError(file + ": malformed JSON: " + e.what());
  }
  if (!j.is_object()) throw ContentError(file + ": expected an object {\"cjk\", \"thai\", \"arabic\", \"latin\", \"weight\"}");
  auto font = std::make_shared<Font>();
  for (auto& item : j.items()) {
    // Named, not bound: a lambda may not capture a structured binding before C++20 in clang 14.
    const std::string& key = item.key();
    const Json& v = item.value();
    // Shared by the members that take text; it throws for an empty string as well as for another
    // type.
    auto text = [&]() {
      if (!v.is_string() || v.get<std::string>().empty())
        throw ContentError(file + ": /" + key + ": expected a font family name");
      return v.get<std::string>();
    };
    if (key == "cjk") {
      font->cjkFamily = text();
    } else if (key == "thai") {
      font->thaiFamily = text();
    } else if (key == "arabic") {
      font->arabicFamily = text();
    } else if (key == "latin") {
      font->latinFamily = text();
    } else if (key == "arabicScale") {
      if (!v.is_number() || v.get<double>() < 0.5 || v.get<double>() > 2)
        throw ContentError(file + ": /arabicScale: expected a number from 0.5 to 2");
      font->arabicScale = v.get<float>();
    } else if (key == "weight") {
      std::string w = text();
      if (w != "bold" && w != "regular") throw ContentError(file + ": /weight: expected \"bold\" or \"regular\", found \"" + w + "\"");
      font->bold = w == "bold";
    } else {
      // Unknown members are errors, so a misspelt name does not pass silently.
      throw ContentError(file + ": /" + key + ": unknown member (expected cjk, thai, arabic, latin, weight or arabicScale)");
    }
  }
  return font;
}

void Font::SetLanguageHint(FontLanguage language) { g_language = language; }
FontLanguage Font::languageHint() { return g_language; }

// Matching is exact, so "jp" in lower case falls through to SC like other unlisted codes.
FontLanguage Font::LanguageFromCode(const std::string& code) {
  if (code == "JP") return FontLanguage::JP;
  if (code == "KR") return FontLanguage::KR;
  if (code == "TC") return FontLanguage::TC;
  return FontLanguage::SC;
}

// Covers every setting FromJson can change. A new setting must be added here too, or two fonts
// that differ only in it would share a key. The scale has six decimals, so 1 reads "1.000000".
std::string Font::CacheKey() const {
  return file + "|" + cjkFamily + "|" + thaiFamily + "|" + arabicFamily + "|" + latinFamily + (bold ? "|b" : "|r") +
         "|" + std::to_string(arabicScale);
}

}  // namespace engine
