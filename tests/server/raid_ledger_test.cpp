// The ledger with which the hostile crowd's benchmark weighs what the store kept of the battles that it was told were
// settled, over stores booked by hand: it must fail where one was lost and hold where the store rightly let it go.
#include "server/local_server.h"
#include "server/store/store.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/bench/honest_holdings.h"

namespace stockade::server {
namespace {

using bench::RaidLedger;

constexpr int kDefenders = 2;
constexpr int kNow = 1'800'000'000;  // Seconds since the epoch, around which every battle here is booked.
constexpr int kLogLength = Store::kLogLength;

// A battle booked as the server books it, on both sides, or on the raider's alone, with its replay of the village as
// the raider's search of that number handed it out.
struct Booking {
  int defender;  // Of the ledger's defenders, by index.
  int time;
  bool onBothSides = true;
  int search = 0;
};
// A battle of another raider on one of the defenders, which moves that village's newest entry on.
struct OtherRaid {
  int defender;
  int time;
};
struct Told {
  int defender;
  int foundAt;
  int heardAt;
  int search = 0;
};

// The village as a search of that number handed it out: what its collectors held differs from one to the next.
BattleVillage villageOfSearch(int search) {
  return {.hall = {.level = 3, .gold = 1000 + search}, .buildings = {{.subType = 1, .level = 2, .id = 7}}};
}

struct Shape {
  std::string what;
  std::vector<Booking> booked;
  std::vector<Told> answered;
  bool holds;
  std::vector<OtherRaid> others = {};
};

// So many other raids on the village, a second apart from the first.
std::vector<OtherRaid> raidsOn(int defender, int first, int count) {
  std::vector<OtherRaid> raids;
  for (int at = 0; at < count; ++at) raids.push_back({defender, first + at});
  return raids;
}

std::vector<Booking> bookedOn(int defender, int first, int count) {
  std::vector<Booking> booked;
  for (int at = 0; at < count; ++at) booked.push_back({defender, first + at});
  return booked;
}

RaidLedger::Held heldIn(const Shape& shape) {
  const TempFolder home;
  int raider = 0;
  int other = 0;
  std::vector<int> defenders;
  {
    LocalServer made(ServerOptions::quick(home.path()));
    raider = made.addAccount("raider1", "secret1", Preset::kStarter, "Raider");
    other = made.addAccount("raider2", "secret1", Preset::kStarter, "Other");
    for (int defender = 0; defender < kDefenders; ++defender) {
      defenders.push_back(made.addAccount("village" + std::to_string(defender), "secret1", Preset::kStarter));
    }
  }
  {
    Store store(home.path(), false);
    const auto book = [&store](int attackerId, int defenderId, int time, bool onBothSides, int search) {
      store.save(attackerId, LogKind::kAttack, battleRecord{.playerId = defenderId, .time = time});
      if (onBothSides) store.save(defenderId, LogKind::kDefence, battleRecord{.playerId = attackerId, .time = time});
      BattleReportReply replay{.result = FLAG_REQUEST_BATTLE_REPORT_SUCC};
      replay.battle.village = villageOfSearch(search);
      store.saveReplay(attackerId, defenderId, time, replay);
    };
    // The other raider's searches hand the village out apart from the raider's.
    for (const auto& [defender, time] : shape.others) book(other, defenders.at(defender), time, true, -time);
    for (const auto& [defender, time, onBothSides, search] : shape.booked)
      book(raider, defenders.at(defender), time, onBothSides, search);
  }
  std::vector<RaidLedger::Answered> answered;
  for (const auto& [defender, foundAt, heardAt, search] : shape.answered) {
    answered.push_back({.attackerId = raider,
                        .defenderId = defenders.at(defender),
                        .foundAt = foundAt,
                        .heardAt = heardAt,
                        .village = bench::villageMark(villageOfSearch(search))});
  }
  return RaidLedger::answeredHeld(home.path(), answered);
}

TEST(RaidLedger, AnAnsweredBattleIsHeldOnBothSidesBetweenItsSearchAndItsVerdictUnlessTheStoreLetItGo) {
  const Told told{0, kNow, kNow + 4};
  const std::vector<Shape> shapes{
      {"booked between its search and its verdict", {{0, kNow + 3}}, {told}, true},
      {"booked in the second before its search, by the server's clock", {{0, kNow - 1}}, {told}, true},
      {"no entry", {}, {told}, false},
      {"only an older battle's entry on the same village", {{0, kNow - 30}}, {told}, false},
      {"an entry of another village", {{1, kNow + 3}}, {told}, false},
      {"two answered and one entry", {{0, kNow + 3}}, {told, {0, kNow + 10, kNow + 14, 1}}, false},
      {"two answered on one village, each booked before its verdict",
       {{0, kNow + 3}, {0, kNow + 12, true, 1}},
       {told, {0, kNow + 10, kNow + 14, 1}},
       true},
      {"booked between its search and its verdict, with the replay of another search",
       {{0, kNow + 3, true, 1}},
       {told},
       false},
      // Its verdict never came, or came unheard: it stands for no battle before it.
      {"lost, with a later battle on the same village booked after the verdict", {{0, kNow + 40}}, {told}, false},
      {"booked past its verdict, one past the village's newest",
       {{0, kNow + 7}},
       {told},
       true,
       raidsOn(0, kNow + 3, 4)},
      // Another raider's battle on the village booked the second before the raider's own later one, whose verdict it
      // never heard: that later entry is of another search.
      {"lost, with the raider's later battle booked one past another raider's on the village",
       {{0, kNow + 40, true, 1}},
       {told},
       false,
       raidsOn(0, kNow + 39, 1)},
      {"booked past its verdict, with a gap after the village's newest",
       {{0, kNow + 9}},
       {told},
       false,
       raidsOn(0, kNow + 3, 4)},
      {"lost, with as many newer raids as the log keeps", bookedOn(1, kNow + 100, kLogLength), {told}, true},
      {"lost, with one newer raid fewer than the log keeps", bookedOn(1, kNow + 100, kLogLength - 1), {told}, false},
      {"kept on the raider's side only", {{0, kNow + 3, false}}, {told}, false},
      {"its defender's entry let go for as many newer ones as the log keeps",
       {{0, kNow + 3}},
       {told},
       true,
       raidsOn(0, kNow + 10, kLogLength)},
      {"its defender's entry missing, with one newer fewer than the log keeps",
       {{0, kNow + 3, false}},
       {told},
       false,
       raidsOn(0, kNow + 10, kLogLength - 1)},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const RaidLedger::Held held = heldIn(shape);
    EXPECT_EQ(held.wrong.empty(), shape.holds) << held.wrong;
    EXPECT_EQ(held.weighed, static_cast<int>(shape.answered.size()));
  }
}

}  // namespace
}  // namespace stockade::server
