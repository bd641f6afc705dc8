// Layout groups, content fitting, scrolling and clipping.
#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_support.h"

namespace {

using engine::Vec2;

class UiLayoutTest : public uitest::UiFixture {
 protected:
  void SetUp() override { canvas = MakeCanvas(); }
  Vec2 CenterOf(engine::GameObject* go) {
    Vec2 c;
    EXPECT_TRUE(engine::RectTransform::Of(go)->ScreenCenter(c));
    return c;
  }
  engine::Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, GridOfEightyButtons) {
  // A level grid: 8 columns of 100 x 100 cells, 20 px apart, 40 px padding, inside a 1000 px panel at the top left.
  auto* panel = MakeElement("Content", canvas->transform(), 500, 400, 1000, 800);
  auto* grid = panel->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {20, 20};
  grid->padding = {40, 40, 40, 40};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 8;
  std::vector<int> clicks(80, 0);
  std::vector<engine::Button*> buttons;
  for (int i = 0; i < 80; ++i)
    buttons.push_back(MakeButton("Level" + std::to_string(i + 1), panel->transform(), 0, 0, 10, 10, &clicks[static_cast<size_t>(i)]));
  RunFrames(1);
  int cols = 0, rows = 0;
  grid->GridSize(80, cols, rows);
  EXPECT_EQ(cols, 8);
  EXPECT_EQ(rows, 10);
  for (int i = 0; i < 80; ++i) {
    int col = i % 8, row = i / 8;
    Vec2 c = CenterOf(buttons[static_cast<size_t>(i)]->gameObject());
    EXPECT_NEAR(c.x, 40 + col * 120 + 50, 1e-3) << "button " << i;
    EXPECT_NEAR(c.y, 40 + row * 120 + 50, 1e-3) << "button " << i;
    EXPECT_EQ(engine::RectTransform::Of(buttons[static_cast<size_t>(i)]->gameObject())->size(), (Vec2{100, 100}));
  }
  EXPECT_NEAR(grid->preferredLayoutHeight(), 40 + 10 * 100 + 9 * 20 + 40, 1e-3);
  EXPECT_NEAR(grid->preferredLayoutWidth(), 40 + 8 * 100 + 7 * 20 + 40, 1e-3);
  Click({40 + 7 * 120 + 50, 40 + 2 * 120 + 50});  // level 24: column 7, row 2
  EXPECT_EQ(clicks[23], 1);
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 1), 1);
}

TEST_F(UiLayoutTest, GridCornersAxesAndFlexibleColumns) {
  auto* panel = MakeElement("Grid", canvas->transform(), 640, 360, 350, 400);
  auto* grid = panel->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 10};
  std::vector<engine::GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeElement("c" + std::to_string(i), panel->transform(), 0, 0, 1, 1));
  RunFrames(1);
  // Flexible: 3 columns fit in 350 px; panel's top left is (465, 160).
  EXPECT_EQ(CenterOf(cells[3]), (Vec2{465 + 50, 160 + 60 + 25}));
  grid->startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  RunFrames(1);
  EXPECT_EQ(CenterOf(cells[0]), (Vec2{465 + 220 + 50, 160 + 25}));
  grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
  grid->startAxis = engine::GridLayoutGroup::Axis::Vertical;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  RunFrames(1);
  EXPECT_EQ(CenterOf(cells[1]), (Vec2{465 + 50, 160 + 60 + 25}));  // down first
  EXPECT_EQ(CenterOf(cells[2]), (Vec2{465 + 110 + 50, 160 + 25}));
  cells[1]->SetActive(false);  // inactive children take no cell
  RunFrames(1);
  EXPECT_EQ(CenterOf(cells[2]), (Vec2{465 + 50, 160 + 60 + 25}));
}

TEST_F(UiLayoutTest, VerticalAndHorizontalStacks) {
  auto* col = MakeElement("Column", canvas->transform(), 200, 360, 200, 600);
  auto* v = col->AddComponent<engine::VerticalLayoutGroup>();
  v->spacing = 10;
  v->padding = {5, 5, 20, 0};
  v->childForceExpandHeight = false;
  auto* a = MakeElement("a", col->transform(), 0, 0, 100, 40);
  auto* b = MakeElement("b", col->transform(), 0, 0, 150, 60);
  RunFrames(1);
  // Top of the column is at y 60: a spans 80..120, b 130..190; widths stay, placed at the left padding.
  EXPECT_EQ(CenterOf(a), (Vec2{100 + 5 + 50, 100}));
  EXPECT_EQ(CenterOf(b), (Vec2{100 + 5 + 75, 160}));
  v->childControlWidth = true;  // and force expand: as wide as the inside
  RunFrames(1);
  EXPECT_EQ(engine::RectTransform::Of(b)->size(), (Vec2{190, 60}));
  v->childAlignment = engine::TextAnchor::LowerLeft;
  RunFrames(1);
  EXPECT_NEAR(CenterOf(b).y, 660 - 30, 1e-3);

  auto* row = MakeElement("Row", canvas->transform(), 800, 100, 500, 100);
  auto* h = row->AddComponent<engine::HorizontalLayoutGroup>();
  h->childForceExpandWidth = false;
  h->spacing = 20;
  h->childAlignment = engine::TextAnchor::MiddleCenter;
  auto* x = MakeElement("x", row->transform(), 0, 0, 100, 50);
  auto* y = MakeElement("y", row->transform(), 0, 0, 100, 80);
  RunFrames(1);
  // 220 px of content centred in 500: starts at 550 + 140.
  EXPECT_EQ(CenterOf(x), (Vec2{690 + 50, 100}));
  EXPECT_EQ(CenterOf(y), (Vec2{690 + 120 + 50, 100}));
}

