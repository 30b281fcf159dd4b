// stockade: the game.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/client.h"

int main(int argc, char** argv) {
  using namespace stockade;
  // A program started in the background of a script inherits Ctrl-C as ignored, and the window then only learns of
  // it once the server is gone. Taken back, the window hears it and closes as its close button would close it.
  std::signal(SIGINT, SIG_DFL);
  try {
    const Settings settings = settingsFromCommandLine(argc, argv);
    Client(settings, desktopDevices(settings), Client::Display::Window).run();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
