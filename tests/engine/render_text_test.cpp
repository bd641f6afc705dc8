// Text: faces per script, shaping (Thai marks, Arabic joining), bidi order,
// wrapping, and text actually reaching the frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlBackends.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextShaper.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FaceKind;
using engine::Font;
using engine::TextShaper;

// Counts the pixels whose alpha, the top byte, is above 128, so the faint edges of smoothed glyphs
// do not count as ink.
int OpaquePixels(const engine::Raster& r) {
  int n = 0;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) n += (r.PixelAt(x, y) >> 24) > 128;
  return n;
}

// These tests call the shaper directly, without scene or frames. The shaper and the language hint
// are shared by the whole process, so the hint is set before each test and put back after it;
// otherwise a test that switches to JP would change the faces of the next one.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so missing fonts give this one
    // message instead of a row of shaping failures.
    ASSERT_TRUE(TextShaper::Instance().available()) << "the Noto fonts must be installed";
    engine::Font::SetLanguageHint(engine::FontLanguage::SC);
  }
  void TearDown() override { engine::Font::SetLanguageHint(engine::FontLanguage::SC); }
  const Font& font() { return *Font::Default(); }
};

TEST_F(TextTest, FacesComeFromFontconfigPerScriptAndLanguage) {
  // Starts at a value that is no valid index, so the checks below can only pass if FaceFile wrote
  // to it.
  int index = -1;
  EXPECT_NE(TextShaper::Instance().FaceFile(font(), FaceKind::Main, &index).find("NotoSansCJK"), std::string::npos);
  EXPECT_EQ(index, 2);  // SC in the CJK collection
  engine::Font::SetLanguageHint(engine::FontLanguage::JP);
  // The path is not looked at here: after the change of language only the index of the face within
  // the file is checked.
  TextShaper::Instance().FaceFile(font(), FaceKind::Main, &index);
  EXPECT_EQ(index, 0);
  EXPECT_NE(TextShaper::Instance().FaceFile(font(), FaceKind::Thai).find("NotoSansThai"), std::string::npos);
  EXPECT_NE(TextShaper::Instance().FaceFile(font(), FaceKind::Arabic).find("NotoNaskhArabic"), std::string::npos);
}

TEST_F(TextTest, ChineseRendersWithTheCjkFace) {
  auto layout = TextShaper::Instance().Layout(font(), "开始游戏", 40);
  ASSERT_EQ(layout->lines.size(), 1u);
  ASSERT_EQ(layout->lines[0].runs.size(), 1u);
  const auto& run = layout->lines[0].runs[0];
  EXPECT_EQ(run.face, FaceKind::Main);
  // Four characters at 40 px make 160, give or take 8.
  EXPECT_NEAR(layout->width, 4 * 40, 8);  // ideographs are one em wide
  ASSERT_TRUE(run.raster);
  EXPECT_GT(OpaquePixels(*run.raster), 200);
}

// Each size used to open the font file again (the CJK collection 23 times for
// one first frame, each with its own FreeType and HarfBuzz tables).
TEST_F(TextTest, ManySizesShareOneOpenFace) {
  auto& shaper = TextShaper::Instance();
  // Opens whatever faces this text needs; the count taken next is the baseline for all later
  // sizes.
  shaper.Layout(font(), "开始 Play 12", 20);
  size_t faces = shaper.openFaceCount();
  EXPECT_GE(faces, 1u);
  std::vector<float> widths;
  // 21 sizes from 12 to 72 in steps of 3. None of them is the 20 used above, so each asks for a
  // size not yet laid out in this test.
  for (int px = 12; px <= 72; px += 3) widths.push_back(shaper.Layout(font(), "开始 Play 12", px)->width);
  EXPECT_EQ(shaper.openFaceCount(), faces);
  // Sharing a face must not mean sharing its size: if the size of an earlier call stuck, two
  // neighbouring widths would be equal.
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_GT(widths[i], widths[i - 1]);  // each at its own size
  // Back to a size drawn before: the same width as the first time.
  shaper.ClearCache();
  // With the cache emptied the text is laid out anew, right after the face served 72 px, so a
  // leftover size would show up here.
  EXPECT_FLOAT_EQ(shaper.Layout(font(), "开始 Play 12", 12)->width, widths[0]);
}

