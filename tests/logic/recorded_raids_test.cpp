// Plays the raids in tests/logic/recorded/ and compares each with the digest stored in its file. A digest changes with
// any rule and with any number in the tables that the raid uses; when that was meant, copy in the line that is printed.
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "server/world/sample_raid.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

constexpr std::array kRecordings{"first_steps", "walled_town", "air_strike", "siege", "grand_assault"};

// One line is one of:
//   buildings ROW X Y X Y ...                     keep ARMY_ROW COUNT          bundle ARMY_ROW COUNT
//   drops ARMY_ROW FRAME X Y FRAME X Y ...        guard HERO                   hero HERO FRAME X Y
//   stars attacker|defender ROW EQUIP_TYPE        wish attacker|defender ROW   digest TEXT
// where HERO is: ROW BELONG_TYPE SEED SEED SEED.
class Recording : public server::SampleRaid {
 public:
  explicit Recording(const std::string& name) {
    std::ifstream file("tests/logic/recorded/" + name + ".raid");
    require(file.is_open(), "no recording {}", name);
    for (std::string text; std::getline(file, text);) {
      line_ = std::istringstream(text);
      readLine(next<std::string>());
    }
    battle.battleMode = BATTLE_MODE_PVP;
    battle.buildingsData = server::battleRecordsOf(village_);
    for (const ObjDataPtr& record : battle.buildingsData) {
      if (config::buildings().at(record->buildingId).sub_type == ALLIANCE_CASTLE_TYPE) record->unit = keep_;
    }
    if (battle.army.contains(ARMY_ALLIANCE_CASTLE)) battle.army[ARMY_ALLIANCE_CASTLE].unit = bundle_;
  }

  std::string digest;

 private:
  template <class Value = int>
  Value next() {
    Value value{};
    line_ >> value;
    return value;
  }
  Point nextTile() { return {next<double>(), next<double>()}; }
  bool nextIsAttacker() { return next<std::string>() == "attacker"; }

  tHero nextHero() {
    const HeroRow& row = config::hero_config().at(next());
    const int hp = config::army_config().at(row.army_id).hp;
    return {.BelongType = next(), .HeroConfigId = row.id, .hp = hp, .Seed1 = next(), .Seed2 = next(), .Seed3 = next()};
  }

  void readLine(const std::string& word) {
    if (word == "buildings") {
      for (const BuildingRow& row = config::buildings().at(next()); !line_.eof();)
        village_.push_back({&row, next(), next()});
    } else if (word == "drops") {
      const ArmyRow& row = config::army_config().at(next());
      ArmyEntry& entry = battle.army[row.type_id] = {row.type_id, row.lv};
      for (; !line_.eof(); ++entry.count) drops.push_back({next(), row.type_id, nextTile()});
    } else if (word == "keep" || word == "bundle") {
      (word == "keep" ? keep_ : bundle_).push_back({next(), next()});
    } else if (word == "guard") {
      battle.tHeros.push_back(nextHero());
    } else if (word == "hero") {
      battle.attHero.push_back(nextHero());
      drops.push_back({next(), 0, nextTile(), static_cast<int>(battle.attHero.size()) - 1});
    } else if (word == "stars") {
      auto& stars = nextIsAttacker() ? battle.tAttStar : battle.tDefStar;
      stars.push_back({next(), next()});
    } else if (word == "wish") {
      auto& wishes = nextIsAttacker() ? battle.tAttWish : battle.tDefWish;
      wishes.push_back(next());
    } else if (word == "digest") {
      std::getline(line_ >> std::ws, digest);
    }
    require(!line_.fail(), "bad line: {}", line_.str());
  }

  std::istringstream line_;
  std::vector<server::PlacedBuilding> village_;
  std::vector<UnitEntry> keep_;
  std::vector<UnitEntry> bundle_;
};

