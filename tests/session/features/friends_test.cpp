/*
 * Feeds server replies to the session through game.receive and checks what they leave in the
 * friend list, the recommendations, the help messages and the invitation state. Results are read
 * from globals and g_mainPlayer, or from what listeners, sent packets, tips and bridge calls have
 * recorded. State carries over from one reply to the next within a test, so the order of the
 * receive calls is part of what is checked. The bar and code tests need no fixture, because they
 * call the calculating functions directly.
 */
#include "session/friends/friends.h"

#include <set>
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
  // Player 4 has the lowest third value, 5 against 30, and still comes first because it alone sets
  // the fifth field. The other three tie at 30 and come out as 3, 2, 1.
  const FriendListReply reply{{{1, "a", 30}, {2, "b", 30}, {3, "é", 30}, {4, "z", 5, 0, 1}}};
  game.receive(reply);
  EXPECT_THAT(column(global::playerFriendsData.data, &friendData::playerId), ElementsAre(4, 3, 2, 1));
  // One reply fills the list but leaves it marked as expired. It takes the second, identical reply
  // to make it count as fresh.
  EXPECT_TRUE(global::playerFriendsData.isExpired());
  game.receive(reply);
  EXPECT_FALSE(global::playerFriendsData.isExpired());
}

TEST_F(Friends, AddingARecommendedPlayerRefillsTheRecommendationsOnce) {
  game.receive(FriendListReply{{{1}}});
  game.receive(RecommendFriendsReply{{{1}, {2}, {3}}});
  // Player 1 is already a friend and is left out, so three recommendations become two.
  EXPECT_THAT(global::tRecommendFriends, SizeIs(2));
  // The add replies below carry an id and at most a help flag, so the player's other data has to
  // be in handleFriend_ before they arrive.
  g_mainPlayer.handleFriend_ = global::tRecommendFriends;
  game.receive(AddFriendReply{ADD_FRIEND_DONE, 2, 1});
  // A refused add changes nothing: player 3 stays recommended and does not become a friend,
  // although handleFriend_ holds an entry for that id.
  game.receive(AddFriendReply{ADD_FRIEND_LIMIT, 3});
  EXPECT_EQ(g_mainPlayer.canHelpFriendById(2), true);
  EXPECT_EQ(g_mainPlayer.canHelpFriendById(1), false);         // A friend whose village needs no help.
  EXPECT_EQ(g_mainPlayer.canHelpFriendById(3), std::nullopt);  // Not a friend.
  EXPECT_THAT(global::tRecommendFriends, ElementsAre(testing::Key(3)));
  // Two add replies lead to a single request for new recommendations.
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_RECOMMEND_FRIENDS));

  game.receive(DelFriendReply{DEL_FRIEND_DONE, 2});
  EXPECT_FALSE(g_mainPlayer.isMyFriendById(2));
}

TEST_F(Friends, TheFirstHelpableFriendGoesFirstAndTheCacheKeepsItsCount) {
  // The eighth field marks a friend who can be helped, here B and D. B moves to the front, while D
  // keeps its place because one friend at most is moved.
  std::vector<friendData> list{{1, "A"}, {2, "B", 0, 0, 0, 0, 0, 1}, {3, "C"}, {4, "D", 0, 0, 0, 0, 0, 1}};
  friends::moveFirstHelpableToFront(list);
  EXPECT_THAT(column(list, &friendData::playerName), ElementsAre("B", "A", "C", "D"));
  std::vector<friendData> none{{1, "A"}, {2, "B"}};
  friends::moveFirstHelpableToFront(none);
  EXPECT_THAT(column(none, &friendData::playerName), ElementsAre("A", "B"));

  game.receive(FriendListReply{{{1}, {2}}});
  g_mainPlayer.handleFriend_[3] = {3};
  game.receive(AddFriendReply{ADD_FRIEND_DONE, 3});
  game.receive(DelFriendReply{DEL_FRIEND_DONE, 1});
  // Adding 3 and deleting 1 edit the cached list in place. The separate count has to follow both
  // edits: 2 + 1 - 1 = 2.
  EXPECT_THAT(column(global::playerFriendsData.data, &friendData::playerId), ElementsAre(2, 3));
  EXPECT_EQ(global::playerFriendsData.count, 2);
}

