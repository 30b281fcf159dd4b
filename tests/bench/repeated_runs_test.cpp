// A repeated benchmark whose first run failed and whose later runs held: every run is reported, the failed one with
// its words, and the aggregates are figured over those that held.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

namespace stockade {
namespace {

class KeptRuns : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override { kept.insert(kept.end(), runs.begin(), runs.end()); }
  std::vector<Run> kept;
};

TEST(RepeatedRuns, AreReportedWhereTheFirstFailedAndLaterOnesHeld) {
  struct Case {
    std::vector<bool> fails;  // Of each repetition, in turn.
    int aggregated;           // The runs that the aggregates count; none of fewer than two.
  };
  for (const Case& tried : {Case{{true, false, false}, 2}, Case{{false, true, false, false}, 3},
                            Case{{true, true, false}, 0}, Case{{true, false, true, false, false}, 3}}) {
    SCOPED_TRACE(testing::PrintToString(tried.fails));
    std::size_t run = 0;
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("Repeated",
                                 [&](benchmark::State& state) {
                                   for (auto _ : state) benchmark::DoNotOptimize(run);
                                   state.counters["figure"] = 1;
                                   // The words are made for the failure and gone after it, as a failed run's own words
                                   // are.
                                   if (tried.fails.at(run++))
                                     state.SkipWithError(std::string("failed at its bound").c_str());
                                 })
        ->Iterations(1)
        ->Repetitions(static_cast<int>(tried.fails.size()));
    KeptRuns reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    ASSERT_EQ(run, tried.fails.size());
    std::size_t reported = 0;
    for (const auto& each : reporter.kept) {
      if (each.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
        EXPECT_EQ(each.iterations, tried.aggregated) << each.aggregate_name;
        if (each.aggregate_name == "mean") {
          EXPECT_EQ(each.counters.at("figure").value, 1);
        }
        continue;
      }
      EXPECT_EQ(each.error_occurred, tried.fails.at(reported));
      if (each.error_occurred) {
        EXPECT_EQ(each.error_message, "failed at its bound");
      }
      ++reported;
    }
    EXPECT_EQ(reported, tried.fails.size());
    EXPECT_EQ(tried.aggregated > 0, reporter.kept.size() > tried.fails.size());
  }
  benchmark::ClearRegisteredBenchmarks();
}

}  // namespace
}  // namespace stockade