// Of the result and the log as they travel.
std::string digestOf(const ReportList& reports) {
  std::uint64_t hash = 14695981039346656037u;
  for (const Packet& packet :
       {encode(BattleResultRequest{reports.result}), encode(BattleCheckRequest{reports.check})}) {
    for (const std::uint8_t byte : packet.body) hash = (hash ^ byte) * 1099511628211u;
  }
  return fmt::format("{}% {} stars {} entries {:016x}", reports.result.percent, reports.result.stars,
                     reports.check.size(), hash);
}

// The unit types, among them those of buildings' weapons, that struck or cast in the raid.
std::set<int> typesThatActed(const battleData& battle, const std::vector<replayAction>& log) {
  std::map<int, int> typeById;
  for (const ObjDataPtr& record : battle.buildingsData) {
    const ArmyRow* body = config::army_config().find(config::buildings().at(record->buildingId).army_id);
    if (body) typeById[record->id] = body->type_id;
  }
  std::set<int> types;
  for (const replayAction& action : log) {
    if (action.type == C2S_SEND_ARMY) typeById[action.id] = action.armyType;
    if (action.type == C2S_SEND_HERO) {
      typeById[action.id] = config::army_config().at(config::hero_config().at(action.HeroConfigId).army_id).type_id;
    }
    // The jump spell logs nothing but its drop.
    if (action.type == C2S_DAMAGE_TARGET || action.armyType == ARMY_SPELL_JUMP) types.insert(typeById.at(action.id));
  }
  return types;
}

TEST(RecordedRaids, MatchTheirDigestsAndUseEveryWeaponBetweenThem) {
  std::set<int> acted;
  for (const char* name : kRecordings) {
    const Recording recording(name);
    ReportList reports;
    HeadlessRaid(recording.battle, recording.drops, &reports).run();
    EXPECT_TRUE(digestOf(reports) == recording.digest) << name << ".raid now gives: digest " << digestOf(reports);
    acted.merge(typesThatActed(recording.battle, reports.check));
  }
  for (const ArmyRow& row : config::army_config()) {
    if (row.damage_type != 0 && acted.insert(row.type_id).second) ADD_FAILURE() << "no raid uses type " << row.type_id;
  }
}

// Made-up raids of the sizes that the benchmarks play, crowds of 200 among them, pin the simulation down where
// many troops share targets, paths and searches.
TEST(RecordedRaids, MadeUpRaidsMatchTheirDigests) {
  struct Case {
    server::RaidRecipe recipe;
    std::string_view digest;
  };
  const std::array cases{
      Case{{9, 50, 1}, "42% 0 stars 902 entries 72010b2d85a04505"},
      Case{{9, 50, 2}, "50% 2 stars 870 entries 0387cd0e211ff65d"},
      Case{{9, 200, 1}, "100% 3 stars 2277 entries 9081eaf81668fd52"},
      Case{{9, 200, 2}, "100% 3 stars 2140 entries 114ea02da8d3f1d2"},
      Case{{9, 200, 3}, "100% 3 stars 2176 entries ca06fd2b3b5f0a92"},
      Case{{9, 200, 4}, "100% 3 stars 2214 entries f5a77f7838e8cb60"},
      Case{{3, 60, 5, true}, "100% 3 stars 962 entries ead35a78bb4b1a0d"},
      Case{{6, 120, 6, true}, "100% 3 stars 1481 entries 8116507bb1b21d3d"},
      Case{{9, 200, 7, true}, "100% 3 stars 2269 entries 902b0e972073b622"},
  };
  for (const Case& raid : cases) {
    const auto [battle, drops] = server::makeSampleRaid(raid.recipe);
    ReportList reports;
    HeadlessRaid(battle, drops, &reports).run();
    EXPECT_EQ(digestOf(reports), raid.digest)
        << "level " << raid.recipe.townHallLevel << ", " << raid.recipe.troops << " troops, seed " << raid.recipe.seed;
  }
}

}  // namespace
}  // namespace stockade
