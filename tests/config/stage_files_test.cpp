/*
 * Checks that a stage's entries are renumbered, written out as a Lua-like table for the client and
 * an Erlang module for the server, and read back. orderTable turns a record keyed by id into a
 * list, which both writers take. Reading is not symmetrical: client text gives a record again, a
 * server module gives the list itself. The last test covers the names that a module may bear.
 */
#include "config/stage_files.h"

#include <gtest/gtest.h>

namespace stockade::stage_files {
namespace {

// The ids leave gaps (4, 9, 12), so the renumbering to 1, 2, 3 shows.
StageRecord threeEntries() { return {{4, {4, 10001, 20, 20}}, {9, {9, 11401, 5, 30}}, {12, {12, 11601, 2, 2}}}; }

TEST(StageFiles, RenumbersInOrderOfIdAndWritesBothFiles) {
  const std::vector<StageEntry> list = orderTable(threeEntries());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (StageEntry{1, 10001, 20, 20}));
  EXPECT_EQ(list[1], (StageEntry{2, 11401, 5, 30}));
  EXPECT_EQ(list[2], (StageEntry{3, 11601, 2, 2}));

  EXPECT_EQ(clientText(list),
            "{\n"
            "[1]={\n[\"buildingId\"]=10001,\n[\"id\"]=1,\n[\"x\"]=20,\n[\"y\"]=20,\n},\n"
            "[2]={\n[\"buildingId\"]=11401,\n[\"id\"]=2,\n[\"x\"]=5,\n[\"y\"]=30,\n},\n"
            "[3]={\n[\"buildingId\"]=11601,\n[\"id\"]=3,\n[\"x\"]=2,\n[\"y\"]=2,\n},\n"
            "}");
  // Each building's clause ends in a semicolon and only the catch-all ends in a full stop, as
  // Erlang asks of the clauses of one function.
  EXPECT_EQ(formatToServer("stage007", list),
            "%%ps: file was writed by script automaticly, please do not modify it munually\n"
            "\n"
            "-module(stage007).\n"
            "-export([get_building/1, get_all_id/0]).\n"
            "\n"
            "get_all_id() -> [1, 2, 3].\n"
            "\n"
            "get_building(1) -> {single_battle_building, 1, 10001, 20, 20};\n"
            "\n"
            "get_building(2) -> {single_battle_building, 2, 11401, 5, 30};\n"
            "\n"
            "get_building(3) -> {single_battle_building, 3, 11601, 2, 2};\n"
            "\n"
            "get_building(_)->undefined.\n");
}

TEST(StageFiles, AnEmptyStageHasItsEmptyForms) {
  EXPECT_EQ(clientText({}), "{\n}");
  // The catch-all clause stays even with no entries, so the exported get_building/1 is still
  // defined.
  EXPECT_EQ(formatToServer("s", {}),
            "%%ps: file was writed by script automaticly, please do not modify it munually\n\n-module(s).\n"
            "-export([get_building/1, get_all_id/0]).\n\nget_all_id() -> [].\n\nget_building(_)->undefined.\n");
  EXPECT_EQ(readClientText("{\n}"), StageRecord{});
  EXPECT_EQ(readServerModule(formatToServer("s", {})), std::vector<StageEntry>{});
}

TEST(StageFiles, BothFilesReadBackTheirEntries) {
  const std::vector<StageEntry> list = orderTable(threeEntries());
  const auto record = readClientText(clientText(list));
  ASSERT_TRUE(record);
  // The record has to pass through orderTable before it compares with the list; the server's list
  // compares as it is.
  EXPECT_EQ(orderTable(*record), list);
  EXPECT_EQ(clientText(orderTable(*record)), clientText(list));
  EXPECT_EQ(readServerModule(formatToServer("m", list)), list);
}

TEST(StageFiles, FurtherFieldsTravelAlong) {
  const auto record = readClientText(
      R"({[1]={["id"]=1,["buildingId"]=10001,["x"]=-3,["y"]=40,["note"]="a \"b\"",["on"]=true,["t"]={[1]=2,},},})");
  ASSERT_TRUE(record);
  const StageEntry& entry = record->at(1);
  EXPECT_EQ(entry.x, -3);
  // Fields beyond the four known ones are kept in `more`, with the escaped quotes resolved.
  EXPECT_EQ(entry.more["note"].text(), "a \"b\"");
  const auto again = readClientText(clientText(orderTable(*record)));
  ASSERT_TRUE(again);
  // Comparing whole records also covers "on" and the nested "t", which are not looked at singly.
  EXPECT_EQ(*again, *record);
}

TEST(StageFiles, TextsThatAreNoStageGiveNone) {
  for (const char* text : {"", "{", "{[1]=}", "return {}", "7"}) {
    EXPECT_FALSE(readClientText(text)) << text;
  }
  // An entry without its four numbers is no building.
  EXPECT_EQ(readClientText(R"({[1]={["id"]=1,["x"]=2,["y"]=2,},})"), StageRecord{});
  // Ids without their clause, or a module without either function, give none. That differs from
  // the empty list that an empty stage's module gives.
  EXPECT_FALSE(readServerModule("get_all_id() -> [1].\nget_building(_)->undefined.\n"));
  EXPECT_FALSE(readServerModule("-module(a).\n"));
}

TEST(StageFiles, TheModuleNameIsThePathsLastPartAndAPlainIdentifier) {
  EXPECT_EQ(moduleNameOf("stages/stage001"), "stage001");
  EXPECT_EQ(moduleNameOf(R"(C:\stages\stage002)"), "stage002");
  // With both separators present the slash decides and the backslash stays in the name, which
  // isModuleName then refuses.
  EXPECT_EQ(moduleNameOf("a/b\\c"), "b\\c");
  // A path that ends in a separator gives an empty name, while one with no separator at all gives
  // none.
  EXPECT_EQ(moduleNameOf("stages/"), "");
  EXPECT_FALSE(moduleNameOf("stage001"));
  for (const char* name : {"stage001", "s", "a_B9"}) EXPECT_TRUE(isModuleName(name)) << name;
  // The name goes unquoted into the -module line, so a bracket or line break in it would alter the
  // module's text.
  for (const char* name : {"", "Stage", "9a", "_a", "a).\nos:cmd(x", "b\\c", "a-b", "a.b"}) {
    EXPECT_FALSE(isModuleName(name)) << name;
  }
}

}  // namespace
}  // namespace stockade::stage_files