TEST_F(Friends, AtMostEightDistinctRecommendedPlayersAreDrawnAndShownByName) {
  std::map<int, friendData> pool;
  // Names that run against the ids, so that the order of the cards shows which of the two it follows.
  const auto nameOf = [](int id) { return fmt::format("chief{:02}", 50 - id); };
  // A higher id gets a lower name: id 1 is chief49 and id 5 is chief45, so sorting by name gives
  // 5, 4, 3, 2, 1. Five players are within the limit of eight and are all shown.
  for (int id = 1; id <= 5; ++id) pool[id] = {.playerId = id, .playerName = nameOf(id)};
  EXPECT_THAT(column(friends::getRandomData(pool), &friendData::playerId), ElementsAre(5, 4, 3, 2, 1));
  // Up to id 40 the names run down to chief10. They keep two digits throughout, so comparing them
  // as text agrees with comparing their numbers.
  for (int id = 6; id <= 40; ++id) pool[id] = {.playerId = id, .playerName = nameOf(id)};
  for (int draw = 0; draw < 20; ++draw) {
    const std::vector<friendData> shown = friends::getRandomData(pool);
    const std::vector<int> ids = column(shown, &friendData::playerId);
    // The draw is random and may show fewer than eight players, so the test repeats it and checks
    // bounds, distinct ids and name order instead of an exact list.
    EXPECT_THAT(ids, testing::AllOf(SizeIs(testing::Le(8u)), SizeIs(testing::Ge(1u))));
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_TRUE(std::ranges::is_sorted(column(shown, &friendData::playerName)));
  }
}

TEST(InvitationBars, TheLevelBarFillsBySegmentsBetweenItsMarks) {
  // The four marks stand at 20, 40, 60 and 80 percent, and the fill is linear between them. Level
  // 30 is halfway from 25 to 35 and gives 20 + 10 = 30; any level past the last mark fills the bar
  // to 100.
  const invitations::ThresholdPage levels{25, 35, 45, 55};
  for (const auto& [level, fill] :
       std::vector<std::pair<int, double>>{{0, 0}, {10, 8}, {25, 20}, {30, 30}, {50, 70}, {55, 80}, {56, 100}}) {
    // Passing the same page as previous and shown makes the first segment start at 0, so level 10
    // gives 10 / 25 * 20 = 8.
    EXPECT_NEAR(invitations::getInvitedPercentage(levels, levels, level), fill, 1e-9) << level;
  }
}

// An unclaimed reward holds the bar on its page even when the count has gone further: with 12
// invited and reward 5 open, the first page is shown full. Once nothing is open, reaching a page's
// last mark moves on to the next page, as 10 does. The last page stays, since nothing follows it.
TEST(InvitationBars, TheCountBarStaysOnThePageOfTheSmallestOpenReward) {
  const invitations::ThresholdPage first{1, 3, 5, 10};
  const invitations::ThresholdPage second{15, 20, 30, 50};
  struct Case {
    int count;
    std::set<int> open;
    invitations::ThresholdPage shown;
    double fill;
  };
  const Case cases[] = {{2, {}, first, 30},    {10, {10}, first, 80}, {10, {}, second, 0},  {12, {}, second, 8},
                        {12, {5}, first, 100}, {50, {}, second, 80},  {60, {}, second, 100}};
  for (const Case& c : cases) {
    const std::vector<invitations::ThresholdPage> pages{first, second};
    // pagesFor reads the open rewards from this global and not from its arguments, so it must be
    // set before the call. The last case leaves it empty again.
    invitations::tInvitedFriendCanGet = c.open;
    const invitations::ShownPages chosen = invitations::pagesFor(pages, c.count);
    EXPECT_EQ(chosen.shown, c.shown) << c.count;
    // On a later page the first segment starts at the previous page's last mark. A count of 12 on
    // the second page gives (12 - 10) / (15 - 10) * 20 = 8.
    EXPECT_NEAR(invitations::getInvitedPercentage(chosen.previous, chosen.shown, c.count), c.fill, 1e-9) << c.count;
  }
}

