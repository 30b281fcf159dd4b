/*
 * Makes a raid out of a recipe and can fight it through to a summary and a log. The village
 * becomes battle records, RaidMaker adds the attacking army and a timed list of drops, and
 * fightSampleRaid moves a copy of those drops onto the replay's rhythm before running them. One
 * generator, seeded by the recipe, feeds all of RaidMaker's choices in turn, so adding, removing
 * or moving a single draw changes everything drawn after it.
 */
#include "server/world/sample_raid.h"

#include <algorithm>
#include <array>

#include "config/tables/heroes.h"
#include "foundation/random.h"

namespace stockade::server {
namespace {

constexpr int kFirstPlayerBuildingId = 1001;
constexpr int kFramesBetweenDrops = 2;
constexpr int kFramesBetweenSquads = 45;
constexpr int kSquadSize = 10;
constexpr int kBundleLevel = 2;

// Troops in the order of their dropping. Cheap ones come more often.
constexpr std::array kTroopMix{ARMY_GIANT,     ARMY_BARBARIAN, ARMY_ARCHER,    ARMY_WALLBREAKER, ARMY_BARBARIAN,
                               ARMY_ARCHER,    ARMY_GOBLIN,    ARMY_WIZARD,    ARMY_BALLOON,     ARMY_BARBARIAN,
                               ARMY_GIANT,     ARMY_ARCHER,    ARMY_BARBARIAN, ARMY_ARCHER,      ARMY_GOBLIN,
                               ARMY_BARBARIAN, ARMY_HEALER,    ARMY_ARCHER,    ARMY_DRAGON,      ARMY_IRONCLAD};

// Good for one raid: make() moves the result out, which is why it can be called on a temporary
// only. `frame_` is the clock of the drops and just moves forward.
class RaidMaker {
 public:
  RaidMaker(const RaidRecipe& recipe, battleData battle) : recipe_(recipe), random_(recipe.seed) {
    raid_.battle = std::move(battle);
  }

  SampleRaid make() && {
    raid_.battle.battleMode = BATTLE_MODE_PVP;
    Point spot;
    // `next` walks the mix and also advances over skipped types, while `sent` counts real drops.
    // At least one type of the mix must pass the barracks check, or the loop would not end.
    for (int sent = 0, next = 0; sent < recipe_.troops; ++next) {
      const UnitType type = kTroopMix[next % kTroopMix.size()];
      if (config::getArmyConfig(type, 1).barrack_lv > recipe_.townHallLevel + 1) continue;
      // Every tenth troop opens a squad at a new spot. With the gaps above, the first squad drops
      // on frames 47, 49 and so on to 65, and the second starts at 65 + 45 + 2 = 112.
      if (sent++ % kSquadSize == 0) {
        spot = spotOnEdge();
        frame_ += kFramesBetweenSquads;
      }
      drop(type, levelOf(type), spot + Point{random_.real(), random_.real()});
    }
    if (recipe_.withExtras) addExtras();
    return std::move(raid_);
  }

 private:
  // The corner of a tile of the map's outer ring, where nothing is built.
  Point spotOnEdge() {
    const double along = random_.between(0, MAP_WIDTH_IN_GRASS - 1);
    // Either 0 or the last tile; the next draw decides which axis it bounds. Both axes use the
    // map's width, so this counts on a square map.
    const double edge = random_.between(0, 1) * (MAP_WIDTH_IN_GRASS - 1);
    return random_.between(0, 1) == 0 ? Point{along, edge} : Point{edge, along};
  }

  // The highest that a laboratory one level below the town hall researches.
  int levelOf(int type) const {
    int level = 1;
    // Climbs until the table has no further level or the next one needs a laboratory at the town
    // hall's level or above. At town hall 5 the last level taken needs laboratory 4 at most; level
    // 1 is given in any case.
    for (const ArmyRow* next; (next = global::armyConfig(type, level + 1)) && next->lab_lv < recipe_.townHallLevel;)
      ++level;
    return level;
  }

  int nextFrame() { return frame_ += kFramesBetweenDrops; }

  // The first drop of a type fixes its level; later ones just raise the count. `delay` shifts this
  // drop alone and leaves `frame_` as it is, so the list need not be in order of frames. The entry
  // is returned so that a bundle can be given its units.
  ArmyEntry& drop(int type, int level, Point tile, int delay = 0) {
    raid_.drops.push_back({nextFrame() + delay, type, tile});
    ArmyEntry& entry = raid_.battle.army.try_emplace(type, ArmyEntry{type, level}).first->second;
    ++entry.count;
    return entry;
  }

  std::vector<UnitEntry> clanTroops() {
    const int type = random_.between(ARMY_BARBARIAN, ARMY_IRONCLAD);
    return {{config::getArmyConfigID(ARMY_ARCHER, levelOf(ARMY_ARCHER)), random_.between(1, 6)},
            {config::getArmyConfigID(type, levelOf(type)), 1}};
  }

  tHero hero(HeroBelongType belongType) {
    constexpr int kHeroTypes = 5;
    constexpr int kLargestSeed = 30000;
    // The town hall's level serves as the hero's level, and the row is used unchecked, so the
    // table must have each of the five types at that level.
    const HeroRow& row = *global::getHeroConfigByTypeAndLevel(random_.between(1, kHeroTypes), recipe_.townHallLevel);
    return {.BelongType = belongType,
            .HeroConfigId = row.id,
            .hp = config::army_config().at(row.army_id).hp,
            .Seed1 = random_.between(1, kLargestSeed),
            .Seed2 = random_.between(1, kLargestSeed),
            .Seed3 = random_.between(1, kLargestSeed)};
  }

