#include "server/store/player_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(at, size) ((void)(at), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(at, size) ((void)(at), (void)(size))
#endif

namespace stockade {
namespace {

// A record's text written as it is made, as nlohmann's would read, with none of the tree of values that nlohmann
// makes first: a player is written after most of its requests, and the tree took more than the rest of the request.
// Maps whose keys are not texts are arrays of pairs, as nlohmann has them; a number that is not finite is null.
class JsonText {
 public:
  std::string text;

  void add(bool value) { text += value ? "true" : "false"; }
  // A character too is a number to nlohmann.
  void add(std::integral auto value) { fmt::format_to(std::back_inserter(text), "{}", +value); }
  void add(double value) {
    if (std::isfinite(value)) {
      fmt::format_to(std::back_inserter(text), "{}", value);
    } else {
      text += "null";
    }
  }
  void add(const std::string& value) {
    // What players type need not be UTF-8, and is written as nlohmann writes it, with what is not replaced.
    const bool isPlain =
        std::ranges::all_of(value, [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
    if (isPlain) {
      text += '"';
      text += value;
      text += '"';
    } else {
      text += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  template <class Enum>
  requires std::is_enum_v<Enum>
  void add(Enum value) { add(static_cast<std::underlying_type_t<Enum>>(value)); }
  template <class First, class Second>
  void add(const std::pair<First, Second>& pair) {
    text += '[';
    add(pair.first);
    text += ',';
    add(pair.second);
    text += ']';
  }
  template <class Value>
  void add(const std::vector<Value>& values) {
    addAll(values);
  }
  template <class Value>
  void add(const std::deque<Value>& values) {
    addAll(values);
  }
  template <class Value>
  void add(const std::set<Value>& values) {
    addAll(values);
  }
  template <class Key, class Value>
  void add(const std::map<Key, Value>& values) {
    if constexpr (std::is_same_v<Key, std::string>) {
      text += '{';
      for (bool first = true; const auto& [key, value] : values) {
        if (!std::exchange(first, false)) text += ',';
        add(key);
        text += ':';
        add(value);
      }
      text += '}';
    } else {
      addAll(values);
    }
  }
  // A part held only once set is written as its value, its default where it is not held.
  template <class Part>
  void add(const server::Lazy<Part>& part) {
    add(*part);
  }
  // A record of the kept fields, by the list of its kind.
  template <class Record>
  requires requires(JsonText& out, const Record& record, bool& first) { addFields(out, record, first); }
  void add(const Record& record) {
    text += '{';
    bool first = true;
    addFields(*this, record, first);
    text += '}';
  }

  // One field of a record, after those before it.
  void addField(const char* name, const auto& value, bool& first) {
    if (!std::exchange(first, false)) text += ',';
    text += '"';
    text += name;
    text += "\":";
    add(value);
  }

 private:
  void addAll(const auto& values) {
    text += '[';
    for (bool first = true; const auto& value : values) {
      if (!std::exchange(first, false)) text += ',';
      add(value);
    }
    text += ']';
  }
};

}  // namespace
}  // namespace stockade

// Fields at their default are left out, which is most of a wall.
#define WRITE_FIELD(name) \
  if (!(record.name == plain.name)) out.addField(#name, record.name, first);
#define READ_FIELD(name) \
  if (const auto found = json.find(std::string_view(#name)); found != json.end()) found->get_to(record.name);

// Read from the tree of a record as the store's own records are, or as the start's rooms hold it.

#define KEPT_FIELDS(Record, ...)                                                             \
  [[maybe_unused]] static void addFields(JsonText& out, const Record& record, bool& first) { \
    static const Record plain;                                                               \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WRITE_FIELD, __VA_ARGS__))                      \
  }                                                                                          \
  template <class Json>                                                                      \
  static void from_json(const Json& json, Record& record) {                                  \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(READ_FIELD, __VA_ARGS__))                       \
  }

namespace stockade {

KEPT_FIELDS(UnitEntry, unit_type, unit_count, unit_storedcount)

namespace server {

KEPT_FIELDS(Yield, told, since, plainSeconds, boostedSeconds, boostBegan, clientUnspent)

template <class Json, class Part>
void from_json(const Json& json, Lazy<Part>& lazy) {
  Part part;
  from_json(json, part);
  lazy = std::move(part);
}

// A building's production is kept among its own fields, as it was before it was held apart.
#define WRITE_PRODUCTION_FIELD(name) \
  if (!(production.name == plainProduction.name)) out.addField(#name, production.name, first);
#define READ_PRODUCTION_FIELD(name) \
  if (const auto found = json.find(std::string_view(#name)); found != json.end()) found->get_to(production.name);
#define BUILDING_FIELDS_BEFORE \
  id, rowId, x, y, state, workLeft, offerId, boostLeft, boostLeftAtClientsEnd, repairLeft, recoversItself, yield
#define PRODUCTION_FIELDS queue, headProgress, headTime
#define BUILDING_FIELDS_AFTER hiddenGems, hiddenExp, deadUnits

[[maybe_unused]] static void addFields(JsonText& out, const Building& record, bool& first) {
  static const Building plain;
  static const Production plainProduction;
  const Production& production = *record.production;
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WRITE_FIELD, BUILDING_FIELDS_BEFORE))
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WRITE_PRODUCTION_FIELD, PRODUCTION_FIELDS))
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(WRITE_FIELD, BUILDING_FIELDS_AFTER))
}

template <class Json>
static void from_json(const Json& json, Building& record) {
  Production production;
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(READ_FIELD, BUILDING_FIELDS_BEFORE))
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(READ_PRODUCTION_FIELD, PRODUCTION_FIELDS))
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(READ_FIELD, BUILDING_FIELDS_AFTER))
  record.production = std::move(production);
}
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

[[maybe_unused]] static void addFields(JsonText& out, const Progress& record, bool& first) {
  static const Progress plain;
  WRITE_FIELD(achievements)
  WRITE_FIELD(claimedAchievements)
  if (!record.claimedGroups.empty()) out.addField(kGroupsClaimed, record.claimedGroups, first);
  WRITE_FIELD(targets)
  WRITE_FIELD(claimedTargets)
}

template <class Json>
static void from_json(const Json& json, Progress& record) {
  READ_FIELD(achievements)
  READ_FIELD(claimedAchievements)
  READ_FIELD(targets)
  READ_FIELD(claimedTargets)
  if (const auto found = json.find(kGroupsClaimed); found != json.end()) {
    found->get_to(record.claimedGroups);
  } else if (const auto before = json.find(kGroupsClaimedBeforeTheTrade); before != json.end()) {
    record.claimedGroups = tradedGroups(before->template get<std::set<int>>());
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
  JsonText out;
  out.add(player);
  return std::move(out.text);
}

Player playerFromJson(const std::string& text) { return nlohmann::json::parse(text).get<Player>(); }

namespace {

// The room in which this thread's records are being parsed, if any.
thread_local RecordRoom* roomInUse = nullptr;

// Takes from the room in use where there is one, and gives back only what it took from the heap: the room takes back
// all of its own at once.
template <class Value>
struct RoomAllocator {
  using value_type = Value;

  RoomAllocator() noexcept = default;
  template <class Other>
  RoomAllocator(const RoomAllocator<Other>& other) noexcept : room(other.room) {}  // NOLINT: as allocators convert

  Value* allocate(std::size_t count) {
    if (!room) return std::allocator<Value>{}.allocate(count);
    return static_cast<Value*>(room->take(count * sizeof(Value), alignof(Value)));
  }
  void deallocate(Value* values, std::size_t count) noexcept {
    if (!room) std::allocator<Value>{}.deallocate(values, count);
  }
  template <class Other>
  bool operator==(const RoomAllocator<Other>& other) const noexcept {
    return room == other.room;
  }

  RecordRoom* room = roomInUse;
};

using RoomText = std::basic_string<char, std::char_traits<char>, RoomAllocator<char>>;
using RoomJson =
    nlohmann::basic_json<std::map, std::vector, RoomText, bool, std::int64_t, std::uint64_t, double, RoomAllocator>;

// While a record is parsed in a room, and until its tree has gone.
class InRoom {
 public:
  explicit InRoom(RecordRoom& room) : room_(room), before_(std::exchange(roomInUse, &room)) {}
  InRoom(const InRoom&) = delete;
  InRoom& operator=(const InRoom&) = delete;
  ~InRoom() {
    roomInUse = before_;
    room_.clear();
  }

 private:
  RecordRoom& room_;
  RecordRoom* before_;
};

constexpr std::size_t kFirstBlock = 64 * 1024;

}  // namespace

RecordRoom::~RecordRoom() {
  for (Block& block : blocks_) ASAN_UNPOISON_MEMORY_REGION(block.bytes.get(), block.size);
}

void* RecordRoom::take(std::size_t bytes, std::size_t alignment) {
  for (;; ++current_) {
    if (current_ == blocks_.size()) {
      // Each block twice the last, and a piece larger than that in one of its own.
      const std::size_t size = std::max(blocks_.empty() ? kFirstBlock : blocks_.back().size * 2, bytes + alignment);
      blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size, 0});
    }
    Block& block = blocks_[current_];
    const std::size_t at = (block.used + alignment - 1) / alignment * alignment;
    if (at + bytes <= block.size) {
      block.used = at + bytes;
      std::byte* taken = block.bytes.get() + at;
      ASAN_UNPOISON_MEMORY_REGION(taken, bytes);
      return taken;
    }
  }
}

void RecordRoom::clear() {
  for (Block& block : blocks_) {
    // What the next record takes is read only where it was written for it, as a piece of the heap would be.
    ASAN_POISON_MEMORY_REGION(block.bytes.get(), block.used);
    block.used = 0;
  }
  current_ = 0;
}

Player playerFromJson(std::string_view text, RecordRoom& room) {
  const InRoom parsing(room);
  return RoomJson::parse(text).get<Player>();
}

}  // namespace server
}  // namespace stockade
