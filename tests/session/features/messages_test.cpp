#include "session/mail/inbox.h"
#include "session/player/rewards.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Messages = AtHome;

std::vector<int> claimed() {
  std::vector<int> flags;
  for (const inBoxData& entry : global::inBox) flags.push_back(entry.got_reward);
  return flags;
}

TEST_F(Messages, AVoiceMessageNeedsSecondsAndAPlainFileName) {
  EXPECT_EQ(parseVoiceContent("x<VoiceChatSec=7#>voice_1_0_9"), (VoiceContent{"voice_1_0_9", 7}));
  for (const char* content : {"hello", "<VoiceChatSec=#>a1", "<VoiceChatSec=7", "<VoiceChatSec=7#>",
                              "<VoiceChatSec=7#>../local_data.db", "<VoiceChatSec=7#>/etc/passwd"}) {
    EXPECT_FALSE(parseVoiceContent(content)) << content;
  }
}

TEST_F(Messages, ChatDropsTheOwnEchoAndKeepsTheTickerOutOfForeignVillages) {
  FakeChat chat;
  g_mainPlayer.clanId_ = 5;
  game.receive(ChatPush{.channel = GLOBAL_CHAT, .playerId = kAnn});
  game.receive(ChatPush{.channel = 9});
  game.receive(ChatPush{.channel = CLAN_CHAT, .playerId = 9, .content = "<VoiceChatSec=3#>abc"});
  game.receive(WorldNoticePush{1, "news"});
  global::homeData.isOther = true;
  game.receive(PrivateChatPush{{{"psst"}}});
  EXPECT_THAT(column(chat.stored, &chatData::content), ElementsAre(text("ui_chat_t_newVoiceMsg"), "news", "psst"));
  EXPECT_EQ(chat.stored[0].clanId, 5);
  EXPECT_EQ(chat.ticked, 1);
}

TEST_F(Messages, OnlyNewMailsCountAndAnEmptyOneIsANotice) {
  game.receive(SysMailPush{{{1, MAIL_TYPE_REWARD}}});
  game.receive(NewSysMailPush{{{2, MAIL_TYPE_REWARD, "", {{COST_GOLD, 1}}, {{1, 1}}}, {3}}});
  EXPECT_EQ(global::inBox.at(0).mailType, MAIL_TYPE_NOTICE);
  EXPECT_EQ(global::inBox.at(1).rewardSubType(), MAIL_RESOURCES_AND_GOODS);
  EXPECT_EQ(g_mainPlayer.newSysMailCount_, 2);
}

// The server has paid it all by the time it answers: a full storage loses only what does not fit.
TEST_F(Messages, AMailIsPaidOnceAndAFullStorageLosesOnlyWhatDoesNotFit) {
  game.receive(SysMailPush{{{1, MAIL_TYPE_REWARD, "", {{COST_GOLD, 50}, {COST_GEMS, 5}, {COST_GOLD, 20}}, {{1, 2}}},
                            {2, MAIL_TYPE_REWARD, "", {{COST_GEMS, 5}, {COST_ELIXIR, 701}}}}});
  game.receive(MailRewardReply{FLAG_GET_MAIL_REWARD_FAIL, 1});
  EXPECT_EQ(global::inBox[0].got_reward, 0);
  for (const int time : {1, 1, 2, 3}) game.receive(MailRewardReply{FLAG_GET_MAIL_REWARD_SUCC, time});
  EXPECT_EQ(gold(), 370);
  EXPECT_EQ(elixir(), g_mainPlayer.GetResource(COST_ELIXIR).capacity);
  EXPECT_EQ(g_mainPlayer.gem_, 110);
  EXPECT_THAT(g_mainPlayer.bag_, ElementsAre(tGoods{1, 2}));
  EXPECT_THAT(claimed(), ElementsAre(1, 1));
}

// Rewards may overfill the bag: a claimed mail's goods go into a full one, and the mail is marked.
TEST_F(Messages, AFullBagTakesTheGoodsOfAClaimedMail) {
  g_mainPlayer.bag_max_ = 0;
  game.receive(SysMailPush{{{4, MAIL_TYPE_REWARD, "", {}, {{1, 2}}}}});
  game.receive(MailRewardReply{FLAG_GET_MAIL_REWARD_SUCC, 4});
  EXPECT_THAT(g_mainPlayer.bag_, ElementsAre(tGoods{1, 2}));
  EXPECT_THAT(claimed(), ElementsAre(1));
}

// A time names one reward mail: two of one time are a fault, and neither is paid.
TEST_F(Messages, TwoRewardMailsOfOneTimeAreAFault) {
  game.receive(SysMailPush{{{7, MAIL_TYPE_REWARD, "", {{COST_GEMS, 1}}}, {7, MAIL_TYPE_REWARD, "", {{COST_GEMS, 2}}}}});
  game.receive(MailRewardReply{FLAG_GET_MAIL_REWARD_SUCC, 7});
  EXPECT_THAT(game.takeErrors(), ElementsAre(testing::HasSubstr("index is not Unique")));
  EXPECT_THAT(claimed(), ElementsAre(0, 0));
  EXPECT_EQ(g_mainPlayer.gem_, 100);
}

// A list of rewards is booked whole, to the last piece of room, or not at all.
TEST_F(Messages, ARewardListFitsToTheLastPieceOrIsRefusedWhole) {
  const int room = village.GetResource(COST_GOLD).capacity - gold();
  ASSERT_GT(room, 0);
  game.takeTips();
  EXPECT_FALSE(getRewards({{COST_GEMS, 5}, {COST_GOLD, room + 1}}));
  EXPECT_THAT(game.takeTips(), ElementsAre("gold: " + text("stroage_shortage")));
  EXPECT_EQ(g_mainPlayer.gem_, 100);
  // The list is gone through in its order: the first entry that does not fit names the storage.
  const int elixirRoom = village.GetResource(COST_ELIXIR).capacity - elixir();
  EXPECT_FALSE(getRewards({{COST_ELIXIR, elixirRoom + 1}, {COST_GOLD, room + 1}}));
  EXPECT_THAT(game.takeTips(), ElementsAre("elixir: " + text("stroage_shortage")));
  const int before = gold();
  EXPECT_TRUE(getRewards({{COST_GEMS, 5}, {COST_GOLD, room}, {99, 3}}));
  EXPECT_EQ(gold(), before + room);
  EXPECT_EQ(g_mainPlayer.gem_, 105);
}

}  // namespace
}  // namespace stockade
