/*
 * Lists the targets up to the current one beside the chosen target's description, reward slots and
 * action button. The selected id ties the two halves together: fillRow disables the row it names,
 * onShowInfo fills the right-hand side for it and onAction acts on it. A claim only sends a
 * message. The screen changes when ReceiveDoneTarget arrives through the listener registered in
 * the constructor, and the list is then rebuilt. Row buttons come and go with their table cells,
 * so m_tMenuList knows only the rows that have a cell at the moment.
 */
#include "screens/targets/target_screen.h"

#include "foundation/text/text_format.h"
#include "screens/targets/target_guidance.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kWindow{943, 713};
constexpr Size kList{405, 620};
constexpr double kListLeft = 20;  // From the body's left edge.
constexpr Size kRow{405, 90};
constexpr double kRowPitch = 102;
constexpr int kMostRowsWithoutBounce = 5;
constexpr double kSlotSide = 80;
constexpr double kSlotPitch = 88;
constexpr double kGoodsShare = 0.9;  // Of the slot's width, for the frame of the measure below.
constexpr double kOtherShare = 0.6;  // Of the slot's width, for the gems, experience and resources.
constexpr std::string_view kGoodsMeasure = "goods_bag_07.png";
constexpr int kFirstSlotTag = 1001;
constexpr Size kActionButton{200, 74};
constexpr Color kOrangeText = Color::hex(0xd0671a);

const Route<to::Targets> kTargets([](const to::Targets&) { return make<ui_target_t>(); });

// The id of the current target serves as the row count, since row index plus 1 is the id: with
// target 7 current the list has 7 rows. With no current target the whole table is listed. The
// constructor also takes the result as the first selection, so the last row starts out chosen.
int listedRows() {
  const auto current = target_manager_t::getCurTarget();
  return current ? current->id : config::target_config().size();
}

// Whatever is neither gold nor elixir gets the dark elixir icon, so a further kind in
// kRewardResources would need a case of its own.
std::string_view resourceIcon(CostType resource) {
  switch (resource) {
    case COST_GOLD:
      return "home_icon_2/gold.png";
    case COST_ELIXIR:
      return "home_icon_2/elixir.png";
    default:
      return "home_icon_2/dark_elixir.png";
  }
}

}  // namespace

// The order of the pushes is the order on screen: gems, experience, resources, then goods. Amounts
// of 0 take no slot, and only a goods slot carries a goods value, which is what makes it tappable.
std::vector<ui_target_t::Slot> ui_target_t::slotsOf(const TargetRow& row) {
  std::vector<Slot> slots;
  if (row.gem_reward > 0) slots.push_back({"home_icon_2/jewel.png", groupedDigits(row.gem_reward), {}});
  if (row.exp_reward > 0) slots.push_back({"home_icon_2/reward_exp.png", "+" + groupedDigits(row.exp_reward), {}});
  for (const CostType resource : kRewardResources) {
    if (const auto amount = row.resource_list.amountOf(resource); amount && *amount > 0) {
      slots.push_back({std::string(resourceIcon(resource)), "x" + groupedDigits(*amount), {}});
    }
  }
  for (const tGoods& goods : row.goods_list) {
    slots.push_back({goodsIconFrame(goods.GoodsId), "x" + std::to_string(goods.GoodsNum), goods});
  }
  // The cut falls on the end of the list: gems, experience, two resources and one goods make five
  // slots, and the goods slot is dropped.
  if (std::ssize(slots) > kMostRewards) slots.resize(kMostRewards);
  return slots;
}

