#include <gmock/gmock.h>

#include "foundation/developer/profiling.h"
#include "foundation/developer/table_dump.h"
#include "foundation/developer/text_records.h"
#include "foundation/script_error.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using serializable::Table;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Profiling, ReportsAtItsPeriodAndListsOnlyBusyFunctions) {
  const CapturedLog log;
  CreateBenchmark("search");
  EXPECT_THROW(CreateBenchmark("search"), ScriptError);
  EXPECT_THROW(BenchmarkBegin("other"), ScriptError);
  OpenFuncTrack();
  for (int run = 1; run <= 11; ++run) {
    BenchmarkBegin("search");
    TrackCall();
    if (run <= 10) TrackCall();
    BenchmarkEnd("search", 5);
  }
  LogFuncTrack(true);
  ClearBenchmarks();
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("\t5\t"), HasSubstr("\t10\t"), testing::EndsWith(")\t11")));
}

TEST(TableDump, ShowsNestedTables) {
  const CapturedLog log;
  const Table table{{1, Table{{"on", true}}}, {"say", "\"hi\""}};
  printTable(table);
  printTable2(table, "title", 1);
  EXPECT_THAT(log.lines, ElementsAre("\t[1] = {", "\t\ton = true,", "\t},", "\tsay = \"hi\",", HasSubstr("title"),
                                     " --\t1\ttable", " --\tsay\t\"hi\"", HasSubstr("==")));
  EXPECT_EQ(tools::convertTableToJSON(table), R"({"root":{"1":{"on":true},"say":"\u0022hi\u0022"}})");
}

TEST(TextRecords, CarryTheStyleOfTheirTag) {
  const CapturedLog log;
  const auto records = tools::convertLocalizable({{"_hidden", ""}, {"warning", "<font #ff0000 size=14px>Look out"}});
  EXPECT_EQ(tools::getStringConfigHandle(records, 1), nullptr);
  EXPECT_EQ(tools::getStringConfigHandle(records, 2)->color, COLOR_RED);
  EXPECT_EQ(serializable::unserialize(tools::serializeTextRecords(records))["warning"]["str"], "[#strId=2#]Look out");
}

}  // namespace
}  // namespace stockade
