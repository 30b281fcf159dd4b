// The features' layouts that branch, nest or leave out a count, against bytes written out by hand.
#include <gmock/gmock.h>

#include "protocol/arena/arena_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/friends/invitation_packets.h"
#include "protocol/mine/mine_action_packets.h"
#include "protocol/ranking/ranking_packets.h"
#include "protocol/vip/vip_packets.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::SizeIs;

TEST(FeatureLayout, AClanAndItsMembersUnsignedCounts) {
  EXPECT_EQ(encode(CreateClanRequest{"Oak", {3, "hi", CLAN_JOIN_INVITE, 400}}).body,
            hexBytes("0003'Oak' 03 0002'hi' 02 00000190"));
  const ClanDetails clan = decode<ViewClanReply>(hexBytes("00000005 0003'Oak' 00000009 03 02 00000190 0002'hi' 000003e8"
                                                          "01 00000009 0003'Bob' 0c 00000064 0002 ff 00"))
                               .value()
                               .clan;
  EXPECT_EQ(clan.leaderId, 9);
  EXPECT_THAT(clan.settings, FieldsAre(3, "hi", 2, 400));
  EXPECT_THAT(clan.members, ElementsAre(FieldsAre(9, "Bob", 12, 100, 2, 255, 0)));
}

TEST(FeatureLayout, EachKindOfClanInvitationHasItsOwnFields) {
  const auto reply =
      decode<ClanInviteReply>(hexBytes("00 0003  06  02 00000008 0002'Cy' 04 00000011"
                                       "01 00000009 0003'Bob' 0c 00000005 0003'Oak' 03 00000022"));
  EXPECT_THAT(reply.value().messages,
              ElementsAre(FieldsAre(FLAG_INVITE_JOIN_CLAN_FULL, testing::_, 0),
                          FieldsAre(FLAG_INVITE_JOIN_CLAN_REQUIRE, FieldsAre(8, "Cy", 4, 0, "", 0), 0x11),
                          FieldsAre(FLAG_INVITE_JOIN_CLAN_INVITE, FieldsAre(9, "Bob", 12, 5, "Oak", 3), 0x22)));
}

TEST(FeatureLayout, TheThreePlayerRankingsDifferInTheMiddle) {
  const RankedPlayer row{9, "Bob", 12, 0x21, 0x22, 0x23, 0x24, 0x25, 5, 3, "Oak", kRankFell, 4, 1};
  const auto bytes = [](std::string middle) {
    return hexBytes("00 0001 00000009 0003'Bob' 0c " + middle + " 00000005 03 0003'Oak' 02 0004 00000001");
  };
  EXPECT_EQ(encode(PlayerRankReply{0, {row}}).body, bytes("00000021"));
  EXPECT_EQ(encode(RobRankReply{0, {row}}).body, bytes("0022 00000023"));
  EXPECT_EQ(encode(SwordRankReply{0, {row}}).body, bytes("00000024 00000025"));
}

TEST(FeatureLayout, APrivateMessageCarriesAClanOnlyWhenThereIsOne) {
  const std::string head = "0002'yo' 00000011 00000009 0003'Bob' 0c 00000064 01 01 0007 00 0003'cow' 00000002 ";
  const auto push =
      decode<PrivateChatPush>(hexBytes("02" + head + "00000000 04" + head + "00000005 0003'Oak' 03 01 06"));
  ASSERT_THAT(push.value().messages, SizeIs(2));
  EXPECT_EQ(push->messages[0].playerVipLevel, 4);
  EXPECT_EQ(push->messages[0].sender.photo.photoName, "cow.png");
  EXPECT_EQ(push->messages[1].sender.clanName, "Oak");
  EXPECT_EQ(push->messages[1].playerVipLevel, 6);
}

TEST(FeatureLayout, TwoLayoutsDependOnTheTables) {
  const WireBytes use = hexBytes("00 00000014 0002 0001  0002  01 01 00000064  02 08 0013 00000003");
  EXPECT_THAT(decode<UseGoodsReply>(use, [](int id) { return id == 20; }).value().drawn,
              ElementsAre(FieldsAre(1, 1, 0, 100), FieldsAre(2, 8, 19, 3)));
  EXPECT_THAT(decode<UseGoodsReply>(use, [](int) { return false; }).value().drawn, SizeIs(0));

  const auto data = decode<InvitationDataReply>(
      hexBytes("0003 0002'AB' 00000009 00  19 01 02  23 00 00  1e 0000 01 01 00000003"), std::size_t{2});
  EXPECT_THAT(data.value().levelAwards, ElementsAre(FieldsAre(25, 1, 2), FieldsAre(35, 0, 0)));
  EXPECT_EQ(data->highestInvitedLevel, 30);
  EXPECT_THAT(data->claimableCounts, ElementsAre(3));
}

TEST(FeatureLayout, VipDataEndsAtANegativeMarkerAndItsExpiryIsUnsigned) {
  EXPECT_TRUE(decode<VipDataReply>(hexBytes("ff")));
  EXPECT_THAT(decode<VipDataReply>(hexBytes("00 67 ffffffff 0001 0003 01 00000002 03 04 05 00000006")).value(),
              FieldsAre(0, 103, 4294967295, ElementsAre(3), 1, 2, 3, 4, 5, 6));
}

TEST(FeatureLayout, RefusalsOfTheMineKeepSomeFields) {
  EXPECT_FALSE(decode<DigReply>(hexBytes("03")));
  EXPECT_EQ(decode<DigReply>(hexBytes("03 00000007 02 0b")).value().dug.slot, 11);
  EXPECT_TRUE(decode<SendFoodReply>(hexBytes("07")));
  EXPECT_EQ(decode<SendFoodReply>(hexBytes("08 00000007 00000009 00000000")).value().receiverId, 9);
}

TEST(FeatureLayout, AnArenaLogLineOfNoKnownSideIsRefused) {
  const auto bytes = [](std::string side) {
    return hexBytes("00 01 00000011 00000007 0000 " + side + " 00000009 0000 01 00 0003 00000063");
  };
  EXPECT_EQ(decode<ArenaTopFiveReply>(bytes("01")).value().log.at(0).challengeIndex, 99);
  EXPECT_FALSE(decode<ArenaTopFiveReply>(bytes("02")));
}

}  // namespace
}  // namespace stockade
