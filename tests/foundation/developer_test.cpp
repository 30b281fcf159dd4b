/*
 * Checks the developer tools: benchmarks and call counts, table dumps, styled text records with
 * their replacing script, and the word list converter. Most tests catch the log in a CapturedLog
 * and compare its lines, and those that write files do so in a TempFolder. Benchmarks are shared
 * between tests, so the profiling tests clear them before they finish.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "foundation/developer/profiling.h"
#include "foundation/developer/table_dump.h"
#include "foundation/developer/text_records.h"
#include "foundation/developer/word_list.h"
#include "foundation/diagnostics/script_error.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {
namespace {

using serializable::Table;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

TEST(Profiling, ReportsAtItsPeriodAndListsOnlyBusyFunctions) {
  const CapturedLog log;
  CreateBenchmark("search");
  // A name can be created only once, and a benchmark has to be created before it is begun.
  EXPECT_THROW(CreateBenchmark("search"), ScriptError);
  EXPECT_THROW(BenchmarkBegin("other"), ScriptError);
  OpenFuncTrack();
  // One fixed location gathers these calls under a single entry, whose name getname() gives for
  // the comparison below.
  const auto busy = std::source_location::current();
  for (int run = 1; run <= 11; ++run) {
    BenchmarkBegin("search");
    TrackCall(busy);
    // This call is counted apart from the busy one and stops at 10. The list names only the
    // location with 11, so 10 calls are not yet busy.
    if (run <= 10) TrackCall();
    BenchmarkEnd("search", 5);
  }
  LogFuncTrack(true);
  ClearBenchmarks();
  // A period of 5 reports at runs 5 and 10; run 11 is no multiple and adds nothing.
  EXPECT_THAT(log.lines, ElementsAre(testing::StartsWith("\t函数\tsearch\t运行总次数\t5\t平均耗时:\t"),
                                     HasSubstr("\t10\t"), getname(busy) + "\t11"));
  EXPECT_THAT(getname(busy), testing::MatchesRegex(R"(\[.*developer_test.cpp\]:[0-9]+ \(.*\))"));
}

TEST(Profiling, APeriodOfOneReportsEachRunUnderItsNotice) {
  const CapturedLog log;
  CreateBenchmark("draw");
  for (int run = 0; run < 3; ++run) {
    BenchmarkBegin("draw");
    BenchmarkEnd("draw", 1, "frame");
  }
  ClearBenchmarks();
  // A period of 1 gives the time of the single run instead of an average, with the notice in
  // front. Each also passes on an empty list, so the count of lines is checked as well.
  EXPECT_THAT(log.lines, testing::Each(testing::MatchesRegex("frame\t函数 \tdraw\t 耗时:\t[0-9.e+-]+\t毫秒。")));
  EXPECT_EQ(log.lines.size(), 3);
}

// The average is told at every run whose count is a multiple of the period, whatever its sign; no count is a
// multiple of 0.
TEST(Profiling, APeriodOtherThanOneReportsTheAverageAtEachMultiple) {
  const std::pair<int, std::vector<int>> cases[] = {{3, {3, 6}}, {-2, {2, 4, 6}}, {0, {}}};
  for (const auto& [period, reported] : cases) {
    const CapturedLog log;
    CreateBenchmark("walk");
    for (int run = 0; run < 6; ++run) {
      BenchmarkBegin("walk");
      BenchmarkEnd("walk", period);
    }
    // Without this the next round's CreateBenchmark would throw, as "walk" would still be there.
    ClearBenchmarks();
    std::vector<testing::Matcher<std::string>> lines;
    for (const int count : reported) {
      // Only the start of the line is compared, since the measured average differs from run to
      // run.
      lines.push_back(testing::StartsWith(fmt::format("\t函数\twalk\t运行总次数\t{}\t平均耗时:\t", count)));
    }
    EXPECT_THAT(log.lines, testing::ElementsAreArray(lines)) << period;
  }
}

TEST(TableDump, ShowsNestedTables) {
  const CapturedLog log;
  const Table table{{1, Table{{"on", true}}}, {"say", "\"hi\""}};
  printTable(table);
  // This form lists the top level only: the inner table is told as "table". Its lines follow the
  // four of printTable in the same log.
  printTable2(table, "title", 1);
  EXPECT_THAT(log.lines, ElementsAre("\t[1] = {", "\t\ton = true,", "\t},", "\tsay = \"hi\",", HasSubstr("title"),
                                     " --\t1\ttable", " --\tsay\t\"hi\"", HasSubstr("==")));
  EXPECT_EQ(tools::convertTableToJSON(table), R"({"root":{"1":{"on":true},"say":"\u0022hi\u0022"}})");

  // Four levels deep, one more than is printed: c is told as a table and d does not appear.
  const Table deep{{"a", Table{{"b", Table{{"c", Table{{"d", 1}}}}}}}};
  // Marks where the new lines begin, as the log still holds those of the dumps above.
  const std::size_t before = log.lines.size();
  printTable3Level(deep, "deep");
  EXPECT_THAT(std::vector(log.lines.begin() + static_cast<std::ptrdiff_t>(before), log.lines.end()),
              ElementsAre(HasSubstr("deep"), " --\ta\ttable", "  |-\tb\ttable", "     |-\tc\ttable", HasSubstr("==")));
}

// The file holds the logged lines between its header and footer: afresh by default, after what it held when appending.
TEST(TableDump, WritesTheSameLinesToAFileAfreshOrAfterWhatItHeld) {
  const CapturedLog log;
  const TempFolder folder;
  const Table table{{"gold", 12}, {"walls", Table{{1, "stone"}}}};
  const std::string block =
      "---------------------------列表打印---------------------------\nreturn  {\n"
      "\tgold = 12,\n\twalls = {\n\t\t1 = stone,\n\t},\n"
      "}\n---------------------------打印结束---------------------------\n";
  const auto held = [&folder] {
    std::ifstream saved(folder / "debug.txt");
    return std::string(std::istreambuf_iterator(saved), {});
  };
  // The stream is a temporary, closed at the end of this statement, so "old" is in the file before
  // the dump opens it.
  std::ofstream(folder / "debug.txt") << "old\n";
  printTable(table, DumpFile{folder / "debug.txt"});
  EXPECT_EQ(held(), block);
  printTable(table, DumpFile{.path = folder / "debug.txt", .append = true});
  EXPECT_EQ(held(), block + block);
  // Each dump logs four lines: gold, the opening of walls, its entry and its closing. The header
  // and footer go to the file alone.
  EXPECT_EQ(log.lines.size(), 2 * 4) << "logged each time as well";
}

TEST(TextRecords, CarryTheStyleOfTheirTag) {
  const CapturedLog log;
  const auto records = tools::convertLocalizable({{"_hidden", ""}, {"warning", "<font #ff0000 size=14px>Look out"}});
  // The underscored key has no handle here, yet the next record is number 2.
  EXPECT_EQ(tools::getStringConfigHandle(records, 1), nullptr);
  EXPECT_EQ(tools::getStringConfigHandle(records, 2)->color, COLOR_RED);
  // The tag is gone from the text; a marker with the record's number stands in its place and leads
  // back to the style.
  EXPECT_EQ(serializable::unserialize(tools::serializeTextRecords(records))["warning"]["str"], "[#strId=2#]Look out");
  EXPECT_THAT(log.lines,
              ElementsAre("Leading underscore does not deal--->\t_hidden", "font\t0\tsize\t0\tcolor\t0\tstrokeColor\t0",
                          "font\t0\tsize\t14\tcolor\t{255, 0, 0}\tstrokeColor\t0"));

  const TempFolder folder;
  std::ofstream(folder / "localizable_c") << "old";
  tools::saveTextRecords(records, folder / "localizable_c");
  std::ifstream saved(folder / "localizable_c");
  EXPECT_EQ(std::string(std::istreambuf_iterator(saved), {}), tools::serializeTextRecords(records));
  // A missing folder is an error; it is not created.
  EXPECT_THROW(tools::saveTextRecords(records, folder / "none" / "localizable_c"), ScriptError);

  // Either function teaches the parser the records. Marker 2 then gives red and size 14, the
  // unknown 9 is removed without giving a style, and a marker without a number stays in the text.
  for (const auto acquaint : {tools::mapLocalizableConfig, tools::setParseStringHandler}) {
    tools::ParseString parser;
    acquaint(records, parser);
    EXPECT_THAT(parser.parse(records.at("warning").str), FieldsAre("Look out", COLOR_RED, 14));
    EXPECT_THAT(parser.parse("[#strId=9#]Plain"), FieldsAre("Plain", std::nullopt, std::nullopt));
    EXPECT_EQ(parser.parse("[#strId=#]").content, "[#strId=#]");
  }
}

// Run in a working copy, the script puts each record's use in place of each use of its key in the sources, and
// touches nothing else: not another key that begins the same, nor a key's characters read as a pattern.
TEST(TextRecords, TheirScriptReplacesEachUseOfAKeyInTheSources) {
  const CapturedLog log;
  const auto records = tools::convertLocalizable({{"_hidden", ""}, {"a.b", "x"}, {"it's", "y"}, {"warning", "z"}});
  const std::string script = tools::replaceScriptOf(records);
  // One line for the script itself and one for each of three keys: the underscored key gets none.
  EXPECT_EQ(std::ranges::count(script, '\n'), 1 + 3) << script;

  const TempFolder folder;
  std::filesystem::create_directory(folder / "src");
  // An unescaped dot in "a.b" would also match "axb", and the apostrophe in "it's" would end a
  // quoted string in the shell. The key "warning" is also the beginning of "warningTwo".
  const std::string source = R"(label(text("warning")); inkText("warning"); text("warningTwo");
text("it's") + text("axb") + text("a.b") + text("_hidden");
)";
  std::ofstream(folder / "src" / "panel.cpp") << source;
  // The same text outside src shows that the script leaves other files alone.
  std::ofstream(folder / "notes.txt") << source;
  std::ofstream(folder / "convertLocalizable.sh") << "old";
  tools::saveReplaceScript(records, folder / "convertLocalizable.sh");
  // The script finds src from the folder it is run in, hence the cd. If it fails, the files read
  // below tell nothing, so the test stops here.
  ASSERT_EQ(std::system(fmt::format("cd '{}' && sh convertLocalizable.sh", folder.path().string()).c_str()), 0);

  const auto read = [&](const std::filesystem::path& file) {
    std::ifstream in(folder / file);
    return std::string(std::istreambuf_iterator(in), {});
  };
  EXPECT_EQ(read("src/panel.cpp"), R"(label(localizable_c["warning"]["str"]); inkText("warning"); text("warningTwo");
localizable_c["it's"]["str"] + text("axb") + localizable_c["a.b"]["str"] + text("_hidden");
)");
  EXPECT_EQ(read("notes.txt"), source);
  EXPECT_THROW(tools::saveReplaceScript(records, folder / "none" / "convertLocalizable.sh"), ScriptError);
}

TEST(WordList, BecomesATableBesideItself) {
  const TempFolder folder;
  // The carriage return, the empty line and the outer blanks are dropped on the way to the table,
  // while the quotes belong to the word and are kept, escaped.
  std::ofstream(folder / "v1.words.txt") << "坏\r\n\n \"bad\" \n";
  {
    const CapturedLog log;
    KeywordConvert::Load(folder / "v1.words.txt");
    EXPECT_THAT(log.lines, ElementsAre("3", "坏", "1", "1", "1", "1", "1"));
  }
  // Both endings of v1.words.txt give way to the one .json.
  std::ifstream table(folder / "v1.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator(table), {}), "[\n  \"坏\",\n  \"\\u0022bad\\u0022\"\n]\n");
  EXPECT_THROW(KeywordConvert::Load(folder / "none.txt"), ScriptError);
}

}  // namespace
}  // namespace stockade
