/*
 * Runs one shell command on a preferences file. RunPrefsCommand checks the name and operand count
 * against kCommands, and Run relies on that check when it indexes args. Run opens its own
 * SqlitePrefs instead of using the process-wide backend in Prefs, so storage failures arrive as
 * PrefsError and end as exit status 2.
 */
#include "engine/prefs/PrefsCommand.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include "engine/json/Json.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kUsage =
    "dump | get KEY | set KEY TEXT | set-int KEY N | delete KEY | backups | restore BACKUP_KEY";

// operands leaves out the command name itself. writes decides whether Run may open, and thereby
// create, a store that does not exist yet.
struct Command {
  const char* name;
  size_t operands;
  const char* operandNames;
  bool writes;
};

constexpr Command kCommands[] = {
    {"dump", 0, "", false},         {"get", 1, "KEY", false},       {"set", 2, "KEY TEXT", true},
    {"set-int", 2, "KEY N", true}, {"delete", 1, "KEY", true},     {"backups", 0, "", false},
    {"restore", 1, "BACKUP_KEY", true},
};

bool ParseInt(const std::string& text, int& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
  auto [ptr, ec] = std::from_chars(first, last, out);
  // ptr must reach the end, so "12x" fails; 2147483648 fails through ec as out of range; an empty
  // text or a lone "+" leaves no digits and fails too.
  return ec == std::errc() && ptr == last && first != last;
}

int Run(const std::string& dir, const Command& cmd, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err) {
  std::string file = DataDir::PrefsFile(dir);
  std::error_code ec;
  if (!cmd.writes && !fs::exists(file, ec)) {
    // Nothing stored yet: answer for an empty store without creating anything.
    if (cmd.operands == 0) {
      err << "prefs: " << dir << " has no preferences file yet\n";
      if (std::string(cmd.name) == "dump") out << "{}\n";
      return 0;
    }
    // get is the only reading command with an operand, so the message can name it.
    err << "prefs get: no key '" << args[1] << "' (" << dir << " has no preferences file yet)\n";
    return 1;
  }
  // Reached when the file was found or the command writes; in the second case opening creates the
  // folder and file as needed.
  SqlitePrefs store(file);
  std::string name = cmd.name;
  if (name == "dump") {
    Json all = Json::object();
    for (const std::string& key : store.Keys()) {
      PrefsValue v = store.Get(key);
      if (v.kind == Prefs::Kind::Int)
        all[key] = v.number;
      else if (v.kind == Prefs::Kind::String)
        all[key] = v.text;
    }
    out << DumpCompact(all) << "\n";
    return 0;
  }
  if (name == "backups") {
    // The copies the game kept of values it could not understand, oldest first.
    for (const std::string& key : store.Keys())
      if (!Prefs::BackedUpKey(key).empty()) out << key << "\n";
    return 0;
  }
  // The commands without operands have returned by now, so args[1] exists.
  const std::string& key = args[1];
  if (name == "restore") {
    std::string original = Prefs::BackedUpKey(key);
    // A name without the backup infix is treated like an absent key, so both end with status 1.
    // The value is copied with its kind, so an integer is restored as an integer.
    PrefsValue v = original.empty() ? PrefsValue{} : store.Get(key);
    if (v.kind == Prefs::Kind::None) {
      err << "prefs restore: no backup '" << key << "' (prefs backups lists them)\n";
      return 1;
    }
    store.Set(original, v);  // the backup stays, in case the restored value is not wanted either
    store.Save();
    err << "prefs restore: '" << original << "' holds the value of '" << key << "' again\n";
    return 0;
  }
  if (name == "get") {
    PrefsValue v = store.Get(key);
    if (v.kind == Prefs::Kind::None) {
      err << "prefs get: no key '" << key << "'\n";
      return 1;
    }
    if (v.kind == Prefs::Kind::Int)
      out << v.number << "\n";
    else
      out << v.text << "\n";
    return 0;
  }
  if (name == "set") {
    store.Set(key, PrefsValue::String(args[2]));
  } else if (name == "set-int") {
    int n = 0;
    // Checked before Set, so a bad number leaves the stored value as it was.
    if (!ParseInt(args[2], n)) {
      err << "prefs set-int: '" << args[2] << "' is not a whole number from -2147483648 to 2147483647\n";
      return 2;
    }
    store.Set(key, PrefsValue::Int(n));
  } else {
    // Only delete is left here, since kCommands admits no other name. A command added to the table
    // needs its own branch above, or it would delete its key.
    store.Delete(key);
  }
  // The change is already committed; Save syncs it to disk before status 0 is reported.
  store.Save();
  return 0;
}

}  // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) {
    err << "prefs: missing command: " << kUsage << "\n";
    return 2;
  }
  const Command* cmd = nullptr;
  for (const Command& c : kCommands)
    if (args[0] == c.name) cmd = &c;
  if (!cmd) {
    err << "prefs: unknown command '" << args[0] << "': " << kUsage << "\n";
    return 2;
  }
  // args also holds the command name, hence the + 1: set-int Coins 30 has two operands and size 3.
  if (args.size() != cmd->operands + 1) {
    err << "prefs " << cmd->name << ": expected " << (cmd->operands ? cmd->operandNames : "no operands")
        << ", got " << args.size() - 1 << " operand" << (args.size() == 2 ? "" : "s") << "\n";
    return 2;
  }
  std::string dir = dataDir.empty() ? DataDir::Default() : dataDir;
  try {
    return Run(dir, *cmd, args, out, err);
  } catch (const PrefsError& e) {
    err << "prefs: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace engine
