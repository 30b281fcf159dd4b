/*
 * Plays out friendship on a served game: adding, finding and helping friends, the names given to
 * new chiefs, invitation codes with their rewards, and a mail's reward. Many tests act through the
 * game client, which has one account logged in at a time, so they change sides with logIn() and
 * read what the replies left in the client's global state. The server's side is read from its
 * players and stores and compared with that. Where two players must be online together, or
 * accounts come into being by entering, raw connections are used. Refused requests gather on the
 * server until takeRefusals() empties them, so leftovers would count toward a later check.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "config/tables/social.h"
#include "config/text.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "protocol/account/login_packets.h"
#include "protocol/activities/offer_packets.h"
#include "protocol/friends/friend_packets.h"
#include "protocol/friends/help_packets.h"
#include "protocol/friends/invitation_packets.h"
#include "protocol/mail/mail_packets.h"
#include "server/features/typed_texts.h"
#include "server/game/exchange.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/clan_store.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"
#include "server/world/village_layout.h"
#include "session/friends/friend_messages.h"
#include "session/friends/friends.h"
#include "session/friends/invitations.h"
#include "session/listeners/photos.h"
#include "session/listeners/tips.h"
#include "session/mail/inbox.h"
#include "session/player/player.h"
#include "tests/server/served_game.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::SizeIs;

// Keeps the order of the players, which the checks on whole lists rely on.
std::vector<std::string> namesOf(const std::vector<friendData>& players) {
  std::vector<std::string> names;
  for (const friendData& player : players) names.push_back(player.playerName);
  return names;
}

class Friends : public ServedGame {
 protected:
  // The client's own entry for the player is written before the request goes out, so that it is
  // there when the reply is handled.
  void addFriend(int playerId) {
    g_mainPlayer.handleFriend_[playerId] = {playerId};
    send(AddFriendRequest{playerId});
  }
  int idOf(const std::string& account) { return server->player(account).id; }
};

// The notice board keeps one message a time and a player, and asks again every half minute.
TEST_F(Friends, AnAddTellsTheTimeItWasMadeHoweverOftenItIsAskedFor) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kStarter);
  const int addedAt = static_cast<int>(gameClock().wallSeconds());
  addFriend(idOf("bob"));

  logIn("bob");
  // Bob asks 60 and 120 seconds after the add. Were the message stamped with the time of asking,
  // the board would hold two messages with two times instead of one.
  for (int ask = 0; ask < 2; ++ask) {
    game.clock.advance(60);
    send(FriendInvitesRequest{});
  }
  ASSERT_THAT(global::g_FriendInviteMsgList, SizeIs(1));
  EXPECT_EQ(global::g_FriendInviteMsgList[0].timestamp, addedAt);
}

TEST_F(Friends, TwoPlayersBefriendEachOtherAndTheFirstHearsOfIt) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->addAccount("cat", "secret", Preset::kStarter, "Cat");
  begin(Preset::kStarter);
  send(RecommendFriendsRequest{});
  std::vector<friendData> recommended;
  for (const auto& [id, player] : global::tRecommendFriends) recommended.push_back(player);
  // Others may be recommended as well, such as the made-up residents, so the check only wants
  // these two among them.
  EXPECT_THAT(namesOf(recommended), testing::IsSupersetOf({"Bob", "Cat"}));

  addFriend(idOf("bob"));
  send(FriendListRequest{});
  EXPECT_THAT(namesOf(global::playerFriendsData.data), ElementsAre("Bob"));
  // Ann has added Bob but he has not added her; the flag turns to 1 only when both have, as Bob's
  // list shows further down.
  EXPECT_EQ(global::playerFriendsData.data[0].isMutualFriend, 0);

  logIn("bob");
  send(FriendInvitesRequest{});
  EXPECT_THAT(global::g_FriendInviteMsgList, testing::Contains(testing::Field(&FriendInviteMsg::playerName, "Ann")));
  addFriend(idOf("ann"));
  send(FriendListRequest{});
  EXPECT_THAT(namesOf(global::playerFriendsData.data), ElementsAre("Ann"));
  EXPECT_EQ(global::playerFriendsData.data[0].isMutualFriend, 1);

  // Adding Ann a second time and adding himself must both leave no trace: a single removal of Ann
  // then empties Bob's list.
  addFriend(idOf("ann"));
  g_mainPlayer.handleFriend_[idOf("bob")] = {idOf("bob")};
  send(AddFriendRequest{idOf("bob")});
  send(DelFriendRequest{idOf("ann")});
  send(FriendListRequest{});
  EXPECT_THAT(global::playerFriendsData.data, IsEmpty());
}

// Each entry names the portraits of the player's friends and clan mates, and the client fetches those they uploaded.
TEST_F(Friends, EnteringNamesThePhotosOfFriendsAndClanMates) {
  // Keeps the last list of portraits that the client was told to fetch, in place of fetching them.
  struct Photos : Listening<PhotoListener> {
    void fetchImage(const std::vector<PlayerPhoto>& photos) override { fetched = photos; }
    std::vector<PlayerPhoto> fetched;
  } photos;
  const auto uploads = [](const std::string& name) {
    // The name is captured by copy, because the returned function outlives the parameter it was
    // made from.
    return [name](Player& player) {
      player.profile.photoName = name;
      player.profile.photoVersion = 3;
    };
  };
  const int bob = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  const int cat = server->addAccount("cat", "secret", Preset::kStarter, "Cat");
  // Dan has a portrait too but is neither a friend nor a clan mate of Ann, so his must stay out of
  // the list.
  server->addAccount("dan", "secret", Preset::kStarter, "Dan");
  server->edit("bob", uploads("bob_1.jpg"));
  server->edit("cat", uploads("cat_1.jpg"));
  server->edit("dan", uploads("dan_1.jpg"));
  begin(Preset::kStarter, uploads("ann_1.jpg"));
  addFriend(bob);
  const int ann = idOf("ann");
  // The clan is written straight into the store. Its leader is joined along with the others, and
  // Bob is now both a friend and a clan mate.
  server->editWorld([&](Exchange& exchange) {
    ClanStore clans(exchange.store().database());
    const int clan = clans.add({.name = "Kin", .leaderId = cat});
    for (const int member : {cat, ann, bob}) clans.join(member, clan, static_cast<int>(exchange.now()));
  });

  logIn("ann");
  std::vector<std::tuple<int, std::string, int>> fetched;
  for (const auto& [playerId, photo] : photos.fetched)
    fetched.emplace_back(playerId, photo.photoName, photo.photoVersion);
  // Bob is named once although he is both friend and clan mate, and Ann's own portrait is not
  // named at all.
  EXPECT_THAT(fetched, ElementsAre(std::tuple(bob, "bob_1.jpg", 3), std::tuple(cat, "cat_1.jpg", 3)));
}

// A rogue client adds and removes one friend again and again: it is one friend for the achievements, and the other
// player hears of it once.
TEST_F(Friends, AFriendAddedAgainAndAgainCountsOnceAndIsToldOnce) {
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  // Logs in and enters with bare packets, and hands the connection over to the caller, who keeps
  // the player online by keeping it. The check inside is an EXPECT, as an ASSERT cannot be used in
  // a function that returns a value.
  const auto enter = [this](const std::string& account, int id) {
    RawClient client(server->port(), [this] { server->poll(); });
    client.send(LoginRequest{account, "secret"});
    client.send(EnterRequest{id});
    EXPECT_TRUE(client.await<EnterReply>());
    return client;
  };
  RawClient bob = enter("bob", bobId);
  RawClient ann = enter("ann", idOf("ann"));
  for (int again = 0; again < 300; ++again) {
    ann.send(AddFriendRequest{bobId});
    ASSERT_EQ(ann.await<AddFriendReply>()->result, ADD_FRIEND_DONE);
    ann.send(DelFriendRequest{bobId});
    ASSERT_EQ(ann.await<DelFriendReply>()->result, DEL_FRIEND_DONE);
  }
  // Ann is no longer among his admirers, so the answer to his look is the first empty list.
  bob.send(FriendInvitesRequest{});
  int told = 0;
  // Counts the lists that hold a message until the empty one arrives. A wait that ends without a
  // reply stops the loop too.
  for (auto invites = bob.await<FriendInvitesReply>(); invites && !invites->messages.empty();
       invites = bob.await<FriendInvitesReply>()) {
    ++told;
  }
  EXPECT_EQ(told, 1);
  // The 300 additions of the same player count as one friend.
  EXPECT_EQ(server->player("ann").progress.achievements[ACHIEVEMENT_TYPE_ADDFRIEND][0], 1);
}

// The list holds fifty, whether friends come one by one or as all the admirers at once, the oldest first; those taken
// in at once count toward the achievements as those added one by one.
TEST_F(Friends, TakingInTheAdmirersStopsAtAFullList) {
  const int bob = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  const int cat = server->addAccount("cat", "secret", Preset::kStarter, "Cat");
  begin(Preset::kStarter);
  const int ann = idOf("ann");
  // Reads the list from the store at each call, so that it shows what the last request changed.
  const auto friendsOfAnn = [&] {
    std::vector<int> friends;
    server->editWorld([&](Exchange& exchange) { friends = FriendStore(exchange.store().database()).friendsOf(ann); });
    return friends;
  };
  server->editWorld([&](Exchange& exchange) {
    FriendStore store(exchange.store().database());
    // Ids 5001 to 5049 make 49 friends and leave one place. Bob added Ann at time 1 and Cat at
    // time 2, so the place goes to Bob, the older admirer.
    for (int other = 1; other < 50; ++other) store.befriend(ann, 5000 + other, 0);
    store.befriend(bob, ann, 1);
    store.befriend(cat, ann, 2);
  });
  send(AddFriendsFromMsgRequest{});
  EXPECT_EQ(friendsOfAnn().size(), 50u);
  EXPECT_THAT(friendsOfAnn(), testing::Contains(bob));
  EXPECT_THAT(friendsOfAnn(), testing::Not(testing::Contains(cat)));
  // Only Bob counts: the 49 others were put into the store directly and never passed through a
  // request.
  EXPECT_EQ(server->player("ann").progress.achievements[ACHIEVEMENT_TYPE_ADDFRIEND][0], 1);

  // Cat is still waiting, but the list is full, so taking in the admirers again changes nothing,
  // and neither does adding her by herself.
  send(AddFriendsFromMsgRequest{});
  EXPECT_EQ(server->player("ann").progress.achievements[ACHIEVEMENT_TYPE_ADDFRIEND][0], 1);
  g_mainPlayer.handleFriend_[cat] = {cat};
  send(AddFriendRequest{cat});
  EXPECT_EQ(friendsOfAnn().size(), 50u);
}

// What is typed is compared with names, whatever it holds.
// Ann helps Bob, who is away; the collector goes into Bob's storages, Ann gets a tenth of it, and Ann's clearing of
// Bob's rock pays her what it hid. Bob hears of both on coming back, once.
TEST_F(Friends, AnAwayFriendIsHelpedToCollectAndClearAndHearsOfItOnComingBack) {
  int mine = 0;
  int rock = 0;
  server->addAccount("bob", "secret", Preset::kLate, "Bob");
  server->edit("bob", [&](Player& bob) {
    Building& collector = addBuilding(bob, config::getBuildingConfig(GOLDMINE_TYPE, 1), 34, 34);
    // The collector holds 500, of which Ann's tenth is 50. The rock's 7 gems are likewise what she
    // is paid for clearing it.
    collector.yield->told = 500;
    mine = collector.id;
    Building& stone = addBuilding(bob, config::getBuildingConfig(STONE1_TYPE, 1), 36, 2);
    stone.hiddenGems = 7;
    stone.hiddenExp = 3;
    rock = stone.id;
  });
  begin(Preset::kLate);
  const int bob = idOf("bob");
  // Tells whether the server accepted the request. Taking the refusals also empties their list, so
  // each call is judged by itself.
  const auto help = [&](const auto& request) {
    send(request);
    return server->takeRefusals().empty();
  };
  addFriend(bob);
  EXPECT_FALSE(help(HelpCollectRequest{bob, mine}));  // Not yet a mutual friend.
  // Both must have added each other before help is allowed. Going back to Ann's account also takes
  // Bob offline, which makes him one who can be helped.
  logIn("bob");
  addFriend(idOf("ann"));
  logIn("ann");
  send(FriendListRequest{});
  ASSERT_EQ(global::playerFriendsData.data.at(0).isCanHelp, 1);

  // Both are copies taken before the help, since the server's players change with it.
  const Player annBefore = ann();
  const Player bobBefore = server->player("bob");
  ASSERT_TRUE(help(HelpCollectRequest{bob, mine}));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), amountOf(annBefore, COST_GOLD) + 50);
  // Bob's gain is not checked against a fixed number, only that there is one; it is kept for
  // comparison with the note he reads later.
  const int taken = amountOf(server->player("bob"), COST_GOLD) - amountOf(bobBefore, COST_GOLD);
  EXPECT_GT(taken, 0);
  EXPECT_FALSE(help(HelpCollectRequest{bob, mine}));  // Nothing is left to collect.

  ASSERT_TRUE(help(HelpRemoveRequest{bob, rock}));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(annBefore, COST_GEMS) + 7);
  EXPECT_EQ(g_mainPlayer.gem_, amountOf(ann(), COST_GEMS));
  // The rock is gone from Bob's village, so clearing it a second time is refused.
  EXPECT_EQ(std::ranges::count(server->player("bob").buildings, rock, &Building::id), 0);
  EXPECT_FALSE(help(HelpRemoveRequest{bob, rock}));

  logIn("bob");
  // The notes stand in the order of the help: the collecting first, then the clearing. Once told,
  // they are gone from the server's record of Bob, so a later entry cannot tell them again.
  ASSERT_EQ(global::g_FriendHelpMsgList.size(), 2u);
  EXPECT_EQ(global::g_FriendHelpMsgList[0].playerName, "Ann");
  EXPECT_EQ(global::g_FriendHelpMsgList[0].resourceNum, taken);
  EXPECT_EQ(global::g_FriendHelpMsgList[1].gemNum, 7);
  EXPECT_THAT(server->player("bob").helpNotes, IsEmpty());

  // This second connection keeps Bob online while the client goes over to Ann, so it has to live
  // until the end of the test.
  RawClient home(server->port(), [this] { server->poll(); });  // A friend at home needs no help.
  home.enter("bob");
  server->takeRefusals();
  logIn("ann");
  send(FriendListRequest{});
  EXPECT_EQ(global::playerFriendsData.data.at(0).isCanHelp, 0);
  send(HelpCollectRequest{bob, mine});
  // The reason is checked too, because the collector was emptied before and a refusal alone would
  // not show that Bob's being at home caused it.
  EXPECT_THAT(server->takeRefusals(), ElementsAre(testing::HasSubstr("at home")));
}

TEST_F(Friends, ASearchFindsPartsOfNamesAndNothingMore) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bobby");
  server->addAccount("rob", "secret", Preset::kStarter, "Robert");
  begin(Preset::kStarter);
  struct Search : Listening<FriendListener> {
    void setSearchResult(const std::vector<friendData>& players) override { found = namesOf(players); }
    std::vector<std::string> found;
  } search;
  // Part of a name is enough and case does not matter: "BOB" is in Bobby but not in Robert. The
  // percent sign and the quote are plain characters that no name holds, and the searcher does not
  // find herself.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"ob", {"Bobby", "Robert"}}, {"BOB", {"Bobby"}}, {"%", {}}, {"' OR 1=1 --", {}}, {"ann", {}}};
  for (const auto& [typed, names] : cases) {
    send(SearchFriendRequest{typed});
    EXPECT_EQ(search.found, names) << typed;
  }
}

// Alone on a new server, a player is offered the made-up residents nearest in level, the same at every look, finds
// them by name and befriends them; they neither befriend back nor hear of it.
TEST_F(Friends, TheMadeUpResidentsAreRecommendedFoundAndBefriended) {
  begin(Preset::kLate);
  const int ann = idOf("ann");
  const int level = server->player("ann").level;
  struct Heard : Listening<FriendListener> {
    void setSearchResult(const std::vector<friendData>& players) override { found = players; }
    std::vector<friendData> found;
  } heard;
  // The client's list is cleared first, so that the ids come from this reply alone.
  const auto recommended = [&] {
    global::tRecommendFriends.clear();
    send(RecommendFriendsRequest{});
    std::vector<int> ids;
    for (const auto& [id, player] : global::tRecommendFriends) ids.push_back(id);
    return ids;
  };
  const std::vector<int> first = recommended();
  ASSERT_THAT(first, SizeIs(8));
  EXPECT_EQ(recommended(), first);
  const std::vector<int> residents = clanRobots();
  // Levels away from Ann's. No resident left out may be nearer than the farthest one shown, but a
  // tie is allowed: if that one is 3 levels off, another at 3 may be missing, one at 2 may not.
  const auto distance = [&](int id) { return std::abs(robotResident(id)->level - level); };
  int farthestShown = 0;
  for (const int id : first) {
    EXPECT_THAT(residents, testing::Contains(id));
    farthestShown = std::max(farthestShown, distance(id));
  }
  for (const int id : residents) {
    if (std::ranges::find(first, id) == first.end()) {
      EXPECT_GE(distance(id), farthestShown) << id;
    }
  }

  const Resident chief = *robotResident(first.front());
  std::string shouted = chief.name;
  // Raises only the letters a to z, so 'a', 97, becomes 97 - 97 + 65 = 65, 'A'. Other bytes, such
  // as those of an accented letter, stay as they are.
  std::ranges::transform(shouted, shouted.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  send(SearchFriendRequest{shouted});
  ASSERT_THAT(heard.found, testing::Contains(Field(&friendData::playerId, chief.id)));

  struct Tips : Listening<TipListener> {
    void showColorTips(const std::string& shown) override { said = shown; }
    std::string said;
  } tips;
  // An id made for a hall level above the top one, to which no resident belongs.
  const int nobody = robotId(kTopHallLevel + 1, 0);
  // The order matters: the chief is new at the first addition and already a friend at the second.
  for (const auto& [playerId, answer] :
       std::vector<std::pair<int, std::string_view>>{{chief.id, "successAddFriend"},
                                                     {chief.id, "alreadyIsYourFriend"},
                                                     {first.back(), "successAddFriend"},
                                                     {nobody, "friendIsNotExist"},
                                                     {ann, "ForbidAddSelf"}}) {
    // Cleared before each addition, so that an answer left from the case before cannot pass for
    // this one.
    tips.said.clear();
    addFriend(playerId);
    EXPECT_EQ(tips.said, text(answer)) << playerId;
  }
  send(FriendListRequest{});
  // Only the two accepted additions are in the list; the repeated one, the unknown id and Ann
  // herself added nothing.
  ASSERT_THAT(namesOf(global::playerFriendsData.data),
              testing::UnorderedElementsAre(chief.name, robotResident(first.back())->name));
  EXPECT_THAT(global::playerFriendsData.data, Each(Field(&friendData::isMutualFriend, 0)));
  EXPECT_THAT(global::playerFriendsData.data, Each(Field(&friendData::isCanHelp, 0)));
  // The search cannot miss, as the names checked above include the chief's.
  const friendData& shown = *std::ranges::find(global::playerFriendsData.data, chief.id, &friendData::playerId);
  EXPECT_EQ(shown.playerLevel, chief.level);
  EXPECT_GT(shown.clanId, 0);
  send(RecommendFriendsRequest{});
  EXPECT_FALSE(global::tRecommendFriends.contains(chief.id));
  // Nothing is stored on the resident's side: the friendship goes one way, which is why the flags
  // above are 0.
  server->editWorld([&](Exchange& exchange) {
    EXPECT_THAT(FriendStore(exchange.store().database()).friendsOf(chief.id), IsEmpty());
  });
  // Its village is made up afresh at each look, so nobody can help in it.
  send(HelpCollectRequest{chief.id, 1});
  EXPECT_THAT(server->takeRefusals(), ElementsAre(testing::HasSubstr("not a mutual friend")));
  EXPECT_EQ(tips.said, text("help_collect_not_friend"));
}

// The names that the server makes up for new chiefs are none of the residents', as the friend search finds both.
TEST(MadeUpNames, ANewChiefTakesNoResidentsName) {
  constexpr int kAccounts = 30;
  TempFolder folder;
  LocalServer world(ServerOptions::quick(folder.path(), Preset::kLate));
  for (int account = 0; account < kAccounts; ++account) {
    // The number is written in hexadecimal with ten digits, so account 10 becomes "g000000000a"
    // and each account has a name of its own.
    const std::string made = fmt::format("g{:010x}", account);  // As a quick account is named.
    RawClient client(world.port(), [&world] { world.poll(); });
    ASSERT_GT(client.enter(made), 0);
    const std::string name = world.player(made).profile.name;
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(isResidentName(name)) << name;
  }
}

// A veteran is never asked for a name: one whose account's name another chief goes by, that is too long for a chief, or
// that holds a word the naming screen forbids, is given a free one that the naming screen would allow.
TEST(MadeUpNames, AVeteranWhoseOwnNameWillNotDoGetsAFreeOne) {
  TempFolder folder;
  LocalServer world(ServerOptions::quick(folder.path(), Preset::kVeteran));
  world.addAccount("starter", "secret", Preset::kStarter, "Wrenna");
  // Starts with the name already taken, so that the insertion at the end of the loop fails on a
  // second Wrenna as well as on a repeat among the new chiefs.
  std::set<std::string> names{"Wrenna"};
  // "Wrenna" is taken by the starter, "Wrenfield9" has ten characters where eight are allowed, and
  // the last two hold a forbidden word in either case.
  for (const std::string account : {"Wrenna", "Wrenna2", "Wrenfield9", "idiot7", "Idiot7"}) {
    RawClient client(world.port(), [&world] { world.poll(); });
    ASSERT_GT(client.enter(account), 0);
    const std::string name = world.player(account).profile.name;
    EXPECT_FALSE(name.empty()) << account;
    // Counts characters, not bytes, which differ once a name holds a letter such as "é", two bytes
    // in UTF-8.
    EXPECT_LE(tools::utf8Characters(name).size(), 8u) << name;
    EXPECT_FALSE(isResidentName(name)) << name;
    EXPECT_FALSE(hasForbiddenWord(name)) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(world.player("starter").profile.name, "Wrenna");
  RawClient client(world.port(), [&world] { world.poll(); });
  ASSERT_GT(client.enter("Kestrel"), 0);
  // A name that is free, short enough and allowed is kept as it is.
  EXPECT_EQ(world.player("Kestrel").profile.name, "Kestrel");
}

TEST_F(Friends, AnInvitationCodeIsTakenOnceAndEachRewardPaysOnce) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kStarter);
  send(InvitationDataRequest{});
  const std::string annCode = invitations::inviteCode;
  ASSERT_EQ(annCode.size(), invitations::kCodeLength);
  EXPECT_THAT(invitations::tUpgradeGotAwardsCount, testing::SizeIs(4));

  logIn("bob");
  // None of these is a player's code. The last has six bytes but only five characters, so counting
  // its bytes would give a different length from counting its letters.
  for (const std::string code : {"ZZZZZZ", "12345", "é1234"}) {
    gamesvr::requestFillInvitationCode(code);
    settle();
    EXPECT_EQ(invitations::beInvitedCode, "") << code;
  }
  gamesvr::requestFillInvitationCode(annCode);
  settle();
  // Without the page the accepted code comes with the next invitation data.
  send(InvitationDataRequest{});
  EXPECT_EQ(invitations::beInvitedCode, annCode);
  const int gems = amountOf(server->player("bob"), COST_GEMS);
  gamesvr::requestGetBeInvitedReward();
  settle();
  // The second claim goes as a bare packet instead of through the client's function, so it is the
  // server that has to refuse it. The gems then show a single payment.
  expectRefused(BeInvitedRewardRequest{});
  EXPECT_EQ(amountOf(server->player("bob"), COST_GEMS), gems + invitations::kBeInvitedGems);

  logIn("ann");
  send(InvitationDataRequest{});
  EXPECT_EQ(invitations::invitedCount, 1);
  const int first = config::invitation_reward_config().front().id;
  // Bob's use of the code is the one invitation that makes the first reward ready to claim.
  EXPECT_TRUE(invitations::tInvitedFriendCanGet.contains(first));
  const int annGems = amountOf(server->player("ann"), COST_GEMS);
  gamesvr::requestGetInvitedAwards(first);
  settle();
  expectRefused(InvitationRewardRequest{first});
  EXPECT_EQ(amountOf(server->player("ann"), COST_GEMS), annGems + config::invitation_reward_config().front().gem_num);
  expectRefused(InviteeLevelRewardRequest{25});
  server->takeRefusals();
}

// The invitee's spending before the code counts for nothing; what comes after earns the inviter a share, which a
// claim pays as far as it asks, and never twice.
TEST_F(Friends, AnInviterTakesTheRebateOnWhatTheInviteeSpendsOnce) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kStarter);
  send(InvitationDataRequest{});
  const std::string annCode = invitations::inviteCode;
  // Nobody has used Ann's code yet, so even a single gem is more than she may claim.
  expectRefused(FriendRebateRequest{1});

  logIn("bob");
  // Bought before Bob gives the code, so it must not show up in Ann's rebate later.
  send(BuyDailyDiscountRequest{});
  gamesvr::requestFillInvitationCode(annCode);
  settle();
  // A day of 86400 seconds passes, after which the daily offer can be bought again, this time as
  // an invitee.
  game.clock.advance(86400);
  const int before = amountOf(server->player("bob"), COST_GEMS);
  send(BuyDailyDiscountRequest{});
  const int spent = before - amountOf(server->player("bob"), COST_GEMS);
  ASSERT_GT(spent, 0);
  // A tenth, rounded down: 99 gems spent would give 9.
  const int rebate = spent / 10;

  logIn("ann");
  send(InvitationDataRequest{});
  EXPECT_EQ(invitations::friendsRebatsGems, rebate);
  ASSERT_EQ(invitations::tFriendsRebatesMsg.size(), 1u);
  EXPECT_EQ(invitations::tFriendsRebatesMsg[0].playerName, "Bob");
  EXPECT_EQ(invitations::tFriendsRebatesMsg[0].gemCount, rebate);
  const int gems = amountOf(ann(), COST_GEMS);
  gamesvr::requestGetFriendRebate(1);  // As a page would that had not heard of all of it.
  settle();
  EXPECT_EQ(g_mainPlayer.gem_, gems + 1);
  send(InvitationDataRequest{});
  // Claiming one gem leaves the rest open, and the next claim takes exactly that rest, so the two
  // payments together make the rebate and no more.
  EXPECT_EQ(invitations::friendsRebatsGems, rebate - 1);
  gamesvr::requestGetFriendRebate(invitations::friendsRebatsGems);
  settle();
  EXPECT_EQ(invitations::friendsRebatsGems, 0);
  EXPECT_EQ(g_mainPlayer.gem_, gems + rebate);
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gems + rebate);
  expectRefused(FriendRebateRequest{rebate});
  send(InvitationDataRequest{});
  EXPECT_EQ(invitations::friendsRebatsGems, 0);
  EXPECT_THAT(invitations::tFriendsRebatesMsg, IsEmpty());
  server->takeRefusals();
}

TEST_F(Friends, AMailPaysOnceAcrossARestartAndItsExperienceComesApart) {
  begin(Preset::kStarter);
  ASSERT_THAT(global::inBox, testing::SizeIs(3));
  // A copy, because the inbox changes with the claim and is filled anew after the restart.
  const inBoxData mail = global::inBox.back();
  ASSERT_EQ(mail.rewardSubType(), MAIL_RESOURCES_AND_GOODS);
  std::set<int> times;
  for (const inBoxData& entry : global::inBox) times.insert(entry.msgTime);
  // The time is what names a mail when its reward is claimed, so no two mails may share one.
  EXPECT_EQ(times.size(), 3u);

  const Player before = ann();
  send(gamesvr::packGetMailReward(mail.msgTime));
  EXPECT_EQ(global::inBox.back().got_reward, 1);
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(before, COST_GEMS) + 20);
  // Counting a level as 1000 lets the check hold when the reward raises the level and the
  // experience falls: level 1 with 25 to level 2 with 5 goes from 1025 to 2005.
  EXPECT_GT(ann().exp + ann().level * 1000, before.exp + before.level * 1000);

  // After the restart only what was saved is left, so the claimed mark must come from storage;
  // without it the same mail would pay again.
  restartServer();
  logIn("ann");
  EXPECT_EQ(global::inBox.back().got_reward, 1);
  EXPECT_EQ(global::inBox.back().isNew, 0);
  send(gamesvr::packGetMailReward(mail.msgTime));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(before, COST_GEMS) + 20);
}

}  // namespace
}  // namespace stockade::server
