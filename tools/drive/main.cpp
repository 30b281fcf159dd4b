// stockade-drive: plays the client by commands from standard input, and fails at the first that does.
#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/engine.h"
#include "platform/settings.h"
#include "tools/drive/commands.h"
#include "tools/drive/driver.h"
#include "tools/drive/gallery.h"

int main(int argc, char** argv) {
  using namespace stockade;

  CLI::App app("Plays the client by commands from standard input; \"help\" lists them.");
  bool inWindow = false;
  app.add_flag("--window", inWindow, "Open a real window, which takes real input during \"watch\"");
  CLI11_PARSE(app, argc, argv);

  try {
    VirtualClock clock;
    Engine gameEngine({.resourceRoots = {gameRoot() / "res"}, .offScreen = !inWindow});
    Driver driver(clock);
    Commands commands(driver, std::cout);
    commands.define("gallery", [&](const Arguments&) {
      gameEngine.replaceScene(make<Gallery>());
      driver.frames(1);
    });
    commands.executeAll(std::cin);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
