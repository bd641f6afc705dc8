// `glassfall analytics --data-dir DIR`: prints the analytics and attribution
// events recorded in a data folder, oldest first, one JSON line each.
#pragma once

#include <ostream>
#include <string>

namespace services {

// dataDir: the data folder ("" = engine::DataDir::Default()). Events to out,
// problems to err; never creates or changes anything. Returns 0 when every
// line was read; 2 when the folder is missing or some lines could not be read
// (the readable events are printed all the same).
int RunAnalyticsCommand(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace services
