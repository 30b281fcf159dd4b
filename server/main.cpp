// stockade-server: the local server as a program of its own.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>

#include "config/prepare.h"
#include "platform/storage/log_files.h"
#include "server/local_server.h"
#include "server/net/freed_memory.h"
#include "server/net/sockets.h"
#include "server/net/step_times.h"
#include "server/world/campaign_villages.h"

namespace {

using namespace stockade;
using namespace stockade::server;

constexpr int kGamePort = 7780;
constexpr int kHttpPort = 7781;  // Where settings.json looks for the services.
constexpr int kLongestWaitMs = 200;

volatile std::sig_atomic_t isAskedToStop = 0;

int run(int argc, char** argv) {
  shapeTheAllocator();
  countEveryAllocation();
  ServerOptions options{.port = kGamePort, .httpPort = kHttpPort};
  std::string preset = "starter";
  std::string settingsFile;

  CLI::App app("Stockade's local server. It listens on this machine only.");
  app.add_option("--home", options.home, "Keeps accounts, villages and uploads here")->type_name("DIR")->required();
  app.add_option("--port", options.port, "The game's port; 0 takes a free one")->check(CLI::Range(0, 65535));
  app.add_option("--http-port", options.httpPort, "The services' port; 0 takes a free one")
      ->check(CLI::Range(0, 65535));
  app.add_option("--preset", preset, "What new accounts start with")
      ->check(CLI::IsMember({"starter", "late", "veteran"}));
  app.add_option("--settings", settingsFile, "The keys to use in place of settings.json's")->type_name("FILE");
  app.add_option("--password-cost", options.passwordCost, "The binary logarithm of scrypt's N")
      ->check(CLI::Range(1, 20));
  std::map<int, std::string> stageModules;
  app.add_option("--stage-module", stageModules,
                 "Plays a stage module that the stage editor wrote as the village of a campaign stage")
      ->type_name("STAGE FILE");
  app.add_option("--most-connections", options.mostConnections, "How many game connections it holds at once")
      ->check(CLI::Range(1, 65536));
  app.add_flag("!--no-sync", options.waitsForDisk, "Does not wait for the disk after each request");
  app.add_flag("--raids-by-name", options.raidsByName,
               "Lets the chat's test battle raid the player that it names, for developers");
  std::filesystem::path stepTimesFile;
  app.add_option("--step-times", stepTimesFile,
                 "Keeps how long each step of serving takes in this file, for a measure to read")
      ->type_name("FILE");
  CLI11_PARSE(app, argc, argv);
  // What the server notes as it serves is for its log, not for the terminal of whoever plays on it.
  // A home that cannot be made is said below, by the server itself; until then the log stays on the terminal.
  std::error_code unmade;
  std::filesystem::create_directories(options.home, unmade);
  const RunLog log(options.home / "server.log");

  options.preset = presetNamed(preset).value();
  if (!settingsFile.empty()) options.shared = loadSettings({}, settingsFile);
  config::loadAllTables();
  for (const auto& [stageId, file] : stageModules) options.stageVillages[stageId] = readStageModule(file);

  if (!stepTimesFile.empty() && !keepStepTimesIn(stepTimesFile)) {
    fmt::print(stderr, "stockade-server: cannot keep the step times in {}\n", stepTimesFile.string());
    return 1;
  }
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { isAskedToStop = 1; });
  raiseDescriptorLimit();  // Before the services size their waiting room by it.
  LocalServer server(options);
  // Whoever started the server reads this line to learn that it is ready, and where.
  fmt::print("listening on port {}, services at {}\n", server.port(), server.servicesUrl());
  std::fflush(stdout);
  while (!isAskedToStop) server.poll(kLongestWaitMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "stockade-server: {}\n", error.what());
    return 1;
  }
}
