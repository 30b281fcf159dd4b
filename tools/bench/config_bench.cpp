#include <benchmark/benchmark.h>

#include "config/prepare.h"
#include "config/reading/data_folder.h"

namespace stockade {
namespace {

// Reading and normalising all tables and texts, and the descriptors that they name.
void loadConfig(benchmark::State& state) {
  // The tables are kept for each list of folders, so a folder that was never named before forces a fresh load.
  static int loads = 0;
  const std::vector<std::string> shipped = config::dataFolders();
  for ([[maybe_unused]] auto iteration : state) {
    std::vector<std::string> folders = shipped;
    folders.push_back("/nonexistent/" + std::to_string(++loads));
    config::setDataFolders(folders);
    config::prepareForGame();
  }
  config::setDataFolders(shipped);
}

// Few iterations, since each load stays in memory.
BENCHMARK(loadConfig)->Name("Config/load")->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
