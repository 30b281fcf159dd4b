#include "protocol/wire.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

struct Sample {
  static constexpr PacketId kId = S2C_HEART;
  int small = 0;
  int unsignedSmall = 0;
  int medium = 0;
  std::int64_t expiry = 0;
  std::string text;
  std::vector<int> numbers;
  std::map<int, int> levels;

  void layout(auto& wire) {
    wire.i8(small);
    wire.u8(unsignedSmall);
    wire.i16(medium);
    wire.u32(expiry);
    wire.str(text);
    wire.list32(numbers, [&](int& number) { wire.i16(number); });
    wire.map8(levels, [&](int& type, int& level) {
      wire.i8(type);
      wire.i8(level);
    });
  }
  bool operator==(const Sample&) const = default;
};

const Sample kSample{-2, 200, -16383, 0xF0000001, "hé", {258}, {{1, 4}}};
const WireBytes kSampleBytes{0xFE, 0xC8, 0xC0, 0x01, 0xF0, 0, 0, 1, 0, 3, 'h', 0xC3, 0xA9, 0, 0, 0, 1, 1, 2, 1, 1, 4};

TEST(Wire, FieldsAreBigEndianAndKeepTheirSign) {
  EXPECT_EQ(encode(kSample).body, kSampleBytes);
  EXPECT_EQ(decode<Sample>(kSampleBytes), kSample);
}

TEST(Wire, AShortBodyIsRefusedAndALongOneAccepted) {
  for (std::size_t size = 0; size < kSampleBytes.size(); ++size) {
    EXPECT_FALSE(decode<Sample>(WireView(kSampleBytes).first(size))) << size;
  }
  WireBytes longer = kSampleBytes;
  longer.push_back(9);
  EXPECT_EQ(decode<Sample>(longer), kSample);
}

TEST(Wire, CountsAreNotTrusted) {
  const WireBytes head{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const auto with = [&](WireBytes tail) {
    tail.insert(tail.begin(), head.begin(), head.end());
    return decode<Sample>(tail);
  };
  EXPECT_FALSE(with({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
  EXPECT_TRUE(with({0, 0, 0, 0, 0x80}).value().levels.empty());
  EXPECT_EQ(with({0, 0, 0, 0, 2, 7, 1, 7, 3}).value().levels, (std::map<int, int>{{7, 3}}));
}

// A stray byte, an overlong slash, a surrogate and a cut sequence: each of their bytes shows as U+FFFD.
TEST(Wire, ATextThatIsNoUtf8IsReadAsValidText) {
  Sample broken = kSample;
  broken.text = std::string("a\xFF\xC0\xAF\xED\xA0\x80\xE2\x82\0", 10);
  std::string shown = "a";
  for (int bad = 0; bad < 8; ++bad) shown += "\uFFFD";
  EXPECT_EQ(decode<Sample>(encode(broken).body).value().text, shown + '\0');
}

TEST(Wire, WhatDoesNotFitItsCountIsNotWritten) {
  Sample longText;
  longText.text.resize(65536);
  EXPECT_THROW(encode(longText), ScriptError);

  Sample manyLevels;
  for (int type = 0; type < 128; ++type) manyLevels.levels[type] = 1;
  EXPECT_THROW(encode(manyLevels), ScriptError);
}

TEST(Payload, OnlyListedBodiesArePackedAndTheIdStaysPlain) {
  const Packet village{S2C_BUILDINGS_DATA, WireBytes(5000, 7)};
  const WireBytes packed = toPayload(village);
  EXPECT_LT(packed.size(), 500u);
  EXPECT_EQ(packed[0] << 8 | packed[1], S2C_BUILDINGS_DATA);
  EXPECT_EQ(fromPayload(packed), village);

  EXPECT_EQ(toPayload(village, Compression::kNone).size(), 5002u);
  EXPECT_EQ(fromPayload(toPayload(village, Compression::kNone), Compression::kNone), village);
  EXPECT_EQ(toPayload({S2C_CHAT, village.body}).size(), 5002u);
  EXPECT_EQ(fromPayload(toPayload({S2C_BUILDINGS_DATA, {}})), (Packet{S2C_BUILDINGS_DATA, {}}));
}

TEST(Payload, BadOrOversizedPayloadsAreRefused) {
  const auto packedVillage = [](WireBytes body) { return toPayload({S2C_BUILDINGS_DATA, body}, Compression::kNone); };
  // One literal byte, then copies of 64: a small body that truly unpacks to just over the limit.
  WireBytes bomb{0x81, 0x80, 0x80, 0x02, 0x00, 'x'};
  for (std::size_t i = 0; i < kMaxPayloadSize / 64; ++i) bomb.insert(bomb.end(), {0xFE, 0x01, 0x00});

  for (const WireBytes& payload :
       {WireBytes{}, WireBytes{1}, packedVillage({}), packedVillage({5, 0xFF, 0xFF}),
        packedVillage({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), packedVillage(bomb), WireBytes(kMaxPayloadSize + 1)}) {
    EXPECT_FALSE(fromPayload(payload)) << payload.size();
  }
  EXPECT_THROW(toPayload({C2S_CHAT, WireBytes(kMaxPayloadSize)}), ScriptError);
}

}  // namespace
}  // namespace stockade
