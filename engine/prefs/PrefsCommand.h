// `glassfall prefs --data-dir DIR <command>`: looks into and edits the
// preferences store of a data folder from the shell.
//   dump              every key, sorted, as one JSON object (integers as numbers, texts as strings)
//   get KEY           the value alone (exit 1 when the key is absent)
//   set KEY TEXT      stores a text       set-int KEY N   stores an integer
//   delete KEY        removes the key
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace engine {

// dataDir: the data folder ("" = DataDir::Default()); args: the command and
// its operands, e.g. {"set-int", "Coins", "30"}. Returns the exit status:
// 0 done, 1 get of an absent key, 2 bad arguments or an unusable store (the
// message on err names the problem). Reading commands never create the folder.
int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace engine
