// What rogues that send the longest frames can make the server do, on raw sockets: a log is read only where the
// connection's state lets it be, a check's on the fight workers, and an account's logs only so far in a minute; a
// long frame is a log's from a player in the game, and one ended at the bound of what all connections hold does not
// win the same again at once.
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "foundation/constants/units.h"
#include "foundation/text/typed_texts.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/battle/refight.h"
#include "server/game/exchange.h"
#include "server/net/last_reads.h"
#include "server/net/refight_workers.h"
#include "server/net/step_times.h"
#include "server/player/raid.h"
#include "server/store/store.h"
#include "server/world/presets.h"
#include "tests/server/served_game.h"
#include "tests/support/server/taken_work.h"
#include "tools/harness/longest_log.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr int kHonestTroops = 600;
constexpr std::uint32_t kCrowdsNetwork = 0x7F000700;  // 127.0.7.0/24, whose hosts a crowd takes from 1.
constexpr std::uint32_t kHoldersHost = 0x7FC80001;    // 127.200.0.1, of a block of its own.

WireBytes frameOf(const WireBytes& payload) {
  WireBytes frame;
  appendFrame(frame, payload);
  return frame;
}

// The longest check as its packing says, with all that follows the stated length spoiled: none of it unpacks, so only
// a server that unpacks it can tell.
WireBytes spoiledLongestCheck() {
  WireBytes payload = toPayload(longestCheck());
  std::size_t lengthEnd = 2;
  while (payload[lengthEnd] & 0x80) ++lengthEnd;
  std::fill(payload.begin() + static_cast<std::ptrdiff_t>(lengthEnd) + 1, payload.end(), 0xFF);
  return frameOf(payload);
}

// The opening of a frame of the largest size, of a request with this id.
WireBytes headOfLongest(PacketId id) {
  const std::size_t length = kMaxFramePayload;
  return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 8),  static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(id >> 8),      static_cast<std::uint8_t>(id & 0xFF)};
}

// The memory that the system holds for this process, as it counts it.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::pair<BattleResultRequest, BattleCheckRequest> raidAsItsClientWould(RawClient& raider, int troops,
                                                                        bool isFalse = false,
                                                                        std::optional<int> givenUpAt = std::nullopt,
                                                                        int dropsApart = 1);

class LongFrames : public ServedGame {
 protected:
  LongFrames() {
    ServerOptions options = ServerOptions::quick(home.path());
    options.netClock = [this] { return netNow; };
    taken.noteIn(options);
    server.emplace(options);
  }
  // How many fights the threads chose over the raider's last claim while it waited for a thread.
  int takenBeforeTheRaiders() const {
    const int before = taken.takenBeforeOnesOwn(TakenWork::Pool::kFights, "raider");
    EXPECT_GE(before, 0) << "the raider's fight was never taken";
    return before;
  }

