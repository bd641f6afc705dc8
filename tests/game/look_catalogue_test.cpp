// The look catalogue: the shipped one lists every ball and bottle look the
// record keeps, and a broken one is a content error naming the file.
#include <gtest/gtest.h>

#include "engine/core/Serialization.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "game/looks/LookCatalogue.h"
#include "game/session/Game_Info.h"
#include "tests/support/ContentDir.h"
#include "tests/support/EngineFixture.h"

namespace {

class LookCatalogueTest : public testsupport::EngineFixture {};

// An index in the catalogue is also an index into the record's store lists, so the two have to
// agree in length.
TEST_F(LookCatalogueTest, TheShippedCatalogueHasALookForEveryEntryOfTheRecord) {
  const LookCatalogue& looks = LookCatalogue::Get();
  ASSERT_EQ(looks.BallCount(), Game_Info::kBalls);
  ASSERT_EQ(looks.BottleCount(), Game_Info::kBottles);
  for (int i = 0; i < looks.BallCount(); ++i) EXPECT_NE(looks.BallSprite(i), nullptr) << i;
  for (int i = 0; i < looks.BottleCount(); ++i) EXPECT_NE(looks.BottleSprite(i), nullptr) << i;
  EXPECT_EQ(looks.BallSprite(3)->path, "Sprites/ball_03");
  EXPECT_EQ(looks.BottleSprite(8)->path, "Sprites/bottle_08");
  // Index 22 is one past the last ball. Indices outside the list give null and do not throw,
  // unlike a listed picture that is missing.
  EXPECT_EQ(looks.BallSprite(22), nullptr);
  EXPECT_EQ(looks.BottleSprite(-1), nullptr);
}

TEST_F(LookCatalogueTest, ABrokenCatalogueIsAContentErrorNamingTheFile) {
  struct Case {
    const char* text;  // null: no file at all
    const char* mentions;
  };
  // Each case gets a step further than the one before: no file, not an object, a missing list, and
  // a list entry of the wrong kind.
  const Case cases[] = {{nullptr, "no such file"},
                        {"[1, 2]", "not a JSON object"},
                        {R"({"balls": ["Sprites/ball_00"]})", "\"bottles\""},
                        {R"({"balls": ["Sprites/ball_00"], "bottles": [3]})", "not a picture path"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    // Every case has its own content folder, and the cache is cleared so that Get reads the new
    // text and not an earlier catalogue.
    testsupport::ContentDir content{"looks"};
    engine::Resources::ClearCache();
    if (c.text) content.Write("DataAssets/Looks.json", c.text);
    try {
      LookCatalogue::Get();
      // Reached when Get returns without throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("DataAssets/Looks.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// Loading the catalogue does not look for the pictures, so Get succeeds here and the error comes
// from BallSprite(1). A good entry beside the bad one stays usable.
TEST_F(LookCatalogueTest, AListedPictureThatDoesNotExistIsNamedWhenItIsAskedFor) {
  testsupport::ContentDir content{"looks"};
  content.Write("DataAssets/Looks.json", R"({"balls": ["Sprites/ball_00", "Sprites/no_such_ball"], "bottles": ["Sprites/bottle_00"]})");
  content.CopyFromContent("Sprites/ball_00.svg");
  const LookCatalogue& looks = LookCatalogue::Get();
  EXPECT_NE(looks.BallSprite(0), nullptr);
  try {
    looks.BallSprite(1);
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Sprites/no_such_ball"), std::string::npos) << e.what();
  }
}

}  // namespace
