// Every caption of the pages, in every language, as the text widgets lay it
// out at their best-fit size: a line never breaks inside a word (a word may
// only move whole to the next line; CJK and Thai break between characters
// and syllables), and the lines fit their box, so no caption is cut.
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/TextShaper.h"
#include "engine/ui/Canvas.h"
#include "localisation/LanguageManager.h"
#include "localisation/LocaliserName.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "screens/panels/TY_PausePanel.h"
#include "screens/store/TY_StorePanel.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screens_test::ScreensFixture;
using Velmaro::ToolUtil::LanguageManager;

bool BreaksBetweenCharacters(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x0E00 && c <= 0x0E7F);
}

// The places where the layout broke text inside a word, as "before|after".
std::vector<std::string> BreaksInsideWords(const std::u32string& text, const engine::TextLayout& layout) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    std::u32string line = engine::DecodeUtf8(layout.lines[k].text);
    size_t at = line.empty() ? pos : text.find(line, pos);
    if (at == std::u32string::npos) break;  // not a plain cut of the text (cannot judge)
    size_t end = at + line.size();
    if (k + 1 < layout.lines.size() && end > 0 && end < text.size()) {
      char32_t a = text[end - 1], b = text[end];
      bool spaced = a == U' ' || b == U' ' || a == U'\n' || b == U'\n';
      if (!spaced && !BreaksBetweenCharacters(a) && !BreaksBetweenCharacters(b))
        out.push_back(layout.lines[k].text + "|" + layout.lines[k + 1].text);
    }
    pos = end;
  }
  return out;
}

class CaptionFitTest : public ScreensFixture {};

TEST_F(CaptionFitTest, NoCaptionBreaksInsideAWordOrOverflowsItsBoxInAnyLanguage) {
  StartGame();
  ASSERT_TRUE(engine::TextShaper::Instance().available());
  // Every page with captions of its own, and the level grid of the first world.
  KQ::ViewMgr::ShowViewPage<TY_PausePanel>();
  KQ::ViewMgr::ShowViewPage<TY_StorePanel>();
  KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
  Click("WorldBtn_1");

  LanguageManager* lm = LanguageManager::Instance();
  std::vector<std::string> problems;
  int captions = 0;
  for (LanguageType lang : language::All()) {
    if (lang == LanguageType::Key) continue;  // shows the raw keys
    lm->SetLanguage(lang);
    engine::Canvas::ForceUpdateCanvases();
    std::vector<engine::Text*> texts;
    engine::ForEachSceneObject([&](engine::GameObject* go) {
      if (!go->activeInHierarchy() || !Velmaro::ToolUtil::LocaliserName::Parse(go->name)) return;
      if (auto* t = go->GetComponent<engine::Text>(); t && !t->text.empty()) texts.push_back(t);
    });
    for (engine::Text* t : texts) {
      ++captions;
      const engine::Font& font = t->font ? *t->font : *engine::Font::Default();
      const engine::Rect box = t->rectTransform()->rect();
      const bool wraps = t->horizontalOverflow == engine::Text::HorizontalWrap::Wrap;
      auto layout = engine::TextShaper::Instance().Layout(font, t->text, t->EffectiveFontSize(), wraps ? box.width : 0,
                                                          t->lineSpacing, false);
      std::string where = std::string(language::MemberName(lang)) + " " + t->gameObject()->name + " \"" + t->text + "\": ";
      for (const std::string& cut : BreaksInsideWords(engine::DecodeUtf8(t->text), *layout))
        problems.push_back(where + "breaks inside a word (" + cut + ")");
      if (layout->width > box.width + 1 || layout->height > box.height + 1)
        problems.push_back(where + "takes " + std::to_string(static_cast<int>(layout->width)) + "x" +
                           std::to_string(static_cast<int>(layout->height)) + " in a box of " +
                           std::to_string(static_cast<int>(box.width)) + "x" + std::to_string(static_cast<int>(box.height)));
    }
  }
  EXPECT_GT(captions, 19 * 20);
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " captions do not fit:\n" << all;
}

// The checker itself: a word cut between letters is found; breaks at spaces,
// between ideographs and between Thai syllables are not.
TEST(CaptionBreaks, OnlyCutsInsideWordsCount) {
  auto layoutOf = [](std::vector<std::string> lines) {
    engine::TextLayout l;
    for (auto& s : lines) l.lines.push_back({{}, 0, s});
    return l;
  };
  EXPECT_EQ(BreaksInsideWords(U"Einstellungen", layoutOf({"Einstellunge", "n"})), std::vector<std::string>{"Einstellunge|n"});
  EXPECT_TRUE(BreaksInsideWords(U"Stars to unlock", layoutOf({"Stars to", "unlock"})).empty());
  EXPECT_TRUE(BreaksInsideWords(U"解锁所需星星", layoutOf({"解锁所", "需星星"})).empty());
  EXPECT_TRUE(BreaksInsideWords(U"ดาวที่ใช้ปลดล็อก", layoutOf({"ดาวที่ใช้", "ปลดล็อก"})).empty());
}

}  // namespace