  std::unique_ptr<RawClient> connect(std::uint32_t from = kLoopbackHost) {
    return std::make_unique<RawClient>(
        server->port(), [this] { server->poll(); }, from);
  }
  std::unique_ptr<RawClient> entered(const std::string& account) {
    auto client = connect();
    client->enter(account);
    EXPECT_EQ(client->await<EnterReply>().value_or(EnterReply{-1}).result, FLAG_ENTER_SUCC) << account;
    return client;
  }
  // Logs in to an account that has its player, and enters.
  std::unique_ptr<RawClient> reentered(const std::string& account, std::uint32_t from = kLoopbackHost) {
    auto client = connect(from);
    EXPECT_NE(client->enterExisting(account, "secret", RawClient::Clock::now() + 20s), 0) << account;
    return client;
  }
  // Whether the server ends the connection within some turns.
  bool isEnded(RawClient& client) {
    for (int turn = 0; turn < 50; ++turn) {
      server->poll(1);
      if (!client.readArrived()) return true;
    }
    return false;
  }
  // Claims a result of a battle found by a search, so that the battle waits for its log.
  void claim(RawClient& rogue) {
    rogue.send(MultiBattleRequest{});
    const std::string sign = rogue.await<BattleSignPush>().value().sign;
    ASSERT_EQ(rogue.await<MultiBattleReply>().value().result, FLAG_REQUEST_BATTLE_SUCC);
    rogue.send(signerOf(sign).result({.isWin = true, .percent = 100, .stars = 3}));
  }
  // What comes of a raider's report sent beside rogues' claims: its verdict, each rogue's, and how many rogues were
  // answered in turns before the raider's and in the same turn.
  using Reported = std::pair<BattleResultRequest, BattleCheckRequest>;
  struct Verdicts {
    std::optional<BattleResultReply> raider;
    std::vector<std::optional<BattleResultReply>> rogues;
    std::ptrdiff_t answeredBefore = 0;
    std::ptrdiff_t answeredWith = 0;
    std::ptrdiff_t answered() const {
      return std::ranges::count_if(rogues, [](const auto& one) { return one.has_value(); });
    }
  };
  Verdicts awaitVerdicts(RawClient& raider, std::vector<std::unique_ptr<RawClient>>& rogues, int turns) {
    Verdicts verdicts{.rogues = std::vector<std::optional<BattleResultReply>>(rogues.size())};
    const auto verdictOf = [](RawClient& client, std::optional<BattleResultReply>& verdict) {
      client.readArrived();
      while (const std::optional<Packet> packet = client.nextArrived()) {
        if (packet->id == S2C_BATTLE_RESULT) verdict = decode<BattleResultReply>(packet->body);
      }
    };
    for (int turn = 0; turn < turns && (!verdicts.raider || verdicts.answered() < std::ssize(rogues)); ++turn) {
      const std::ptrdiff_t before = verdicts.answered();
      server->poll(1);
      for (std::size_t rogue = 0; rogue < rogues.size(); ++rogue) verdictOf(*rogues[rogue], verdicts.rogues[rogue]);
      if (verdicts.raider) continue;
      verdictOf(raider, verdicts.raider);
      verdicts.answeredBefore = before;
      verdicts.answeredWith = verdicts.answered() - before;
    }
    return verdicts;
  }
  // The raider, of so many troops, entered.
  std::unique_ptr<RawClient> enteredRaider(int troops) {
    const int raiderId = server->addAccount("raider", "secret", Preset::kLate, "Raider");
    server->edit("raider", [troops](Player& player) { player.troops = {{ARMY_BARBARIAN, troops}}; });
    auto raider = connect();
    EXPECT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
    return raider;
  }
  // The raider, whose raids of a few troops held so many times.
  std::unique_ptr<RawClient> raiderWhoseRaidsHeld(int raids, int troops) {
    auto raider = enteredRaider(10 * troops);
    for (int raid = 0; raid < raids; ++raid) {
      EXPECT_EQ(settled(*raider, raidAsItsClientWould(*raider, troops)), FLAG_CHECK_BATTLE_SUCC) << raid;
    }
    return raider;
  }
  // Two accounts of a network of a block apart from the raider's and every crowd's, entered, each with a false first
  // claim of so many troops on the field all through the battle and short of the last entry before its end, which
  // every start of the fight follows until its last blow: their fights hold both threads. Refuted when they end, which
  // on a loaded machine may come before the raider's fight is taken, they put only their own network and block
  // behind. And a neighbour of the raider's network whose raid of the raider's troops held: the raider's network
  // holds a turn of its own by it, as a player's does beside a household that raids, whenever the holders' end.
  void armHolders(int troops, int raidersTroops, std::vector<std::unique_ptr<RawClient>>& holders,
                  std::vector<Reported>& held) {
    upheldRogue("neighbour", raidersTroops, 0);
    for (int holder = 0; holder < 2; ++holder) {
      const std::string name = fmt::format("holder{}", holder);
      server->addAccount(name, "secret", Preset::kLate, "");
      server->edit(name, [&](Player& player) { player.troops = {{ARMY_BARBARIAN, troops}}; });
      holders.push_back(reentered(name, kHoldersHost));
      held.push_back(
          raidAsItsClientWould(*holders.back(), troops, false, std::nullopt, HeadlessRaid::kFightFrames / troops));
      std::vector<replayAction>& log = held.back().second.actions;
      const auto end = std::ranges::find(log, C2S_BATTLE_END, &replayAction::type);
      const auto last = std::find_if(std::make_reverse_iterator(end), log.rend(),
                                     [&](const replayAction& entry) { return entry.time < end->time; });
      ASSERT_TRUE(end != log.end() && last != log.rend());
      log.erase(std::next(last).base());
    }
  }
  // The raider's first claim of so many troops beside a crowd of new accounts, each at the network given, each
  // claiming falsely a first raid of as many, while the holders' costly claims hold both threads: so many of the
  // crowd's claims are sent before the raider's and the rest after it, each posted before the next is sent, once both
  // threads are at the holders' fights, so that what waits after it waits for a lent thread. Their verdicts.
  Verdicts besideHeldThreads(RawClient& raider, int troops, int rogues, int sentBefore,
                             const std::function<std::uint32_t(int rogue)>& networkOf) {
    constexpr int kHeldByTroops = 400;
    std::vector<std::unique_ptr<RawClient>> holders;
    std::vector<Reported> held;
    armHolders(kHeldByTroops, troops, holders, held);
    if (testing::Test::HasFatalFailure()) return {};
    std::vector<std::unique_ptr<RawClient>> crowd;
    std::vector<Reported> claims;
    for (int rogue = 0; rogue < rogues; ++rogue) {
      crowd.push_back(armedRogue(fmt::format("rogue{:02}", rogue), networkOf(rogue)));
      claims.push_back(raidAsItsClientWould(*crowd.back(), troops, true));
    }
    const auto reported = raidAsItsClientWould(raider, troops);
    const int fightsBefore = server->fightsFought();
    const auto send = [](RawClient& client, const Reported& claim) {
      client.send(claim.first);
      client.send(claim.second);
    };
    const auto awaitPosts = [&](int posted) {
      for (int turn = 0; turn < 20'000 && server->fightsFought() < posted; ++turn) server->poll(1);
      EXPECT_EQ(server->fightsFought(), posted);
    };
    for (int holder = 0; holder < 2; ++holder) send(*holders[holder], held[holder]);
    awaitPosts(fightsBefore + 2);
    const auto holdersTaken = [&] {
      return std::ranges::all_of(std::array{"holder0", "holder1"}, [&](const char* holder) {
        return taken.takenOf(TakenWork::Pool::kFights, holder) > 0;
      });
    };
    for (int turn = 0; turn < 20'000 && !holdersTaken(); ++turn) server->poll(1);
    EXPECT_TRUE(holdersTaken());
    if (!holdersTaken()) return {};
    for (int rogue = 0; rogue < sentBefore; ++rogue) send(*crowd[rogue], claims[rogue]);
    awaitPosts(fightsBefore + 2 + sentBefore);
    send(raider, reported);
    awaitPosts(fightsBefore + 3 + sentBefore);
    for (int rogue = sentBefore; rogue < rogues; ++rogue) send(*crowd[rogue], claims[rogue]);
    awaitPosts(fightsBefore + 3 + rogues);
    return awaitVerdicts(raider, crowd, 200'000);
  }
  // A rogue of the late game's village with a hundred barbarians, entered.
  std::unique_ptr<RawClient> armedRogue(const std::string& name, std::uint32_t from = kLoopbackHost) {
    server->addAccount(name, "secret", Preset::kLate, "");
    server->edit(name, [](Player& player) { player.troops = {{ARMY_BARBARIAN, 100}}; });
    return reentered(name, from);
  }
  // A rogue armed, whose raids of so many troops held twice, as a raider's who raids often have, and its false claim
  // of a raid of that size, or of one fewer, or where it is asked a light one: what held covers the claim twice over.
  using MadeRogue = std::pair<std::unique_ptr<RawClient>, Reported>;
  MadeRogue vouchedTwiceRogue(const std::string& name, int troops, int index, std::uint32_t from = kLoopbackHost,
                              bool claimsLight = false) {
    auto rogue = armedRogue(name, from);
    std::uint64_t vouched = 0;
    for (int raid = 0; raid < 2; ++raid) {
      const auto upheld = raidAsItsClientWould(*rogue, troops);
      EXPECT_EQ(settled(*rogue, upheld), FLAG_CHECK_BATTLE_SUCC) << name;
      vouched += workOf(BATTLE_MODE_PVP, upheld.second.actions);
    }
    auto claim = claimsLight ? lightClaimOf(*rogue) : raidAsItsClientWould(*rogue, troops - index % 2, true);
    EXPECT_LE(workOf(BATTLE_MODE_PVP, claim.second.actions), vouched) << name;
    return {std::move(rogue), std::move(claim)};
  }
  // A false claim of one troop, given up soon after it was dropped: a log that weighs a small part of a raid of a few
  // troops that lasts until they fall, though every start that its fight tries runs to its end.
  static Reported lightClaimOf(RawClient& rogue) { return raidAsItsClientWould(rogue, 1, true, kLightClaimEnds); }
  static constexpr int kLightClaimEnds = 100;
  // A rogue of a few troops and more, entered, whose raid of the few was upheld, its log padded to so many bytes
  // where that is asked.
  std::unique_ptr<RawClient> upheldRogue(const std::string& name, int troops, int more, std::size_t padded = 0) {
    server->addAccount(name, "secret", Preset::kLate, "");
    server->edit(name, [&](Player& player) { player.troops = {{ARMY_BARBARIAN, troops + more}}; });
    auto rogue = reentered(name);
    auto [result, check] = raidAsItsClientWould(*rogue, troops);
    if (padded > 0) {
      check = paddedTo(check, padded);
      EXPECT_GE(encode(check).body.size(), padded) << name;
    }
    EXPECT_EQ(settled(*rogue, Reported{result, check}), FLAG_CHECK_BATTLE_SUCC) << name;
    return rogue;
  }
  // Sends a raid's result and its log, and waits for the verdict.
  static int settled(RawClient& client, const Reported& reported) {
    client.send(reported.first);
    client.send(reported.second);
    return client.await<BattleResultReply>().value_or(BattleResultReply{-1}).result;
  }
  // Each rogue sends its claim, and once the server has taken them all in hand the raider sends its report.
  // The raider's claim upheld before the crowd's, of whose fights the threads took no more than so many while the
  // raider's waited, and every rogue's refuted.
  void expectTheRaiderFirst(const Verdicts& verdicts, int mostTakenBefore, int rogues) {
    ASSERT_TRUE(verdicts.raider);
    EXPECT_EQ(verdicts.raider->result, FLAG_CHECK_BATTLE_SUCC);
    EXPECT_LE(takenBeforeTheRaiders(), mostTakenBefore) << verdicts.answeredBefore << " answered first";
    ASSERT_EQ(verdicts.answered(), rogues);
    for (const auto& rogue : verdicts.rogues) EXPECT_EQ(rogue->result, FLAG_CHECK_BATTLE_FAIL);
  }
  // A crowd of so many rogues, each made with its false claim by `makeRogue` from its name and its count, whose claims
  // all wait for their fights before the raider reports a raid of so many troops: the raider's verdict first, of
  // whose fights the threads took no more than so many while the raider's waited.
  void expectTheRaiderFirstBeside(RawClient& raider, int troops, int rogues, int mostTakenBefore,
                                  const std::function<MadeRogue(const std::string& name, int index)>& makeRogue) {
    std::vector<std::unique_ptr<RawClient>> crowd;
    std::vector<Reported> claims;
    for (int rogue = 0; rogue < rogues; ++rogue) {
      auto [client, claim] = makeRogue(fmt::format("rogue{:02}", rogue), rogue);
      crowd.push_back(std::move(client));
      claims.push_back(std::move(claim));
    }
    const auto reported = raidAsItsClientWould(raider, troops);
    expectTheRaiderFirst(claimedBefore(raider, reported, crowd, claims), mostTakenBefore, rogues);
  }
  Verdicts claimedBefore(RawClient& raider, const Reported& reported, std::vector<std::unique_ptr<RawClient>>& rogues,
                         const std::vector<Reported>& claims) {
    const int fightsBefore = server->fightsFought();
    for (std::size_t rogue = 0; rogue < rogues.size(); ++rogue) {
      rogues[rogue]->send(claims[rogue].first);
      rogues[rogue]->send(claims[rogue].second);
    }
    const int claimed = fightsBefore + static_cast<int>(rogues.size());
    for (int turn = 0; turn < 20'000 && server->fightsFought() < claimed; ++turn) server->poll(1);
    EXPECT_EQ(server->fightsFought(), claimed);
    raider.send(reported.first);
    raider.send(reported.second);
    return awaitVerdicts(raider, rogues, 200'000);
  }
  std::vector<std::string> refusalsWith(std::string_view words) {
    std::vector<std::string> found;
    for (std::string& refusal : server->takeRefusals()) {
      if (refusal.find(words) != std::string::npos) found.push_back(std::move(refusal));
    }
    return found;
  }

  std::chrono::steady_clock::time_point netNow = std::chrono::steady_clock::now();
  TakenWorks taken;
};

// Of a player in no battle, the longest log is refused as it stands, unpacked and unread: a log that does not even
// unpack is refused for its battle, and the connection goes on.
TEST_F(LongFrames, ALogOfNoBattleIsRefusedBeforeItIsUnpacked) {
  auto rogue = entered("rogue1");
  write(*rogue, spoiledLongestCheck());
  const auto refused = rogue->await<BattleResultReply>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->result, FLAG_CHECK_BATTLE_FAIL);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the player is in no battle")));
  rogue->send(GetRoleRequest{});
  EXPECT_TRUE(rogue->await<GetRoleReply>());
  EXPECT_EQ(server->fightsFought(), 0);
}

// The log of a battle whose result waits for it goes to the fight workers as it came, and is unpacked and read there:
// one that does not unpack is found so there and ends its connection, as a frame that does not unpack does; the
// longest log that does is fought and refused for what its fight finds.
TEST_F(LongFrames, AClaimedBattlesLogIsUnpackedAndReadOnTheFightWorkers) {
  server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto spoiler = entered("spoiler");
  claim(*spoiler);
  server->holdFights();
  write(*spoiler, spoiledLongestCheck());
  for (int turn = 0; turn < 20; ++turn) server->poll(1);
  EXPECT_EQ(server->fightsFought(), 1);  // Posted before anything of it was unpacked.
  server->holdFights(false);
  EXPECT_TRUE(isEnded(*spoiler));

  auto forger = entered("forger");
  claim(*forger);
  write(*forger, frameOf(toPayload(longestCheck())));
  const auto refused = forger->await<BattleResultReply>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->result, FLAG_CHECK_BATTLE_FAIL);
  EXPECT_EQ(server->fightsFought(), 2);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result: ")));
}

// A raider's result and its log, short for a few troops, of a battle found and fought as its client would, dropping as
// many barbarians as it is given, so many frames apart, given up at that frame where one is given; a false claim says,
// signed rightly, that the battle went a percent further.
std::pair<BattleResultRequest, BattleCheckRequest> raidAsItsClientWould(RawClient& raider, int troops, bool isFalse,
                                                                        std::optional<int> givenUpAt, int dropsApart) {
  raider.send(MultiBattleRequest{});
  const std::string sign = raider.await<BattleSignPush>().value().sign;
  const battleData battle = unpackOpponentBattle(raider.await<MultiBattleReply>().value().battle, BATTLE_MODE_PVP);
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < troops; ++drop) {
    drops.push_back({drop * dropsApart, ARMY_BARBARIAN, {0.5 + drop % 40, 0.5}});
  }
  KeptReports reports;
  HeadlessRaid(battle, drops, &reports, givenUpAt).run();
  if (isFalse) reports.result.percent = reports.result.percent == 100 ? 99 : reports.result.percent + 1;
  return {signerOf(sign).result(reports.result), BattleCheckRequest{reports.log}};
}

// A raid found by a search and fought as its client would, as the fight threads take it: the battle handed out and the
// log, of so many troops, one a frame from the first, given up at that frame where it is.
RefightWork fightAsItsClientWould(RawClient& raider, int troops, std::optional<int> givenUpAt = std::nullopt) {
  raider.send(MultiBattleRequest{});
  raider.await<BattleSignPush>();
  const MultiBattleReply reply = raider.await<MultiBattleReply>().value();
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < troops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop % 40, 0.5}});
  KeptReports reports;
  HeadlessRaid(unpackOpponentBattle(reply.battle, BATTLE_MODE_PVP), drops, &reports, givenUpAt).run();
  return RefightWork{.battle = HandedOutBattle{.mode = BATTLE_MODE_PVP, .opponent = reply.battle},
                     .log = std::move(reports.log)};
}

