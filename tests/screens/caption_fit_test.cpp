// Every caption of the pages, in every language, as the text widgets lay it
// out at their best-fit size: a line never breaks inside a word (a word may
// only move whole to the next line; CJK and Thai break between characters
// and syllables), the lines fit their box, and the text stays on the card,
// button or header it is drawn on, so no caption is cut. In Arabic the
// counters and cards mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/Font.h"
#include "engine/render/TextShaper.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "localisation/LanguageManager.h"
#include "localisation/LocaliserName.h"
#include "localisation/RtlMirror.h"
#include "screens/home/TY_SelectWorldPanel.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "screens/panels/TY_FailPanel.h"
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

// A rectangle on the screen (reference pixels, y down).
struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o, float slack = 1) const {
    return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
  }
};

Box ScreenBox(const engine::Transform* t, float x0, float y0, float x1, float y1) {
  const engine::Canvas* canvas = t->gameObject()->GetComponentInParent<engine::Canvas>()->rootCanvas();
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (engine::Vec2 corner : {engine::Vec2{x0, y0}, engine::Vec2{x1, y0}, engine::Vec2{x0, y1}, engine::Vec2{x1, y1}}) {
    engine::Vec2 p = canvas->WorldToScreen(t->TransformPoint({corner.x, corner.y, 0}).xy());
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

Box ScreenBoxOf(const engine::RectTransform* rt) {
  const engine::Rect r = rt->rect();
  return ScreenBox(rt->transform(), r.x, r.y, r.x + r.width, r.y + r.height);
}

// Where the text's lines are drawn: the layout placed in its box by its alignment.
Box InkBox(const engine::Text& t, const engine::TextLayout& layout) {
  const engine::Rect r = t.rectTransform()->rect();
  const float k = static_cast<float>(t.EffectiveFontSize()) / static_cast<float>(layout.pixelSize);
  const float w = layout.width * k, h = layout.height * k;
  const float left = r.x + (r.width - w) * engine::AnchorX(t.alignment);
  const float top = r.y + r.height - (r.height - h) * engine::AnchorY(t.alignment);
  return ScreenBox(t.transform(), left, top - h, left + w, top);
}

// The plate a caption is drawn on: the nearest object above it with an image (its card, button or header).
const engine::RectTransform* CardOf(const engine::GameObject* go) {
  for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
    if (auto* img = t->gameObject()->GetComponent<engine::Image>(); img && img->isActiveAndEnabled())
      return t->gameObject()->GetComponent<engine::RectTransform>();
  return nullptr;
}

class CaptionFitTest : public ScreensFixture {};

TEST_F(CaptionFitTest, NoCaptionBreaksInsideAWordOrOverflowsItsBoxInAnyLanguage) {
  StartGame();
  ASSERT_TRUE(engine::TextShaper::Instance().available());
  // Every page with captions of its own (the fail page with each of its
  // reasons), the in-level bar, and the level grid of the first world.
  KQ::ViewMgr::ShowViewPage<TY_PausePanel>();
  KQ::ViewMgr::ShowViewPage<TY_StorePanel>();
  KQ::ViewMgr::ShowViewPage<TY_BallsDisplay>();
  TY_FailPanel* fail = KQ::ViewMgr::ShowViewPage<TY_FailPanel>();
  KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
  Click("WorldBtn_1");

  LanguageManager* lm = LanguageManager::Instance();
  std::vector<std::string> problems;
  int captions = 0;
  LanguageType lang = LanguageType::En;
  auto check = [&](engine::Text* t) {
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
    // Nor does it run outside the card, button or header it is drawn on.
    if (const engine::RectTransform* card = CardOf(t->gameObject()); card && !InkBox(*t, *layout).Inside(ScreenBoxOf(card)))
      problems.push_back(where + "runs outside " + card->gameObject()->name);
  };
  for (LanguageType each : language::All()) {
    if (each == LanguageType::Key) continue;  // shows the raw keys
    lang = each;
    lm->SetLanguage(lang);
    fail->ShowReason(TY_FailPanel::kReasons[0]);
    engine::Canvas::ForceUpdateCanvases();
    std::vector<engine::Text*> texts;
    engine::ForEachSceneObject([&](engine::GameObject* go) {
      if (!go->activeInHierarchy() || !Velmaro::ToolUtil::LocaliserName::Parse(go->name)) return;
      if (auto* t = go->GetComponent<engine::Text>(); t && !t->text.empty()) texts.push_back(t);
    });
    for (engine::Text* t : texts) check(t);
    // The fail page's other reasons.
    for (size_t r = 1; r < std::size(TY_FailPanel::kReasons); ++r) {
      fail->ShowReason(TY_FailPanel::kReasons[r]);
      check(fail->ReasonText.Get());
    }
  }
  EXPECT_GT(captions, 19 * 20);
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " captions do not fit:\n" << all;
}

// In a right-to-left language the counters, cards and bars mirror: every
// element marked for it takes the mirror image of its left-to-right box
// within its parent (an icon before its number moves after it), and the
// same box again when the language goes back.
TEST_F(CaptionFitTest, InArabicMarkedElementsTakeTheMirrorOfTheirBoxWithinTheirParent) {
  StartGame();
  KQ::ViewMgr::ShowViewPage<TY_SelectWorldPanel>();
  KQ::ViewMgr::ShowViewPage<TY_BallsDisplay>();
  LanguageManager* lm = LanguageManager::Instance();
  auto marked = [] {
    std::vector<engine::RectTransform*> out;
    engine::ForEachSceneObject([&](engine::GameObject* go) {
      if (go->activeInHierarchy() && go->GetComponent<Velmaro::ToolUtil::RtlMirror>())
        out.push_back(go->GetComponent<engine::RectTransform>());
    });
    return out;
  };
  lm->SetLanguage(LanguageType::En);
  engine::Canvas::ForceUpdateCanvases();
  const std::vector<engine::RectTransform*> elements = marked();
  ASSERT_GE(elements.size(), 36u) << "the world cards' counters and lock lines, the bar's counters";
  // Each box relative to its parent's left edge, so a parent that mirrors too does not count.
  auto parentOf = [](engine::RectTransform* rt) {
    return ScreenBoxOf(rt->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>());
  };
  auto relative = [&](engine::RectTransform* rt) {
    const Box b = ScreenBoxOf(rt), p = parentOf(rt);
    return Box{b.x0 - p.x0, b.y0 - p.y0, b.x1 - p.x0, b.y1 - p.y0};
  };
  std::vector<Box> ltr;
  for (auto* rt : elements) ltr.push_back(relative(rt));
  lm->SetLanguage(LanguageType::Ar);
  engine::Canvas::ForceUpdateCanvases();
  int moved = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    const Box parent = parentOf(elements[i]);
    const float width = parent.x1 - parent.x0;
    const Box rtl = relative(elements[i]);
    const std::string what = elements[i]->transform()->parent()->gameObject()->name + "/" + elements[i]->gameObject()->name;
    EXPECT_NEAR(rtl.x0, width - ltr[i].x1, 0.5f) << what;
    EXPECT_NEAR(rtl.x1, width - ltr[i].x0, 0.5f) << what;
    EXPECT_NEAR(rtl.y0, ltr[i].y0, 0.5f) << what;
    EXPECT_NEAR(rtl.y1, ltr[i].y1, 0.5f) << what;
    moved += std::fabs(rtl.x0 - ltr[i].x0) > 1;
  }
  EXPECT_GE(moved, 34) << "icons and numbers swapped sides";
  lm->SetLanguage(LanguageType::Fr);
  engine::Canvas::ForceUpdateCanvases();
  for (size_t i = 0; i < elements.size(); ++i) {
    const Box back = relative(elements[i]);
    EXPECT_NEAR(back.x0, ltr[i].x0, 0.01f);
    EXPECT_NEAR(back.x1, ltr[i].x1, 0.01f);
  }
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
