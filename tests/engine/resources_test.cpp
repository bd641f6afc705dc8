/*
 * Exercises the lookup, caching and listing of text assets and templates under a content root,
 * using real files. Tests write files through the fixture's content directory and then ask
 * Resources for them by a path relative to that root and without extension. Results are cached by
 * path, so a changed file shows its new text after the cache is cleared. The last test turns to
 * the scene walk, which must tell a loaded template from the objects made out of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "tests/support/ContentDir.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public testsupport::EngineFixture {
 protected:
  testsupport::ContentDir content{"resources"};
};

// Keeps the order of the input, so comparing the result with a literal list checks the sorting as
// well as the contents.
std::vector<std::string> Paths(const std::vector<std::shared_ptr<TextAsset>>& assets) {
  std::vector<std::string> out;
  for (const auto& a : assets) out.push_back(a->path);
  return out;
}

TEST_F(ResourcesTest, TextAssetsLoadOnceByPathWithoutExtension) {
  content.Write("DataAssets/table.json", R"({"a": 1})");
  content.Write("Notes/readme.txt", "hello");
  content.Write("E_Android", "raw");
  auto table = Resources::Load<TextAsset>("DataAssets/table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->text, R"({"a": 1})");
  EXPECT_EQ(table->path, "DataAssets/table");
  EXPECT_EQ(Resources::Load<TextAsset>("Notes/readme")->text, "hello");
  EXPECT_EQ(Resources::Load<TextAsset>("E_Android")->text, "raw");

  // Cached: a rewritten file is not read again until the cache is cleared.
  content.Write("DataAssets/table.json", "changed");
  EXPECT_EQ(Resources::Load<TextAsset>("DataAssets/table"), table);
  Resources::ClearCache();
  EXPECT_EQ(Resources::Load<TextAsset>("DataAssets/table")->text, "changed");
}

TEST_F(ResourcesTest, APathWithNoAssetIsNone) {
  content.Write("DataAssets/table.json", "{}");
  // A missing file, a folder, an empty path and a path that goes on below a file as if it were a
  // folder. The last one must also end in null rather than in a filesystem error.
  const char* missing[] = {"DataAssets/nope", "DataAssets", "", "DataAssets/table.json/x"};
  for (const char* p : missing) EXPECT_EQ(Resources::Load<TextAsset>(p), nullptr) << p;
}

TEST_F(ResourcesTest, PathsNeverLeaveTheContentRoot) {
  // A file beside the root, reachable only by stepping out of it or by an absolute path.
  fs::path outside = content.path().parent_path() / ("gf_outside_" + std::to_string(::getpid()) + ".txt");
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // lookups start and a null result cannot come from its absence.
  std::ofstream(outside) << "secret";
  std::string name = outside.stem().string();
  std::string up = "../" + name;
  std::string absolute = (outside.parent_path() / name).string();
  EXPECT_EQ(Resources::Load<TextAsset>(up), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>(absolute), nullptr);
  EXPECT_EQ(Resources::FindFile(absolute, {".txt"}), "");
  EXPECT_TRUE(Resources::List(outside.parent_path().string(), ".txt").empty());
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("..").empty());
  fs::remove(outside);
}

TEST_F(ResourcesTest, LoadAllTakesTheFolderAndItsSubfoldersSortedByPath) {
  content.Write("Texts/b.txt", "b");
  content.Write("Texts/a.json", "a");
  content.Write("Texts/deep/c.txt", "c");
  content.Write("Texts/skip.png", "not text");
  content.Write("Other/d.txt", "d");
  auto all = Resources::LoadAll<TextAsset>("Texts");
  // skip.png is left out by its extension and d.txt by its folder; a.json and b.txt share one list
  // because both count as text.
  EXPECT_EQ(Paths(all), (std::vector<std::string>{"Texts/a", "Texts/b", "Texts/deep/c"}));
  // The same objects a single Load gives.
  EXPECT_EQ(all[0], Resources::Load<TextAsset>("Texts/a"));
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("Missing").empty());
}

TEST_F(ResourcesTest, TheSceneWalkSeesInactiveObjectsButNoTemplates) {
  content.Write("Prefabs/thing.json", R"({"name": "Template", "children": [{"name": "TemplateChild"}]})");
  GameObject* tmpl = Resources::LoadTemplate("Prefabs/thing");
  ASSERT_NE(tmpl, nullptr);
  GameObject* a = GameObject::Create("A");
  GameObject* hidden = GameObject::Create("Hidden", a->transform());
  GameObject::Create("UnderHidden", hidden->transform());
  hidden->SetActive(false);
  GameObject* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  // Renames the copy's root and leaves its child alone, which is what lets the counts below tell
  // the copy from the template.
  Instantiate(tmpl)->name = "Copy";

  std::vector<std::string> seen;
  ForEachSceneObject([&](GameObject* go) { seen.push_back(go->name); });
  for (const char* name : {"A", "Hidden", "UnderHidden", "Kept", "Copy", "TemplateChild"}) {
    bool found = std::find(seen.begin(), seen.end(), name) != seen.end();
    // The copy's child keeps its template's name: it is the only "TemplateChild" the walk may see.
    EXPECT_TRUE(found) << name;
  }
  // A walk that entered templates would count 2 here, one from the template and one from the copy,
  // and 1 for "Template" below.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "TemplateChild"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Template"), 0);
  // Tree order: a parent comes before what is below it.
  auto at = [&](const char* n) { return std::find(seen.begin(), seen.end(), n) - seen.begin(); };
  EXPECT_LT(at("A"), at("Hidden"));
  EXPECT_LT(at("Hidden"), at("UnderHidden"));
}

}  // namespace