// An honest raid whose log is too long to be read on the loop is settled by the fight that read it on the workers, and
// keeps that log as its replay.
TEST_F(LongFrames, AnHonestRaidWithALongLogIsSettledByItsFightOnTheWorkers) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  const int raiderId = server->addAccount("raider", "secret", Preset::kLate, "Raider");
  server->edit("raider", [](Player& player) { player.troops = {{ARMY_BARBARIAN, kHonestTroops}}; });
  auto raider = connect();
  ASSERT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
  raider->send(MultiBattleRequest{});
  const std::string sign = raider->await<BattleSignPush>().value().sign;
  const OpponentBattle found = raider->await<MultiBattleReply>().value().battle;
  ASSERT_EQ(found.playerId, victimId);
  const battleData battle = unpackOpponentBattle(found, BATTLE_MODE_PVP);
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < kHonestTroops; ++drop) drops.push_back({2 * drop, ARMY_BARBARIAN, {0.5 + drop % 40, 0.5}});
  KeptReports reports;
  HeadlessRaid(battle, drops, &reports).run();
  const BattleCheckRequest check{reports.log};
  ASSERT_GT(encode(check).body.size(), 64u * 1024);  // More than the loop reads itself.
  raider->send(signerOf(sign).result(reports.result));
  raider->send(check);
  ASSERT_EQ(raider->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC);
  EXPECT_EQ(server->fightsFought(), 1);
  server->editWorld([&](Exchange& exchange) {
    const std::optional<Raid> raid = exchange.store().raidOf(raiderId);
    ASSERT_TRUE(raid);
    EXPECT_TRUE(raid->isSettled);
    // The server's own fight logged what the client's did, so its replay plays as the client's log: the same entries
    // at the same frames, and the same drops.
    const auto played = [](const std::vector<replayAction>& log) {
      std::vector<std::tuple<PacketId, int, int, double, double, int>> entries;
      for (const replayAction& entry : log) {
        const bool isDrop = entry.type == C2S_SEND_ARMY || entry.type == C2S_SEND_HERO;
        entries.emplace_back(entry.type, entry.time, entry.id, isDrop ? entry.x : 0, isDrop ? entry.y : 0,
                             isDrop ? entry.armyType : 0);
      }
      return entries;
    };
    EXPECT_EQ(played(raid->battle.actions), played(reports.log));
  });
}

// A rogue's longest interim report, signed rightly, settles its battle when the next search begins; what the store
// keeps of it, on the raider's and on the defender's rows, is no more than such an army's fight logs, whatever the
// report carried, and a log padded with ends or with paths is kept without them.
TEST_F(LongFrames, AKeptReplayIsNoLargerThanTheFightOfItsArmy) {
  constexpr int kRogues = 6;
  constexpr int kTroops = 20;
  for (int index = 0; index < kRogues; ++index) {
    server->addAccount(fmt::format("victim{:02}", index), "secret", Preset::kLate, fmt::format("Victim{}", index));
  }
  std::vector<replayAction> longest = decode<BattleCheckRequest>(longestCheck().body).value().actions;
  longest.pop_back();
  std::vector<std::pair<int, std::unique_ptr<RawClient>>> rogues;
  for (int index = 0; index < kRogues; ++index) {
    const std::string account = fmt::format("rogue{}", index);
    const int rogueId = server->addAccount(account, "secret", Preset::kLate, fmt::format("Rogue{}", index));
    server->edit(account, [=](Player& player) { player.troops = {{ARMY_BARBARIAN, kTroops}}; });
    rogues.emplace_back(rogueId, reentered(account));
  }
  std::vector<replayAction> ended = longest;
  ended.push_back({.type = C2S_BATTLE_END, .time = 10});
  for (auto& [rogueId, rogue] : rogues) {
    rogue->send(MultiBattleRequest{});
    const std::string sign = rogue->await<BattleSignPush>().value().sign;
    ASSERT_EQ(rogue->await<MultiBattleReply>().value().result, FLAG_REQUEST_BATTLE_SUCC);
    // Half of them with an end, so that it is fought, and half without one, so that it cannot be.
    const bool hasEnd = rogueId % 2 == 0;
    write(*rogue, frameOf(toPayload(encode(signerOf(sign).interim({.percent = 10}, hasEnd ? ended : longest)))));
    rogue->send(GetRoleRequest{});
    ASSERT_TRUE(rogue->await<GetRoleReply>());
  }
  // While the battles are under way, each keeps no more of its report.
  server->editWorld([&](Exchange& exchange) {
    for (const auto& [rogueId, rogue] : rogues) {
      const std::optional<Raid> raid = exchange.store().raidOf(rogueId);
      ASSERT_TRUE(raid);
      EXPECT_LE(raid->battle.actions.size(), static_cast<std::size_t>(kTroops + 1));
    }
  });
  for (auto& [rogueId, rogue] : rogues) {
    rogue->send(MultiBattleRequest{});  // Settles the battle by its last report.
    ASSERT_TRUE(rogue->await<MultiBattleReply>());
  }
  ASSERT_THAT(refusalsWith("the code is wrong"), IsEmpty());
  server->editWorld([&](Exchange& exchange) {
    int kept = 0;
    for (const auto& [rogueId, rogue] : rogues) {
      for (const battleRecord& entry : exchange.store().log(rogueId, LogKind::kAttack)) {
        const std::optional<BattleReportReply> replay = exchange.store().replay(rogueId, entry.time);
        ASSERT_TRUE(replay);
        ++kept;
        // A drop of each troop handed out at most, and the end.
        EXPECT_LE(replay->battle.actions.size(), static_cast<std::size_t>(kTroops + 1));
        EXPECT_LT(toPayload(encode(*replay)).size(), 64u * 1024);
        const int defenderId = replay->battle.defender.playerId;
        if (defenderId != 0 && !isRobot(defenderId)) {
          EXPECT_EQ(exchange.store().replay(defenderId, entry.time).value_or(BattleReportReply{}).battle.actions,
                    replay->battle.actions);
        }
      }
    }
    EXPECT_EQ(kept, kRogues);
  });
}

// What a log costs the fight workers is charged to its account: an honest raider's check, sent behind the longest
// claimed checks of a crowd of rogue accounts that have each cost the workers more before, is fought before theirs,
// though the raider was served more lately than any of them.
TEST_F(LongFrames, AnHonestCheckGoesBeforeTheLogsOfACrowdOfRoguesThatCostMore) {
  constexpr int kRogues = 24;
  constexpr int kTroops = 2;
  const int raiderId = server->addAccount("raider", "secret", Preset::kLate, "Raider");
  server->edit("raider", [](Player& player) { player.troops = {{ARMY_BARBARIAN, 10 * kTroops}}; });
  std::vector<std::string> rogueNames;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    rogueNames.push_back(fmt::format("rogue{:02}", rogue));
    server->addAccount(rogueNames.back(), "secret", Preset::kLate, "");
  }
  const WireBytes longest = frameOf(toPayload(longestCheck()));
  auto raider = connect();
  ASSERT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
  const auto raid = [&] { return raidAsItsClientWould(*raider, kTroops); };
  const auto settle = [&](const auto& reported) {
    raider->send(reported.first);
    raider->send(reported.second);
  };

  // Each rogue's longest log costs the workers twice; then the raider's short one, the latest served.
  for (int time = 0; time < 2; ++time) {
    for (const std::string& name : rogueNames) {
      auto rogue = reentered(name);
      claim(*rogue);
      write(*rogue, longest);
      ASSERT_EQ(rogue->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_FAIL);
    }
  }
  settle(raid());
  ASSERT_EQ(raider->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC);

  const auto reported = raid();
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (const std::string& name : rogueNames) {
    rogues.push_back(reentered(name));
    claim(*rogues.back());
  }
  // All the rogues' logs whole in one turn, beside the raider's.
  for (auto& rogue : rogues) write(*rogue, WireView(longest).first(longest.size() - 1));
  for (auto& rogue : rogues) ASSERT_EQ(::send(rogue->descriptor(), &longest.back(), 1, MSG_NOSIGNAL), 1);
  settle(reported);
  std::vector<bool> answered(kRogues);
  const auto rogueAnswers = [&] {
    for (int rogue = 0; rogue < kRogues; ++rogue) {
      rogues[rogue]->readArrived();
      while (const std::optional<Packet> packet = rogues[rogue]->nextArrived()) {
        if (packet->id == S2C_BATTLE_RESULT) answered[rogue] = true;
      }
    }
    return std::ranges::count(answered, true);
  };
  std::optional<BattleResultReply> verdict;
  std::ptrdiff_t answeredFirst = 0;
  for (int turn = 0; turn < 20'000 && !verdict; ++turn) {
    server->poll(1);
    answeredFirst = rogueAnswers();
    raider->readArrived();
    while (const std::optional<Packet> packet = raider->nextArrived()) {
      if (packet->id == S2C_BATTLE_RESULT) verdict = decode<BattleResultReply>(packet->body);
    }
  }
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->result, FLAG_CHECK_BATTLE_SUCC);
  // Only the logs that the workers took before the raider's came go before it.
  EXPECT_LE(takenBeforeTheRaiders(), 0) << answeredFirst << " answered first";
  EXPECT_THAT(refusalsWith("it drops a unit that was not handed out"), Not(IsEmpty()));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
}

