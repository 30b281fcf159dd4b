#include "session/friends/friends.h"
#include "config/tables/social.h"
#include "platform/device/bridge.h"
#include "platform/storage/key_value_store.h"
#include "session/friends/friend_messages.h"
#include "session/friends/help.h"
#include "session/friends/invitations.h"
#include "session/friends/other_players.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Friends = AtHome;

TEST_F(Friends, AreListedOnlineFirstAndOnlyTheSecondListIsFresh) {
  const FriendListReply reply{{{1, "a", 30}, {2, "b", 30}, {3, "é", 30}, {4, "z", 5, 0, 1}}};
  game.receive(reply);
  EXPECT_THAT(column(global::playerFriendsData.data, &friendData::playerId), ElementsAre(4, 3, 2, 1));
  EXPECT_TRUE(global::playerFriendsData.isExpired());
  game.receive(reply);
  EXPECT_FALSE(global::playerFriendsData.isExpired());
}

TEST_F(Friends, AddingARecommendedPlayerRefillsTheRecommendationsOnce) {
  game.receive(FriendListReply{{{1}}});
  game.receive(RecommendFriendsReply{{{1}, {2}, {3}}});
  EXPECT_THAT(global::tRecommendFriends, SizeIs(2));
  g_mainPlayer.handleFriend_ = global::tRecommendFriends;
  game.receive(AddFriendReply{ADD_FRIEND_DONE, 2, 1});
  game.receive(AddFriendReply{ADD_FRIEND_LIMIT, 3});
  EXPECT_TRUE(g_mainPlayer.canHelpFriendById(2));
  EXPECT_THAT(global::tRecommendFriends, ElementsAre(testing::Key(3)));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_RECOMMEND_FRIENDS));

  game.receive(DelFriendReply{DEL_FRIEND_DONE, 2});
  EXPECT_FALSE(g_mainPlayer.isMyFriendById(2));
}

TEST_F(Friends, HelpMessagesJoinTheStoredOnesAndCountAsUnreadUntilRead) {
  const auto help = [](int time) {
    return FriendHelpMsg{9, "Bob", HELP_FRIEND_TYPE_COLLECT, COST_GOLD, time + 1, 0, 0, 0, time};
  };
  game.receive(HelpedMessagesPush{{help(200), help(100)}});
  EXPECT_EQ(global::notReadFriendMsgCount, 2);
  friends::markHelpMessagesRead();

  game.logIn();
  EXPECT_THAT(global::g_FriendHelpMsgList, IsEmpty());
  game.receive(HelpedMessagesPush{{help(300), help(200)}});
  EXPECT_THAT(column(global::g_FriendHelpMsgList, &FriendHelpMsg::resourceNum), ElementsAre(101, 201, 301));
  EXPECT_EQ(global::notReadFriendMsgCount, 1);
}

TEST_F(Friends, AFriendsCollectionSetsTheResourceOfThatBuilding) {
  struct Map : Listening<HelpListener> {
    void toHelpRemove(int) override {}
    std::optional<CostType> helpCollect(int id) override { return id == 4 ? std::optional(COST_ELIXIR) : std::nullopt; }
  } map;
  game.receive(HelpCollectedNotice{.BuildingId = 4, .CurResource = 450});
  game.receive(HelpCollectedNotice{.BuildingId = 5, .CurResource = 900});
  global::homeData.isOther = true;
  game.receive(HelpCollectedNotice{.BuildingId = 4, .CurResource = 900});
  EXPECT_EQ(elixir(), 450);
  EXPECT_EQ(gold(), 300);
}

TEST_F(Friends, OnlyAPlainPhotoNameIsFetched) {
  struct Photos : Listening<PhotoListener> {
    void fetchImage(const std::vector<PlayerPhoto>& photos) override { names.push_back(photos.at(0).photo.photoName); }
    std::vector<std::string> names;
  } photos;
  for (const char* name : {"ab", "../../save", "/etc/x.png", "face"}) game.receive(PhotoVersionReply{9, {name}});
  EXPECT_THAT(photos.names, ElementsAre("face.png"));
}

class Invitations : public AtHome {
 protected:
  void receiveData() {
    const InvitationDataReply data{.inviteCode = "AB12CD",
                                   .friendsRebatsGems = 30,
                                   .levelAwards = {{25, 0, 1}, {35}, {45}, {55}},
                                   .claimableCounts = {config::invitation_reward_config().front().id}};
    game.receive(encode(data, data.levelAwards.size()));
  }
};

TEST_F(Invitations, ClaimsChangeTheStateOnlyWhenTheySucceed) {
  receiveData();
  const int gems = g_mainPlayer.gem_;
  // A refused rebate still brings the server's total, and leaves nothing to claim.
  game.receive(FriendRebateReply{1, gems + 70});
  EXPECT_EQ(invitations::friendsRebatsGems, 0);
  EXPECT_EQ(g_mainPlayer.gem_, gems + 70);
  game.receive(FriendRebateReply{0, 130});
  EXPECT_EQ(g_mainPlayer.gem_, 130);

  const InvitationRewardRow& reward = config::invitation_reward_config().front();
  game.receive(InvitationRewardReply{0, reward.id});
  game.receive(InviteeLevelRewardReply{0, 25});
  game.receive(InviteeLevelRewardReply{1, 35});
  EXPECT_THAT(invitations::tInvitedFriendCanGet, IsEmpty());
  EXPECT_THAT(invitations::tUpgradeGotAwardsCount.at(25), FieldsAre(25, 1, 0));
  EXPECT_EQ(g_mainPlayer.gem_, 130 + reward.gem_num + config::invitee_lvup_reward_config().at(25).gem_num);

  gamesvr::requestFillInvitationCode("ZZ99ZZ");
  game.receive(FillInvitationCodeReply{3});
  EXPECT_EQ(invitations::beInvitedCode, "");
  game.receive(FillInvitationCodeReply{0});
  EXPECT_EQ(invitations::beInvitedCode, "ZZ99ZZ");
}

TEST_F(Invitations, ShakingSharesTheCodeUnlessItWasSwitchedOff) {
  receiveData();
  LocalStorage::localStorageSetItem("audio.SiwtchShake", 0.0);
  receiveData();
  const auto opened = bridge().callsOf("openShakeShare");
  ASSERT_THAT(opened, SizeIs(1));
  EXPECT_THAT(opened[0].arguments, ElementsAre(testing::HasSubstr("AB12CD")));
  EXPECT_THAT(bridge().callsOf("closeShakeShare"), SizeIs(1));
}

}  // namespace
}  // namespace stockade
