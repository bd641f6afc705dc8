/*
 * Prints a data folder's recorded events by parsing them through EventJournal::ReadFolder and
 * formatting each again with FormatLine, so a line that fails to parse shows up only as an error.
 */
#include "services/analytics/AnalyticsCommand.h"

#include <filesystem>

#include "engine/prefs/DataDir.h"
#include "services/analytics/EventJournal.h"

namespace services {

int RunAnalyticsCommand(const std::string& dataDirArg, std::ostream& out, std::ostream& err) {
  const std::string dataDir = dataDirArg.empty() ? engine::DataDir::Default() : dataDirArg;
  std::error_code ec;
  if (!std::filesystem::is_directory(dataDir, ec)) {
    err << "analytics: the data folder " << dataDir << " does not exist\n";
    return 2;
  }
  EventJournal::Contents contents = EventJournal::ReadFolder(dataDir);
  for (const auto& r : contents.records) out << FormatLine(r) << '\n';
  // Flushed before the errors, so the events come first where both streams share a terminal.
  out.flush();
  for (const auto& e : contents.errors) err << "analytics: " << e << '\n';
  return contents.errors.empty() ? 0 : 2;
}

}  // namespace services