TEST_F(Friends, HelpMessagesJoinTheStoredOnesAndCountAsUnreadUntilRead) {
  const auto help = [](int time) {
    // The resource number is the time plus one, so the checks below can recognise each message by
    // a value that differs from its time.
    return FriendHelpMsg{9, "Bob", HELP_FRIEND_TYPE_COLLECT, COST_GOLD, time + 1, 0, 0, 0, time};
  };
  game.receive(HelpedMessagesPush{{help(200), help(100)}});
  EXPECT_EQ(global::notReadFriendMsgCount, 2);
  friends::markHelpMessagesRead();

  game.logIn();
  // Login leaves the list empty. The stored messages come back when the next push is merged with
  // them.
  EXPECT_THAT(global::g_FriendHelpMsgList, IsEmpty());
  game.receive(HelpedMessagesPush{{help(300), help(200)}});
  // Time 200 comes in both pushes and is kept once, and the merged list runs from oldest to
  // newest. Only 300 is unread, because 100 and 200 were marked as read before the login.
  EXPECT_THAT(column(global::g_FriendHelpMsgList, &FriendHelpMsg::resourceNum), ElementsAre(101, 201, 301));
  EXPECT_EQ(global::notReadFriendMsgCount, 1);
}

TEST_F(Friends, AFriendsCollectionSetsTheResourceOfThatBuilding) {
  struct Map : Listening<HelpListener> {
    void toHelpRemove(int) override {}
    // The listener tells which resource a building holds. For an id it does not know it returns
    // nullopt, and the notice for building 5 then changes nothing.
    std::optional<CostType> helpCollect(int id) override { return id == 4 ? std::optional(COST_ELIXIR) : std::nullopt; }
  } map;
  game.receive(HelpCollectedNotice{.BuildingId = 4, .CurResource = 450});
  game.receive(HelpCollectedNotice{.BuildingId = 5, .CurResource = 900});
  global::homeData.isOther = true;
  game.receive(HelpCollectedNotice{.BuildingId = 4, .CurResource = 900});
  // CurResource is the new amount, not an addition. The 900 sent for the same building during a
  // visit to another village is ignored, so 450 stands.
  EXPECT_EQ(elixir(), 450);
  EXPECT_EQ(gold(), 300);
}

TEST_F(Friends, OnlyAPlainPhotoNameIsFetched) {
  struct Photos : Listening<PhotoListener> {
    void fetchImage(const std::vector<PlayerPhoto>& photos) override { names.push_back(photos.at(0).photo.photoName); }
    std::vector<std::string> names;
  } photos;
  for (const char* name : {"ab", "../../save", "/etc/x.png", "face"}) game.receive(PhotoVersionReply{9, {name}});
  // Of the four names only "face" reaches the listener, with the extension added. The two names
  // with a path and the short "ab" are dropped without a fetch.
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
  struct Page : InvitationListener {
    int changes = 0;
    int accepted = 0;
    void onInvitationsChanged() override { ++changes; }
    void onCodeAccepted() override { ++accepted; }
  } page;
  receiveData();
  // The page subscribes after the data has arrived, so its counters cover just the replies below.
  const Subscription open = Listeners<InvitationListener>::add(page);
  const int gems = g_mainPlayer.gem_;
  // A refused rebate still brings the server's total, and leaves nothing to claim, but the page stays as it was.
  game.receive(FriendRebateReply{1, gems + 70});
  EXPECT_EQ(invitations::friendsRebatsGems, 0);
  EXPECT_EQ(g_mainPlayer.gem_, gems + 70);
  EXPECT_EQ(page.changes, 0);
  game.receive(FriendRebateReply{0, 130});
  // The reply carries the new total, so 130 replaces the earlier amount and is not added to it.
  EXPECT_EQ(g_mainPlayer.gem_, 130);
  EXPECT_EQ(page.changes, 1);

  const InvitationRewardRow& reward = config::invitation_reward_config().front();
  game.receive(InvitationRewardReply{0, reward.id});
  game.receive(InviteeLevelRewardReply{0, 25});
  game.receive(InviteeLevelRewardReply{1, 35});
  EXPECT_THAT(invitations::tInvitedFriendCanGet, IsEmpty());
  // A successful claim moves one award from the third field to the second: {25, 0, 1} becomes {25,
  // 1, 0}. The refused claim for level 35 adds no gems to the sum below.
  EXPECT_THAT(invitations::tUpgradeGotAwardsCount.at(25), FieldsAre(25, 1, 0));
  EXPECT_EQ(g_mainPlayer.gem_, 130 + reward.gem_num + config::invitee_lvup_reward_config().at(25).gem_num);

  // An accepted code is the open page's to record; the state alone waits for the next invitation data.
  gamesvr::requestFillInvitationCode("ZZ99ZZ");
  game.receive(FillInvitationCodeReply{3});
  EXPECT_EQ(page.accepted, 0);
  game.receive(FillInvitationCodeReply{0});
  EXPECT_EQ(page.accepted, 1);
  EXPECT_EQ(invitations::beInvitedCode, "");
}