TEST_F(TextTest, ThaiIsShapedWithTheThaiFace) {
  const std::string thai = "สวัสดีครับ";  // carries above-base vowel and tone marks
  auto layout = TextShaper::Instance().Layout(font(), thai, 40);
  // A single run means that no mark was split off from its consonant into another face.
  ASSERT_EQ(layout->lines[0].runs.size(), 1u);
  EXPECT_EQ(layout->lines[0].runs[0].face, FaceKind::Thai);
  ASSERT_TRUE(layout->lines[0].runs[0].raster);
  EXPECT_GT(OpaquePixels(*layout->lines[0].runs[0].raster), 200);
  float shaped = TextShaper::Instance().MeasureWidth(font(), thai, 40);
  float unshaped = TextShaper::Instance().MeasureUnshapedWidth(font(), thai, 40);
  EXPECT_GT(shaped, 0);
  EXPECT_LT(shaped, unshaped);  // the marks stack on their consonants instead of taking room
}

TEST_F(TextTest, ArabicIsShapedRightToLeft) {
  const std::string arabic = "مرحبا بالعالم";
  auto layout = TextShaper::Instance().Layout(font(), arabic, 40);
  ASSERT_EQ(layout->lines[0].runs.size(), 1u);
  const auto& run = layout->lines[0].runs[0];
  EXPECT_EQ(run.face, FaceKind::Arabic);
  EXPECT_TRUE(run.rtl);
  ASSERT_TRUE(run.raster);
  EXPECT_GT(OpaquePixels(*run.raster), 200);
  float shaped = TextShaper::Instance().MeasureWidth(font(), arabic, 40);
  float unshaped = TextShaper::Instance().MeasureUnshapedWidth(font(), arabic, 40);
  EXPECT_GT(shaped, 0);
  // Only a difference is asked for, as joining can make a letter narrower or wider.
  EXPECT_NE(shaped, unshaped);  // joined forms are not the isolated ones
}

TEST_F(TextTest, NumbersInArabicKeepTheirOrderAndSitLeftOfTheWords) {
  // The string holds the words first and the number last; in a right-to-left line the last item
  // ends up leftmost, hence runs[0].
  auto layout = TextShaper::Instance().Layout(font(), "النتيجة 120", 40);
  const auto& runs = layout->lines[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "120");  // visual order: the number first (leftmost), read left to right
  EXPECT_FALSE(runs[0].rtl);
  EXPECT_TRUE(runs[1].rtl);
  EXPECT_LT(runs[0].x, runs[1].x);
}

TEST_F(TextTest, DigitsAfterThaiUseTheMainFace) {
  auto layout = TextShaper::Instance().Layout(font(), "ด่าน 12", 40);
  const auto& runs = layout->lines[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, FaceKind::Thai);
  EXPECT_EQ(runs[1].face, FaceKind::Main);
  // The exact match also shows that the space before the digits is not part of this run.
  EXPECT_EQ(runs[1].text, "12");
}

TEST_F(TextTest, WrapsToTheGivenWidth) {
  struct Case {
    const char* text;
    float width;
  };
  // English can break at its spaces; the Chinese and Thai texts contain none, so their breaks have
  // to be found between characters.
  const Case cases[] = {{"Knock every green bottle to the ground in few shots", 220},
                        {"把所有绿色的瓶子都打到地上去吧", 200},
                        {"ยิงขวดสีเขียวทั้งหมดให้ตกลงพื้นให้ได้", 200}};
  for (const Case& c : cases) {
    auto layout = TextShaper::Instance().Layout(font(), c.text, 30, c.width);
    EXPECT_GT(layout->lines.size(), 1u) << c.text;
    // Half a pixel is allowed for rounding in the summed widths.
    for (const auto& line : layout->lines) EXPECT_LE(line.width, c.width + 0.5f) << c.text << ": " << line.text;
    std::string joined;
    for (const auto& line : layout->lines) joined += line.text;
    std::string original = c.text, squeezed;
    // Spaces are dropped from both sides because a line break may swallow one. Going byte by byte
    // is fine in UTF-8: the space byte never occurs inside a longer character.
    for (char ch : original)
      if (ch != ' ') squeezed += ch;
    std::string joinedSqueezed;
    for (char ch : joined)
      if (ch != ' ') joinedSqueezed += ch;
    EXPECT_EQ(joinedSqueezed, squeezed) << "no character lost or repeated";
  }
}