// A crowd of new accounts, none of which the fight threads have served before, each claims a battle falsely beside a
// raider whose own fights have cost the threads more than any of theirs: the raider's claims have held within the
// minute, so its check goes before all of theirs; and each refuted claim costs its account a minute of the loop,
// which reads the raider first among all of them afterwards.
TEST_F(LongFrames, ARaiderWhoseClaimsHeldGoesBeforeACrowdOfNewAccountsThatClaimFalsely) {
  constexpr int kRogues = 24;
  constexpr int kTroops = 2;
  auto raider = enteredRaider(10 * kTroops);
  const auto raid = [&] { return raidAsItsClientWould(*raider, kTroops); };
  const auto first = raid();
  raider->send(first.first);
  raider->send(first.second);
  ASSERT_EQ(raider->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC);

  const auto reported = raid();
  const WireBytes longest = frameOf(toPayload(longestCheck()));
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    const std::string name = fmt::format("rogue{:02}", rogue);
    server->addAccount(name, "secret", Preset::kLate, "");
    rogues.push_back(reentered(name));
    claim(*rogues.back());
  }
  for (auto& rogue : rogues) write(*rogue, WireView(longest).first(longest.size() - 1));
  for (auto& rogue : rogues) ASSERT_EQ(::send(rogue->descriptor(), &longest.back(), 1, MSG_NOSIGNAL), 1);
  raider->send(reported.first);
  raider->send(reported.second);
  const Verdicts verdicts = awaitVerdicts(*raider, rogues, 20'000);
  ASSERT_TRUE(verdicts.raider);
  EXPECT_EQ(verdicts.raider->result, FLAG_CHECK_BATTLE_SUCC);
  // Only the logs that the workers took before the raider's came go before it.
  EXPECT_LE(takenBeforeTheRaiders(), 0) << verdicts.answeredBefore << " answered first";
  ASSERT_EQ(verdicts.answered(), kRogues);

  // The raider's connection is free again once an answer of its own has come after the verdict: a checked build may
  // still be storing the raid when the last rogue is answered.
  raider->send(GetRoleRequest{});
  bool roleCame = false;
  for (int turn = 0; turn < 20'000 && !roleCame; ++turn) {
    server->poll(1);
    raider->readArrived();
    while (const std::optional<Packet> packet = raider->nextArrived()) roleCame |= packet->id == S2C_GET_ROLE;
  }
  ASSERT_TRUE(roleCame);

  // Each rogue's account has now cost the loop a minute: a request of each, beside the raider's, waits behind it.
  server->takeRequests();
  for (auto& rogue : rogues) rogue->send(HeartRequest{});
  raider->send(GetRoleRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), C2S_GET_ROLE);
  server->takeRefusals();
}

// A vouching is for the size of the battle that earned it: a crowd of accounts each of which had one raid of a few
// troops upheld, and each of which has cost the fight threads less than a raider who raided so again and again, then
// claims falsely a short log of a large army at once; the raider's next check, sent once all theirs wait for their
// fights, goes before every one of them that a thread had not taken yet, as their vouching stands for no such fight.
TEST_F(LongFrames, AVouchedCrowdsCostlyClaimsGoAfterARaiderWhoseRaidsOfTheirSizeHeld) {
  // Enough that the fights which the threads finish while the loop reads the raider's check, as many as a busy
  // machine's cores make, stay well within the third.
  constexpr int kRogues = 48;
  constexpr int kTroops = 2;
  constexpr int kCostlyTroops = 100;
  constexpr int kRaiderRaids = 4;
  auto raider = raiderWhoseRaidsHeld(kRaiderRaids, kTroops);
  // Only the logs that the threads took before the raider's came go before it; where a vouching stood for any fight,
  // every rogue, having cost the threads less than the raider, would.
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 0, [&](const std::string& name, int) {
    auto rogue = upheldRogue(name, kTroops, kCostlyTroops);
    auto claim = raidAsItsClientWould(*rogue, kCostlyTroops, true);
    EXPECT_LE(encode(claim.second).body.size(), 64u * 1024);  // Read on the loop, in good standing.
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  EXPECT_THAT(refusalsWith("the log does not give the result"), SizeIs(kRogues));
  server->takeRefusals();
}

// A vouching weighs what the fight went through, never the bytes that carried its log: a crowd each of which had one
// raid of a few troops upheld, its log padded to half a megabyte, and then claims falsely a short log of a large army,
// is vouched for no such fight, and the raider whose raids of the few troops held again and again goes before every
// one of those that a thread had not taken yet. Weighed by its bytes, each padded raid would vouch for a claim of
// thousands of troops, and every rogue, having cost the threads less than the raider, would go first.
TEST_F(LongFrames, AVouchingWeighsWhatItsFightWentThroughAndNotThePaddingOfItsLog) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 2;
  constexpr int kCostlyTroops = 100;
  constexpr int kRaiderRaids = 4;
  constexpr std::size_t kPaddedBytes = 500'000;
  auto raider = raiderWhoseRaidsHeld(kRaiderRaids, kTroops);
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 0, [&](const std::string& name, int) {
    // Its log carried to the threads and read there.
    auto rogue = upheldRogue(name, kTroops, kCostlyTroops, kPaddedBytes);
    auto claim = raidAsItsClientWould(*rogue, kCostlyTroops, true);
    EXPECT_LE(encode(claim.second).body.size(), 64u * 1024);  // Read on the loop.
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  server->takeRefusals();
}

// A vouching that stands for a fight only within its twice, more than what held, puts it in turns by cost with
// everyone else: a crowd each of which had one raid of a few troops upheld, and then claims falsely a raid a little
// larger, is fought after a raider's first claim, which has cost the threads nothing yet, and not before it as the
// fights of a vouched account would be.
TEST_F(LongFrames, AFirstClaimGoesBeforeAVouchedCrowdsClaimsThatWeighMoreThanWhatHeld) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 2;
  constexpr int kMostTroops = 8;
  auto raider = enteredRaider(10 * kTroops);
  // Only the fights that the threads took before the raider's came go before it.
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 0, [&](const std::string& name, int) {
    auto rogue = armedRogue(name);
    const auto upheld = raidAsItsClientWould(*rogue, kTroops);
    EXPECT_EQ(settled(*rogue, upheld), FLAG_CHECK_BATTLE_SUCC);
    // The few more troops whose fight weighs more than the upheld one's, and no more than twice it.
    const std::uint64_t vouched = workOf(BATTLE_MODE_PVP, upheld.second.actions);
    std::optional<Reported> claim;
    for (int troops = kTroops + 1; troops <= kMostTroops && !claim; ++troops) {
      auto tried = raidAsItsClientWould(*rogue, troops, true);
      const std::uint64_t weighs = workOf(BATTLE_MODE_PVP, tried.second.actions);
      if (weighs > vouched && weighs <= 2 * vouched) claim = std::move(tried);
    }
    EXPECT_TRUE(claim) << name;
    return MadeRogue{std::move(rogue), claim ? std::move(*claim) : raidAsItsClientWould(*rogue, kMostTroops, true)};
  });
  server->takeRefusals();
}

// A crowd each of which had two raids of a few troops upheld, as a raider who raids often has, and then claims falsely
// a raid of just that size, or of one troop fewer, each claim covered by what held and in good standing, is fought
// after a raider's first claim: the newcomer has been vouched for by nothing, but its account has neither been found
// false nor had a fight of its own, and only work vouched for again and again goes before it.
TEST_F(LongFrames, AFirstClaimGoesBeforeAVouchedCrowdsClaimsOfTheSizeThatHeld) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto raider = enteredRaider(10 * kTroops);
  // Of the fights that the threads chose while the raider's waited, one of theirs at most: every other take is the
  // first raids'.
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 1, [&](const std::string& name, int index) {
    return vouchedTwiceRogue(name, kTroops, index);
  });
  server->takeRefusals();
}

// Where a crowd comes from counts before what each of its accounts has cost: one of a network of its own, each of
// whose accounts had two raids of a few troops upheld and then claims falsely a raid of that size, is covered twice
// over as a veteran whose raids of that size held again and again is, and each of its accounts has cost the threads
// less than the veteran; the veteran's next check waits for one of the crowd's fights at most, not for all of them.
TEST_F(LongFrames, AVeteransCheckWaitsForOneFightAtMostOfACrowdOfANetworkOfItsOwnCoveredAsItIs) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto veteran = raiderWhoseRaidsHeld(4, kTroops);
  expectTheRaiderFirstBeside(*veteran, kTroops, kRogues, 1, [&](const std::string& name, int index) {
    return vouchedTwiceRogue(name, kTroops, index, kCrowdsNetwork + 1 + static_cast<std::uint32_t>(index));
  });
  server->takeRefusals();
}

