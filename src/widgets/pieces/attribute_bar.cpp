#include "widgets/pieces/attribute_bar.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/text.h"
#include "widgets/pictures/sprites.h"
#include "widgets/stars/star_labels.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

// The icon's frame is stretched to 50 by 51 with corners of 1, and drawn at 0.8 of that, its middle 30 from the left
// edge.
constexpr Size kIconFrame{50, 51};
constexpr double kIconCorner = 1;
constexpr double kIconScale = 0.8;
constexpr double kIconMiddle = 30;
// The node is this share of the height that it is given.
constexpr double kNodeHeight = 0.9;
// The trough keeps its size whatever the width: its left edge at a share of the width, its middle at a share of the
// node's height. The text starts twice as far in, above the trough's middle.
constexpr Size kTrough{390, 27};
constexpr double kTroughLeft = 0.15;
constexpr double kTroughMiddle = 0.43;
constexpr double kTextSize = 18;
constexpr double kTextAbove = 12;
// What stars add stands a little way off the text's end rather than at it. Our labels' outlines reach 2 units past
// their glyphs at 18 and 20 points, and our face's digits and plus sign fill their advances almost to the edge, so at
// the text's own edge the outline of its last digit meets that of the plus and "Damage: 80+1%" reads as one sum. Six
// units, the two outlines' 2 and 2 with 2 of panel between them, set them apart as a space does.
constexpr double kBonusGap = 6;

struct AttributeLook {
  AttrBarType type;
  std::string_view icon;
  std::string_view name;  // Ends the keys of its two texts.
  std::optional<StarEffect> star;
};

constexpr AttributeLook kLooks[] = {
    {BUILDING_ATTR_BAR_GOLD_CAPACITY, "home_icon_2/gold_storage.png", "gold_capacity"},
    {BUILDING_ATTR_BAR_GOLD_PRODUCTION, "home_icon_2/gold.png", "gold_production"},
    {BUILDING_ATTR_BAR_HITPOINT, "home_icon_2/HP.png", "hitpoint", STAR_EFFECT_HEALTH_POINT},
    {BUILDING_ATTR_BAR_TROOP_CAPACITY, "home_icon_2/unit_storage.png", "troop_capacity"},
    {BUILDING_ATTR_BAR_DAMAGE_SECOND, "hero_info_property_damage.png", "damage_second", STAR_EFFECT_DAMAGE_VALUE},
    {ARMY_ATTR_BAR_DAMAGE_SECOND, "home_icon_2/attack_damage.png", "army_damage_second", STAR_EFFECT_DAMAGE_VALUE},
    {ARMY_ATTR_BAR_HITPOINT, "home_icon_2/HP.png", "army_hitpoint", STAR_EFFECT_HEALTH_POINT},
    {ARMY_ATTR_BAR_TRAINNING_GOLD, "home_icon_2/gold.png", "army_trainning_gold"},
    {ARMY_ATTR_BAR_TRAINNING_ELIXIR, "home_icon_2/elixir.png", "army_trainning_elixir"},
    {ARMY_ATTR_BAR_CURE_SECOND, "home_icon_2/HP.png", "army_cure_second"},
    {BUILDING_ATTR_BAR_DEFENSE_VALUE, "home_icon_2/shield.png", "defense_value", STAR_EFFECT_DEFENSE_VALUE},
    {BUILDING_ATTR_BAR_WILD, "home_icon_2/move_speed.png", "wild"},
    {BUILDING_ATTR_BAR_JUMP, "home_icon_2/clock.png", "jump"},
    {BUILDING_ATTR_BAR_WILD_DAMAGE, "home_icon_2/attack_damage.png", "wild_damage"},
    {BUILDING_ATTR_BAR_SPELL_CAPACITY, "home_icon_2/unit_storage.png", "spell_capacity"},
};

const AttributeLook& lookOf(AttrBarType type) { return *std::ranges::find(kLooks, type, &AttributeLook::type); }

}  // namespace

AttributeBar::AttributeBar(Size size, const Attribute& attribute)
    : Node({size.width, kNodeHeight * size.height}), shown_(attribute) {
  const double left = kTroughLeft * width();
  const double middle = kTroughMiddle * height();
  add(nineSlice(lookOf(attribute.type).icon, kIconFrame, kIconCorner), {kIconMiddle, middle}).setScale(kIconScale);
  bar_ = &add(progressBar(kTrough, {.background = "black_pg.png"}), {left, middle}, anchor::kLeft);
  const double textLeft = 2 * left;
  // The text keeps its 18 points up to the trough's end and shrinks only past it. In the panels' bars that is 318
  // units, and the longest text of our data takes 316 ("Sức chứa vàng: 1.000.000/1.000.000", in English 310); the
  // texts that stars raise take at most 222, so their bonus, 6 off and 73 wide for "+12.5%", ends inside too.
  text_ = &add(label("", kTextSize, COLOR_WHITE, left + kTrough.width - textLeft), {textLeft, middle + kTextAbove},
               anchor::kLeft);
  redraw();
}

void AttributeBar::show(const Attribute& attribute) {
  if (std::exchange(shown_, attribute) != attribute) redraw();
}

void AttributeBar::redraw() {
  const auto& [type, current, maximum, next] = shown_;
  bar_->updateProgress(std::min(current, maximum), maximum).setNext(std::min(next.value_or(0), maximum), maximum);
  const std::string key = fmt::format("ui_building_{}_attr_{}", next ? "upgrade" : "info", lookOf(type).name);
  text_->setText(text(key, current, next ? *next - current : maximum));
  if (bonus_) bonus_->setX(text_->width() + kBonusGap);
}

Ref<AttributeBar> getAttrBar(Size size, const Attribute& attribute) { return make<AttributeBar>(size, attribute); }

Label* AttributeBar::addStarAttrLabel(StarEffects stars) {
  if (const auto effect = lookOf(shown_.type).star) {
    bonus_ = addExtLuckyStarAttrLabel(*text_, stars, *effect);
    redraw();
  }
  return bonus_;
}

}  // namespace stockade
