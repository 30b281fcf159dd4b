#include "screens/battle/hud/deploy_bar.h"

#include <algorithm>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "engine/controls/scroll_view.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "logic/battle/recorder.h"
#include "session/listeners/deploying.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "village/presentation/game_state_control.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kBarSize{kBoard.width, kBoard.height * 0.21};
constexpr Size kSlotSize{kBoard.width * 0.1, kBoard.height * 0.18};
constexpr double kGap = 10;
constexpr double kCorner = 15;
constexpr int kBoxesInView = 9;
constexpr double kBringIntoViewSeconds = 0.2;
constexpr double kTipSize = 26;
constexpr double kTipRise = 1.1;  // Of its lower edge, in bar heights.
// Centred over the bar, the tip keeps clear of the damage panel at the left and of the search button at the right.
constexpr double kTipWidth = 620;
constexpr Point kBadgeInset{8, kSlotSize.height * 0.1};  // Of its lower right corner, from the slot's.
constexpr double kBackgroundRise = 13;
constexpr double kIconHeight = 0.8;  // Of the slot's, at most; the slot's width bounds it too.
constexpr double kCountSize = 24;
// The counts straddle the slots' upper edges, where the selection frame runs, and must stay legible over it.
constexpr int kSelectionZ = 1;
constexpr int kCountZ = 2;
constexpr std::string_view kSheets[]{"ui/clanIcon/clanIcon.plist", "ui/interface/interface.plist"};

Point slotCentre(int position) {
  return {kGap + position * (kSlotSize.width + kGap) + kSlotSize.width / 2, kBarSize.height / 2};
}

std::string_view tipKey(int slotCount) {
  if (CClientAvatar::Instance().GetBattleRecorder().GetBattleMode() == BATTLE_MODE_ARENA)
    return "ui_arena_t_battle_tips";
  return slotCount > kBoxesInView ? "chooseSoldierDraggingTips" : "chooseSoldierTips";
}

// As the slot's cleanup would: whatever moved it, or what it holds, when it emptied, stops where it is.
void stopEveryAction(Node& node) {
  node.stopActions();
  for (const Ref<Node>& child : node.children()) stopEveryAction(*child);
}

int countClanTroops(const ui_choiceSoldierLayer_t::Army& army) {
  int count = 0;
  for (const auto& [type, entry] : army) {
    for (const UnitEntry& troops : entry.unit) count += troops.unit_count;
  }
  return count;
}

}  // namespace

struct ui_choiceSoldierLayer_t::Look {
  std::string icon;
  int level = 1;
  bool isHero = false;

  // A spent slot's box is the plain picture stretched to the slot, which can be greyed, where a live slot's keeps
  // its corners as a 9-slice.
  Ref<Node> face(bool grey) const {
    constexpr std::string_view kBox = "interface/train_box.png";
    Ref<Node> box;
    if (grey) {
      box = make<Node>(kSlotSize);
      box->add(addCCGraySpriteWithFrameName(kBox, kSlotSize), kSlotSize.center()).setGrey(true);
    } else {
      box = nineSlice(kBox, kSlotSize, kCorner);
    }
    box->add(fitted(icon, {kSlotSize.width, kSlotSize.height * kIconHeight}), kSlotSize.center()).setGrey(grey);
    LevelBadge& badge = box->add(isHero ? getHeroLevelNode(level)
                                 : grey ? getGrayLevelNode(level)
                                        : getLevelNode(level),
                                 {kSlotSize.width - kBadgeInset.x, kBadgeInset.y}, anchor::kBottomRight);
    // A hero's star has no grey form: a spent hero keeps its level in colour.
    if (!isHero) badge.setGrey(grey);
    return box;
  }
};

ui_choiceSoldierLayer_t::ui_choiceSoldierLayer_t(const Army& army, const std::vector<tHero>& heroes,
                                                 std::function<void(int)> onChoice)
    : Node(kBarSize, anchor::kBottom), callbackMethod_(std::move(onChoice)) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  on(NodeEvent::Cleanup, [] {
    for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  });
  global::g_mainPlayer.castalArmyCnt_ = countClanTroops(army);
  onTouch({.began = [](const Touch& touch) { return touch.at.y < kBarSize.height; }});

  const int slotCount = static_cast<int>(army.size() + heroes.size());
  add(nineSlice("battle/gray_background.png", kBarSize, kCorner), kBarSize.center() + Point{0, kBackgroundRise});
  m_oSendArmyTips = &add(label(text(tipKey(slotCount)), kTipSize, COLOR_WHITE, kTipWidth), kBarSize.at(0.5, kTipRise),
                         anchor::kBottom);
  row_ = this;
  if (slotCount > kBoxesInView) {
    const Size content{kGap + slotCount * (kSlotSize.width + kGap), kBarSize.height};
    scroll_ = &add<ScrollView>(kBarSize, content, Axis::Horizontal);
    row_ = &scroll_->content();
  }
  for (int position = slotCount; position < kBoxesInView; ++position)
    add(nineSlice("battle/dashed_bg.png", kSlotSize, kCorner), slotCentre(position));
  selection_ = &row_->add(nineSlice("battle/unit_selected_bg.png", kSlotSize, kCorner), kSelectionZ);
  selection_->setVisible(slotCount > 0);

  const auto addEntries = [&](bool spells) {
    for (const auto& [type, entry] : army) {
      if ((type >= ARMY_SPELL_START) == spells) addSlot(type, entry.count, lookOf(entry));
    }
  };
  addEntries(false);
  for (int index = HERO_START; const tHero& hero : heroes) addSlot(++index, 1, lookOf(hero));
  addEntries(true);
}

