// Counters to put into the code while looking for what is slow. They report to the log.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace stockade {

// A timing unit sums processor time. Creating a name twice, or using one that was never created, is a ScriptError.
void CreateBenchmark(const std::string& name);
void BenchmarkBegin(const std::string& name);
// With a period of 1 reports this run, otherwise the average at every `period`-th run.
void BenchmarkEnd(const std::string& name, int period, std::string_view notice = {});
void ClearBenchmarks();

// "[file]:line (function)", as the list of the busiest names a function.
std::string getname(std::source_location function);

// Counts a call of the function that it stands in, while counting is on.
void TrackCall(std::source_location function = std::source_location::current());
void OpenFuncTrack();
void CloseFuncTrack();
// Stops counting and lists the functions with more than ten calls, busiest first.
void LogFuncTrack(bool clear);

}  // namespace stockade