ui_target_t::ui_target_t() {
  resmng::holdPlistRes(*this, {"ui/milestones/milestones.plist", "ui/backpack/goods.plist"});
  window_ = &addWindow(kWindow, text("ui_target_title"));
  expose("closeButton", window_->closeButton());
  const Rect body = window_->body();
  // The body is 622 high, so the well takes its whole height round the list: the rows keep their cells' 6 points from
  // its rim.
  window_->add(well({kList.width + 12, body.height}), Point{body.x + kListLeft + kList.width / 2, body.center().y});

  // The well is 417 wide about a centre 222.5 from the body's left, so its rim ends at 431. The
  // right column starts at 445 and leaves 14 points between them.
  const double rightX = body.x + kList.width + 40;
  const double rightWidth = body.x + body.width - rightX - 10;
  const double centreX = rightX + rightWidth / 2;
  // Heights grow upwards: the pieces of the column hang from this line, 10 under the body's top,
  // by subtracting from it.
  double top = body.y + body.height - 10;
  window_->add(ribbon(text("ui_target_desc_title"), rightWidth), Point{centreX, top - 26});
  window_->add(card({rightWidth, 190}), Point{centreX, top - 160});
  description_ = &window_->add(paragraph("", {rightWidth - 40, 170}, {.size = 22}), Point{centreX, top - 160});
  window_->add(ribbon(text("ui_target_reward_title"), rightWidth), Point{centreX, top - 296});
  for (int slot = 0; slot < kMostRewards; ++slot) {
    // With four slots the offsets from the centre are -132, -44, 44 and 132, which leaves 8 points
    // between neighbours.
    const Point at{centreX + kSlotPitch * (slot - (kMostRewards - 1) / 2.0), top - 378};
    window_->add(icon("milestones/milestones_icon_bg.png", kSlotSide), at);
    auto& holder = window_->add(make<Button>(Size{kSlotSide, kSlotSide}), at);
    holder.setTag(kFirstSlotTag + slot);
    holder.setPressScale(1);
    // The handler keeps only the slot's number and looks up the goods at the tap, so onShowInfo
    // can change the contents without setting new handlers. Slots without goods do nothing, nor
    // does a tap while a detail dialog is open.
    holder.onTap(guard([this, slot] {
      if (!slotGoods_.at(slot) || ui_goods_detail_t::g_layer) return;
      showGoodsDetail(*slotGoods_[slot], *slots_[slot]);
    }));
    slots_.push_back(&holder);
  }
  slotGoods_.resize(kMostRewards);
  const Point actionAt{centreX, body.y + 60};
  // Both buttons stand on the same point and call the same handler. onShowInfo shows at most one
  // of them, by the target's status.
  guideButton_ = &window_->add(button(text("ui_target_button_guide"), guard([this] { onAction(); }),
                                      {.size = kActionButton, .face = "milestones/milestones_icon.png"}),
                               actionAt);
  getButton_ = &window_->add(
      button(text("ui_target_button_get"), guard([this] { onAction(); }), {.size = kActionButton}), actionAt);
  expose("TARGET_GUIDE", *guideButton_);
  expose("TARGET_GET", *getButton_);

  // The selection must be set before the list is built, because fillRow reads it to disable the
  // chosen row and to word its status. onShowInfo needs the slots and buttons made above.
  m_nCurSelectedId = listedRows();
  rebuildList(m_nCurSelectedId);
  onShowInfo(m_nCurSelectedId);
  g_layer = this;
  becomeSubScreen();
  keep(Listeners<TargetViewListener>::add(*this));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_TARGET, {}, this);
}

// The old list is removed before the new one is made. Both use the same ids, so the Cleanup of an
// old cell coming later would erase the entry of a new row.
void ui_target_t::rebuildList(int rows) {
  m_tMenuList.clear();
  if (list_) list_->remove();
  const Rect body = window_->body();
  list_ = &window_->add(
      make<TableView>(kList, TableOptions{.count = rows,
                                          .cellSize = {kRow.width, kRowPitch},
                                          .fill = [this](Node& cell, int index) { fillRow(cell, index); }}),
      Point{body.x + kListLeft, body.center().y - kList.height / 2});
  // Five rows take 510 of the 620 points and stay still. From six on the list bounces and opens at
  // its end, where the newest target is.
  list_->setBounces(rows > kMostRowsWithoutBounce);
  if (rows > kMostRowsWithoutBounce) list_->scrollToEnd();
}

void ui_target_t::fillRow(Node& cell, int index) {
  const int id = index + 1;
  const TargetRow& row = config::target_config().at(id);
  auto& rowButton = cell.add(make<Button>(nineSlice("milestones/milestones_layer_bg1.png", kRow, 14)),
                             Point{kRow.width / 2, kRowPitch / 2});
  rowButton.setDisabledFace(nineSlice("milestones/milestones_layer_bg2.png", kRow, 14));
  rowButton.setPressScale(1);
  rowButton.onTap(guard([this, id] { onRowTouched(id); }));
  // The chosen row is the disabled one: it wears the second face and takes no tap until another
  // row is chosen.
  rowButton.setEnabled(id != m_nCurSelectedId);
  // A box of 300 by 100 would stand out of the 90-high row and under its status text: this one keeps clear of both.
  rowButton.add(paragraph(row.info, {280, 80}, {.size = 22, .align = Align::Left}), Point{20, kRow.height / 2},
                anchor::kLeft);
  const auto status = target_manager_t::getTargetStatus(id).status;
  // A claimed target reads as finished. One that is reached but not claimed does so only if it is
  // the selected row when its cell is filled.
  const bool done =
      status == target_manager_t::Status_Get || (id == m_nCurSelectedId && status == target_manager_t::Status_Reach);
  rowButton.add(inkLabel(text(done ? "ui_target_finish_tips" : "ui_target_unfinish_tips"), 20,
                         done ? theme::kGreenInk : kOrangeText, 90),
                Point{kRow.width - 55, kRow.height / 2});
  expose("TARGET_ROW_" + std::to_string(id), rowButton);
  m_tMenuList[id] = rowButton;
  // The entry leaves with its cell, so a row scrolled out of the table is simply absent from the
  // map.
  cell.on(NodeEvent::Cleanup, [this, id] { m_tMenuList.erase(id); });
}

