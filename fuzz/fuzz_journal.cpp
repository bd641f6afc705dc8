// The analytics journal (analytics.jsonl) as a crash or another program may
// have left it: the reader reports bad lines and keeps the good ones, and a
// journal opened on it numbers its next event past every good line, without
// overflow.
#include <algorithm>
#include <filesystem>

#include "FuzzSupport.h"
#include "services/analytics/EventJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file = fuzzing::InputFile(data, size, "analytics.jsonl");
  std::string dir = std::filesystem::path(file).parent_path().string();
  services::EventJournal::Contents c = services::EventJournal::ReadFolder(dir);
  int64_t largest = 0;
  for (const auto& r : c.records) {
    fuzzing::Require(r.seq >= 0 && r.seq <= services::kMaxSeq);
    largest = std::max(largest, r.seq);
  }
  services::EventJournal reopened(dir);
  fuzzing::Require(reopened.NextSeq() > largest || reopened.NextSeq() == services::kMaxSeq);
  return 0;
}
