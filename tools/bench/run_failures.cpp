// The aggregates of a repeated benchmark, figured over the runs that held.
//
// The benchmark library that the project builds with figures them by the statistics that the first run names, and a
// run that failed names none: its pointer is left as it was made, unset. So where the first repetition failed and two
// later ones held, the library read whatever that pointer held and the whole process ended as it reported, with every
// run's figures lost (a bad address in release, a misaligned string under the sanitizers). The library's own figuring
// is given only the runs that held; it makes none of fewer than two, as before, and a failed run is still reported
// with its words as a run of its own.
#include <dlfcn.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

namespace benchmark {

std::vector<BenchmarkReporter::Run> ComputeStats(const std::vector<BenchmarkReporter::Run>& reports);

std::vector<BenchmarkReporter::Run> ComputeStats(const std::vector<BenchmarkReporter::Run>& reports) {
  using Figuring = std::vector<BenchmarkReporter::Run> (*)(const std::vector<BenchmarkReporter::Run>&);
  // The library's own, which this one stands before.
  static const auto library = reinterpret_cast<Figuring>(
      dlsym(RTLD_NEXT, "_ZN9benchmark12ComputeStatsERKSt6vectorINS_17BenchmarkReporter3RunESaIS2_EE"));
  std::vector<BenchmarkReporter::Run> held;
  std::ranges::copy_if(reports, std::back_inserter(held),
                       [](const BenchmarkReporter::Run& run) { return !run.error_occurred; });
  return library ? library(held) : std::vector<BenchmarkReporter::Run>{};
}

}  // namespace benchmark
