// What an honest player holds that no other player's doing may change while its village is shielded, and the veteran
// who holds it, so that a benchmark of a hostile crowd can show that the crowd left it as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/constants/economy.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/packet.h"
#include "server/local_server.h"
#include "server/store/store.h"

namespace stockade::bench {

inline constexpr double kShieldedFor = 24 * 3600;  // Seconds: no raider is given the honest player's village meanwhile.

// Its village, purse, clan, friends, photo and the replays of its logs.
struct HonestHoldings {
  std::map<CostType, int> purse;
  std::vector<std::tuple<int, int, int, int, int>> buildings;  // Id, row, place, state.
  std::optional<int> clan;
  std::vector<int> clanMembers;
  std::vector<int> friends;
  std::vector<std::pair<int, WireBytes>> replays;  // By the time of their log entry, attack and defence.
  std::optional<std::string> photo;                // As uploaded, if ever.

  bool operator==(const HonestHoldings&) const = default;

  // The names of what differs from the other, empty where nothing does.
  std::string differencesFrom(const HonestHoldings& other) const;
  // The names of what it lacks of a veteran's holdings, so that a comparison of them would show little.
  std::string lacking() const;
};

// What the account's player holds in the server's store and home.
HonestHoldings holdingsOf(server::LocalServer& server, const std::filesystem::path& home, const std::string& account);
// The same of a home whose server has stopped.
HonestHoldings holdingsInHome(const std::filesystem::path& home, const std::string& account);

// What tells one handing out of a village from another: its bytes as they travel, hashed. Two searches of one village
// that nothing changed between are marked alike.
std::uint64_t villageMark(const BattleVillage& village);

// A veteran that leads a clan, has friends, replays of the raids on it and a photo of its own, shielded for as long as
// any benchmark runs: made in a home being prepared, with what it holds then.
struct ShieldedVeteran {
  std::string account;
  int id = 0;
  HonestHoldings before;

  // Why the benchmark fails, where what the veteran holds now is no longer what it held, or it held too little to show
  // a change; empty where all is as it was.
  std::string changesIn(const HonestHoldings& now) const;
  // The same of what it holds in the home of a server that has stopped.
  std::string changesIn(const std::filesystem::path& home) const;
};

ShieldedVeteran addShieldedVeteran(server::LocalServer& made, const std::filesystem::path& home,
                                   const std::string& account, const std::string& password, const std::string& name);

// Gathers the accounts into clans of so many each, the first of each its leader, and makes each a friend of the next,
// both ways, as players who have played a while are: so that what no raid touches, their clans and friends, has
// something to be weighed by.
void bandTogether(server::LocalServer& made, const std::vector<std::string>& accounts, int eachClan);

// The accounts that the attacks do reach: the villages that raiders are given, the raiders, honest or not, and the
// accounts whose raids are in flight when the server is killed. What they hold changes legitimately by the raids that
// the server settled, so it is weighed against the store's own books of them: each settled battle has its entry and
// its replay on both sides, which agree, the raider's purse rose by no more than its battles' loot, what the defender
// could be robbed of, its purse and what its collectors hold, fell by its battles' loot, less no more than the
// collectors made meanwhile, and nothing else of theirs changed, whatever the attackers claimed. A battle's loot is
// counted from whichever side's log kept it; what the raiders looted in battles that neither side kept is told by
// their achievements' count of all their loot, less what the logs book of their raids.
class RaidLedger {
 public:
  // Whether the player searches for battles itself, which costs it gold beside what its raids win.
  enum class Play { kOffline, kRaids };

  // What the account holds now, as it is before the attacks.
  void add(server::LocalServer& server, const std::filesystem::path& home, const std::string& account, Play play);
  // The account's logs could not win 3 stars at 100 percent, whatever its results claim: none of its battles may be
  // booked so.
  void cannotWinOutright(const std::string& account) { falseClaimers_.insert(account); }