void ui_target_t::onRowTouched(int id) {
  const auto touched = m_tMenuList.find(id);
  if (id == m_nCurSelectedId || touched == m_tMenuList.end()) return;
  // The row chosen before may have no cell now. It needs no change then, as fillRow enables it by
  // the new selection when its cell is filled again.
  if (const auto before = m_tMenuList.find(m_nCurSelectedId); before != m_tMenuList.end() && before->second) {
    before->second->setEnabled(true);
  }
  if (touched->second) touched->second->setEnabled(false);
  m_nCurSelectedId = id;
  onShowInfo(id);
}

// Fills the right-hand side for a target without touching the selection; callers that change the
// selection set it themselves. A claimed target shows neither button.
void ui_target_t::onShowInfo(int targetId) {
  const TargetRow& row = config::target_config().at(targetId);
  description_->setText(row.description);
  const auto status = target_manager_t::getTargetStatus(targetId).status;
  guideButton_->setVisible(status == target_manager_t::Status_No_Reach);
  getButton_->setVisible(status == target_manager_t::Status_Reach);
  const std::vector<Slot> slots = slotsOf(row);
  for (int place = 0; place < kMostRewards; ++place) {
    // The cast holds because the constructor puts nothing but Buttons into slots_.
    Button& holder = *static_cast<Button*>(slots_[place]);
    // Each holder is emptied before the test for a reward, so that after a target with four
    // rewards one with two leaves the last two slots bare and without goods to tap.
    holder.removeChildren();
    slotGoods_[place].reset();
    if (place >= std::ssize(slots)) continue;
    const Slot& slot = slots[place];
    Ref<Sprite> picture = sprite(slot.icon);
    // Every goods icon takes the scale that brings the bag's frame to its share of the slot, so that goods drawn
    // smaller than the bag stay smaller. The other icons are drawn nearly to their frames' edges (the experience 86 of
    // its 88 pixels across, the gem 82, the elixir 80 high), while the slot's rim runs from 2 to 10 points inside each
    // edge of its 80 and leaves a well of 60: at the slot's width they would cover the rim and stand out of the slot,
    // so they take its well's width less a margin of 6 on either side.
    picture->setScale(slot.goods ? kGoodsShare * kSlotSide / Picture(kGoodsMeasure).size().width
                                 : kOtherShare * kSlotSide / picture->size().width);
    holder.add(std::move(picture), Point{kSlotSide / 2, kSlotSide / 2 + 6});
    holder.add(label(slot.count, 18, COLOR_WHITE, kSlotSide), Point{kSlotSide / 2, 10});
    slotGoods_[place] = slot.goods;
  }
}

// The status is asked for again here and decides between guiding and claiming, whichever button
// was tapped. isTargetEnter is true just for the length of this call, so code run from within it
// can tell that it was entered from here.
void ui_target_t::onAction() {
  global::isTargetEnter = true;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_TARGET_GUIDE);
  // Copied first, since close() comes before the guide and no field of the screen is read after
  // it.
  const int id = m_nCurSelectedId;
  switch (target_manager_t::getTargetStatus(id).status) {
    case target_manager_t::Status_No_Reach:
      close();
      doTargetGuide(id);
      break;
    case target_manager_t::Status_Reach:
      doGetReward(id);
      break;
    default:
      break;
  }
  global::isTargetEnter = false;
}

void ui_target_t::doGetReward(int targetId) {
  // Recorded for ReceiveDoneTarget, which needs it when the claimed target was the last and there
  // is no current one to show.
  global::DoneTargetId = targetId;
  resmng::sendGsData(gamesvr::packDoneTarget(targetId));
}

// If claiming target 7 makes 8 current, the selection moves to 8 and the list is rebuilt with 8
// rows. With no target left the list stays as it is, and only the details of the claimed one are
// drawn again, which brings its buttons in line with its new status.
void ui_target_t::ReceiveDoneTarget() {
  const auto current = target_manager_t::getCurTarget();
  if (!current) {
    if (global::DoneTargetId) onShowInfo(*global::DoneTargetId);
    return;
  }
  m_nCurSelectedId = current->id;
  rebuildList(current->id);
  onShowInfo(current->id);
}

void ui_target_t::onCloseButton() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_TARGET);
  close();
}

void ui_target_t::onCleanup() {
  g_layer = nullptr;
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