TEST_F(TextTest, LineBreaksAndLineHeight) {
  auto layout = TextShaper::Instance().Layout(font(), "one\ntwo\nthree", 30);
  ASSERT_EQ(layout->lines.size(), 3u);
  EXPECT_GT(layout->lineHeight, 30);
  // The height is exactly the lines times the line height, with no extra gap above, between or
  // below them.
  EXPECT_FLOAT_EQ(layout->height, 3 * layout->lineHeight);
  // y grows downwards, so the later line has the larger value.
  EXPECT_GT(layout->lines[2].runs[0].y, layout->lines[1].runs[0].y);
}

// Naskh stands smaller than Latin at one size: a font's arabicScale draws
// Arabic runs larger, and they sit on the line without making it taller.
TEST_F(TextTest, ArabicRunsAreDrawnAtTheFontsArabicScaleOnTheSameLine) {
  // Copies, so that changing the scale does not touch the default font the other tests use.
  Font plain = font(), scaled = font();
  scaled.arabicScale = 1.3f;
  const std::string mixed = "Level 12 المرحلة";
  auto a = TextShaper::Instance().Layout(plain, mixed, 40);
  auto b = TextShaper::Instance().Layout(scaled, mixed, 40);
  // Finds the first Arabic run wherever bidi ordering put it, or null if there is none. The
  // pointer leads into the layout, so a and b must outlive it.
  auto arabicRun = [](const engine::TextLayout& l) -> const engine::TextRun* {
    for (const auto& r : l.lines[0].runs)
      if (r.face == FaceKind::Arabic) return &r;
    return nullptr;
  };
  const engine::TextRun* ra = arabicRun(*a);
  const engine::TextRun* rb = arabicRun(*b);
  ASSERT_TRUE(ra && rb && ra->raster && rb->raster);
  // The ratio may lie between 1.22 and 1.38.
  EXPECT_NEAR(rb->width / ra->width, 1.3f, 0.08f);
  EXPECT_NEAR(static_cast<float>(rb->raster->height()) / static_cast<float>(ra->raster->height()), 1.3f, 0.08f);
  EXPECT_FLOAT_EQ(b->lineHeight, a->lineHeight) << "the line keeps the height of its Latin text";
  // The fonts differ in nothing but the scale, so the key has to include it; otherwise a cache
  // could not tell their layouts apart.
  EXPECT_NE(plain.CacheKey(), scaled.CacheKey());
}

