// glassfall: the game's one executable. Without a game scene yet it prints its usage.
#include <CLI/CLI.hpp>
#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"Glassfall: a slingshot game"};
  bool headless = false;
  app.add_flag("--headless", headless, "Run without a window");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  std::printf("%s", app.help().c_str());
  return 0;
}
