// The made-up world holds together: what a veteran comes back to takes nothing from anybody else, its raids play what
// their log rows say, a made-up player is one player in every list that shows it, and a new chief's bag is not empty.
#include <map>
#include <ranges>
#include <set>

#include "config/edition.h"
#include "config/tables/chatter.h"
#include "config/text.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "logic/avatar.h"
#include "logic/battle/battlefield.h"
#include "logic/battle/recorder.h"
#include "logic/battle/spoils.h"
#include "server/game/exchange.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/arena_store.h"
#include "server/store/clan_store.h"
#include "server/store/donation_store.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "session/arena/arena.h"
#include "session/battle/battle_logs.h"
#include "session/chat/chat.h"
#include "session/friends/friend_messages.h"
#include "session/friends/friends.h"
#include "session/mail/inbox.h"
#include "session/player/bag.h"
#include "session/player/player.h"
#include "session/ranking/rankings.h"
#include "session/village/repairs.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kLongestClanName = 10;

// What the world keeps of a player beside the player's own record.
struct Holdings {
  std::string clanName;
  std::vector<int> clanMembers;
  std::vector<int> friends;
  std::optional<int> ladderRank;
  std::vector<battleRecord> defences;
};

class MadeUpWorld : public ServedGame {
 protected:
  Holdings holdingsOf(const std::string& account) {
    Holdings held;
    server->editWorld([&](Exchange& exchange) {
      const int id = exchange.store().account(account).value().playerId;
      ClanStore clans(exchange.store().database());
      if (const std::optional<ClanRecord> clan = clans.clanOfMember(id)) {
        held.clanName = clan->name;
        held.clanMembers = clans.members(clan->id);
      }
      held.friends = FriendStore(exchange.store().database()).friendsOf(id);
      held.ladderRank = ArenaStore(exchange.store().database()).rankOf(id);
      held.defences = exchange.store().log(id, LogKind::kDefence);
    });
    return held;
  }

  int ladderLength() {
    int length = 0;
    server->editWorld([&](Exchange& exchange) { length = ArenaStore(exchange.store().database()).length(); });
    return length;
  }
};

TEST_F(MadeUpWorld, TwoVeteransKeepClansMatesFriendsPlacesAndLogsOfTheirOwn) {
  begin(Preset::kVeteran);
  const Holdings ann = holdingsOf("ann");
  const int ladder = ladderLength();
  server->addAccount("bob", "secret", Preset::kVeteran, "Bob");
  const Holdings annAfter = holdingsOf("ann");
  const Holdings bob = holdingsOf("bob");

  EXPECT_EQ(annAfter.clanMembers, ann.clanMembers);
  EXPECT_EQ(annAfter.friends, ann.friends);
  EXPECT_EQ(annAfter.ladderRank, ann.ladderRank);
  EXPECT_EQ(annAfter.defences.size(), ann.defences.size());
  EXPECT_EQ(ladderLength(), ladder);

  for (const Holdings* held : {&ann, &bob}) {
    EXPECT_THAT(held->clanMembers, SizeIs(7));
    EXPECT_THAT(held->friends, SizeIs(3));
    ASSERT_TRUE(held->ladderRank);
    EXPECT_LE(tools::utf8Characters(held->clanName).size(), kLongestClanName) << held->clanName;
    // The friends who helped are clan mates.
    for (const int friendId : held->friends) EXPECT_TRUE(std::ranges::count(held->clanMembers, friendId));
  }
  EXPECT_NE(ann.clanName, bob.clanName);
  EXPECT_NE(ann.ladderRank, bob.ladderRank);
  std::set<int> shared;
  std::ranges::set_intersection(std::set(ann.clanMembers.begin(), ann.clanMembers.end()),
                                std::set(bob.clanMembers.begin(), bob.clanMembers.end()),
                                std::inserter(shared, shared.end()));
  EXPECT_THAT(shared, IsEmpty());
}

