// glassfall: the game's one executable: the game in a window or headless, and
// the commands that look into a data folder (prefs, analytics).
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "engine/prefs/PrefsCommand.h"
#include "services/analytics/AnalyticsCommand.h"

namespace {

int RunPrefs(const std::string& dataDir, const std::vector<std::string>& args) {
  return engine::RunPrefsCommand(dataDir, args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Glassfall: pull the ball back, aim, let go, and knock the target bottles to the ground."};
  app.set_help_all_flag("--help-all", "Every option of every command");
  app.footer("More in docs/ of the source tree: command-line.md (options, data folder, exit codes, session lines),\n"
             "scripts.md (script commands), levels.md (level tools).");
  GameOptions game;
  game.AddTo(app);

  std::string prefsDir;
  std::vector<std::string> prefsArgs;
  CLI::App* prefs = app.add_subcommand("prefs", "Look into or edit the preferences store of a data folder");
  prefs->add_option("--data-dir", prefsDir, "The data folder (default: the player's own)");
  prefs->add_option("command", prefsArgs, "dump | get KEY | set KEY TEXT | set-int KEY N | delete KEY")->required();

  std::string analyticsDir;
  CLI::App* analytics = app.add_subcommand("analytics", "Print the recorded analytics and attribution events, oldest first");
  analytics->add_option("--data-dir", analyticsDir, "The data folder (default: the player's own)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (prefs->parsed()) return RunPrefs(prefsDir, prefsArgs);
  if (analytics->parsed()) return services::RunAnalyticsCommand(analyticsDir, std::cout, std::cerr);
  return RunGame(game);
}
