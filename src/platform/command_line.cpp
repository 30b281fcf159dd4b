/*
 * Turns the command line into a settings file path and a list of "key=value" overrides, then loads
 * the settings from both.
 */
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "platform/settings.h"

namespace stockade {

Settings settingsFromCommandLine(int argc, const char* const* argv) {
  std::string file = gameRoot() / "settings.json";
  std::vector<std::string> overrides;

  CLI::App app("Stockade: build a village, and raid the neighbours'.");
  const auto addSetting = [&](const std::string& key, const char* type, const char* help) {
    // The key is captured by value because the parser runs this after addSetting has returned.
    // "--channel 7" becomes the override "channel=7".
    const auto set = [&overrides, key](const std::string& value) { overrides.push_back(key + '=' + value); };
    app.add_option_function<std::string>("--" + key, set, help)->type_name(type)->take_last();
  };
  app.add_option("--settings", file, "The settings to use in place of settings.json")->type_name("FILE");
  app.add_option("--set", overrides, "Changes a setting; a key alone turns a switch on")->type_name("KEY=VALUE");
  addSetting("home", "DIR", "Keeps the user's files here");
  addSetting("services", "URL", "The address of the version service");
  addSetting("channel", "N", "The channel to run as; 7 is the regional edition");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError; exit prints the text and gives the matching
    // exit code, zero for help.
    std::exit(app.exit(error));
  }
  return loadSettings(overrides, file);
}

}  // namespace stockade
