/*
 * Checks that values survive being written to text and read back, in the default form and in the
 * one chosen by level 1. Reading is forgiving about spacing and order, but answers damaged or
 * overlong texts with an absent value.
 */
#include "foundation/serializable.h"

#include <gtest/gtest.h>

#include "foundation/random.h"

namespace stockade::serializable {
namespace {

using namespace std::string_literals;

// Nests a table, mixes key types and puts brackets, commas and equals signs inside a string, where
// a reader must not take them for structure.
const Table kSample{{1, 7}, {2, Table{{"port", "80"}, {0.5, -1e20}}}, {"name", "a, [b] = {c}"}};

TEST(Serializer, WritesTheStoredForms) {
  // Keys are written in a fixed order, booleans, then numbers, then strings, whatever order they
  // were given in.
  EXPECT_EQ(serialize(Table{{2, 0.5}, {"a", Table{}}, {true, false}}), "{\n[true]=false,\n[2]=0.5,\n[\"a\"]={\n},\n}");
  EXPECT_EQ(serialize("\"\\\n\r\0é"s), "\"\\\"\\\\\\\n\\r\\000é\"");
  // Level 1 writes true as nil and leaves out the entry whose key is a boolean.
  EXPECT_EQ(serialize(Table{{1, 7}, {"on", true}, {false, 1}}, 1), "{[1] = 7,[\"on\"] = nil,}");
}

TEST(Serializer, ReadsBackWhatItWrote) {
  // The zero byte is followed by the digit 1, which its three-digit escape must keep apart.
  for (const Value& value : {Value(kSample), Value("\"\\\n\r\0001"s), Value(true), Value(Table{{kSample, 1}})}) {
    EXPECT_EQ(unserialize(serialize(value)), value) << serialize(value);
  }
  EXPECT_EQ(unserialize(serialize(kSample, 1), 1), kSample);
  // Numbers are written with 14 significant digits, so the fifteenth is rounded away.
  EXPECT_EQ(unserialize(serialize(246813579024681)), 246813579024680);
}

TEST(Serializer, IsLenientWhereStoredTextsNeedIt) {
  // The escape is decimal, 65 for A, and of two entries for key 2 the later wins.
  EXPECT_EQ(unserialize(" { [ 2 ] = 1 , [1]=\"\\65\", [2]=3, }\r\n"), (Table{{1, "A"}, {2, 3}}));
  // Level 1 does without the closing brace and drops nil entries.
  EXPECT_EQ(unserialize("{[1] = 2,[3] = nil,", 1), (Table{{1, 2}}));
  EXPECT_EQ(unserialize("", 1), Table{});
  EXPECT_FALSE(Value(kSample)["name"]["deeper"].integer());
  EXPECT_FALSE(Value(1e20).integer());
}

TEST(Serializer, RefusesHostileTexts) {
  std::string deep;
  // Nested deeply enough that a reader recursing without a limit would run out of stack.
  for (int i = 0; i < 100'000; ++i) deep += "{[1]=";
  for (const std::string& text : {""s, "exit(1)"s, "5 5"s, "+5"s, "{[1]=+2,}"s, "{[1]=2}"s, "{[1]=,}"s, "\"open"s,
                                  "\"\\256\""s, "\"\\n\""s, "1e999"s, deep}) {
    EXPECT_TRUE(unserialize(text).absent()) << text.substr(0, 20);
  }
  for (const std::string& text : {"{]"s, "{,}"s, "{=,}"s, "{[x] = 1,}"s, "{[1] = \"open,}"s, deep}) {
    EXPECT_TRUE(unserialize(text, 1).absent()) << text.substr(0, 20);
  }
}

TEST(Serializer, WhateverItReadsFromADamagedTextItCanWriteAgain) {
  constexpr std::string_view kMarks = "{}[]=,\"\\ 1-";
  Random random(1);
  for (int round = 0; round < 2000; ++round) {
    const int level = 1 + round % 2;
    std::string text = serialize(kSample, level);
    // The fixed seed makes each damaged text come out the same in every run.
    for (int i = 0; i < 2; ++i) text[random.next() % text.size()] = kMarks[random.next() % kMarks.size()];
    const Value read = unserialize(text, level);
    EXPECT_EQ(unserialize(serialize(read)), read) << text;
  }
}

}  // namespace
}  // namespace stockade::serializable