// A clan of a year ago, each its own: its members have given and been given troops, a mate's call is half filled, and
// the two veterans' clans wear crests and notices of their own.
TEST_F(MadeUpWorld, AVeteransClanHasGivenTroopsForAYearAndLooksItsOwn) {
  begin(Preset::kVeteran);
  server->addAccount("bob", "secret", Preset::kVeteran, "Bob");
  std::vector<ClanRecord> clans;
  server->editWorld([&](Exchange& exchange) {
    ClanStore store(exchange.store().database());
    DonationStore donations(exchange.store().database());
    for (const std::string account : {"ann", "bob"}) {
      const int id = exchange.store().account(account).value().playerId;
      clans.push_back(store.clanOfMember(id).value());
      std::set<std::pair<int, int>> tallies;
      for (const int member : store.members(clans.back().id)) {
        const DonationTally tally = donations.tallyOf(member);
        EXPECT_GT(tally.donated, 0) << account << " " << member;
        EXPECT_GT(tally.received, 0) << account << " " << member;
        tallies.insert({tally.donated, tally.received});
      }
      EXPECT_GT(tallies.size(), 1u) << account;
      // A mate's call waits, begun but not filled, for the chief who comes back.
      const std::vector<TroopCallRecord> calls = donations.callsOf(clans.back().id);
      ASSERT_THAT(calls, SizeIs(1)) << account;
      EXPECT_NE(calls[0].playerId, id);
      EXPECT_GT(calls[0].present, 0);
      EXPECT_LT(calls[0].present, calls[0].asked);
    }
    // And so do the made-up clans.
    for (const int member : store.members(1)) EXPECT_GT(donations.tallyOf(member).donated, 0) << member;
  });
  ASSERT_THAT(clans, SizeIs(2));
  EXPECT_NE(clans[0].settings.clanIcon, clans[1].settings.clanIcon);
  EXPECT_NE(clans[0].settings.description, clans[1].settings.description);
}

// The made-up mates call for troops now and then, a few calls at a time, and give to each other's calls, which fill
// and close; a call is not left at nothing for long.
TEST_F(MadeUpWorld, TheMadeUpMatesCallForTroopsAFewAtATimeAndFillEachOthersCalls) {
  constexpr int kMostOpen = 2;
  constexpr int kTicks = 180;  // An hour, a turn every 20 seconds.
  begin(Preset::kVeteran);
  const int annId = ann().id;
  int clanId = 0;
  server->editWorld([&](Exchange& exchange) { clanId = ClanStore(exchange.store().database()).clanOf(annId).value(); });
  std::set<int> seen;
  std::set<int> given;
  std::size_t mostOpen = 0;
  for (int tick = 0; tick < kTicks; ++tick) {
    game.clock.advance(20);
    settle();
    server->editWorld([&](Exchange& exchange) {
      const std::vector<TroopCallRecord> calls = DonationStore(exchange.store().database()).callsOf(clanId);
      mostOpen = std::max(mostOpen, calls.size());
      for (const TroopCallRecord& call : calls) {
        seen.insert(call.requestId);
        if (call.present > 0) given.insert(call.requestId);
      }
    });
  }
  std::set<int> open;
  server->editWorld([&](Exchange& exchange) {
    for (const TroopCallRecord& call : DonationStore(exchange.store().database()).callsOf(clanId)) {
      open.insert(call.requestId);
    }
  });
  EXPECT_LE(mostOpen, kMostOpen);
  EXPECT_GT(seen.size(), open.size());  // Some were filled.
  EXPECT_FALSE(given.empty());
}

