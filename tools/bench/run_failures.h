// How a benchmark run that fails names its failures, with its figures beside them.
#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace stockade::bench {

// Fails the run with every failure named, and prints its figures beside them, as a failed memory run's figures are
// what tell where its memory went.
inline void failWithFigures(benchmark::State& state, const std::vector<std::string>& failures, const std::string& run) {
  if (failures.empty()) return;
  std::string message;
  for (const std::string& failure : failures) message += (message.empty() ? "" : "; ") + failure;
  std::string figures;
  for (const auto& [name, counter] : state.counters) figures += fmt::format(" {}={:.1f}", name, counter.value);
  fmt::print(stderr, "{}:{}\n", run, figures);
  state.SkipWithError(message.c_str());
}

}  // namespace stockade::bench
