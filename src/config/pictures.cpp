/*
 * Maps the numbers of buildings, units, heroes, halos and VIP levels to picture names. Buildings
 * and units are looked up in constant tables by type, heroes and VIP titles by position, and a
 * number without a picture ends in an empty name or a default. Building paths are put together
 * with the resource prefix at each call and returned as strings of their own. The other tables
 * hand out views of literals, which stay valid for the whole run and carry no prefix.
 */
#include "config/pictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "config/tables/vip.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"

namespace stockade::global {
namespace {

constexpr std::string_view kBlankPicture = "ui/1px.png";

struct BuildingPicture {
  int subType;
  std::string_view file;  // under "ui/buildings/"
};

// Searched from the top, so the first row of a sub type counts. A name with "%d" is passed on with
// the mark still in it, since fmt replaces only braces; the caller fills in the level. A name
// without it serves every level.
constexpr BuildingPicture kBuildingPictures[] = {
    {ELIXIRCOLLECTOR_TYPE, "elixir_collec/elixir_collector_%d.png"},
    {ELIXIRSTROAGE_TYPE, "elixir_storage/elixir_storage_%d.png"},
    {GOLDMINE_TYPE, "gold_mine/jinkuang%d.png"},
    {GOLDSTROAGE_TYPE, "gold_storage/gold_storage_%d.png"},
    {HUTOFBUILDER_TYPE, "hut/hut.png"},
    {DARKELIXIRCOLLECTOR_TYPE, "dark_collecter/dark_collecter_%d.png"},
    {DARKELIXIRCOLLECTORSTORAGE_TYPE, "dark_storage/dark_storage_%d.png"},
    {ARMYCAMP_TYPE, "army_camp/army_camp_%d.png"},
    {BARRACKS_TYPE, "barracks/bingongchang%d.png"},
    {LABORATORY_TYPE, "laboratory/laboratory_%d.png"},
    {SPELLFACTORY_TYPE, "spell_fac/spell_factory_%d.png"},
    {CANNON_TYPE, "cannon/cannon_%d.png"},
    {TESLA_TOWER_TYPE, "tesla/tesla_%d.png"},
    {MINE_TYPE, "xiaozhadan.png"},
    {SUPER_BOMB_TYPE, "dazhadan.png"},
    {EJECTOR_TYPE, "tanghuang.png"},
    {ARCHER_TOWER_TYPE, "archertower/archertower_%d.png"},
    {MORTAR_TYPE, "montor/mortar_%d.png"},
    {AIR_DEFENCE_TYPE, "airdefense/airdefense_%d.png"},
    {WIZARD_TOWER_TYPE, "wizardtower/wizardtower_%d.png"},
    {AIR_TRAP_TYPE, "fangkongpao1.png"},
    {MAGA_AIR_TRAP_TYPE, "fangkongpao2.png"},
    {BOW_AIR_TYPE, "crossbow/crossbow_%d.png"},
    {BOW_ANY_TYPE, "crossbow/crossbow_%d.png"},
    {WALL_TYPE, "langan.png"},
    {ALLIANCE_CASTLE_TYPE, "clan_castle/clan_castle_%d.png"},
    {HERO_STATION, "clan_castle/clan_castle_%d.png"},
    {STONE1_TYPE, "stone/stone1.png"},
    {STONE2_TYPE, "stone/stone2.png"},
    {STONE3_TYPE, "stone/stone3.png"},
    {STONE4_TYPE, "stone/stone4.png"},
    {TOMBSTONE_TYPE, "tombstone.png"},
    {VIP_MIYA_BOMB, "tombstone.png"},
};

struct UnitPictures {
  int unitType;
  std::string_view large;
  std::string_view small;
};

// One row holds both sizes, so a new unit needs a single entry here for army_info_png and
// soldierRes alike. Hero portraits come from the large column too.
constexpr UnitPictures kUnitPictures[] = {
    {ARMY_BARBARIAN, "barbarian_icon_big.png", "unit_icon/troop_1.png"},
    {ARMY_ARCHER, "archer_icon_big.png", "unit_icon/troop_2.png"},
    {ARMY_GOBLIN, "thief_icon_big.png", "unit_icon/troop_3.png"},
    {ARMY_GIANT, "giant_icon_big.png", "unit_icon/troop_4.png"},
    {ARMY_WALLBREAKER, "wallBreaker_icon_big.png", "unit_icon/troop_5.png"},
    {ARMY_BALLOON, "balloon_icon_big.png", "unit_icon/troop_6.png"},
    {ARMY_WIZARD, "wizard_icon_big.png", "unit_icon/troop_7.png"},
    {ARMY_HEALER, "priest_icon_big.png", "unit_icon/troop_8.png"},
    {ARMY_DRAGON, "airCannon_icon_big.png", "unit_icon/troop_9.png"},
    {ARMY_IRONCLAD, "yanshigubin_big.png", "unit_icon/troop_10.png"},
    {ARMY_NORMAL_HERO, "hero_normal_big.png", "unit_icon/hero_1.png"},
    {ARMY_ATK_HERO, "hero_attack_big.png", "unit_icon/hero_2.png"},
    {ARMY_DEF_HERO, "hero_defense_big.png", "unit_icon/hero_3.png"},
    {ARMY_ASSIST_HERO, "hero_assist_big.png", "unit_icon/hero_4.png"},
    {ARMY_SPD_HERO, "hero_Ranger_big.png", "unit_icon/hero_5.png"},
    {ARMY_SPELL_LIGHTNING, "spell/skyfire_big.png", "unit_icon/spell_1.png"},
    {ARMY_SPELL_CURE, "spell/treatment_big.png", "unit_icon/spell_2.png"},
    {ARMY_SPELL_WILD, "spell/madness_big.png", "unit_icon/spell_3.png"},
    {ARMY_SPELL_JUMP, "spell/jumper_big.png", "unit_icon/spell_4.png"},
    {ARMY_ALLIANCE_CASTLE, "yanshigubin_big.png", "unit_icon/clan_troops.png"},
};

constexpr std::array<std::string_view, 5> kHeroPictures{"hero_model/hero_1.png", "hero_model/hero_2.png",
                                                        "hero_model/hero_3.png", "hero_model/hero_4.png",
                                                        "hero_model/hero_5.png"};

// Indexed by the result of shownVipLevel, with entry 0 for a level that is out of range. When
// kMaxVipLevel grows, add a name here: the array grows with it, and entries without a text are
// silently empty.
constexpr std::array<std::string_view, kMaxVipLevel + 1> s_tVipWordPng2{
    "vip/vip_zero_word.png",  "vip/vip_bronze_word.png",   "vip/vip_iron_word2.png",    "vip/vip_silver_word2.png",
    "vip/vip_gold_word2.png", "vip/vip_diamond_word2.png", "vip/vip_extreme_word.png",  "vip/vip_silver_word2.png",
    "vip/vip_gold_word2.png", "vip/vip_diamond_word2.png", "vip/vip_diamond_word2.png",
};

// An unknown type yields a row with two empty views, so the callers need no check of their own.
// The row is returned by value, but its views point at literals and outlive it.
UnitPictures picturesOf(int unitType) {
  const auto found = std::ranges::find(kUnitPictures, unitType, &UnitPictures::unitType);
  return found == std::end(kUnitPictures) ? UnitPictures{} : *found;
}

// 1 to the highest level, or 0.
int shownVipLevel(int vipLevel) {
  // Trial levels are brought back to the plain range before the check, so with an offset of 100
  // the level 103 is shown as 3. A number that is still outside 1 to kMaxVipLevel becomes 0.
  const int level = vipLevel > kTrialVipOffset ? vipLevel - kTrialVipOffset : vipLevel;
  return level >= 1 && level <= kMaxVipLevel ? level : 0;
}

}  // namespace

std::string building_png_format(int subType) {
  // The town hall has no row in the table and gets the blank picture, not the empty name of an
  // unknown sub type.
  if (subType == TOWNHALL_TYPE) return getBuildingResFormat(subType);
  // Whole ranges of sub types share one picture: the trunks use that of the fourth stone, and
  // everything from FIRE_TORCH to BARBARIAN_STONE that of the tombstone. Both tests rely on the
  // constants in between being numbered without strangers among them.
  if (subType >= TRUNK1_TYPE && subType <= TRUNK7_TYPE) subType = STONE4_TYPE;
  if (subType >= FIRE_TORCH && subType <= BARBARIAN_STONE) subType = TOMBSTONE_TYPE;
  const auto found = std::ranges::find(kBuildingPictures, subType, &BuildingPicture::subType);
  return found == std::end(kBuildingPictures) ? "" : fmt::format("{}ui/buildings/{}", g_res_prefix, found->file);
}

// The sub type makes no difference; the prefix is read at each call, so a later change of it takes
// effect.
std::string getBuildingResFormat(int) { return fmt::format("{}{}", g_res_prefix, kBlankPicture); }

std::string_view army_info_png(int unitType) { return picturesOf(unitType).large; }

std::string_view soldierRes(int unitType) { return picturesOf(unitType).small; }

// Kinds count from 1 and the array from 0. The check comes first because the index is not checked
// again.
std::string_view hero_model_res(int heroType) {
  return heroType >= 1 && heroType <= std::ssize(kHeroPictures) ? kHeroPictures[heroType - 1] : "";
}

// A hero's portrait is the large picture of its unit.
std::string_view hero_icon_res(int heroType) {
  // Counts on the hero unit types being consecutive and in the order of the hero kinds: kind 1 is
  // ARMY_NORMAL_HERO and the last is ARMY_SPD_HERO. A type inserted between them would shift the
  // portraits.
  constexpr int kHeroTypes = ARMY_SPD_HERO - ARMY_NORMAL_HERO + 1;
  return heroType >= 1 && heroType <= kHeroTypes ? army_info_png(ARMY_NORMAL_HERO + heroType - 1) : "";
}

std::string_view haloIconOf(int haloType) {
  switch (haloType) {
    case 1:
      return "halo_icon_attack.png";
    case 2:
      return "halo_icon_defense.png";
    default:
      return "halo_icon_assistance.png";
  }
}

// There is no badge 0 here, so a level out of range shows badge 1, while getVipWordPng has an
// entry of its own for 0.
std::string getVipIcon(int vipLevel) {
  return fmt::format("vip/vip_badge_{}.png", std::max(shownVipLevel(vipLevel), 1));
}

std::string_view getVipWordPng(int vipLevel) { return s_tVipWordPng2[shownVipLevel(vipLevel)]; }

}  // namespace stockade::global
