// The committed level templates are what their designs build: nobody edits a
// generated level by hand, and a changed design is regenerated before it lands
// (glassfall-levelgen build).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/resources/Resources.h"
#include "tools/levelgen/Builder.h"

namespace {

TEST(LevelsCommitted, EveryTemplateIsWhatItsDesignBuilds) {
  namespace fs = std::filesystem;
  const fs::path content = engine::Resources::Root();
  int compared = 0;
  for (const auto& world : levels::ReadDesigns((content.parent_path() / "content-src" / "levels").string())) {
    for (const auto& level : levels::BuildWorld(world)) {
      std::ifstream in(content / (level.resourcePath + ".json"), std::ios::binary);
      std::stringstream committed;
      committed << in.rdbuf();
      EXPECT_EQ(committed.str(), levels::TemplateText(level))
          << level.resourcePath << ".json is out of date: run glassfall-levelgen build";
      ++compared;
    }
  }
  EXPECT_GT(compared, 0) << "no designs were found";
}

}  // namespace
