// All that the server keeps about one player. A new field also needs its name in store/player_json.cpp.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "config/tables/buildings.h"
#include "config/tables/vip.h"
#include "protocol/village/hero.h"
#include "protocol/village/obj_data.h"
#include "server/player/activity_progress.h"
#include "server/player/arena.h"
#include "server/player/castle.h"
#include "server/player/friend_help.h"
#include "server/player/heroes_state.h"
#include "server/player/lazy.h"
#include "server/player/mailbox.h"
#include "server/player/mine.h"
#include "server/player/plunder.h"
#include "server/player/privileges.h"
#include "server/player/progress.h"
#include "server/player/stars.h"

namespace stockade::server {

template <class Key>
int valueOr(const std::map<Key, int>& values, const std::type_identity_t<Key>& key, int otherwise) {
  const auto found = values.find(key);
  return found == values.end() ? otherwise : found->second;
}

// A time left, as the client is told it.
inline int wholeSeconds(double seconds) { return static_cast<int>(std::ceil(seconds)); }

// The client's simulation takes 12 ticks of a tenth of a second for each real second.
inline constexpr double kClientPace = 1.2;

// What lies in a collector. The client counts its own production on from the amount that it was last told.
struct Yield {
  int told = 0;
  double since = 0;  // Produced after that, by the real clock.
  // The real seconds since the last collect or village, without and with the client's boost, and the plain ones before
  // the first boosted one: the boosted seconds are taken as one run from there.
  double plainSeconds = 0;
  double boostedSeconds = 0;
  double boostBegan = 0;
  // The client's seconds toward its next unit, which it carries over a collect and starts afresh with each village.
  double clientUnspent = 0;

  bool operator==(const Yield&) const = default;
};

// The units that a barracks or a factory makes, and how far it is with the first of them.
struct Production {
  std::vector<UnitEntry> queue;
  double headProgress = 0;  // Production seconds spent on the first queued unit.
  // Production seconds that it takes, fixed as it starts as on the client, and set afresh when the village is sent; 0
  // until then.
  double headTime = 0;

  bool operator==(const Production&) const = default;
};

// Anything that stands on the map. Times are seconds. A late village holds some 350, walls the most of them, each for
// the player's time in the game, so the fields lie in an order that leaves no holes between them.
struct Building {
  int id = 0;
  int rowId = 0;
  int x = 0;
  int y = 0;
  ObjectState state = STATE_NORMAL;  // STATE_DESTROYED is a trap that has gone off.
  int offerId = 0;                   // Through which it is being built.
  double workLeft = 0;
  double boostLeft = 0;
  // Where `boostLeft` stands as the client's boost runs out, which it counts down in its own faster seconds, one fewer
  // than it was told at the purchase or by the village.
  double boostLeftAtClientsEnd = 0;
  double repairLeft = 0;

  Lazy<Yield> yield;            // Only a collector's is ever set.
  Lazy<Production> production;  // Only a barracks' or a factory's, once it is given units to make.

  int hiddenGems = 0;  // These two under an obstacle.
  int hiddenExp = 0;
  int deadUnits = 0;  // In a tomb.
  bool recoversItself = false;

  const BuildingRow& row() const { return config::buildings().at(rowId); }
  bool is(int subType) const { return row().sub_type == subType; }
  bool isUnderWork() const { return state == STATE_CONSTRUCTION || state == STATE_UPGRADING; }
  double speed() const { return boostLeft > 0 ? row().boost_speed : 1; }
  // Within a millionth of a second of its end, which a count down by the difference may leave, it has ended.
  bool isBoostedOnClient() const { return boostLeft - boostLeftAtClientsEnd > 1e-6; }
  // The client has just been told of the boost, by its purchase or by the village.
  void tellClientOfBoost() { boostLeftAtClientsEnd = boostLeft - (wholeSeconds(boostLeft) - 1) / kClientPace; }

