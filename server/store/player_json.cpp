#include "server/store/player_json.h"

#include <set>

#include <nlohmann/json.hpp>

// Fields at their default are left out, which is most of a wall.
#define WRITE_FIELD(name) \
  if (!(record.name == plain.name)) json[#name] = record.name;
#define READ_FIELD(name) \
  if (const auto found = json.find(#name); found != json.end()) found->get_to(record.name);

#define KEPT_FIELDS(Record, ...)                                        \
  static void to_json(nlohmann::json& json, const Record& record) {     \
    static const Record plain;                                          \
    json = nlohmann::json::object();                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WRITE_FIELD, __VA_ARGS__)) \
  }                                                                     \
  static void from_json(const nlohmann::json& json, Record& record) {   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(READ_FIELD, __VA_ARGS__))  \
  }

namespace stockade {

KEPT_FIELDS(UnitEntry, unit_type, unit_count, unit_storedcount)

namespace server {

KEPT_FIELDS(Yield, told, since, plainSeconds, boostedSeconds, boostBegan, clientUnspent)
KEPT_FIELDS(Building, id, rowId, x, y, state, workLeft, offerId, boostLeft, repairLeft, recoversItself, yield, queue,
            headProgress, headTime, hiddenGems, hiddenExp, deadUnits)
KEPT_FIELDS(Hero, belonging, rowId, haloId, stationId, hp, restClock, haloWorkLeft, name)
KEPT_FIELDS(ClanHeroCalls, restsUntil, calls)
KEPT_FIELDS(Blessing, wishId, exp)
KEPT_FIELDS(Blessings, slots)
KEPT_FIELDS(Stage, stars, goldLeft, elixirLeft, lastExp, battles)
KEPT_FIELDS(HelpNote, helperId, helperName, helpType, resourceType, amount, buildingSubType, exp, gems, time)
KEPT_FIELDS(Today, day, gemPayments, freeRevivals, paidRevivals, digs, discountPacks, lootOffers, lootOfferPrice,
            freeWishes, divines, chosenAttacks, helpsGiven, obstaclesCleared)
KEPT_FIELDS(Profile, name, sex, photoName, photoVersion, signature, zone)
KEPT_FIELDS(TutorialStep, finishType, guideId, buildId, raidRewardTaken, giftTaken)
KEPT_FIELDS(Recoveries, spent, traps)
KEPT_FIELDS(ArenaStanding, assessed, day, challengesUsed, purchases, coolDownUntil, score, taken, challengedWhileAway,
            awardRank)
KEPT_FIELDS(StoredMail, time, mailType, info, wording, rewards, goods, seen, claimed)
KEPT_FIELDS(Mailbox, mails, welcomed)
KEPT_FIELDS(Castle, troops)
KEPT_FIELDS(Plunder, week, gold)
KEPT_FIELDS(ActivityProgress, signIns, lastSignInDay, builderGifts, gemsSpent, victories, expeditionGates,
            expeditionTime, victoryGifts, powerRewardDay, toppedUp, topUpTiersTaken, giftCodeRewards, topUpGiftsTaken,
            topUpWindowDay, toppedUpBefore, victoriesWindowDay, gemsWindowDay, windowGemsSpent)
KEPT_FIELDS(TargetTally, count, level)

// The training group and the campaign stars' group have traded numbers. Their claims were kept as "claimedGroups"
// before, and are kept as "groupsClaimed" since, so that a record of that time is read with the two traded back and
// neither group is paid twice.
namespace {
constexpr const char* kGroupsClaimed = "groupsClaimed";
constexpr const char* kGroupsClaimedBeforeTheTrade = "claimedGroups";
constexpr int kTrainingGroupBefore = 103;
constexpr int kStarsGroupBefore = 105;

std::set<int> tradedGroups(std::set<int> groups) {
  const bool training = groups.erase(kTrainingGroupBefore) > 0;
  const bool stars = groups.erase(kStarsGroupBefore) > 0;
  if (training) groups.insert(kStarsGroupBefore);
  if (stars) groups.insert(kTrainingGroupBefore);
  return groups;
}
}  // namespace

static void to_json(nlohmann::json& json, const Progress& record) {
  static const Progress plain;
  json = nlohmann::json::object();
  WRITE_FIELD(achievements)
  WRITE_FIELD(claimedAchievements)
  if (!record.claimedGroups.empty()) json[kGroupsClaimed] = record.claimedGroups;
  WRITE_FIELD(targets)
  WRITE_FIELD(claimedTargets)
}

static void from_json(const nlohmann::json& json, Progress& record) {
  READ_FIELD(achievements)
  READ_FIELD(claimedAchievements)
  READ_FIELD(targets)
  READ_FIELD(claimedTargets)
  if (const auto found = json.find(kGroupsClaimed); found != json.end()) {
    found->get_to(record.claimedGroups);
  } else if (const auto before = json.find(kGroupsClaimedBeforeTheTrade); before != json.end()) {
    record.claimedGroups = tradedGroups(before->get<std::set<int>>());
  }
}

KEPT_FIELDS(OwnedStar, id, rowId, exp, accExp, locked, equipType, hole)
KEPT_FIELDS(Stars, booth, owned, stargazers, openRows, lastId)
KEPT_FIELDS(Privileges, topUpHundredths, gifts, seals, day, dailyGiftTaken, practised, bonusUntil, bonusPercent, tasks,
            taskRewards, revivalSealUses, revengeSealUses, trialLevel, trialUntil)
KEPT_FIELDS(ReceivedBread, senderId, time, senderName, count)
KEPT_FIELDS(MineDig, time, gold, treasures)
KEPT_FIELDS(MineCave, minerLevel, minerExp, laidOut, heaps, readyAt, hotBreadTold, bread, freeDig, gifts, digs, giftDay,
            fedToday, giftsPaidToday, lastSeen)
KEPT_FIELDS(Player, id, clock, profile, level, exp, cups, vipLevel, shieldLeft, purse, buildings, maxBuildingId,
            repairsRun, recoveries, troops, unitLevels, researchType, researchSpent, heroes, revivesAtOnce, clanHeroes,
            blessings, bag, starPoints, offersBoughtAt, discountPacks, stages, staminaUsed, staminaRefill, today,
            tutorial, shownTips, mailbox, plunder, arena, castle, stars, privileges, progress, mine, helpNotes,
            activities)

std::string toJson(const Player& player) {
  // What players type need not be UTF-8.
  return nlohmann::json(player).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Player playerFromJson(const std::string& text) { return nlohmann::json::parse(text).get<Player>(); }

}  // namespace server
}  // namespace stockade