  // A raid of one of the accounts that the store holds as under way, not yet settled.
  struct InFlight {
    int attackerId = 0;
    int defenderId = 0;
    int startTime = 0;
  };
  struct Weighed {
    std::string wrong;  // What changed other than the settled raids say, each named; empty where nothing did.
    int settled = 0;    // The battles settled meanwhile that the accounts took part in.
    int accounts = 0;
    std::vector<InFlight> inFlight;
    int watchedSettled = 0;  // Of the raids watched, those booked since.
    // Of the entries booked since, those weighed against the other side's entry of the battle, and those whose other
    // side's log has kept so many newer ones since that it let that entry go, as the store keeps only the newest.
    int mirrorsWeighed = 0;
    int mirrorsLetGo = 0;
    int inClans = 0;  // Of the accounts, those that were in a clan, and that had friends, before the attacks.
    int withFriends = 0;
  };
  // Raids that were under way, as at a kill, are watched: each must since be settled whole or not at all, which the
  // rules above hold of every battle, and those booked are counted.
  Weighed weigh(server::LocalServer& server, const std::filesystem::path& home,
                const std::vector<InFlight>& watched = {}) const;
  // The same of the home of a server that has stopped, or was killed, as it lies on disk.
  Weighed weigh(const std::filesystem::path& home, const std::vector<InFlight>& watched = {}) const;

  // A battle that the server told its raider it had settled: the answer to the raider's next search, which the
  // server sends only once the battle reported before it is booked. Of the raider and the village that its search
  // found, by player, and the second, since the epoch, at which the raider heard of that village.
  // The second at which the raider heard the verdict bounds the booking from above, as the search bounds it from below.
  // And the mark of the village as the search handed it out, which the battle's replay keeps on both sides: another
  // battle on the same village, the raider's own later one too, was handed out as the village was then.
  struct Answered {
    int attackerId = 0;
    int defenderId = 0;
    int foundAt = 0;
    int heardAt = 0;
    std::uint64_t village = 0;  // `villageMark`.
  };
  struct Held {
    std::string wrong;  // The answered battles that the store lost, each named; empty where it lost none.
    int weighed = 0;    // The answered battles looked for.
    int pushedOut = 0;  // Of them, those not found that newer battles may have pushed out of the raider's log.
  };
  // Whether the store holds every battle that its raider was answered for: its entry on the raider's side, of the
  // village found, booked no earlier than the search found it and no later than the verdict was heard, unless the
  // raider's log is full of battles newer than it could be, and its entry on the defender's side, unless that log is.
  // The store books a battle at the second that it settles it, or one past the newest entry of either side where that
  // is later, so an entry past the verdict stands for it only where one of the sides holds the second before. No entry
  // stands for two battles.
  // An entry is the answered battle's only where its replay, on the raider's row and on the defender's, is of the
  // village that the search handed out.
  static Held answeredHeld(server::LocalServer& server, const std::vector<Answered>& answered);
  static Held answeredHeld(const std::filesystem::path& home, const std::vector<Answered>& answered);

  // An account's store as the ledger reads it.
  struct Books {
    std::string account;
    int id = 0;
    Play play = Play::kOffline;
    HonestHoldings held;
    std::vector<battleRecord> attacks;  // Oldest first, as the store keeps them.
    std::vector<battleRecord> defences;
    std::map<CostType, int> recovered;  // What its traps have spent recovering by themselves.
    // What it has looted of gold and of elixir in all its raids, as its achievements count it, where they still do.
    std::map<CostType, std::optional<int>> looted;
    std::set<int> traps;  // Building ids.
    // What its collectors hold, as the store has them, and the most that they make in an hour, boosted.
    std::map<CostType, int> collected;
    std::map<CostType, double> collectedAnHour;
    std::chrono::system_clock::time_point readAt;
  };

 private:
  Weighed weigh(server::Store& store, const std::filesystem::path& home, const std::vector<InFlight>& watched) const;
  static Held answeredHeld(server::Store& store, const std::vector<Answered>& answered);

  std::vector<Books> before_;
  std::set<std::string> falseClaimers_;
};

}  // namespace stockade::bench