  // Runs after the troops, as the spells aim by the drops made before them. Records are held by
  // shared pointers, so the castle's units also show in any copy of the battle that shares them.
  void addExtras() {
    battleData& battle = raid_.battle;
    for (const ObjDataPtr& record : battle.buildingsData) {
      const BuildingSubType type = config::buildings().at(record->buildingId).sub_type;
      if (type == ALLIANCE_CASTLE_TYPE) record->unit = clanTroops();
      // One defender for each hero station, tied to it by the building's player id, which must
      // therefore be set on that record.
      if (type == HERO_STATION) battle.tHeros.emplace_back(hero(HERO_SELF)).HeroBuildingId = *record->PlayerBuildingId;
    }
    for (const HeroBelongType belongType : {HERO_SELF, HERO_CALL}) {
      // A hero's drop names its place in attHero, so the size must be read before the hero is
      // added.
      raid_.drops.push_back(
          {.frame = nextFrame(), .tile = spotOnEdge(), .hero = static_cast<int>(battle.attHero.size())});
      battle.attHero.push_back(hero(belongType));
    }
    const std::vector<UnitEntry> bundle = clanTroops();
    drop(ARMY_ALLIANCE_CASTLE, kBundleLevel, spotOnEdge()).unit = bundle;

    // Spells fall on the way from a drop to the middle, at about the time that the troops get there.
    constexpr Point kMiddle{MAP_WIDTH_IN_GRASS / 2, MAP_HEIGHT_IN_GRASS / 2};
    for (int type = ARMY_SPELL_LIGHTNING; type <= ARMY_SPELL_JUMP; ++type) {
      // The first `troops` drops are the troops, so a spell follows one of them. With no troops,
      // index 0 is the first hero's drop.
      const Point from = raid_.drops[random_.between(0, std::max(recipe_.troops - 1, 0))].tile;
      // Between 40% and 70% of the way to the middle.
      const Point tile = from + (kMiddle - from) * (0.4 + 0.3 * random_.real());
      drop(type, levelOf(type), tile, random_.between(5, 20) * ONE_SECOND_FRAMES);
    }
  }

  RaidRecipe recipe_;
  Random random_;
  SampleRaid raid_;
  int frame_ = 0;
};

// Keeps the last of what the raid reports: a building's fall that ends it comes with one more interim report.
class Reports final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { fought_.summary = summary; }
  void sendCheck(std::vector<replayAction> log) override { fought_.log = std::move(log); }

  FoughtRaid take() && { return std::move(fought_); }

 private:
  FoughtRaid fought_;
};

}  // namespace

// Stores and collectors start half full. A store for 1000 gold holds 500, of which a fifth, 100,
// can be robbed; a collector with room for 500 holds 250, all of it open to robbery.
std::vector<ObjDataPtr> battleRecordsOf(const std::vector<PlacedBuilding>& village) {
  constexpr int kRobbableShare = 5;
  const auto halfOf = [](std::optional<int> capacity) { return capacity.value_or(0) / 2; };
  std::vector<ObjDataPtr> records;
  for (const auto& [row, x, y] : village) {
    const int index = static_cast<int>(records.size());
    objData record{.id = index + 1,
                   .buildingId = row->id,
                   .x = x,
                   .y = y,
                   .gold_stored = halfOf(row->max_stored.gold),
                   .elixir_stored = halfOf(row->max_stored.elixir),
                   .dark_elixir_stored = halfOf(row->max_stored.dark_elixir),
                   .producted_resource = halfOf(config::getCostTypeAndVal(row->resource_max).amount),
                   .PlayerBuildingId = kFirstPlayerBuildingId + index};
    // A town hall keeps the default robbe_resource, whatever it stores.
    if (row->type != BUILDING_TYPE_TOWN_HALL) {
      const int stored = record.gold_stored + record.elixir_stored + record.dark_elixir_stored;
      record.robbe_resource = stored / kRobbableShare + record.producted_resource;
    }
    records.push_back(std::make_shared<objData>(std::move(record)));
  }
  return records;
}

SampleRaid makeSampleRaid(const RaidRecipe& recipe) {
  battleData battle;
  // The recipe's seed lays out the village and also drives the drops, so one recipe gives one
  // raid.
  battle.buildingsData = battleRecordsOf(layOutVillage(recipe.townHallLevel, recipe.seed));
  return makeSampleRaid(recipe, std::move(battle));
}

// Takes a battle that is already filled: its mode is overwritten, army entries already there keep
// their level and gain in count, and attacking heroes are added behind those present.
SampleRaid makeSampleRaid(const RaidRecipe& recipe, battleData battle) {
  return RaidMaker(recipe, std::move(battle)).make();
}

FoughtRaid fightSampleRaid(const SampleRaid& raid) {
  // A replay makes its drops at logic ticks counted from its own first one, which falls on its third frame; drops on
  // the frames of that rhythm, from the third on, come down at the same moments in the raid and in its replay.
  constexpr int kRhythm = 10;  // Frames, four logic ticks.
  constexpr int kFirstFrame = 3;
  std::vector<RaidDrop> drops = raid.drops;
  // Needs at least one drop. The minimum is searched for because delayed drops may stand out of
  // order.
  const int first = std::ranges::min(drops, {}, &RaidDrop::frame).frame;
  // Rounds down to steps of ten from the first drop: frames 47 to 55 all become 3, 57 to 65 become
  // 13, and 112 becomes 63. Drops that now share a frame keep their order in the list.
  for (RaidDrop& drop : drops) drop.frame = (drop.frame - first) / kRhythm * kRhythm + kFirstFrame;
  Reports reports;
  HeadlessRaid(raid.battle, std::move(drops), &reports).run();
  return std::move(reports).take();
}

}  // namespace stockade::server
