// Captions drawn for real (offscreen software renderer) in scripts that need
// different faces and shaping: Latin, Japanese, Thai, Arabic, Cyrillic. With
// GLASSFALL_SHOT_DIR set, each frame is also written as caption_<member>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageTool.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/TipsView.h"

using Velmaro::ToolUtil::LanguageManager;
using Velmaro::ToolUtil::TipsView;

// WidgetFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second copy of that base.
class CaptionRenderTest : public testwidgets::WidgetFixture,
                          public ::testing::WithParamInterface<LanguageType> {};

TEST_P(CaptionRenderTest, TheTitleAndATipDrawInTheLanguage) {
  // The render world is given a plain pointer to this local, so it has to outlive the frames run
  // below.
  engine::OffscreenBackend backend;
  ASSERT_TRUE(backend.ok());
  engine::RenderWorld::Current().SetBackend(&backend);
  auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  // The dark background keeps its red at 0.1, far under the thresholds used when pixels are
  // counted.
  cam->backgroundColor = {0.1f, 0.12f, 0.2f, 1};

  // A stored choice: the page's localiser applies it on its first start.
  engine::Prefs::SetInt("AmendInitLanguageType", language::ToInt(GetParam()));
  auto* page = engine::GameObject::Create("Page");
  page->AddComponent<engine::Canvas>();
  auto* panel = engine::GameObject::Create("Panel", page->transform());
  auto* panelRect = panel->AddComponent<engine::RectTransform>();
  panelRect->sizeDelta = {900, 180};
  panelRect->anchoredPosition = {0, 190};  // screen rows 80 to 260
  panel->AddComponent<engine::Image>()->sprite = engine::Resources::Load<engine::Sprite>("Sprites/panel_blue");
  // The caption is not set by hand. The check below expects the text of the key LevelComplete, the
  // part of this name after the dash.
  auto* title = engine::GameObject::Create("Title-LevelComplete", panel->transform());
  title->AddComponent<engine::RectTransform>()->StretchToParent();
  auto* text = title->AddComponent<engine::Text>();
  text->fontSize = 72;
  text->alignment = engine::TextAnchor::MiddleCenter;
  // Chosen to match the title's pixel test below: red above 0.55, green and blue under 0.25.
  text->color = {0.7f, 0.08f, 0.08f, 1};
  // Added last, when the title already exists: the expectations that follow run with no frame in
  // between and want its text and font already set.
  page->AddComponent<Velmaro::ToolUtil::LanguageTool>();
  // The fixture sets the region to the United States, so for the languages other than English this
  // also shows that the stored choice wins over the region.
  ASSERT_EQ(LanguageManager::Instance()->LanguageType(), GetParam());
  EXPECT_EQ(text->text, LanguageManager::Instance()->GetTextByKey("LevelComplete"));
  EXPECT_EQ(text->font, LanguageManager::Instance()->_mainFont);

  auto* tips = engine::Instantiate(engine::Resources::LoadTemplate(TipsView::kTemplate))->GetComponent<TipsView>();
  RunFrames(1);
  tips->OpenTipsView("Skip ads, lose rewards.");
  // The wait decides how far the tip has risen when the pixels are read; a different time would
  // need a different window for the tip count.
  RunSeconds(1.0);

  auto px = backend.ReadPixels();
  ASSERT_TRUE(px);
  // An empty variable counts as unset. The picture is saved before the counts, so a run that fails
  // them still leaves its image.
  if (const char* dir = std::getenv("GLASSFALL_SHOT_DIR"); dir && *dir)
    px->SavePng(std::string(dir) + "/caption_" + std::string(language::MemberName(GetParam())) + ".png");

  // Counts the matching pixels in a rectangle whose right and bottom edges are excluded; each true
  // result adds one.
  auto count = [&](int x0, int y0, int x1, int y1, auto&& is) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += is(px->ColorAt(x, y));
    return n;
  };
  // The title's red glyphs on the panel, and the tip's white ones on its dark
  // plate (risen from row 410 towards 310: about 335 after a second).
  int titleInk = count(190, 80, 1090, 260, [](engine::Color c) { return c.r > 0.55f && c.g < 0.25f && c.b < 0.25f; });
  int tipInk = count(360, 290, 920, 385, [](engine::Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; });
  // Both limits are low, about 1% of the title's window or less, so that scripts with very
  // different glyph shapes can all pass.
  EXPECT_GT(titleInk, 1500) << "the title draws";
  EXPECT_GT(tipInk, 300) << "the tip's text draws";
  // Both the red title and the white tip exceed this red level, so either one would be caught in
  // the bottom 220 rows.
  EXPECT_EQ(count(0, 500, 1280, 720, [](engine::Color c) { return c.r > 0.55f; }), 0) << "nothing strays below";
}

INSTANTIATE_TEST_SUITE_P(Scripts, CaptionRenderTest,
                         ::testing::Values(LanguageType::En, LanguageType::JP, LanguageType::Thai, LanguageType::Ar,
                                           LanguageType::Ru),
                         [](const auto& info) { return std::string(language::MemberName(info.param)); });
