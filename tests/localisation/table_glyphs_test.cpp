// The game's own text table against the installed fonts: every character of
// every text, in every language, has a glyph in the face the text shaper
// picks for it (with the CJK variant the language selects), so no caption or
// tip shows an empty box. The languages' own names, shown as tips by the
// language button, are checked too.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <map>

#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/render/TextShaper.h"
#include "engine/resources/Resources.h"
#include "localisation/ExcelData.h"
#include "localisation/LanguageManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using Velmaro::ToolUtil::LanguageManager;

class TableGlyphsTest : public testsupport::EngineFixture {
 protected:
  TableGlyphsTest() { engine::Prefs::UseMemory(); }
  ~TableGlyphsTest() override {
    for (auto& [key, f] : _faces)
      if (f) TTF_CloseFont(f);
    engine::Font::SetLanguageHint(engine::FontLanguage::SC);
  }

  // The characters of text that the faces chosen for them cannot draw.
  std::vector<char32_t> Missing(const engine::Font& font, const std::string& text) {
    std::vector<char32_t> out;
    auto& shaper = engine::TextShaper::Instance();
    auto layout = shaper.Layout(font, text, 32, 0, 1, false);
    for (const auto& line : layout->lines)
      for (const auto& run : line.runs) {
        int index = 0;
        std::string file = shaper.FaceFile(font, run.face, &index);
        TTF_Font* face = Face(file, index);
        for (char32_t c : engine::DecodeUtf8(run.text)) {
          if (c < 0x20 || c == 0x200C || c == 0x200D) continue;  // controls and joiners draw nothing
          if (!face || !TTF_GlyphIsProvided32(face, c)) out.push_back(c);
        }
      }
    return out;
  }

 private:
  TTF_Font* Face(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second;
    return _faces[key] = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), 24, index);
  }
  std::map<std::pair<std::string, int>, TTF_Font*> _faces;
};

std::string CodePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

TEST_F(TableGlyphsTest, EveryTextOfEveryLanguageHasItsGlyphs) {
  ASSERT_TRUE(engine::TextShaper::Instance().available());
  auto table = engine::Resources::Load<ExcelData::ExcelManager>(LanguageManager::kTableAsset);
  auto font = engine::Resources::Load<engine::Font>(LanguageManager::kFontAsset);
  ASSERT_TRUE(table);
  ASSERT_TRUE(font);
  ASSERT_FALSE(table->_dataArray.empty());

  LanguageManager* lm = LanguageManager::Instance();
  std::vector<std::string> problems;
  size_t checked = 0;
  for (LanguageType lang : language::All()) {
    lm->SetLanguage(lang);  // also points the CJK face at the language's variant
    const size_t column = static_cast<size_t>(language::ToInt(lang));
    auto check = [&](const std::string& what, const std::string& text) {
      ++checked;
      for (char32_t c : Missing(*font, text))
        problems.push_back(std::string(language::MemberName(lang)) + " " + what + ": no glyph for " + CodePoint(c));
    };
    for (const auto& row : table->_dataArray)
      if (column < row.Items.size()) check("'" + row.Items[0] + "'", row.Items[column]);
    check("language name", lm->GetNameByKey());
  }
  EXPECT_GT(checked, table->_dataArray.size() * 19);
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " characters without a glyph:\n" << all;
}

// The Turkish letters that the CJK faces lack come from the Latin face, for
// the whole word, and nothing else moves to it.
TEST_F(TableGlyphsTest, LettersTheMainFaceLacksComeFromTheLatinFaceWholeWords) {
  ASSERT_TRUE(engine::TextShaper::Instance().available());
  auto font = engine::Resources::Load<engine::Font>(LanguageManager::kFontAsset);
  ASSERT_TRUE(font);
  auto layout = engine::TextShaper::Instance().Layout(*font, "Gece Şehri 12", 32, 0, 1, false);
  ASSERT_EQ(layout->lines.size(), 1u);
  std::vector<std::pair<std::string, engine::FaceKind>> runs;
  for (const auto& r : layout->lines[0].runs) runs.emplace_back(r.text, r.face);
  const std::vector<std::pair<std::string, engine::FaceKind>> expected = {
      {"Gece ", engine::FaceKind::Main}, {"Şehri", engine::FaceKind::Latin}, {" 12", engine::FaceKind::Main}};
  EXPECT_EQ(runs, expected);
  EXPECT_TRUE(Missing(*font, "Mağaza Kar Ovası İstanbul").empty());
}

}  // namespace