// A burst of new accounts of a network of their own, each claiming a first raid falsely with a short log, ranks as a
// newcomer's first raid does, and none of them has cost the threads anything yet: the newcomer's claim, come after all
// of theirs, waits for one of their fights at most.
TEST_F(LongFrames, AFirstClaimWaitsForOneFightAtMostOfABurstOfFirstClaimsOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto raider = enteredRaider(10 * kTroops);
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 1, [&](const std::string& name, int index) {
    auto rogue = armedRogue(name, kCrowdsNetwork + 1 + static_cast<std::uint32_t>(index));
    auto claim = raidAsItsClientWould(*rogue, kTroops, true);
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  server->takeRefusals();
}

// The host of a crowd's member on a network of its own, one /24 for each.
std::uint32_t ownNetworkOf(int index) { return kCrowdsNetwork + (static_cast<std::uint32_t>(index) << 8) + 1; }

// A crowd spread over as many networks as it has accounts takes no more of the fight threads than a crowd of one
// network: where each of its accounts had two raids of a few troops upheld and then claims falsely a raid of that
// size, covered twice over as a veteran is, and the veteran's own raids held after theirs, its next check, come after
// all of their claims, waits for one of their fights at most. By the networks' turns alone every network of the
// crowd, served longer ago than the veteran's, would go first.
TEST_F(LongFrames, AVeteransCheckWaitsForOneFightAtMostOfACoveredCrowdEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto veteran = enteredRaider(10 * kTroops);
  std::vector<std::unique_ptr<RawClient>> crowd;
  std::vector<Reported> claims;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    auto [client, claim] = vouchedTwiceRogue(fmt::format("rogue{:02}", rogue), kTroops, rogue, ownNetworkOf(rogue));
    crowd.push_back(std::move(client));
    claims.push_back(std::move(claim));
  }
  for (int raid = 0; raid < 4; ++raid) {
    ASSERT_EQ(settled(*veteran, raidAsItsClientWould(*veteran, kTroops)), FLAG_CHECK_BATTLE_SUCC) << raid;
  }
  const auto reported = raidAsItsClientWould(*veteran, kTroops);
  expectTheRaiderFirst(claimedBefore(*veteran, reported, crowd, claims), 1, kRogues);
  server->takeRefusals();
}

// So too a burst of first claims of new accounts, each of a network of its own, beside a newcomer's first claim of a
// raid of their size, come after all of theirs.
TEST_F(LongFrames, AFirstClaimWaitsForOneFightAtMostOfABurstOfFirstClaimsEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto raider = enteredRaider(10 * kTroops);
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 1, [&](const std::string& name, int index) {
    auto rogue = armedRogue(name, ownNetworkOf(index));
    auto claim = raidAsItsClientWould(*rogue, kTroops, true);
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  server->takeRefusals();
}

// Nor does a crowd of many networks stand before a player by claiming lighter battles than the player's, each of which
// its fight tries from every start it may, as a claim that no start holds: a burst of new accounts each of a network of
// its own, each claiming falsely one troop given up soon after its drop, beside a newcomer's first claim of a raid of
// a few troops that lasts until they fall, come after all of theirs; and a crowd covered twice over, each of a
// network of its own, that claims so beside a veteran. The player's fight waits for a few of theirs at most, one or
// two of each weight that waits, where the newest's takes, going to the lightest only, and the networks' turns, each
// crowd network served longer ago than the player's, would take all of the crowd's first.
TEST_F(LongFrames, AFirstClaimWaitsForAFewFightsAtMostOfABurstOfLightFirstClaimsEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto raider = enteredRaider(10 * kTroops);
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 3, [&](const std::string& name, int index) {
    auto rogue = armedRogue(name, ownNetworkOf(index));
    auto claim = lightClaimOf(*rogue);
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  server->takeRefusals();
}

// Nor by spreading its claims over the weights that a raid's claim can take below the player's, from one troop given
// up soon after its drop to a few dozen that last the whole battle, beside a newcomer's first claim of a raid of many
// troops: the newest's takes of every weight go to the newcomer's, sent after all of theirs, where the weights' round
// would first take one of each lighter weight, and the sources' takes one more between each.
TEST_F(LongFrames, AFirstClaimWaitsForAFewFightsAtMostOfABurstOfFirstClaimsSpreadOverWeightsEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 64;
  constexpr int kSpreadTroops = 6;  // One troop and on by doublings.
  const std::array<std::optional<int>, 3> givenUpAt{kLightClaimEnds, 1000, std::nullopt};
  auto raider = enteredRaider(10 * kTroops);
  expectTheRaiderFirstBeside(*raider, kTroops, kRogues, 3, [&](const std::string& name, int index) {
    auto rogue = armedRogue(name, ownNetworkOf(index));
    auto claim = raidAsItsClientWould(*rogue, 1 << (index % kSpreadTroops), true,
                                      givenUpAt[(index / kSpreadTroops) % givenUpAt.size()]);
    return MadeRogue{std::move(rogue), std::move(claim)};
  });
  server->takeRefusals();
}

// Nor by claiming after the newcomer, while its first claim waits for a thread: two first claims of a block apart, of
// many troops over the whole battle, hold both threads, and then the newcomer claims a raid of a few troops, and a
// crowd of new accounts, each of a network of its own never served, claims falsely a raid of its size. The newcomer's
// fight waits for one of theirs at most, which the newest's take gives the last of them, where by the networks' turns
// every network of the crowd, as new to them as the newcomer's, could go first; and a holder's fight that lends
// its thread in a pause lends it to the newcomer's, of the crowd's weight and come before theirs, where a lend to the
// newest would give it to the last of the crowd's again and again.
TEST_F(LongFrames, AFirstClaimWaitsForOneFightAtMostOfFirstClaimsSentAfterItEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 16;
  constexpr int kTroops = 4;
  // Two first claims of a block apart, false, of many troops on the field all through the battle and short of the last
  // entry before its end, which every start of the fight follows until its last blow, take both threads.
  auto raider = enteredRaider(10 * kTroops);
  const Verdicts verdicts = besideHeldThreads(*raider, kTroops, kRogues, 0, ownNetworkOf);
  // A holder's fight may lend its thread to the raider's lighter one in a pause before the crowd's claims are posted,
  // or after, when the lend takes the lightest and among those the first to come: either way none of the crowd's goes
  // before it there.
  expectTheRaiderFirst(verdicts, 1, kRogues);
  server->takeRefusals();
}

// A crowd of new accounts, each on a network of its own new to the fights, claiming falsely a first raid of the
// newcomer's four troops, half of them before the newcomer's first claim and half after it, while two costly claims
// of a block apart hold both threads and lend them in their pauses: the newcomer's claim waits for a few
// of their fights, as networks new to the fights take one turn between them, whether they are /24s of a block apart
// from the newcomer's (127.10.0.0/16), each a block of its own (127.10.0.0/16 and on), or /24s of the newcomer's own
// block (127.0.16.0/24 and on). By a turn for each block or network as it came, it waited for every one sent before
// it, on the lent threads, and for those sent after it on the newest's takes.
struct CrowdsPlace {
  const char* name;
  std::uint32_t first;  // The first rogue's address, and the next's so many bits on.
  int apart;
};
class LongFramesBesideACrowdOfNetworks : public LongFrames, public testing::WithParamInterface<CrowdsPlace> {
 protected:
  // The newcomer's first claim beside the crowd's, half before it and half after; where it is asked, an account of
  // each rogue's network claimed falsely just before, and its fight refuted the claim.
  void expectAFewFightsBeforeTheNewcomers(bool isFoundFalseBefore) {
    constexpr int kRogues = 16;
    constexpr int kTroops = 4;
    const CrowdsPlace& place = GetParam();
    auto raider = enteredRaider(10 * kTroops);
    const auto networkOf = [&](int rogue) { return place.first + (static_cast<std::uint32_t>(rogue) << place.apart); };
    for (int rogue = 0; rogue < kRogues && isFoundFalseBefore; ++rogue) {
      auto scout = armedRogue(fmt::format("scout{:02}", rogue), networkOf(rogue));
      EXPECT_EQ(settled(*scout, raidAsItsClientWould(*scout, kTroops, true)), FLAG_CHECK_BATTLE_FAIL) << rogue;
    }
    const Verdicts verdicts = besideHeldThreads(*raider, kTroops, kRogues, kRogues / 2, networkOf);
    expectTheRaiderFirst(verdicts, 3, kRogues);
    server->takeRefusals();
  }
};

TEST_P(LongFramesBesideACrowdOfNetworks, AFirstClaimWaitsForAFewFightsOfFirstClaimsSentBeforeAndAfterIt) {
  expectAFewFightsBeforeTheNewcomers(false);
}

// So where each of the crowd's networks had a claim found false just before: its block takes no turn of its own for
// it, as it would if a fight taken made a block known, whether it held or not, and its claims go after the
// newcomer's. By a turn for each block that had a fight taken within the minute, it waited for one claim of each
// block sent before it, and for those sent after it on the newest's takes.
TEST_P(LongFramesBesideACrowdOfNetworks, AFirstClaimWaitsForAFewFightsOfACrowdWhoseNetworksWereFoundFalseJustBefore) {
  expectAFewFightsBeforeTheNewcomers(true);
}

INSTANTIATE_TEST_SUITE_P(OfABlockApartEachABlockAndOfItsOwnBlock, LongFramesBesideACrowdOfNetworks,
                         testing::Values(CrowdsPlace{"OfABlockApart", 0x7F0A0001, 8},
                                         CrowdsPlace{"EachABlockOfItsOwn", 0x7F0A0001, 16},
                                         CrowdsPlace{"OfTheNewcomersOwnBlock", 0x7F001001, 8}),
                         [](const testing::TestParamInfo<CrowdsPlace>& info) { return std::string(info.param.name); });

// A crowd's costly fights under way, each of a first claim of many troops over the whole battle, keep a newcomer's
// first claim of a few troops waiting for none of them to end: the first to pause fights the lighter one on its
// thread, so that the newcomer's verdict comes before theirs, but for the other one under way, which may end meanwhile.
// Where a fight holds its thread to its end, the newcomer's verdict comes after both.
TEST_F(LongFrames, AFirstClaimWaitsForNoneOfTheCostlyFightsUnderWay) {
  constexpr int kRogues = 4;
  constexpr int kTroops = 4;
  auto raider = enteredRaider(10 * kTroops);
  std::vector<std::unique_ptr<RawClient>> crowd;
  std::vector<Reported> claims;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    crowd.push_back(armedRogue(fmt::format("rogue{:02}", rogue), ownNetworkOf(rogue)));
    claims.push_back(raidAsItsClientWould(*crowd.back(), 100, true, std::nullopt, 50));
    // Short of the last entry before its end, which every start of the fight follows until its last blow, so that
    // both fights under way are still at it when the newcomer claims.
    std::vector<replayAction>& log = claims.back().second.actions;
    const auto end = std::ranges::find(log, C2S_BATTLE_END, &replayAction::type);
    const auto last = std::find_if(std::make_reverse_iterator(end), log.rend(),
                                   [&](const replayAction& entry) { return entry.time < end->time; });
    ASSERT_TRUE(end != log.end() && last != log.rend());
    log.erase(std::next(last).base());
  }
  const auto reported = raidAsItsClientWould(*raider, kTroops);
  const Verdicts verdicts = claimedBefore(*raider, reported, crowd, claims);
  ASSERT_TRUE(verdicts.raider);
  EXPECT_EQ(verdicts.raider->result, FLAG_CHECK_BATTLE_SUCC);
  EXPECT_LE(verdicts.answeredBefore, 1);
  server->takeRefusals();
}

// A fight under way lends its thread to lighter ones only once a start that it tried missed, as an honest log's does
// not: a newcomer's honest raid of some troops is lent to none of a crowd's light claims that come while it is fought,
// each lighter than it by a doubling, though every start of theirs runs to its end, so that its verdict waits for none
// of theirs. Where a fight lent its thread from its first pause, as long as what it had lent took no more time than it
// had fought, it would lend at once, and again after each lent fight that its own went past.
TEST_F(LongFrames, AnHonestFightUnderWayLendsItsThreadToNoneOfACrowdsLightClaims) {
  constexpr int kRogues = 16;
  constexpr int kTroops = 20;
  auto raider = enteredRaider(10 * kTroops);
  RefightWork raid = fightAsItsClientWould(*raider, kTroops);
  const std::uint64_t raidWeighs = workOf(raid);
  std::vector<RefightWork> claims;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    auto client = armedRogue(fmt::format("rogue{:02}", rogue), ownNetworkOf(rogue));
    claims.push_back(fightAsItsClientWould(*client, 1, kLightClaimEnds));
    ASSERT_LT(std::bit_width(workOf(claims.back())), std::bit_width(raidWeighs));
  }
  const auto lentBefore = stepTimes().of(Step::kLentFight).count.load();
  RefightWorkers fights(1);
  std::atomic<int> taken = 0;
  fights.observeTaking([&](const RefightWork&, const std::string&, auto) { ++taken; });
  fights.post(0, std::move(raid), "raider", raidWeighs);
  for (int turn = 0; turn < 20'000 && taken == 0; ++turn) std::this_thread::sleep_for(50us);
  ASSERT_EQ(taken, 1);
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    const std::uint64_t weighs = workOf(claims[rogue]);
    fights.post(1 + rogue, std::move(claims[rogue]), fmt::format("rogue{:02}", rogue), weighs);
  }
  std::vector<std::uint64_t> done;
  for (auto& [key, fought] : fights.takeDone()) done.push_back(key);
  ASSERT_TRUE(done.empty()) << "the raider's fight ended before the crowd's claims came";
  for (int turn = 0; turn < 200'000 && std::ssize(done) <= kRogues; ++turn) {
    for (auto& [key, fought] : fights.takeDone()) done.push_back(key);
    std::this_thread::sleep_for(100us);
  }
  ASSERT_EQ(std::ssize(done), kRogues + 1);
  EXPECT_EQ(done.front(), 0U) << "lent " << stepTimes().of(Step::kLentFight).count.load() - lentBefore;
}

