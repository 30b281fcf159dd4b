// The pictures on the shop's six category buttons. They are offers' pictures, drawn once more at the size the buttons
// show them, so that the shop opens on one small page in place of every category's large one.
#include "baker/catalog.h"

namespace stockade::art {
namespace {

struct Shown {
  const char* sheet;
  const char* picture;  // An offer's picture, "ground/<name>.png"; the copy is "showcase/<name>.png".
  double side;          // Points, as the button fits it.
};

// Each button shows two pictures at the sides and a larger one in front (screens/shop/shop_screen.cpp).
constexpr double kSide = 122;
constexpr double kFront = 168;

constexpr Shown kShown[] = {
    {"ui/shop/wealth_sort", "elixir_medium", kSide}, {"ui/shop/wealth_sort", "gold_medium", kSide},
    {"ui/shop/wealth_sort", "gold_large", kFront},   {"ui/shop/resource_sort", "elixir_collector_1", kSide},
    {"ui/shop/resource_sort", "builder_hut", kSide}, {"ui/shop/resource_sort", "gold_mine_1", kFront},
    {"ui/shop/decorate_sort", "sunflowers", kSide},  {"ui/shop/decorate_sort", "village_flag", kSide},
    {"ui/shop/decorate_sort", "windmill", kFront},   {"ui/shop/army_sort", "spell_factory_1", kSide},
    {"ui/shop/army_sort", "laboratory_1", kSide},    {"ui/shop/army_sort", "barracks_1", kFront},
    {"ui/shop/defense_sort", "watchtower_1", kSide}, {"ui/shop/defense_sort", "magic_tower_1", kSide},
    {"ui/shop/defense_sort", "cannon_1", kFront},    {"ui/shop/shield_sort", "crate", kSide},
    {"ui/shop/shield_sort", "vip_hamper", kSide},    {"ui/shop/shield_sort", "shield_3", kFront},
};

const Recipe kShowcase([](Catalog& catalog) {
  // As sharp as the stall behind the buttons.
  const SheetRecipe sheet = catalog.sheet("ui/shop/showcase", 1.5);
  for (const Shown& shown : kShown) {
    const std::string name(shown.picture);
    sheet.shrunk("showcase/" + name + ".png", shown.sheet, "ground/" + name + ".png", shown.side);
  }
});

}  // namespace
}  // namespace stockade::art