  bool operator==(const Building&) const = default;
};

struct Hero {
  int belonging = HERO_SELF;
  int rowId = 0;
  int haloId = 0;
  int stationId = 0;
  double hp = 0;
  double restClock = 0;  // Seconds toward the next whole second of a rest.
  double haloWorkLeft = 0;
  std::string name;  // Of a called hero, its owner's; the others are named when they are sent.

  bool operator==(const Hero&) const = default;
};

struct Stage {
  int stars = 0;
  int goldLeft = 0;
  int elixirLeft = 0;
  int lastExp = 0;
  int battles = 0;

  bool operator==(const Stage&) const = default;
};

// What starts afresh at local midnight.
struct Today {
  int day = 0;
  int gemPayments = 0;  // For campaign battles, levies and stamina.
  int freeRevivals = 0;
  int paidRevivals = 0;
  int digs = 0;
  int discountPacks = 0;
  int lootOffers = 0;
  int lootOfferPrice = 5;
  int freeWishes = 0;
  int divines = 0;  // Free divinations of lucky stars.
  int chosenAttacks = 0;
  std::map<int, int> helpsGiven;  // To each friend.
  int obstaclesCleared = 0;       // For friends.

  bool operator==(const Today&) const = default;
};

struct Profile {
  std::string name;  // Empty until the player has chosen one.
  int sex = 1;
  std::string photoName;
  int photoVersion = 0;
  std::string signature;
  std::string zone;

  bool operator==(const Profile&) const = default;
};

struct TutorialStep {
  int finishType = 1;
  int guideId = 0;
  int buildId = 0;
  bool raidRewardTaken = false;  // The tutorial's raid pays its experience once.
  bool giftTaken = false;        // So does the steward's gift of gold.

  bool operator==(const TutorialStep&) const = default;
};

// What traps that recover by themselves have spent since the player was last told.
struct Recoveries {
  std::map<CostType, int> spent;
  std::map<int, int> traps;  // By row.

  bool operator==(const Recoveries&) const = default;
};

struct Player {
  int id = 0;
  double clock = 0;  // The moment, in seconds since the epoch, up to which its timers have run.
  Profile profile;
  int level = 1;
  int exp = 0;
  int cups = 0;
  int vipLevel = 0;
  double shieldLeft = 0;
  Castle castle;

  // Gems too. Only the total of a resource is kept; it is shared out among the storages when a village is sent.
  std::map<CostType, int> purse;

  std::vector<Building> buildings;
  int maxBuildingId = 0;
  bool repairsRun = false;  // They begin when the owner comes home.
  Recoveries recoveries;

  std::map<int, int> troops;      // In the camps, by type.
  std::map<int, int> unitLevels;  // A type that is not listed is at level 1.
  int researchType = 0;
  double researchSpent = 0;
  std::vector<Hero> heroes;
  bool revivesAtOnce = false;
  ClanHeroCalls clanHeroes;
  Blessings blessings;

  std::map<int, int> bag;  // Totals by goods id.
  int starPoints = 0;
  Stars stars;
  std::map<int, double> offersBoughtAt;
  int discountPacks = 0;

  std::vector<Stage> stages;  // Stage n is at index n - 1.
  int staminaUsed = 0;
  double staminaRefill = 0;  // Seconds towards the next point.

  Today today;
  TutorialStep tutorial;
  std::set<std::pair<int, int>> shownTips;  // Type and level.
  ArenaStanding arena;
  Mailbox mailbox;
  Plunder plunder;
  Privileges privileges;
  ActivityProgress activities;
  std::vector<HelpNote> helpNotes;  // Until the player comes back.
  Progress progress;
  MineCave mine;

  // The level whose privileges are in force, as the client is told it: a trial's, with its offset, while one runs above
  // the level reached.
  int vipLevelCode() const {
    const bool onTrial = privileges.trialUntil > clock && privileges.trialLevel > vipLevel;
    return onTrial ? privileges.trialLevel + kTrialVipOffset : vipLevel;
  }
  const VipRow& vip() const { return config::vip_fun_config().at(vipLevelCode()); }

  bool operator==(const Player&) const = default;
};

}  // namespace stockade::server
