// stockade-drive: plays the client by commands from standard input, and fails at the first that does.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "engine/engine.h"
#include "tools/drive/commands.h"
#include "tools/drive/gallery.h"
#include "tools/drive/game_driver.h"

int main(int argc, char** argv) {
  using namespace stockade;
  GameOptions options;
  std::string preset = "starter";
  std::string edition = "en";
  CLI::App app("Plays the client by commands from standard input; \"help\" lists them.");
  app.add_option("--preset", preset, "What new accounts start with")
      ->check(CLI::IsMember({"starter", "late", "veteran"}));
  app.add_option("--edition", edition, "The edition's language")->check(CLI::IsMember({"en", "vi"}));
  app.add_option("--home", options.home, "Keeps the client's and the server's files here")->type_name("DIR");
  app.add_option("--services", options.services, "Plays against this server, not its own")->type_name("URL");
  app.add_flag("--real-time", options.keepsRealTime,
               "Against a server of --services, keep to the real clock, by which that server goes");
  app.add_option("--set", options.settings, "Changes a setting")->type_name("KEY=VALUE");
  app.add_flag("--window", options.inWindow, "Open a real window, which takes real input during \"watch\"");
  app.add_flag("--keyring", options.keyring, "Keep the password in the desktop's keyring");
  app.add_flag("--tutorial", options.playsTutorial, "Leave a new account's tutorial running after \"login\"");
  CLI11_PARSE(app, argc, argv);
  options.preset = server::presetNamed(preset).value();
  options.regional = edition == "vi";

  // A run that a signal ends has closed the game and its server first, and says so as a shell would.
  constexpr int kSignalled = 128;
  try {
    GameDriver game(options);
    // After the engine has started, whose libraries may have set handlers of their own.
    Driver::stopOnSignals();
    Commands commands(game, std::cout);
    game.defineCommands(commands, std::cout);
    commands.define("gallery", [&](const Arguments&) {
      engine().replaceScene(make<Gallery>());
      game.frames(1);
    });
    commands.executeAll(std::cin);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return Driver::stopSignal() != 0 ? kSignalled + Driver::stopSignal() : EXIT_FAILURE;
  }
  if (Driver::stopSignal() != 0) {
    std::cerr << "stopped by signal " << Driver::stopSignal() << '\n';
    return kSignalled + Driver::stopSignal();
  }
  return EXIT_SUCCESS;
}
