// stockade: the game.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/client.h"

int main(int argc, char** argv) {
  using namespace stockade;
  try {
    const Settings settings = settingsFromCommandLine(argc, argv);
    Client(settings, desktopDevices(settings), Client::Display::Window).run();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