TEST_F(UiLayoutTest, ContentSizeFitterFollowsTheTextAndTheGroup) {
  auto* label = MakeElement("Label", canvas->transform(), 640, 360, 10, 10);
  auto* text = label->AddComponent<engine::Text>();
  text->text = "Level 12";
  text->fontSize = 40;
  text->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
  auto* fit = label->AddComponent<engine::ContentSizeFitter>();
  fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  RunFrames(1);
  float w = engine::RectTransform::Of(label)->size().x;
  EXPECT_NEAR(w, text->preferredWidth(), 1e-3);
  EXPECT_GT(w, 100);
  text->text = "Level 120";
  RunFrames(1);
  EXPECT_GT(engine::RectTransform::Of(label)->size().x, w);
}

TEST_F(UiLayoutTest, ChildrenArePlacedInTheSizeTheirParentsFitterGaveIt) {
  // In one layout: the label takes its text's width, then its children fill it and sit on its edge.
  auto* label = MakeElement("Label", canvas->transform(), 300, 100, 10, 40);
  auto* text = label->AddComponent<engine::Text>();
  text->text = "Level 12";
  text->fontSize = 40;
  text->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
  label->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* fill = MakeElement("Fill", label->transform(), 0, 0, 0, 0);
  engine::RectTransform::Of(fill)->StretchToParent();
  auto* badge = MakeElement("Badge", label->transform(), 0, 0, 20, 20);
  engine::RectTransform::Of(badge)->anchorMin = engine::RectTransform::Of(badge)->anchorMax = {1, 1};
  RunFrames(1);
  float w = engine::RectTransform::Of(label)->size().x;
  EXPECT_GT(w, 100);
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(fill)->size().x, w);
  EXPECT_NEAR(CenterOf(fill).x, 300, 1e-3);
  EXPECT_NEAR(CenterOf(badge).x, 300 + w / 2, 1e-3);
  EXPECT_NEAR(CenterOf(badge).y, 100 - 20, 1e-3);
}

class UiScrollTest : public UiLayoutTest {
 protected:
  void SetUp() override {
    UiLayoutTest::SetUp();
    // A 400 x 300 view at the top left (0..400, 0..300), content of 20 rows of 50 px.
    view = MakeElement("Scroll View", canvas->transform(), 200, 150, 400, 300);
    view->AddComponent<engine::Image>();
    scroll = view->AddComponent<engine::ScrollRect>();
    auto* content = MakeElement("Content", view->transform(), 0, 0, 400, 0);
    auto* crt = engine::RectTransform::Of(content);
    crt->pivot = {0, 1};
    crt->anchoredPosition = {0, 0};
    auto* vg = content->AddComponent<engine::VerticalLayoutGroup>();
    vg->childForceExpandHeight = false;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    clicks.assign(20, 0);
    for (int i = 0; i < 20; ++i) MakeButton("Row" + std::to_string(i), content->transform(), 0, 0, 400, 50, &clicks[static_cast<size_t>(i)]);
    RunFrames(1);
  }
  engine::GameObject* view = nullptr;
  engine::ScrollRect* scroll = nullptr;
  std::vector<int> clicks;
};

TEST_F(UiScrollTest, TheViewClipsItsContent) {
  EXPECT_FLOAT_EQ(scroll->content->size().y, 1000);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top
  Click({200, 275});  // row 5 is visible at 250..300
  EXPECT_EQ(clicks[5], 1);
  Click({200, 325});  // row 6 lies below the view: clipped, not pressed
  EXPECT_EQ(clicks[6], 0);
}

TEST_F(UiScrollTest, DraggingScrollsAndDoesNotClick) {
  Press({200, 280});
  Move({200, 230});
  Move({200, 180});  // pulled up by 100 px: rows move up two places
  Release();
  EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 0), 20);  // a drag is not a click
  EXPECT_NEAR(scroll->content->anchoredPosition.y, 100, 1e-3);
  Click({200, 25});  // the top of the view now shows row 2
  EXPECT_EQ(clicks[2], 1);
}

TEST_F(UiScrollTest, ClampedAtTheEndsAndWheelScrolls) {
  Press({200, 100});
  Move({200, 300});  // pulling down at the top: nothing above to show
  Release();
  EXPECT_NEAR(scroll->content->anchoredPosition.y, 0, 1e-3);
  engine::InputSystem::Get().PointerMove({200, 150});
  engine::InputSystem::Get().Wheel(-3);  // towards the player: further down the list
  RunFrames(1);
  EXPECT_NEAR(scroll->content->anchoredPosition.y, 120, 1e-3);
  scroll->SetVerticalNormalizedPosition(0);  // the bottom
  RunFrames(1);
  EXPECT_NEAR(scroll->content->anchoredPosition.y, 700, 1e-3);
  engine::InputSystem::Get().Wheel(-10);
  RunFrames(1);
  EXPECT_NEAR(scroll->content->anchoredPosition.y, 700, 1e-3);  // no further
  Click({200, 275});
  EXPECT_EQ(clicks[19], 1);
}

}  // namespace