TEST_F(LongFrames, AVeteransCheckWaitsForAFewFightsAtMostOfACoveredCrowdsLightClaimsEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 48;
  constexpr int kTroops = 4;
  auto veteran = enteredRaider(10 * kTroops);
  std::vector<std::unique_ptr<RawClient>> crowd;
  std::vector<Reported> claims;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    auto [client, claim] =
        vouchedTwiceRogue(fmt::format("rogue{:02}", rogue), kTroops, rogue, ownNetworkOf(rogue), true);
    crowd.push_back(std::move(client));
    claims.push_back(std::move(claim));
  }
  for (int raid = 0; raid < 4; ++raid) {
    ASSERT_EQ(settled(*veteran, raidAsItsClientWould(*veteran, kTroops)), FLAG_CHECK_BATTLE_SUCC) << raid;
  }
  const auto reported = raidAsItsClientWould(*veteran, kTroops);
  expectTheRaiderFirst(claimedBefore(*veteran, reported, crowd, claims), 3, kRogues);
  server->takeRefusals();
}

// The reading too: a crowd each of a network of its own, whose accounts were read longer ago than the raider's, sends
// at once each its claim of a costly raid, a log that the loop reads itself, or of a light one, while the raider asks a
// short question; the raider's is read after one of theirs at most, where the networks' turns alone would read all of
// theirs first, and where a light claim read alike with a question would too.
TEST_F(LongFrames, APlayerIsReadAfterOneAtMostOfACrowdsClaimsEachOfANetworkOfItsOwn) {
  constexpr int kRogues = 24;
  auto raider = enteredRaider(10);
  // A costly raid's claim, and a light one, of a few kB: as little unread as a few of a player's requests, and still
  // more than its question.
  struct Claims {
    const char* crowd;
    int troops;
    std::optional<int> givenUpAt;
    std::size_t least;
    std::size_t most;
  };
  for (const Claims& kind :
       {Claims{"costly", 200, std::nullopt, 16u * 1024, 64u * 1024}, Claims{"light", 8, 500, 512, 4000}}) {
    std::vector<std::unique_ptr<RawClient>> crowd;
    std::vector<Reported> claims;
    for (int rogue = 0; rogue < kRogues; ++rogue) {
      const std::string name = fmt::format("{}{:02}", kind.crowd, rogue);
      crowd.push_back(armedRogue(name, ownNetworkOf(rogue)));
      server->edit(name, [&](Player& player) { player.troops = {{ARMY_BARBARIAN, kind.troops}}; });
      claims.push_back(raidAsItsClientWould(*crowd.back(), kind.troops, true, kind.givenUpAt));
      ASSERT_GT(encode(claims.back().second).body.size(), kind.least) << kind.crowd;
      ASSERT_LE(encode(claims.back().second).body.size(), kind.most) << kind.crowd;  // Read on the loop.
    }
    raider->send(GetRoleRequest{});
    ASSERT_TRUE(raider->await<GetRoleReply>());  // Its account read last of all.
    server->takeRequests();

    server->slowRequests(1ms);
    for (std::size_t rogue = 0; rogue < crowd.size(); ++rogue) {
      crowd[rogue]->send(claims[rogue].first);
      crowd[rogue]->send(claims[rogue].second);
    }
    raider->send(GetRoleRequest{});
    std::vector<PacketId> read;
    for (int turn = 0; turn < 2'000 && std::ranges::count(read, C2S_GET_ROLE) == 0; ++turn) {
      server->poll(1);
      std::ranges::copy(server->takeRequests(), std::back_inserter(read));
    }
    server->slowRequests(0ms);
    ASSERT_THAT(read, Contains(C2S_GET_ROLE)) << kind.crowd;
    // One claim's result and its log, which are read together.
    EXPECT_LE(std::ranges::find(read, C2S_GET_ROLE) - read.begin(), 2) << kind.crowd;
    for (auto& rogue : crowd) rogue->await<BattleResultReply>();
    server->takeRefusals();
  }
}

// And of networks of one block, in the reading too: a crowd each on a /24 of its own of a block apart from the
// raider's (127.10.0.0/16), whose accounts were read longer ago than the raider's, sends at once each its claim of a
// costly raid, which the loop reads itself, while the raider sends its report of a raid of that size: the raider's is
// read after a few of theirs, where each network's turn read all of theirs first, as they were read longer ago and
// hold as much unread. So too where each of the crowd's networks is a block of its own (127.10.0.0/16 and on), each
// with a turn of its own as the raider's block has: the raider, read within the last second, is read after a few of
// theirs too, where it went after every block's.
TEST_F(LongFrames, AReportIsReadAfterAFewOfTheClaimsOfACrowdOfManyNetworksOfABlockApartOrOfABlockEach) {
  constexpr int kRogues = 24;
  constexpr int kTroops = 200;
  constexpr std::uint32_t kBlockApart = 0x7F0A0001;  // 127.10.0.1, and on.
  const struct {
    const char* crowd;
    int shift;  // Between the crowd's networks: a /24 apart, or a /16.
    std::ptrdiff_t mostReadBefore;
  } shapes[] = {{"network", 8, 4}, {"block", 16, 4}};
  auto raider = enteredRaider(10 * kTroops);
  for (const auto& shape : shapes) {
    std::vector<std::unique_ptr<RawClient>> crowd;
    std::vector<Reported> claims;
    for (int rogue = 0; rogue < kRogues; ++rogue) {
      const std::string name = fmt::format("{}{:02}", shape.crowd, rogue);
      crowd.push_back(armedRogue(name, kBlockApart + (static_cast<std::uint32_t>(rogue) << shape.shift)));
      server->edit(name, [&](Player& player) { player.troops = {{ARMY_BARBARIAN, kTroops}}; });
      claims.push_back(raidAsItsClientWould(*crowd.back(), kTroops, true));
    }
    const Reported reported = raidAsItsClientWould(*raider, kTroops);
    const BattleTempDataRequest interim{
        .summary = reported.first.summary, .verifyCode = reported.first.verifyCode, .actions = reported.second.actions};
    const std::size_t claimed = encode(claims.front().first).body.size() + encode(claims.front().second).body.size();
    ASSERT_EQ(std::bit_width(encode(interim).body.size() / 256), std::bit_width(claimed / 256));  // Read alike.
    // The crowd's searches leave the reads counted within the last second, as a crowd that gathered before would.
    std::this_thread::sleep_for(LastReads::kCountedWithin + 100ms);
    raider->send(GetRoleRequest{});
    ASSERT_TRUE(raider->await<GetRoleReply>());  // Its account read last of all, and within the last second.
    server->takeRequests();

    server->slowRequests(1ms);
    for (std::size_t rogue = 0; rogue < crowd.size(); ++rogue) {
      crowd[rogue]->send(claims[rogue].first);
      crowd[rogue]->send(claims[rogue].second);
    }
    raider->send(interim);
    std::vector<PacketId> read;
    for (int turn = 0; turn < 2'000 && std::ranges::count(read, C2S_BATTLE_TEMP_DATA) == 0; ++turn) {
      server->poll(1);
      std::ranges::copy(server->takeRequests(), std::back_inserter(read));
    }
    server->slowRequests(0ms);
    ASSERT_THAT(read, Contains(C2S_BATTLE_TEMP_DATA)) << shape.crowd;
    // Each claim's result and its log, which are read together.
    EXPECT_LE(std::ranges::find(read, C2S_BATTLE_TEMP_DATA) - read.begin(), shape.mostReadBefore) << shape.crowd;
    for (auto& rogue : crowd) rogue->await<BattleResultReply>();
    server->takeRefusals();
  }
}

