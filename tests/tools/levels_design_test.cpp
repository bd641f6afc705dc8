// The level design reader: the shape of world files, and errors that name
// the file and line of the fault.
#include <gtest/gtest.h>

#include "tools/levelgen/Design.h"

namespace {

using levels::DesignError;
using levels::ParseWorld;

TEST(LevelDesign, ReadsWorldsLevelsItemsAndPieces) {
  const char* text =
      "# a comment line\n"
      "world 2 desert\n"
      "\n"
      "level 1 par=3 tower: Two towers, one shot each.  # trailing comment\n"
      "  ledge a x=2 top=-1.5 w=1.6 style=stone shake\n"
      "  stack t x=4 on=ground : crate crate:1x0.5 plank:2 target\n"
      "level 2 par=1 shelf: One bottle.\r\n"
      "  target x=3.5 on=-2\n";
  levels::WorldDesign w = ParseWorld(text, "world2.txt");
  EXPECT_EQ(w.world, 2);
  EXPECT_EQ(w.theme, "desert");
  // The size is asserted, not just expected, because the lines below index the list and would read
  // past its end if it were short.
  ASSERT_EQ(w.levels.size(), 2u);
  const levels::LevelDesign& l1 = w.levels[0];
  EXPECT_EQ(l1.number, 1);
  EXPECT_EQ(l1.par, 3);
  EXPECT_EQ(l1.archetype, "tower");
  // The idea ends before the "#", and the two spaces in front of it are dropped as well.
  EXPECT_EQ(l1.idea, "Two towers, one shot each.");
  EXPECT_EQ(l1.line, 4);
  ASSERT_EQ(l1.items.size(), 2u);
  const levels::Item& ledge = l1.items[0];
  EXPECT_EQ(ledge.kind, "ledge");
  // Words without "=" are gathered in order even when key=value pairs stand between them: "a"
  // opens the ledge line and "shake" closes it.
  EXPECT_EQ(ledge.words, (std::vector<std::string>{"a", "shake"}));
  // Values are kept as text, so "-1.5" is compared as a string; the reader does not turn it into a
  // number.
  EXPECT_EQ(ledge.values.at("top"), "-1.5");
  EXPECT_EQ(ledge.values.at("style"), "stone");
  EXPECT_FALSE(ledge.hasPieces);
  EXPECT_EQ(ledge.line, 5);
  const levels::Item& stack = l1.items[1];
  ASSERT_TRUE(stack.hasPieces);
  ASSERT_EQ(stack.pieces.size(), 4u);
  EXPECT_EQ(stack.pieces[1].kind, "crate");
  // A colon inside a piece separates its kind from its parameters: crate:1x0.5 gives the kind
  // "crate" and the single parameter "1x0.5", not split at the x.
  EXPECT_EQ(stack.pieces[1].params, (std::vector<std::string>{"1x0.5"}));
  EXPECT_EQ(stack.pieces[2].kind, "plank");
  EXPECT_EQ(stack.pieces[2].params, (std::vector<std::string>{"2"}));
  EXPECT_EQ(stack.pieces[3].kind, "target");
  // This level line ends in \r\n, so a carriage return left on the idea would show here.
  EXPECT_EQ(w.levels[1].idea, "One bottle.");
  // The same key holds "ground" in the stack above and a height here; both reach the caller as
  // plain text.
  EXPECT_EQ(w.levels[1].items[0].values.at("on"), "-2");
}

// One malformed world text and the message it must produce.
struct BadCase {
  const char* name;
  const char* text;
  const char* message;  // expected inside the error, after "file:line: "
};

class LevelDesignErrors : public ::testing::TestWithParam<BadCase> {};

// Only a DesignError is caught. A text that parses reaches FAIL, and any other exception leaves
// the body and is reported by GoogleTest as a failure.
TEST_P(LevelDesignErrors, NameTheFileAndLine) {
  const BadCase& c = GetParam();
  try {
    ParseWorld(c.text, "w.txt");
    FAIL() << "no error for " << c.name;
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// Most texts are correct up to the line at fault, so the number in the message shows that the
// right line is blamed: a key repeated on the third line must give w.txt:3. A world without levels
// has no single line to blame, so that case expects only the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDesignErrors,
    ::testing::Values(
        BadCase{"no world line", "level 1 par=1 shelf: x\n", "w.txt:1: expected 'world N THEME' before the first level"},
        BadCase{"item before world", "ledge x=1\n", "w.txt:1: expected 'world N THEME' before anything else"},
        BadCase{"two world lines", "world 1 forest\nworld 2 desert\n", "w.txt:2: a second 'world' line"},
        BadCase{"item outside a level", "world 1 forest\nledge x=1\n", "w.txt:2: 'ledge' outside a level"},
        BadCase{"no par", "world 1 forest\nlevel 1 shelf: x\n", "w.txt:2: level 1 has no par=P"},
        BadCase{"no idea", "world 1 forest\nlevel 1 par=1 shelf\n", "w.txt:2: level 1 has no idea after ':'"},
        BadCase{"no archetype", "world 1 forest\nlevel 1 par=1: x\n", "w.txt:2: level 1 names no archetype"},
        BadCase{"bad par", "world 1 forest\nlevel 1 par=0 shelf: x\n", "w.txt:2: par must be a whole number from 1"},
        BadCase{"out of order", "world 1 forest\nlevel 2 par=1 shelf: x\n", "w.txt:2: level 2 out of order (expected level 1)"},
        BadCase{"repeated key", "world 1 forest\nlevel 1 par=1 shelf: x\n  ledge x=1 x=2\n", "w.txt:3: 'x' given twice"},
        BadCase{"empty value", "world 1 forest\nlevel 1 par=1 shelf: x\n  ledge x=\n", "w.txt:3: expected key=value"},
        BadCase{"empty pieces", "world 1 forest\nlevel 1 par=1 shelf: x\n  stack x=1 :\n", "w.txt:3: nothing after ':'"},
        BadCase{"empty piece part", "world 1 forest\nlevel 1 par=1 shelf: x\n  stack x=1 : plank:\n",
                "w.txt:3: empty part in piece 'plank:'"},
        BadCase{"no levels", "world 1 forest\n", "the world has no levels"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique: "no par" becomes no_par. The cast to unsigned char is needed because isalnum is
      // undefined for negative values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