// Each reply says what it meant, and one the page does not know names its hook and its number.
TEST_F(Invitations, RepliesTellTheirOutcome) {
  receiveData();
  // Takes away any tips shown so far, so the lists compared below hold those of the replies alone.
  game.takeTips();
  // The news of a new invitee is told even when the server gives no name with it.
  game.receive(InvitationSuccPush{""});
  game.receive(InvitationSuccPush{"Bob"});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_recommended_t_newInvitedOneSucc", ""),
                                           text("ui_recommended_t_newInvitedOneSucc", "Bob")));
  game.receive(FillInvitationCodeReply{7});
  game.receive(InviteeLevelRewardReply{2, 25});
  game.receive(InviteeLevelRewardReply{9, 25});
  // Result 2 is known for level rewards and has its own text. Results 7 and 9 are not known, and
  // their tips are built from the hook name and the number.
  EXPECT_THAT(game.takeTips(),
              ElementsAre("setFillInvitationCodeResult error:7", text("ui_recommended_t_getInvitedAwardsFail"),
                          "setGetInvitedLevelupRewardResult ret:9"));
}

TEST(InvitationCodes, AreSixCharactersWhateverTheirBytes) {
  // Letters are counted, not bytes: é followed by Z99Z is six bytes but five letters, and is
  // refused. A hex escape runs on through any following hex digits, so the character after one
  // must not be 0-9 or A-F.
  const struct {
    std::string_view code;
    bool valid;
  } cases[] = {
      {"ZZ99ZZ", true},
      {"ZZ99Z", false},
      {"ZZ99ZZZ", false},
      {"\xC3\xA9Z99ZZ", true},  // é takes two bytes and counts once
      {"\xE6\x9D\x91ZZ99Z", true},
      {"\xC3\xA9Z99Z", false},
      {"ZZ99Z\xC3", false},  // a letter cut short
  };
  for (const auto& [code, valid] : cases) EXPECT_EQ(invitations::isValidCode(code), valid) << code;
}

TEST_F(Invitations, ShakingSharesTheCodeUnlessItWasSwitchedOff) {
  receiveData();
  LocalStorage::localStorageSetItem("audio.SiwtchShake", 0.0);
  // The same data opens sharing the first time and closes it the second time, because the stored
  // switch is read whenever the data arrives.
  receiveData();
  const auto opened = bridge().callsOf("openShakeShare");
  ASSERT_THAT(opened, SizeIs(1));
  EXPECT_THAT(opened[0].arguments, ElementsAre(testing::HasSubstr("AB12CD")));
  EXPECT_THAT(bridge().callsOf("closeShakeShare"), SizeIs(1));
}

}  // namespace
}  // namespace stockade