// A crowd of new accounts that each claim a long battle falsely, with the whole log of a real raid of a large army,
// holds one of the two fight threads at most: a raider's first claim, of a short log and no more vouched for than
// theirs, is fought on the other as it comes, and its verdict comes before the second of theirs, which waits for the
// first's thread and is fought whole before it is refuted. The first began before the raider sent a word, and a loaded
// machine may end it before the raider's request is read; the second cannot end before a whole long fight more.
TEST_F(LongFrames, ACrowdsLongFalseClaimsLeaveAThreadForAFirstRaidsShortOne) {
  constexpr int kRogues = 2;  // As many as there are fight threads.
  constexpr int kTroops = 2;
  auto raider = enteredRaider(10 * kTroops);
  std::vector<std::unique_ptr<RawClient>> rogues;
  std::vector<std::pair<BattleResultRequest, WireBytes>> claims;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    const std::string name = fmt::format("rogue{:02}", rogue);
    server->addAccount(name, "secret", Preset::kLate, "");
    server->edit(name, [](Player& player) { player.troops = {{ARMY_BARBARIAN, kHonestTroops}}; });
    rogues.push_back(reentered(name));
    auto [result, check] = raidAsItsClientWould(*rogues.back(), kHonestTroops, true);
    ASSERT_GT(encode(check).body.size(), 64u * 1024);  // Carried to the threads unread.
    claims.emplace_back(std::move(result), frameOf(toPayload(encode(check))));
  }
  const auto reported = raidAsItsClientWould(*raider, kTroops);

  for (int rogue = 0; rogue < kRogues; ++rogue) {
    rogues[rogue]->send(claims[rogue].first);
    write(*rogues[rogue], claims[rogue].second);
  }
  for (int turn = 0; turn < 20'000 && server->fightsFought() < kRogues; ++turn) server->poll(1);
  ASSERT_EQ(server->fightsFought(), kRogues) << ::testing::PrintToString(server->takeRefusals());
  raider->send(reported.first);
  raider->send(reported.second);
  const Verdicts verdicts = awaitVerdicts(*raider, rogues, 200'000);
  ASSERT_TRUE(verdicts.raider);
  EXPECT_EQ(verdicts.raider->result, FLAG_CHECK_BATTLE_SUCC);
  // An answer that comes in the same turn as the verdict counts as first. Where the crowd held both threads, the
  // raider's fight would wait for one of theirs, and both of theirs, begun together, would come first.
  EXPECT_LE(verdicts.answeredBefore + verdicts.answeredWith, 1);
  ASSERT_EQ(verdicts.answered(), kRogues);
  for (const auto& rogue : verdicts.rogues) EXPECT_EQ(rogue->result, FLAG_CHECK_BATTLE_FAIL);
  EXPECT_THAT(refusalsWith("the log does not give the result"), SizeIs(kRogues));
  server->takeRefusals();
}

// A raider whose claim a fight upheld within the minute is read before every other connection that keeps up, as its
// fights go first: a crowd of talkers that each keep up, each of whose accounts has cost the loop less than the
// raider's, and whose lines fill every turn, keeps the raider's next request waiting for none of theirs.
TEST_F(LongFrames, ARaiderWhoseClaimsHeldIsReadBeforeACrowdThatKeepsUp) {
  constexpr int kTalkers = 48;
  constexpr int kTroops = 2;
  constexpr std::size_t kCostsApart = 2'000;  // Microseconds of the loop.
  constexpr int kMostLines = 4'000;
  auto raider = enteredRaider(10 * kTroops);
  std::vector<std::unique_ptr<RawClient>> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{:02}", talker)));
  const auto [result, check] = raidAsItsClientWould(*raider, kTroops);
  raider->send(result);
  raider->send(check);
  ASSERT_EQ(raider->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC);
  const auto costsMost = [&](std::size_t apart) {
    for (int talker = 0; talker < kTalkers; ++talker) {
      if (server->loopCostOf(fmt::format("talker{:02}", talker)) + apart > server->loopCostOf("raider")) return false;
    }
    return true;
  };
  // Its account has cost the loop more than each talker's, with room for the lines of theirs to come.
  for (int line = 0; line < kMostLines && !costsMost(4 * kCostsApart); ++line) {
    raider->send(ChatRequest{GLOBAL_CHAT, fmt::format("line {}", line)});
    while (std::ranges::count(server->takeRequests(), C2S_CHAT) == 0) server->poll(1);
  }
  raider->send(GetRoleRequest{});
  ASSERT_TRUE(raider->await<GetRoleReply>());
  ASSERT_TRUE(costsMost(kCostsApart));

  server->slowRequests(1ms);
  for (auto& talker : talkers) talker->send(ChatRequest{GLOBAL_CHAT, "x"});
  server->poll();
  ASSERT_LT(std::ranges::count(server->takeRequests(), C2S_CHAT), kTalkers / 2);  // The rest wait for later turns.
  raider->send(GetRoleRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), C2S_GET_ROLE);
  server->slowRequests(0ms);
}

// Those vouched for are read first within half of a turn while others are ready: a crowd each of which won one battle
// and then sends at once keeps a raider whose first raid no fight has upheld yet waiting for a turn at most, not for
// every turn that its requests fill.
TEST_F(LongFrames, AVouchedCrowdReadsWithinHalfOfATurnWhileAFirstRaiderWaits) {
  constexpr int kRogues = 24;
  constexpr int kTroops = 2;
  const int raiderId = server->addAccount("raider", "secret", Preset::kLate, "Raider");
  auto raider = connect();
  ASSERT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    const std::string name = fmt::format("rogue{:02}", rogue);
    server->addAccount(name, "secret", Preset::kLate, "");
    server->edit(name, [](Player& player) { player.troops = {{ARMY_BARBARIAN, 10 * kTroops}}; });
    rogues.push_back(reentered(name));
    const auto [result, check] = raidAsItsClientWould(*rogues.back(), kTroops);
    rogues.back()->send(result);
    rogues.back()->send(check);
    ASSERT_EQ(rogues.back()->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC);
  }
  server->takeRequests();
  // Each request a millisecond of the loop, so that the crowd's take several turns.
  server->slowRequests(1ms);
  for (auto& rogue : rogues) rogue->send(GetRoleRequest{});
  raider->send(HeartRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  const auto heard = std::ranges::find(read, C2S_HEART);
  ASSERT_TRUE(heard != read.end()) << "the raider waited past the first turn";
  EXPECT_LT(std::count(read.begin(), heard, C2S_GET_ROLE), kRogues / 2);
  server->slowRequests(0ms);
}

// What an account's logs cost is bounded by the minute: past it a log is refused unread, and a long frame ends its
// connection before it is read, on any connection of the account, until the minute is over.
TEST_F(LongFrames, AnAccountsLogsAreReadOnlySoFarInAMinute) {
  auto rogue = entered("rogue1");
  const WireBytes longest = frameOf(toPayload(longestCheck()));
  int sent = 0;
  while (sent < 10 && refusalsWith("all that they may this minute").empty()) {
    write(*rogue, longest);
    ASSERT_TRUE(rogue->await<BattleResultReply>());
    ++sent;
  }
  EXPECT_LT(sent, 10);
  write(*rogue, headOfLongest(C2S_BATTLE_CHECK));
  EXPECT_TRUE(isEnded(*rogue));
  rogue = reentered("rogue1");
  write(*rogue, headOfLongest(C2S_BATTLE_CHECK));
  EXPECT_TRUE(isEnded(*rogue));

  netNow += 61s;
  rogue = reentered("rogue1");
  write(*rogue, longest);
  ASSERT_TRUE(rogue->await<BattleResultReply>());
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the player is in no battle")));
}

// A check refused unread because its account's logs have cost all that they may this minute charges the account as a
// refuted claim does: the loop serves it after every account whose claims held, as its fights go.
TEST_F(LongFrames, ACheckPastItsAccountsMinuteChargesTheAccountAsARefutedClaim) {
  auto rogue = entered("rogue1");
  const WireBytes longest = frameOf(toPayload(longestCheck()));
  for (int sent = 0; sent < 10 && refusalsWith("all that they may this minute").empty(); ++sent) {
    write(*rogue, longest);
    ASSERT_TRUE(rogue->await<BattleResultReply>());
  }
  EXPECT_GE(server->loopCostOf("rogue1"), static_cast<std::size_t>(std::chrono::microseconds(1min).count()));
}

// A claimed battle's check past what its account's logs may still cost this minute is read while its frame fits in
// what is left, answered as refused and its battle ended; past that, its connection is ended at the frame's head,
// unread and unanswered.
TEST_F(LongFrames, ACheckPastItsAccountsMinuteIsAnsweredAsRefusedWhileItsFrameFits) {
  const int rogueId = server->addAccount("rogue1", "secret", Preset::kLate, "");
  server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = reentered("rogue1");
  const WireBytes longest = frameOf(toPayload(longestCheck()));
  // Of no battle, four are read whole, each spending what it unpacks to, which leaves room for two frames more.
  for (int sent = 0; sent < 4; ++sent) {
    write(*rogue, longest);
    ASSERT_TRUE(rogue->await<BattleResultReply>());
  }
  ASSERT_THAT(refusalsWith("all that they may this minute"), IsEmpty());
  for (int claimed = 0; claimed < 2; ++claimed) {
    claim(*rogue);
    write(*rogue, longest);
    EXPECT_EQ(rogue->await<BattleResultReply>().value_or(BattleResultReply{-1}).result, FLAG_CHECK_BATTLE_FAIL);
    EXPECT_THAT(refusalsWith("all that they may this minute"), Not(IsEmpty())) << claimed;
    server->editWorld([&](Exchange& exchange) {
      const std::optional<Raid> raid = exchange.store().raidOf(rogueId);
      EXPECT_TRUE(!raid || raid->isSettled) << claimed;
    });
  }
  claim(*rogue);
  write(*rogue, longest);
  EXPECT_TRUE(isEnded(*rogue));
  EXPECT_EQ(server->fightsFought(), 0);
}

