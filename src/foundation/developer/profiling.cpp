/*
 * Times named stretches of code and counts calls, reporting both to the log. A unit must be
 * created before its first begin, and an end measures from the latest begin of that name. The
 * units, counts and switch are shared without a lock, so only one thread at a time may use them.
 */
#include "foundation/developer/profiling.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

struct TimingUnit {
  int count = 0;
  double totalMs = 0;
  double beginMs = 0;
};

std::map<std::string, TimingUnit> timingUnits;
std::map<std::string, int> callCounts;
bool tracking = false;

// A wait that uses no processor time, such as a sleep, adds nothing here.
double processorMs() { return static_cast<double>(std::clock()) * 1000 / CLOCKS_PER_SEC; }

TimingUnit& timingUnit(const std::string& name) {
  const auto found = timingUnits.find(name);
  require(found != timingUnits.end(), "there is no timing unit {}", name);
  return found->second;
}

}  // namespace

std::string getname(std::source_location function) {
  return fmt::format("[{}]:{} ({})", function.file_name(), function.line(), function.function_name());
}

void CreateBenchmark(const std::string& name) {
  require(timingUnits.try_emplace(name).second, "the timing unit {} exists already", name);
}

void BenchmarkBegin(const std::string& name) { timingUnit(name).beginMs = processorMs(); }

void BenchmarkEnd(const std::string& name, int period, std::string_view notice) {
  TimingUnit& unit = timingUnit(name);
  const double ms = processorMs() - unit.beginMs;
  unit.totalMs += ms;
  ++unit.count;
  if (period == 1) {
    cclog("{}\t函数 \t{}\t 耗时:\t{}\t毫秒。", notice, name, ms);
  } else if (period != 0 && unit.count % period == 0) {  // Of 0 no count is a multiple.
    // The average covers all runs since the unit was created: with a period of 10, the report at
    // run 20 divides the sum of 20 runs by 20.
    cclog("{}\t函数\t{}\t运行总次数\t{}\t平均耗时:\t{}\t毫秒。", notice, name, unit.count, unit.totalMs / unit.count);
  }
}

void ClearBenchmarks() { timingUnits.clear(); }

void TrackCall(std::source_location function) {
  if (tracking) ++callCounts[getname(function)];
}

void OpenFuncTrack() { tracking = true; }

void CloseFuncTrack() { tracking = false; }

void LogFuncTrack(bool clear) {
  constexpr int kQuietCalls = 10;
  // Counting stays off afterwards until OpenFuncTrack, and counts that are not cleared below go on
  // growing from there.
  CloseFuncTrack();
  std::vector<std::pair<std::string, int>> busiest(callCounts.begin(), callCounts.end());
  std::ranges::stable_sort(busiest, std::greater{}, [](const auto& entry) { return entry.second; });
  for (const auto& [name, count] : busiest) {
    // Ten calls are left out, eleven are listed.
    if (count > kQuietCalls) cclog("{}\t{}", name, count);
  }
  if (clear) callCounts.clear();
}

}  // namespace stockade