// A call for troops names no portrait, so the clan chat shows the caller's as the login told it: a made-up mate has the
// face of the friend list in the chat too.
TEST_F(MadeUpWorld, AMateCallingForTroopsShowsTheFaceOfTheFriendList) {
  constexpr int kTicks = 180;  // An hour, a turn every 20 seconds.
  struct Calls : Listening<ChatListener> {
    void recvChatMsg(const chatData& message) override {
      if (message.msgType == S2C_CLAN_REQUEST_SUPPORT) calls.push_back(message);
    }
    std::vector<chatData> calls;
  } chat;
  begin(Preset::kVeteran);
  send(packGetFriendList());
  std::map<int, tPhotoInfo> friendFaces;
  for (const friendData& mate : global::playerFriendsData.data) friendFaces[mate.playerId] = mate.photo;
  ASSERT_THAT(friendFaces, testing::Not(IsEmpty()));
  for (int tick = 0; tick < kTicks; ++tick) {
    game.clock.advance(20);
    settle();
  }
  int compared = 0;
  for (const chatData& call : chat.calls) {
    const auto face = friendFaces.find(call.playerId);
    if (face == friendFaces.end()) continue;
    SCOPED_TRACE(call.playerName);
    EXPECT_EQ(call.photo.photoName, face->second.photoName);
    EXPECT_EQ(call.photo.photoIndex, face->second.photoIndex);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The ladder's points fall with the rank, the veteran's among them: a higher place held as long holds more.
TEST_F(MadeUpWorld, TheLaddersPointsFallWithTheRankTheVeteransToo) {
  begin(Preset::kVeteran);
  send(packGetArenaRankPlayer(1));
  std::map<int, int> points;
  for (const auto& [page, rows] : global::arenaAthletics.pages) {
    for (const ArenaRankedPlayer& row : rows.data) points[row.rank] = row.arenaCredits;
  }
  ASSERT_GT(points.size(), 10u);
  EXPECT_TRUE(std::ranges::is_sorted(points | std::views::values, std::greater{}));
  const std::optional<int> rank = holdingsOf("ann").ladderRank;
  ASSERT_TRUE(rank);
  EXPECT_EQ(points.at(*rank), ann().arena.score);
}

// The logs come as the raids came, oldest first: the log screen, which fills from the bottom, shows the newest at the
// top.
TEST_F(MadeUpWorld, TheLogsComeOldestFirst) {
  begin(Preset::kVeteran);
  ASSERT_GE(global::battlelog.size(), 2u);
  for (const std::vector<battleRecord>* log : {&global::battlelog, &global::g_tAttacklog}) {
    EXPECT_TRUE(std::ranges::is_sorted(*log, std::less{}, &battleRecord::time));
  }
}

// A friend is known as one from the login on, so that no pop-up offers to add a friend again.
TEST_F(MadeUpWorld, TheVeteransFriendsAreKnownAsFriendsFromTheLogin) {
  begin(Preset::kVeteran);
  const std::vector<int> friends = holdingsOf("ann").friends;
  ASSERT_THAT(friends, testing::Not(IsEmpty()));
  for (const int id : friends) EXPECT_TRUE(global::g_mainPlayer.isMyFriendById(id)) << id;
}

// What a player holds of a resource, in the storages and in the collectors.
int heldOf(const Player& player, CostType resource) {
  int held = amountOf(player, resource);
  for (const Building& building : player.buildings) {
    if (!building.row().resource_per_hour.empty() && yieldOf(building).type == resource)
      held += yieldOf(building).amount;
  }
  return held;
}

// The greeting's rows are the defence log's; each replay ends as its row says, and the veteran holds what the raids
// left it: less by their loot, and by what the rebuilt traps cost, which the greeting's summary tells.
TEST_F(MadeUpWorld, EveryRaidWhileAwayIsReplayedAsItsRowSaysAndTheVillageHoldsWhatTheRaidsLeft) {
  begin(Preset::kVeteran);
  ASSERT_THAT(global::battlelog, SizeIs(3));
  std::set<int> outcomes;
  for (const battleRecord& entry : global::battlelog) {
    SCOPED_TRACE(entry.playerName);
    ASSERT_EQ(entry.canReplay, 1);
    outcomes.insert(entry.isVictory);
    send(packRequestBattleReport(entry.time));
    const replayData& replay = scenes.replay();
    EXPECT_EQ(replay.attacker.name, entry.playerName);
    ASSERT_FALSE(replay.actionsData.empty());

    CLogicAvatar avatar(nullptr, VILLAGEMODE_REPLAY);
    layOutReplay(avatar, replay);
    const int end = replay.actionsData.back().time + 10;  // Past the end, where the replay stops by itself.
    for (int frame = 0; frame < end; ++frame) avatar.StepFrame();
    const DamageProgress progress = avatar.GetBattleRecorder().StatisticDamageProgress();
    EXPECT_EQ(progress.percent(), entry.damagePercent);
    EXPECT_EQ(progress.stars, entry.star);
    EXPECT_EQ(avatar.GetBattleRecorder().loot().gold, entry.gold);
  }
  // Some raids were beaten off and some were not, and none left a shield that would still run.
  for (const battleRecord& entry : global::battlelog) {
    const int shield = entry.damagePercent >= kBadlyDamagedPercent ? 4 * 3600
                       : entry.damagePercent >= kDamagedPercent    ? 2 * 3600
                                                                   : 0;
    EXPECT_LE(entry.time + shield, game.clock.now()) << entry.playerName;
  }
  EXPECT_EQ(ann().shieldLeft, 0);
  EXPECT_THAT(outcomes, SizeIs(2));

  const Player preset = presetPlayer(Preset::kVeteran);
  const AutoRecoverReportPush& rebuilt = global::battlRecoverBuilding;
  EXPECT_THAT(rebuilt.buildingList, testing::Not(IsEmpty()));
  int goldTaken = 0;
  int elixirTaken = 0;
  for (const battleRecord& entry : global::battlelog) {
    goldTaken += entry.gold;
    elixirTaken += entry.elixir;
  }
  EXPECT_GT(goldTaken, 0);
  EXPECT_GT(elixirTaken, 0);
  EXPECT_EQ(heldOf(preset, COST_GOLD) - heldOf(ann(), COST_GOLD), goldTaken + rebuilt.gold);
  EXPECT_EQ(heldOf(preset, COST_ELIXIR) - heldOf(ann(), COST_ELIXIR), elixirTaken + rebuilt.elixir);
}

// A name in one list is the same player, at the same level, VIP level and portrait, in every other.
TEST_F(MadeUpWorld, AMadeUpPlayerIsOneRecordInEveryList) {
  struct Chat : Listening<ChatListener> {
    void recvChatMsg(const chatData& message) override {
      if (message.channel == GLOBAL_CHAT) said.push_back(message);
    }
    std::vector<chatData> said;
  } chat;
  begin(Preset::kVeteran);
  struct Seen {
    int id;
    int level;
    std::optional<int> vip;
    std::optional<std::string> photo;
  };
  std::map<std::string, std::vector<Seen>> seen;
  const auto see = [&](const std::string& name, Seen record) { seen[name].push_back(record); };

  send(packGetArenaBattleInfo());
  send(packGetTopFiveArenaPlayer());
  for (const auto* list : {&arena::canChallengeList, &arena::cannotChallengeList}) {
    for (const arenaPlayerData& place : *list) see(place.playerName, {place.playerId, place.playerLevel, {}});
  }
  send(packGetArenaRankPlayer(1));
  for (const auto& [page, rows] : global::arenaAthletics.pages) {
    for (const ArenaRankedPlayer& row : rows.data) {
      see(row.playerName, {row.playerId, row.playerLevel, {}, row.photo.photoName});
    }
  }
  send(packGetPlayerRank());
  send(packGetSwordRank());
  for (const auto* rows : {&global::playerRankData.data, &global::swordRankData.data}) {
    for (const RankedPlayer& row : *rows) see(row.playerName, {row.playerId, row.playerLevel, {}});
  }
  // Only the plunder ranking tells the VIP level, as the world chat does.
  send(packGetRobRank());
  for (const RankedPlayer& row : global::g_pillageRankData.data) {
    see(row.playerName, {row.playerId, row.playerLevel, row.vipLevel});
  }
  for (const battleRecord& entry : global::battlelog) {
    see(entry.playerName, {entry.playerId, entry.playerLevel, {}, entry.photoInfo.photoName});
  }
  for (const auto& help : global::g_FriendHelpMsgList) see(help.playerName, {help.playerId, 0, {}});
  for (int turn = 0; turn < 3; ++turn) {
    game.clock.advance(300);
    settle();
  }
  ASSERT_THAT(chat.said, testing::Not(IsEmpty()));
  std::set<std::string> portraits;
  for (const chatData& said : chat.said) {
    see(said.playerName, {said.playerId, said.playerLevel, said.playerVipLevel, said.photo.photoName});
    portraits.insert(said.photo.photoName);
  }
  // The residents who speak show their own faces, not one for all.
  EXPECT_GT(portraits.size(), 1u);
  ASSERT_GT(seen.size(), 150u);
  // The veteran's made-up mates stand in the rankings as the residents do.
  for (const int member : holdingsOf("ann").clanMembers) {
    EXPECT_TRUE(std::ranges::count(global::playerRankData.data, member, &RankedPlayer::playerId)) << member;
  }

  for (const auto& [name, records] : seen) {
    SCOPED_TRACE(name);
    std::optional<int> vip;
    std::optional<std::string> photo;
    for (const Seen& record : records) {
      EXPECT_EQ(record.id, records.front().id);
      if (record.level != 0 && records.front().level != 0) {
        EXPECT_EQ(record.level, records.front().level);
      }
      if (vip && record.vip) {
        EXPECT_EQ(record.vip, vip);
      }
      if (record.vip) vip = record.vip;
      if (photo && record.photo) {
        EXPECT_EQ(record.photo, photo);
      }
      if (record.photo) photo = record.photo;
    }
  }
}

// The veteran stands among chiefs of its strength, and a newcomer at the bottom among the youngest that the arena
// takes; their figures are heroes of several kinds.
TEST_F(MadeUpWorld, TheLadderHoldsChiefsOldEnoughForTheArenaAndTheVeteranAmongItsEquals) {
  constexpr int kArenaOpensAtLevel = 8;
  begin(Preset::kVeteran);
  server->addAccount("bob", "secret", Preset::kLate, "Bob");
  struct Case {
    const char* account;
    bool beatsTheExaminer;
    int lowestRival;
  };
  for (const Case& c : {Case{"ann", false, ann().level / 2}, Case{"bob", true, kArenaOpensAtLevel}}) {
    SCOPED_TRACE(c.account);
    ASSERT_EQ(logIn(c.account), FLAG_LOGIN_SUCC);
    if (c.beatsTheExaminer) send(packFinishNPCChallenge());
    send(packGetArenaBattleInfo());
    ASSERT_THAT(arena::canChallengeList, SizeIs(5));
    std::set<int> heroes;
    for (const arenaPlayerData& place : arena::canChallengeList) {
      if (place.playerId == global::g_mainPlayer.playerId_) continue;
      heroes.insert(place.heroType);
      EXPECT_GE(place.playerLevel, c.lowestRival) << place.playerName;
    }
    EXPECT_GT(heroes.size(), 1u);
  }
}

// A town hall at its highest level is no newcomer's, with or without a clan.
TEST_F(MadeUpWorld, TheMailOfAChiefOfLongStandingGreetsOneWhoComesBackNotANewcomer) {
  begin(Preset::kLate);
  std::vector<std::string> mails;
  for (const inBoxData& mail : global::inBox) mails.push_back(mail.info);
  EXPECT_THAT(mails, testing::UnorderedElementsAre(text("world_mail_walls_stood"), text("world_mail_elders_gift")));

  server->addAccount("bob", "secret", Preset::kVeteran, "Bob");
  std::vector<std::string> wordings;
  for (const StoredMail& mail : server->player("bob").mailbox.mails) wordings.push_back(mail.wording);
  EXPECT_THAT(wordings, testing::UnorderedElementsAre("world_mail_welcome_back", "world_mail_clan_gathered"));
}

TEST_F(MadeUpWorld, ANewChiefFindsGoodsInTheBag) {
  begin(Preset::kStarter);
  send(packageRequestBag());
  EXPECT_THAT(global::g_mainPlayer.bag_, testing::Not(IsEmpty()));
  for (const auto& [goodsId, count] : ann().bag) EXPECT_EQ(global::g_mainPlayer.getBagItemsFromId(goodsId), count);
}

// Chiefs whose names the server made up look each other's equals, not copies: as long as there are faces and given
// names that nobody shows, each new one takes its own.
TEST_F(MadeUpWorld, NewChiefsOfThePresetsGoByNamesAndFacesOfTheirOwn) {
  std::set<std::string> photos;
  std::set<std::string> given;
  for (int i = 0; i < std::ssize(systemImageInfo); ++i) {
    const std::string account = fmt::format("g{:010x}", 0xa0 + i);  // As a quick start names its account.
    server->addAccount(account, "secret", i % 2 == 0 ? Preset::kLate : Preset::kVeteran);
    const Profile profile = server->player(account).profile;
    ASSERT_FALSE(profile.name.empty());
    EXPECT_TRUE(photos.insert(profile.photoName).second) << profile.photoName;
    // The name less the family name that it starts with.
    std::size_t family = 0;
    for (const std::string& last : config::name_config().lastname) {
      if (profile.name.starts_with(last)) family = std::max(family, last.size());
    }
    EXPECT_TRUE(given.insert(profile.name.substr(family)).second) << profile.name;
  }
  EXPECT_TRUE(std::ranges::all_of(
      photos, [](const std::string& photo) { return std::ranges::count(systemImageInfo, photo) == 1; }));
}

TEST(MadeUpNames, NoTwoRobotsGoByOneNameInEitherEdition) {
  for (const int channel : {1, 7}) {
    const config::ScopedDataChannel edition(channel);
    std::set<std::string> names;
    int robots = 0;
    for (int id = robotId(1, 0); isRobot(id); ++id, ++robots) names.insert(robotNameplate(id).value().name);
    EXPECT_EQ(std::ssize(names), robots) << channel;
  }
}

}  // namespace
}  // namespace stockade::server