// Only a log from a player in the game may be longer than any other request needs; any other long frame ends its
// connection as soon as its length and id have come, with next to nothing of it read.
TEST_F(LongFrames, OnlyALogFromAPlayerInTheGameMayBeLong) {
  const WireBytes some(1024, 0);
  auto anonymous = connect();
  write(*anonymous, headOfLongest(C2S_BATTLE_CHECK));
  write(*anonymous, some);
  EXPECT_TRUE(isEnded(*anonymous));

  auto loggedIn = connect();
  loggedIn->send(RegisterRequest{"loiterer", "secret"});
  loggedIn->send(LoginRequest{"loiterer", "secret"});
  ASSERT_EQ(loggedIn->await<LoginReply>().value().result, FLAG_LOGIN_SUCC);
  write(*loggedIn, headOfLongest(C2S_BATTLE_CHECK));
  EXPECT_TRUE(isEnded(*loggedIn));

  auto player = entered("player");
  write(*player, headOfLongest(C2S_HEART));
  EXPECT_TRUE(isEnded(*player));
  player = reentered("player");
  write(*player, headOfLongest(C2S_BATTLE_CHECK));
  write(*player, some);
  EXPECT_FALSE(isEnded(*player));
  EXPECT_GE(server->bytesHeld(), some.size());
}

// Players in the game that send all but the end of the longest frames reach the bound of what all connections hold;
// the one that holds most is ended, and its account wins no long frame again at once: its next is ended unread.
TEST_F(LongFrames, AConnectionEndedAtTheBoundWinsNoLongFrameAgainAtOnce) {
  constexpr int kHoarders = 20;
  WireBytes unended = headOfLongest(C2S_BATTLE_CHECK);
  unended.resize(kMaxFramePayload - 100, 0);
  std::vector<std::unique_ptr<RawClient>> hoarders;
  for (int hoarder = 0; hoarder < kHoarders; ++hoarder) {
    hoarders.push_back(entered(fmt::format("hoarder{:02}", hoarder)));
    write(*hoarders.back(), unended);
  }
  for (int turn = 0; turn < 20; ++turn) server->poll(1);
  EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload);
  std::vector<std::string> ended;
  for (int hoarder = 0; hoarder < kHoarders; ++hoarder) {
    if (!hoarders[hoarder]->readArrived()) ended.push_back(fmt::format("hoarder{:02}", hoarder));
  }
  ASSERT_FALSE(ended.empty());
  auto again = reentered(ended.front());
  write(*again, headOfLongest(C2S_BATTLE_CHECK));
  EXPECT_TRUE(isEnded(*again));
}

// A raider that has not read the chat that the server had to send it is ended at the bound of what all connections
// hold, as the one that holds most, beside others that hold as much but the chat; holding nothing that it sent, it
// has spent nothing of its account's logs, and on its next login its honest check is fought and upheld, not refused
// as past the minute's allowance.
TEST_F(LongFrames, ARaiderEndedAtTheBoundForChatItWasStillToBeSentHasItsNextCheckFought) {
  constexpr int kTroops = 2;
  constexpr int kDeaf = 12;
  constexpr std::size_t kChatBytes = 1024 * 1024;
  auto raider = enteredRaider(10 * kTroops);
  auto talker = entered("talker");
  std::vector<std::unique_ptr<RawClient>> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.push_back(connect());
  const auto readByTalker = [&] {
    for (int turn = 0; turn < 200; ++turn) {
      server->poll(1);
      talker->readArrived();
      while (talker->nextArrived()) {
      }
    }
  };
  const Packet large{S2C_HEART, WireBytes(kMaxFramePayload - sizeof(PacketId))};
  server->push(large);
  readByTalker();
  for (std::size_t said = 0; said < kChatBytes; said += kLongestChatLine) {
    talker->send(ChatRequest{GLOBAL_CHAT, std::string(kLongestChatLine, 'a')});
    server->poll(1);
    talker->readArrived();
    while (talker->nextArrived()) {
    }
  }
  readByTalker();
  ASSERT_LT(server->bytesHeld(), LocalServer::kMostHeldByAll);
  server->push(large);
  // Ended, once it has read what the system had taken for it before.
  bool isOpen = true;
  for (int turn = 0; turn < 5'000 && isOpen; ++turn) {
    server->poll(1);
    isOpen = raider->readArrived();
    while (raider->nextArrived()) {
    }
  }
  ASSERT_FALSE(isOpen);
  raider = reentered("raider");
  EXPECT_EQ(settled(*raider, raidAsItsClientWould(*raider, kTroops)), FLAG_CHECK_BATTLE_SUCC);
  EXPECT_THAT(refusalsWith("all that they may this minute"), IsEmpty());
  server->takeRefusals();
}

// What the allocator may keep of a round's small buffers and logins. A checked build's allocator keeps what is freed
// for as long as it likes, so there the process's memory tells nothing and only the server's own count is held to the
// bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTells = false;
#else
constexpr bool kResidentTells = true;
#endif
constexpr std::size_t kKeptByTheAllocator = 4 * 1024 * 1024;

// Players in the game that send the opening of the longest check and then dribble all but its end, side by side, more
// of them than the bound of what all connections hold lets through, hold the memory of what they sent within that
// bound; and when they close, it goes back to the system: round after round, as they come back, the process holds no
// more than it did before the first.
TEST_F(LongFrames, UnendedLongFramesGiveTheirMemoryBackWhenTheirConnectionsEnd) {
  constexpr int kHoarders = 40;
  constexpr std::size_t kDribble = 48 * 1024;
  WireBytes unended = headOfLongest(C2S_BATTLE_CHECK);
  unended.resize(kMaxFramePayload - 100, 0);
  const auto nameOf = [](int hoarder) { return fmt::format("hoarder{:02}", hoarder); };
  std::vector<std::unique_ptr<RawClient>> hoarders;
  for (int hoarder = 0; hoarder < kHoarders; ++hoarder) hoarders.push_back(entered(nameOf(hoarder)));
  const std::size_t before = residentBytes();
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      for (int hoarder = 0; hoarder < kHoarders; ++hoarder) hoarders.push_back(reentered(nameOf(hoarder)));
    }
    for (std::size_t sent = 0; sent < unended.size(); sent += kDribble) {
      const WireView piece = WireView(unended).subspan(sent, std::min(kDribble, unended.size() - sent));
      for (auto& hoarder : hoarders) write(*hoarder, piece);
    }
    for (int turn = 0; turn < 20; ++turn) server->poll(1);
    EXPECT_GE(server->bytesHeld(), LocalServer::kMostHeldByAll / 2) << round;
    EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload) << round;
    if (kResidentTells) {
      EXPECT_LE(residentBytes(), before + LocalServer::kMostHeldByAll + kKeptByTheAllocator) << round;
    }

    hoarders.clear();
    for (int turn = 0; turn < 1000 && server->bytesHeld() > 0; ++turn) server->poll(1);
    ASSERT_EQ(server->bytesHeld(), 0u) << round;
    if (kResidentTells) {
      EXPECT_LE(residentBytes(), before + kKeptByTheAllocator) << round;
    }
    netNow += 61s;  // So that those ended at the bound may send long frames again.
  }
}

// The longest interim reports of players in their battles are read and fought on the fight workers, in turns by
// account, so that another player's request waits for none of them; each is still read whole, and refused for its
// code.
TEST_F(LongFrames, LongInterimReportsAreReadOnTheFightWorkers) {
  constexpr int kRogues = 3;
  std::vector<replayAction> actions = decode<BattleCheckRequest>(longestCheck().body).value().actions;
  actions.pop_back();
  const WireBytes longest = frameOf(toPayload(encode(signerOf("").interim({.percent = 10}, actions))));
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (int index = 0; index < kRogues; ++index) {
    auto rogue = entered(fmt::format("rogue{}", index));
    rogue->send(MultiBattleRequest{});
    ASSERT_TRUE(rogue->await<BattleSignPush>());
    ASSERT_EQ(rogue->await<MultiBattleReply>().value().result, FLAG_REQUEST_BATTLE_SUCC);
    write(*rogue, WireView(longest).first(longest.size() - 1));
    rogues.push_back(std::move(rogue));
  }
  auto ann = entered("annlee");
  for (int turn = 0; turn < 20; ++turn) server->poll(1);
  ASSERT_THAT(refusalsWith("the code is wrong"), IsEmpty());

  const int foughtBefore = server->fightsFought();
  for (auto& rogue : rogues) ASSERT_EQ(::send(rogue->descriptor(), &longest.back(), 1, MSG_NOSIGNAL), 1);
  ann->send(GetRoleRequest{});
  EXPECT_TRUE(ann->await<GetRoleReply>());
  std::size_t refused = 0;
  for (int turn = 0; turn < 1000 && refused < kRogues; ++turn) {
    server->poll(10);
    refused += refusalsWith("the code is wrong").size();
  }
  EXPECT_EQ(refused, kRogues);
  EXPECT_EQ(server->fightsFought(), foughtBefore + kRogues);
  for (auto& rogue : rogues) {
    rogue->send(GetRoleRequest{});
    EXPECT_TRUE(rogue->await<GetRoleReply>());
  }
}

}  // namespace
}  // namespace stockade::server
