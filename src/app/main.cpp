// stockade: the game.
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/client.h"
#include "platform/storage/files.h"
#include "platform/storage/log_files.h"

int main(int argc, char** argv) {
  using namespace stockade;
  // A program started in the background of a script inherits Ctrl-C as ignored, and the window then only learns of
  // it once the server is gone. Taken back, the window hears it and closes as its close button would close it.
  std::signal(SIGINT, SIG_DFL);
  try {
    const Settings settings = settingsFromCommandLine(argc, argv);
    // The terminal shows what a player needs to read; what the game notes for its developers goes to the file.
    const std::filesystem::path logFile = UserFolders::make(settings.home).writable + "stockade.log";
    const RunLog log(logFile);
    if (log.isOpen()) std::cout << "Stockade is starting. Its log is in " << logFile.string() << std::endl;
    Client(settings, desktopDevices(settings), Client::Display::Window).run();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
