// Input scripts (--script, stored solutions): a malformed line is a
// ScriptError naming its line, never a crash.
#include "engine/input/Script.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Engine();
  try {
    engine::Script script = engine::Script::Parse(std::string(fuzzing::Text(data, size)), "fuzz.txt");
    for (const auto& line : script.lines()) fuzzing::Require(line.number >= 1 && !line.command.empty());
  } catch (const engine::ScriptError&) {
  }
  return 0;
}
