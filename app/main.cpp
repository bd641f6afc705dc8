// glassfall: the game's one executable: the game in a window or headless, and
// the commands that look into a data folder (prefs, analytics) or stand in for
// a service (remote-config serve).
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "engine/prefs/PrefsCommand.h"
#include "services/analytics/AnalyticsCommand.h"
#include "services/remoteconfig/RemoteConfigServe.h"

namespace {

// Ties the command to the process's own output streams and hands back its exit status.
int RunPrefs(const std::string& dataDir, const std::vector<std::string>& args) {
  return engine::RunPrefsCommand(dataDir, args, std::cout, std::cerr);
}

}  // namespace

// Each subcommand fills its own variables during the parse, and nothing runs until the whole line
// has been accepted. The first parsed subcommand is then carried out; without one, the game itself
// starts.
int main(int argc, char** argv) {
  CLI::App app{"Glassfall: pull the ball back, aim, let go, and knock the target bottles to the ground."};
  app.set_help_all_flag("--help-all", "Every option of every command");
  app.footer("More in docs/ of the source tree: command-line.md (options, data folder, exit codes, session lines),\n"
             "scripts.md (script commands), levels.md (level tools).");
  GameOptions game;
  // The game's options belong to the top-level command, so they work with no subcommand named.
  game.AddTo(app);

  std::string prefsDir;
  std::vector<std::string> prefsArgs;
  CLI::App* prefs = app.add_subcommand("prefs", "Look into or edit the preferences store of a data folder");
  // Separate from the game's option of the same name: it is read after the word prefs and fills
  // prefsDir only.
  prefs->add_option("--data-dir", prefsDir, "The data folder (default: the player's own)");
  // Collects the words that follow, so "set KEY TEXT" arrives as three entries; at least one is
  // required.
  prefs->add_option("command", prefsArgs,
                    "dump | get KEY | set KEY TEXT | set-int KEY N | delete KEY | backups | restore BACKUP_KEY")
      ->required();

  std::string analyticsDir;
  CLI::App* analytics = app.add_subcommand("analytics", "Print the recorded analytics and attribution events, oldest first");
  analytics->add_option("--data-dir", analyticsDir, "The data folder (default: the player's own)");

  std::string serveFile;
  int servePort = services::kDefaultConfigPort;
  CLI::App* remoteConfig = app.add_subcommand("remote-config", "Stand in for the remote configuration server");
  // Without a nested command the parse fails, so main needs to test only serve below.
  remoteConfig->require_subcommand(1);
  CLI::App* serve = remoteConfig->add_subcommand("serve", "Serve a JSON file of keys and values on loopback until stopped");
  serve->add_option("file", serveFile, "The JSON file (read again for every request)")->required()->type_name("FILE");
  serve->add_option("--port", servePort, "The port on 127.0.0.1 (0: any free port)")->type_name("N");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error. Help gives 0; the library's various error codes all become 2,
    // the status RunGame uses for bad arguments.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (prefs->parsed()) return RunPrefs(prefsDir, prefsArgs);
  if (analytics->parsed()) return services::RunAnalyticsCommand(analyticsDir, std::cout, std::cerr);
  if (serve->parsed()) return services::RunRemoteConfigServe(serveFile, servePort, std::cout, std::cerr);
  return RunGame(game);
}
