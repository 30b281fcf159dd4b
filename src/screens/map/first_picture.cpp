#include "screens/map/first_picture.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "config/tables/army.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "protocol/battle/battle_data.h"
#include "protocol/packet_ids.h"
#include "session/whereabouts.h"
#include "village/land/home_layout.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// Under every map scene: the two halves of the ground and its walkers, and the shadows of the grass.
constexpr std::array kGroundSheets{"map/map_ground_1", "map/map_ground_2", "map/map_ground_3", "ground/grass_shadow",
                                   "ground/effect_send_army"};
// Over the player's own village: the HUD, and what greets the player there.
constexpr std::array kHomeSheets{"ui/hud/hud",
                                 "ui/photo/photo",
                                 "ui/milestones/milestones",
                                 "ui/guide/new_guide",
                                 "ui/vip/vip",
                                 "ui/kit/kit",
                                 "effects/target_tips",
                                 "ui/battlelog/enemy_raid",
                                 "ui/fire_a_gun/fire_a_gun",
                                 "ui/give_name/give_name",
                                 "ui/search/search"};

// Over a battle: its bar, the troops' cards, and the loot and stars that it counts; a replay shows the players'
// pictures in place of the cards.
constexpr std::array kBattleSheets{"ui/hud/hud", "ui/battle/battle", "ui/army/soldier_ui", "ui/settleCount/settleCount",
                                   "ui/settleCount/unit_bg"};
constexpr std::array kReplaySheets{"ui/hud/hud", "ui/settleCount/settleCount", "ui/settleCount/unit_bg",
                                   "ui/photo/photo"};

struct VillageOf {
  std::vector<FrameCache::SheetAhead> operator()(VillageScene) const {
    const homeData& home = global::homeData;
    return pagesOfVillage(home.buildingsData, home.tHeros, home.armyLevel);
  }
  // The attacker's heroes take the field as the battle shows.
  std::vector<FrameCache::SheetAhead> operator()(const std::shared_ptr<battleData>& battle) const {
    if (!battle) return {};
    std::vector<tHero> heroes = battle->tHeros;
    heroes.insert(heroes.end(), battle->attHero.begin(), battle->attHero.end());
    return pagesOfVillage(battle->buildingsData, heroes, {});
  }
  // A replay's first drops take the field as it shows.
  std::vector<FrameCache::SheetAhead> operator()(const std::shared_ptr<replayData>& replay) const {
    if (!replay) return {};
    std::vector<tHero> heroes;
    std::vector<const ArmyRow*> troops;
    for (const replayAction& drop : replay->actionsData) {
      if (drop.type == C2S_SEND_HERO) heroes.push_back({.HeroConfigId = drop.HeroConfigId});
      if (drop.type != C2S_SEND_ARMY) continue;
      troops.push_back(drop.armyID != 0 ? config::army_config().find(drop.armyID)
                                        : global::armyConfig(drop.armyType, drop.armyLevel));
    }
    std::erase(troops, nullptr);
    std::ranges::sort(troops, {}, &ArmyRow::id);
    const auto [end, last] = std::ranges::unique(troops, {}, &ArmyRow::id);
    troops.erase(end, last);
    std::vector<FrameCache::SheetAhead> pages = pagesOfVillage(replay->buildingsData, heroes, {});
    for (const ArmyRow* troop : troops) std::ranges::move(figurePagesOf(*troop), std::back_inserter(pages));
    return pages;
  }
};

}  // namespace

std::vector<FrameCache::SheetAhead> firstPicturePages(const NextScene& next) {
  FrameCache& frames = engine().frames();
  std::vector<FrameCache::SheetAhead> pages = std::visit(VillageOf{}, next.content);
  const auto add = [&](const char* sheet, bool wholly) {
    const std::string path = g_res_prefix + sheet;
    if (!frames.sheetExists(path)) return;
    // The ground's walkers lie on pages that are no sheet's common ones.
    pages.push_back({.sheet = path, .pages = wholly ? frames.pagesOf(path, "") : std::vector<std::size_t>{}});
  };
  for (const char* sheet : kGroundSheets) add(sheet, true);
  const auto addEach = [&](std::span<const char* const> sheets) {
    for (const char* sheet : sheets) add(sheet, false);
  };
  if (std::holds_alternative<VillageScene>(next.content)) addEach(kHomeSheets);
  if (std::holds_alternative<std::shared_ptr<battleData>>(next.content)) addEach(kBattleSheets);
  if (std::holds_alternative<std::shared_ptr<replayData>>(next.content)) addEach(kReplaySheets);
  return pages;
}

}  // namespace stockade