TEST(FontAssetTest, JsonNamesFamiliesAndBadContentIsReported) {
  auto f = Font::FromJson(R"({"cjk": "Noto Sans CJK", "weight": "regular"})", "Font/X.json");
  EXPECT_FALSE(f->bold);
  // The JSON does not name a Thai family, so the default has to remain.
  EXPECT_EQ(f->thaiFamily, "Noto Sans Thai");
  try {
    Font::FromJson(R"({"weight": "heavy"})", "Font/X.json");
    FAIL() << "a bad weight must be reported";
  } catch (const engine::ContentError& e) {
    // The message must name both the file and the offending key, so that whoever edits the asset
    // can find the mistake.
    EXPECT_NE(std::string(e.what()).find("Font/X.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("weight"), std::string::npos);
  }
  EXPECT_THROW(Font::FromJson(R"({"cjk": 3})", "f"), engine::ContentError);
  EXPECT_FLOAT_EQ(f->arabicScale, 1);
  EXPECT_FLOAT_EQ(Font::FromJson(R"({"arabicScale": 1.25})", "f")->arabicScale, 1.25f);
  // One value of the wrong type and two numbers outside the accepted range, against the valid 1.25
  // above.
  for (const char* bad : {R"({"arabicScale": "big"})", R"({"arabicScale": 0})", R"({"arabicScale": 3})"})
    EXPECT_THROW(Font::FromJson(bad, "f"), engine::ContentError) << bad;
  // Malformed JSON must surface as the same ContentError, not as an exception of the parser.
  EXPECT_THROW(Font::FromJson("{", "f"), engine::ContentError);
}

class TextMeshTest : public testsupport::EngineFixture {};

TEST_F(TextMeshTest, MainFontLoadsAndTextMeshDrawsAroundItsOrigin) {
  auto mainFont = engine::Resources::Load<Font>("Font/MainFont-Heavy");
  ASSERT_TRUE(mainFont);
  EXPECT_TRUE(mainFont->bold);
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  // Half the view height in units: 7.2 units over 720 rows give 100 pixels per unit, so x = -3
  // lies 300 pixels left of column 640.
  cam->orthographicSize = 3.6f;
  cam->backgroundColor = {0, 0, 0, 1};
  engine::OffscreenBackend backend;
  engine::RenderWorld::Current().SetBackend(&backend);
  auto* go = engine::GameObject::Create("timer");
  go->transform()->localPosition = {-3, 0, 0};  // centred at pixel (340, 360)
  auto* tm = go->AddComponent<engine::TextMesh>();
  tm->font = mainFont;
  tm->text = "888";
  tm->fontSize = 100;  // one unit: 100 pixels tall at this camera
  RunFrames(1);
  auto px = backend.ReadPixels();
  int lit = 0, outside = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      bool on = (px->PixelAt(x, y) & 0xFF) > 128;
      if (!on) continue;
      // A box of about 240 by 140 pixels around the expected centre. Lit pixels beyond it are
      // counted separately, so text that is misplaced or too large fails even when enough of it
      // falls inside.
      if (std::abs(x - 340) < 120 && std::abs(y - 360) < 70) ++lit;
      else ++outside;
    }
  EXPECT_GT(lit, 1500);
  EXPECT_EQ(outside, 0);
  engine::Vec2 size = tm->LocalSize();
  EXPECT_GT(size.x, 1.0f);
  EXPECT_GT(size.y, 0.9f);
}

// An outline draws a rim in its colour around the glyphs, under them.
TEST_F(TextMeshTest, AnOutlineDrawsARimAroundTheGlyphs) {
  auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->orthographicSize = 3.6f;
  cam->backgroundColor = {0, 0, 0, 1};
  engine::OffscreenBackend backend;
  engine::RenderWorld::Current().SetBackend(&backend);
  auto* tm = engine::GameObject::Create("timer")->AddComponent<engine::TextMesh>();
  tm->text = "12";
  tm->fontSize = 100;
  tm->color = {1, 1, 1, 1};
  // Draws a new frame on every call, so changes made to tm since the last count are visible, then
  // counts the pixels that satisfy the given test.
  auto count = [&](auto&& is) {
    RunFrames(1);
    auto px = backend.ReadPixels();
    int n = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) n += is(px->ColorAt(x, y));
    return n;
  };
  // The two tests exclude each other: white fails the limit on green and red fails the minimum.
  // Blended edge pixels may match neither.
  auto rim = [](engine::Color c) { return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f; };
  auto ink = [](engine::Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; };
  // Taken before the outline is set, as the reference for the digits; the zero below shows that
  // red pixels found later come from the outline.
  const int bare = count(ink);
  EXPECT_EQ(count(rim), 0);
  tm->outlineColor = {1, 0, 0, 1};
  tm->outlineWidth = 4;
  EXPECT_GT(count(rim), 400) << "a red rim around the white digits";
  // The 10 % covers edge pixels that now blend with red instead of black; a rim drawn over the
  // digits would cost far more.
  EXPECT_NEAR(count(ink), bare, bare * 0.1) << "the digits stay on top, whole";
  // The world was given the address of a local object, so it is taken back before backend goes out
  // of scope.
  engine::RenderWorld::Current().SetBackend(nullptr);
}

}  // namespace
