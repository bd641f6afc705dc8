// The committed text table: its source, its workbook and its asset agree, and
// every text the game's code asks for is there in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "localisation/ExcelData.h"
#include "localisation/ExcelTool.h"
#include "localisation/LanguageSource.h"
#include "localisation/LanguageType.h"
#include "tests/localisation/TestWorkbook.h"

namespace {

const std::string kSource = "content-src/Language.txt";
const std::string kWorkbook = "content-src/Language.xlsx";
const std::string kAsset = "content/DataAssets/LanguageConfig.json";

}  // namespace

TEST(TextTableContent, TheWorkbookIsWrittenFromTheSource) {
  auto source = LanguageSource::ParseFile(kSource);
  auto workbook = ExcelTool::CreateItemArrayWithExcel(kWorkbook);
  ASSERT_EQ(workbook.size(), source.size()) << "run the build to rewrite " << kWorkbook;
  for (size_t r = 0; r < source.size(); ++r) EXPECT_EQ(workbook[r].Items, source[r].Items) << "row " << r + 1;
}

TEST(TextTableContent, TheAssetIsTheConversionOfTheWorkbook) {
  ExcelData::ExcelManager converted;
  converted._dataArray = ExcelTool::CreateItemArrayWithExcel(kWorkbook);
  EXPECT_EQ(testwb::ReadText(kAsset), converted.ToJsonText()) << "run the build to convert " << kWorkbook;
}

TEST(TextTableContent, EveryRowIsTranslatedAndKeysAreUnique) {
  auto table = ExcelData::ExcelManager::FromJsonText(testwb::ReadText(kAsset), kAsset);
  std::set<std::string> keys;
  for (const auto& row : table._dataArray) {
    SCOPED_TRACE(row.Items.empty() ? "" : row.Items[0]);
    ASSERT_EQ(row.Items.size(), static_cast<size_t>(language::kCount));
    EXPECT_TRUE(keys.insert(row.Items[0]).second) << "duplicate key";
    // Marked object names are split at "-" "=" "#": keys must survive that.
    EXPECT_EQ(row.Items[0].find_first_of("-=#"), std::string::npos);
    size_t stars = std::count(row.Items[1].begin(), row.Items[1].end(), '*');
    for (int v = 1; v < language::kCount; ++v) {
      const std::string& text = row.Items[static_cast<size_t>(v)];
      EXPECT_FALSE(text.empty()) << language::MemberName(static_cast<LanguageType>(v));
      // A value goes where English puts it: every language has the same "*".
      EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '*')), stars)
          << language::MemberName(static_cast<LanguageType>(v)) << ": " << text;
    }
  }
  // The keys the game's own code uses.
  for (const char* key : {"Level", "NoCoin", "Skip ads, lose rewards.", "Ad is not ready yet, please try again later.", "Get"})
    EXPECT_EQ(keys.count(key), 1u) << key;
}
