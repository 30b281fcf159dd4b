// The large picture and the icon of every troop and hero, and the other faces that screens show.
#include <fmt/core.h>

#include "figures/beasts.h"
#include "figures/folk.h"
#include "figures/heroes.h"
#include "figures/machines.h"
#include "figures/portrait.h"
#include "figures/troops.h"

namespace stockade::art {
namespace {

constexpr Vec2 kLargeSize{240, 260};
constexpr Vec2 kIconSize{96, 96};

// One subject to paint. sculpt and rank make the figure, large names the entry of its full-length
// picture, and card is the colour behind the icon alone.
struct Sitter {
  Sculptor sculpt;
  int rank;
  const char* large;
  Rgba card;
};

// The order is part of the output: addAll numbers the icons by position, so swordhand becomes
// troop_1.png and stonefist troop_10.png. A new row belongs at the end, or the later icons change
// their names.
constexpr Sitter kTroops[] = {
    {swordhand, 0, "barbarian_icon_big.png", 0x58b4f0},    {fletcher, 0, "archer_icon_big.png", 0x9ad858},
    {cutpurse, 0, "thief_icon_big.png", 0xf0c040},         {bruiser, 0, "giant_icon_big.png", 0x58c8b8},
    {powderDuck, 1, "wallBreaker_icon_big.png", 0xf07858}, {fireBlimp, 1, "balloon_icon_big.png", 0x78c8f8},
    {emberwright, 0, "wizard_icon_big.png", 0x8868d8},     {mender, 0, "priest_icon_big.png", 0xf898c0},
    {drake, 0, "airCannon_icon_big.png", 0xf89848},        {stonefist, 0, "yanshigubin_big.png", 0x6888d0}};

constexpr Sitter kHeroes[] = {{captainRowan, 0, "hero_normal_big.png", 0xf8c850},
                              {marshalBrann, 0, "hero_attack_big.png", 0xf06848},
                              {dameIsolde, 0, "hero_defense_big.png", 0x4888e8},
                              {brotherAlder, 0, "hero_assist_big.png", 0x58c070},
                              {wrenTheSwift, 0, "hero_Ranger_big.png", 0xa868e0}};

void addIcon(const SheetRecipe& sheet, const std::string& name, const Sitter& sitter) {
  // The sitter is captured by value, since callers pass temporaries as well as table rows and the
  // recipe must not depend on how long those live.
  sheet.add(name, [sitter] { return onCard(bust(sitter.sculpt, sitter.rank, kIconSize), sitter.card); });
}

const Recipe kUnitPictures([](Catalog& catalog) {
  const SheetRecipe sheet = catalog.sheet("ui/army/soldier_ui");
  const auto addAll = [&](const char* kind, const auto& sitters) {
    int number = 0;
    for (const Sitter& sitter : sitters) {
      sheet.apart(sitter.large).add(sitter.large, [sitter] {
        return fullLength(sitter.sculpt, sitter.rank, kLargeSize);
      });
      addIcon(sheet, fmt::format("unit_icon/{}_{}.png", kind, ++number), sitter);
    }
  };
  addAll("troop", kTroops);
  addAll("hero", kHeroes);
  addIcon(sheet, "big_2", kTroops[0]);
  // addIcon does not read large, so a sitter that serves just as an icon needs no file name.
  addIcon(sheet, "unit_icon/clan_troops.png", {clanBanner, 0, "", 0xf0a850});

  int kind = 0;
  for (const Sitter& hero : kHeroes) {
    // The numbers again follow kHeroes, so hero_model/hero_1.png and unit_icon/hero_1.png both
    // show captainRowan. Of the row just sculpt is used here: a change of rank reaches the other
    // two pictures, not this one.
    catalog.sheet("ui/hero/hero_model").add(fmt::format("hero_model/hero_{}.png", ++kind), [hero] {
      return paintFigure({hero.sculpt, {}, 200, kPortraitScale}, 0, {Action::Wait});
    });
  }

  catalog.sheet("ui/army/army").add("army/woman.png", [] { return fullLength(alchemist, 0, {150, 190}); });
  const SheetRecipe repair = catalog.sheet("ui/battle_damage_repair/battle_damage_repair");
  addIcon(repair, "repair_head01.png", {builder, 0, "", 0x78c8f8});
  addIcon(repair, "repair_head02.png", {villager, 0, "", 0xa8dc68});
});

}  // namespace
}  // namespace stockade::art
