// The text-table asset (DataAssets/LanguageConfig.json) and its readable
// source (content-src/Language.txt): bad content is a ContentError or a
// LanguageSourceError naming the file, never a crash. The first byte picks one.
#include "engine/core/Serialization.h"
#include "FuzzSupport.h"
#include "localisation/ExcelData.h"
#include "localisation/LanguageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(fuzzing::Text(data + 1, size - 1));
  try {
    if (data[0] & 1) {
      LanguageSource::Parse(text, "Language.txt");
    } else {
      ExcelData::ExcelManager table = ExcelData::ExcelManager::FromJsonText(text, "LanguageConfig.json");
      ExcelData::ExcelManager again = ExcelData::ExcelManager::FromJsonText(table.ToJsonText(), "again.json");
      fuzzing::Require(again.ToJsonText() == table.ToJsonText());
    }
  } catch (const engine::ContentError&) {
  } catch (const LanguageSourceError&) {
  }
  return 0;
}
