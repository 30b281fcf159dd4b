#include "screens/info/panel_parts.h"

#include <algorithm>
#include <cmath>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "session/player/player.h"
#include "widgets/bases/building_screen.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kFactGap = 8;
constexpr double kValueGap = 4;  // Between a value, the stars' bonus to it and its icon.
constexpr double kColumnGap = 30;
constexpr double kFactIconScale = 0.7;  // Our currency icons are drawn 44 points square.
constexpr double kTimeBoxWidth = 220;
// Room for the caption and the time; a VIP line under them makes the box taller, as it would not fit in that.
constexpr double kTimeBoxHeight = 0.123 * kBuildingScreenSize.height;
constexpr double kTimeBoxCaps = 10;
constexpr double kTimeSize = 20;
constexpr double kVipBadgeScale = 0.6;
constexpr double kVipLineSize = 28;

// What stars add stands out from the value in white.
Ref<Label> bonusLabel(std::string_view bonus, double size) {
  return g_version_vietnam ? addVietnamLabel(bonus, size, COLOR_WHITE, COLOR_BLACK)
                           : addLabel(bonus, size, COLOR_WHITE, COLOR_BLACK);
}

// The name at the left and the value at the right; the name gives way first. A troop's table would set each value
// right after its name, and end the right half's names at the middle: but in our 18-point texts a left name with its
// value fills the left half (189 points of a 408-point table: "Hits" and "Single target" take about 190), so a right
// name ending at the middle would lie over it. Each half keeps its name at its start and its value at its end instead.
void addFact(Node& table, const Fact& fact, const Rect& cell, double textSize) {
  Ref<Node> currency;
  if (!fact.icon.empty()) {
    currency = sprite(fact.icon);
    currency->setScale(kFactIconScale);
  }
  const Ref<Row> value =
      row({inkLabel(fact.value, textSize), fact.bonus.empty() ? nullptr : bonusLabel(fact.bonus, textSize), currency},
          kValueGap);
  value->setMaxWidth(cell.width * 0.6);
  table.add(value, {cell.right(), cell.center().y}, anchor::kRight);
  const double room = cell.width - value->scaledSize().width - kFactGap;
  table.add(inkLabel(fact.name, textSize, theme::kBlueInk, room), {cell.x, cell.center().y}, anchor::kLeft);
}

Ref<Node> vipSavingLine(int seconds, double VipRow::*saving, VipLine shown) {
  const int level = global::g_mainPlayer.VipLevel;
  if (!saving || level <= 0) return nullptr;
  const double rate = config::vip_fun_config().at(level).*saving;
  if (shown == VipLine::kWhileItSaves && rate <= 0) return nullptr;
  const double saved = std::ceil(seconds * rate);
  const Ref<Sprite> badge = sprite(global::getVipIcon(level));
  badge->setScale(kVipBadgeScale);
  const std::string line = text("ui_vip_reduce_time", tools::convertTimeSecondsToStr(saved));
  return row({badge, inkLabel(line, kVipLineSize, Color{0, 78, 255},
                              kTimeBoxWidth - kTimeBoxCaps - badge->scaledSize().width)},
             4);
}

}  // namespace

AttributeBars::AttributeBars(const std::vector<Attribute>& attributes, StarEffects stars, double step)
    : Column({}, step - kBarHeight) {
  for (const Attribute& attribute : attributes) {
    bars_.push_back(&add(getAttrBar(kBarSize, attribute)));
    bars_.back()->addStarAttrLabel(stars);
  }
  arrange();
}

void AttributeBars::show(const std::vector<Attribute>& attributes) {
  for (std::size_t i = 0; i < std::min(bars_.size(), attributes.size()); ++i) bars_[i]->show(attributes[i]);
}

Ref<Node> factTable(const std::vector<FactRow>& rows, int columns, Size rowSize, double textSize) {
  const double cellWidth = (rowSize.width - (columns - 1) * kColumnGap) / columns;
  Nodes lines;
  for (const FactRow& facts : rows) {
    if (facts.empty()) continue;
    const auto line = make<Node>(rowSize);
    double left = 0;
    for (const Fact& fact : facts) {
      addFact(*line, fact, {left, 0, cellWidth, rowSize.height}, textSize);
      left += cellWidth + kColumnGap;
    }
    line->add(divider(rowSize.width), rowSize.at(0.5, 0));
    lines.emplace_back(line);
  }
  return lines.empty() ? nullptr : column(lines, 0);
}

Ref<Node> getAttackItem(Size size, std::string_view name, std::string_view value) {
  constexpr double kDivide = 0.48;
  constexpr double kNameEnd = 70;     // Left of the dividing line.
  constexpr double kValueStart = 12;  // Right of it.
  constexpr double kNameWidth = 200;
  constexpr double kRuleWidth = 400;
  constexpr double kSize = 18;
  const double line = kDivide * size.width;
  const auto item = make<Node>(size);
  item->add(inkLabel(name, kSize, theme::kBlueInk, kNameWidth), {line - kNameEnd, size.height / 2}, anchor::kRight);
  item->add(inkLabel(value, kSize, theme::kInk, size.width - line - kValueStart), {line + kValueStart, size.height / 2},
            anchor::kLeft);
  item->add(divider(kRuleWidth), {line, 0});
  return item;
}

Ref<Node> timeBox(int seconds, double VipRow::*saving, VipLine shown) {
  const double inside = kTimeBoxWidth - 2 * kTimeBoxCaps;
  const auto lines = column({inkLabel(text("ui_buildingUpgradeLayer_t_upgradeCostTime"), 16, theme::kInk, inside),
                             label(tools::convertTimeSecondsToStr(seconds), kTimeSize, COLOR_WHITE, inside),
                             vipSavingLine(seconds, saving, shown)},
                            0);
  // The VIP line's 28 points do not fit under the other two in the box's height with our font's line spacing: the box
  // then grows to hold them.
  const double height = std::max(kTimeBoxHeight, lines->height() + kTimeBoxCaps);
  const Ref<Node> box = nineSlice("interface/level_up_time_box.png", {kTimeBoxWidth, height}, kTimeBoxCaps);
  box->add(lines, box->size().center());
  return box;
}

std::optional<std::string> targetsText(const ArmyRow& unit, const TargetWords& words) {
  if (!unit.air_targets && !unit.ground_targets) return std::nullopt;
  return text(!unit.ground_targets ? words.air : !unit.air_targets ? words.ground : words.both);
}

}  // namespace stockade