ui_choiceSoldierLayer_t::Look ui_choiceSoldierLayer_t::lookOf(const ArmyEntry& entry) {
  if (entry.type != ARMY_ALLIANCE_CASTLE) return {std::string(global::soldierRes(entry.type)), entry.lv};
  return {formatText("clanIcon/clanIcon%d.png", std::max(global::g_mainPlayer.clanIcon_, 1))};
}

ui_choiceSoldierLayer_t::Look ui_choiceSoldierLayer_t::lookOf(const tHero& hero) {
  const HeroRow& row = config::hero_config().at(hero.HeroConfigId);
  const ArmyRow& body = config::army_config().at(row.army_id);
  const int unitType = ARMY_NORMAL_HERO + row.type - 1;
  return {isHeroType(unitType) ? std::string(global::soldierRes(unitType)) : body.icon, body.lv, true};
}

void ui_choiceSoldierLayer_t::addSlot(int index, int count, const Look& look) {
  require(engine().frames().find(look.icon) != nullptr,
          "createItemNode error, _type:{}, _lv:{}, _isGray:{}, _heroIcon:{}", index, look.level, false,
          look.isHero ? look.icon : "nil");
  const auto choose = [this, index] {
    if (guide::Achieve(GUIDE_CLICKBUTTON, formatText("choice_%d", index))) select(index);
  };
  const Point centre = slotCentre(static_cast<int>(slots_.size()));
  Button& button = row_->add(make<Button>(look.face(false), choose), centre);
  // A slot keeps its face while held: the choice shows by the frame that moves onto it.
  button.setDisabledFace(look.face(true)).setPressScale(1);
  Label& countLabel =
      row_->add(createIBMLable(formatText("%dx", count), kCountSize), centre + Point{0, kSlotSize.height / 2}, kCountZ);
  slots_[index] = {count, &button, &countLabel};
  if (slots_.size() == 1) select(index);
}

void ui_choiceSoldierLayer_t::select(int index) {
  require(callbackMethod_ != nullptr, "self.callbackMethod_ should not be nil");
  selection_->setPosition(slots_.at(index).button->position());
  bringIntoView(*slots_.at(index).button);
  callbackMethod_(index);
}

// The chosen slot is always in sight: when the one before runs out, the next may lie beyond the bar's end, and no
// troop is dropped from a card that the player has not seen (docs/battle.md).
void ui_choiceSoldierLayer_t::bringIntoView(const Node& slot) {
  if (!scroll_) return;
  const double left = slot.x() - kSlotSize.width / 2 - kGap;
  const double right = slot.x() + kSlotSize.width / 2 + kGap;
  const double shift = scroll_->offset().x;
  if (left + shift < 0) {
    scroll_->setOffset({-left, 0}, kBringIntoViewSeconds);
  } else if (right + shift > kBarSize.width) {
    scroll_->setOffset({kBarSize.width - right, 0}, kBringIntoViewSeconds);
  }
}

ui_choiceSoldierLayer_t::Sent ui_choiceSoldierLayer_t::sendSoldier(int index, int count) {
  if (count < 0) {
    cclog("ui_choiceSoldierLayer.sendSoldier warning: _count should not less 0");
    return {};
  }
  require(slots_.contains(index), "the deploy bar has no slot {}", index);
  Slot& slot = slots_.at(index);
  if (count > slot.left) return {false, slot.left - count};

  slot.left -= count;
  slot.count->setText(formatText("%dx", slot.left));
  if (slot.left == 0) {
    slot.button->setEnabled(false);
    stopEveryAction(*slot.button);
    stopEveryAction(*slot.count);
    // With nothing left to drop, the line that asks for a drop goes (docs/battle.md).
    if (isNoSoldier()) m_oSendArmyTips->setVisible(false);
    Listeners<DeployListener>::notify(&DeployListener::onSlotEmptied, index);
  }
  return {true, slot.left};
}

bool ui_choiceSoldierLayer_t::isCanSendSoldier(int index) const {
  return slots_.contains(index) && slots_.at(index).left > 0;
}

std::optional<int> ui_choiceSoldierLayer_t::lowestFilled() const {
  const auto slot = std::ranges::find_if(slots_, [](const auto& entry) { return entry.second.left > 0; });
  return slot == slots_.end() ? std::nullopt : std::optional(slot->first);
}

bool ui_choiceSoldierLayer_t::selectLowestFilled() {
  const std::optional<int> index = lowestFilled();
  if (index) select(*index);
  return index.has_value();
}

Button* ui_choiceSoldierLayer_t::slotButton(int index) const {
  return slots_.contains(index) ? slots_.at(index).button : nullptr;
}

ui_choiceSoldierLayer_t::Army ui_choiceSoldierLayer_t::getTestSoldierData() {
  return {{1, {.type = 1, .lv = 1, .count = 2}}, {2, {.type = 2, .lv = 1, .count = 2}}};
}

}  // namespace stockade
