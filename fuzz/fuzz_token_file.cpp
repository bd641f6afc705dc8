// The attribution token file (content/E_Android): any text gives a table, never a crash.
#include "FuzzSupport.h"
#include "sdk/analytics/ReadTrackEvenTxt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = Velmaro::Analytics::ReadTrackEvenTxt::ParseTable(std::string(fuzzing::Text(data, size)));
  for (const auto& [key, token] : table) fuzzing::Require(!key.empty());
  return 0;
}
