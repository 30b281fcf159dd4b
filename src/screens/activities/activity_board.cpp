#include "screens/activities/activity_board.h"

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/settings.h"
#include "screens/activities/page_builders.h"
#include "screens/activities/page_registry.h"
#include "session/activities/activities.h"
#include "session/activities/activity_rewards.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The menu and the picture strip are of the notice board's size, as the board itself is; only the right pane is of the
// board's.
constexpr double kNoticeWidth = ui_notice_activities_t::width_;
constexpr double kNoticeHeight = ui_notice_activities_t::height_;
constexpr Size kBoardSize{kNoticeWidth * 0.96, kNoticeHeight * 0.88};
constexpr Size kMenuCell{kNoticeWidth * 0.28, kNoticeHeight * 0.12};
constexpr Size kMenu{kMenuCell.width, kNoticeHeight * 0.83};
constexpr Size kEntryButton{211, 64};
// Our titles run to two lines on the 211 × 64 plate ("War God's Favour" and "Fireworks Festival" in 175, the regional
// ones in 65% of it): two lines at 24 take 58, or 62 with the regional marks, of the 52 between the plate's rims. At
// 20 they take 48 and 52, so that no title has to shrink.
constexpr double kTitleSize = 20;
constexpr double kTitleLine = 1.2;         // Of the size.
constexpr double kWrappedTitleLine = 1.3;  // Of the size: room for the marks stacked over the regional capitals.
constexpr double kTitleInset = 6;          // Of a wrapped title's lines, from each of the button's rims.
constexpr double kTitleRim = 18;           // Of a one-line title, from each side: clear of the plate's rounded rim.
constexpr double kTitleWidth = kEntryButton.width - 2 * kTitleRim;
constexpr Size kPicture{606, 200};
constexpr Size kPictureCell = ui_notice_activities_imgnode_t::kSize;
constexpr double kPictureRight = 7;  // Of the picture's middle, from the node's.
constexpr double kGirlScale = 0.93;
constexpr Size kStrip{kNoticeWidth * 0.66, kNoticeHeight * 0.30};
constexpr int kDraggableFrom = 6;
constexpr double kBadgeSize = 20;
constexpr std::size_t kShortestImages = 3;
constexpr double kPaneGap = 12;
constexpr std::string_view kSheets[] = {"ui/backpack/goods.plist", "ui/interface/interface.plist"};

}  // namespace

// One activity of the menu: its title on a plate, and the count of what can be claimed there.
class ui_notice_activities_menu_node_t final : public Node {
 public:
  // On Android the entry's button chooses it; elsewhere the menu's cell does, and the entry is only its face.
  ui_notice_activities_menu_node_t(const ActivityRow& row, int position) : Node(kMenuCell, anchor::kCenter), row_(row) {
    if (g_is_android) {
      auto& button = add(make<Button>(face(false)), size().center(), anchor::kCenter);
      button.onTap([position] {
        if (ui_notice_activities_t* board = ui_notice_activities_t::g_layer.get()) board->btnCallBackByNode(position);
      });
      button_ = &button;
    }
    setButtonActive(false);
    badge_ =
        &add(make<CountBadge>(0, kBadgeSize),
             {size().center().x - kEntryButton.width / 2 + 10, size().center().y + kEntryButton.height / 2 - 10}, 2);
    updateTipsNum();
  }

  void setButtonActive(bool active) {
    if (Button* button = button_.get()) {
      button->setFace(face(active));
      return;
    }
    if (Node* shown = face_.get()) shown->remove();
    face_ = &add(face(active), size().center(), anchor::kCenter);
  }

  void updateTipsNum() {
    const auto found = global::tCanGetActiveiesRewards.find(row_.id);
    badge_->setCount(found == global::tCanGetActiveiesRewards.end() ? 0 : found->second);
  }

 private:
  Ref<Node> face(bool active) const {
    const Ref<Node> plate = make<Node>(kEntryButton);
    plate->add(stretched(active ? "actitvity_btn1.png" : "actitvity_btn2.png", kEntryButton), kEntryButton.center());
    // Every title at one size, in both editions: one that is too long for a line wraps to a second rather than
    // shrink. The regional edition's titles keep to a narrower column, and its lines stand further apart for the marks
    // over its capitals.
    const Size column{g_version_vietnam ? kEntryButton.width * 0.65 : kTitleWidth,
                      kEntryButton.height - 2 * kTitleInset};
    const ParagraphLook look{.size = kTitleSize,
                             .color = COLOR_WHITE,
                             .outlined = true,
                             .lineHeight = g_version_vietnam ? kWrappedTitleLine : kTitleLine};
    plate->add(paragraph(row_.title, column, look), kEntryButton.center());
    return plate;
  }

  const ActivityRow& row_;
  Weak<Button> button_;
  Weak<Node> face_;
  CountBadge* badge_;
};

ui_notice_activities_t::ui_notice_activities_t() : Node(kBoardSize, anchor::kBottom) {
  resmng::holdPlistRes(*this, {std::begin(kSheets), std::end(kSheets)});
  activities::handlerBully();
  for (const int id : global::activities_ids) {
    const ActivityRow* row = config::activities_config().find(id);
    if (!row) {
      cclog("no row for the open activity {}", id);
      continue;
    }
    leftMenuData_.push_back(row);
    if (row->images.size() > kShortestImages) images_[id] = tools::split(row->images, ",");
  }
  // Counted afresh before the entries read the counts: a push such as the rebate's changes what can be claimed and
  // tells no badge, and the notice board counts again only after this board is made, so entries that read the last
  // count would stand beside a tab's badge that disagrees with them until the next claim.
  activities::getActiveiesTipsCount();
  createMenuView();
  g_layer = this;
  keep(Listeners<ActivityListener>::add(*this));
}

ui_notice_activities_t::~ui_notice_activities_t() = default;

void ui_notice_activities_t::createMenuView() {
  const TableOptions options{.count = static_cast<int>(leftMenuData_.size()),
                             .cellSize = kMenuCell,
                             .fill = [this](Node& cell, int index) { fillMenuCell(cell, index); },
                             .tapped =
                                 [this](int index) {
                                   if (!g_is_android) activitiesMenuTableCellTouched(index + 1);
                                 }};
  auto& menu = add(make<TableView>(kMenu, options), {0, height()}, anchor::kTopLeft);
  menu.setDragEnabled(std::ssize(leftMenuData_) >= kDraggableFrom);
  if (!leftMenuData_.empty()) createRightView(*leftMenuData_.front());
}

void ui_notice_activities_t::fillMenuCell(Node& cell, int index) {
  const int position = index + 1;
  Ref<ui_notice_activities_menu_node_t>& entry = menuActivitiesNodes_[position];
  if (!entry) entry = make<ui_notice_activities_menu_node_t>(*leftMenuData_[index], position);
  if (entry->parent()) entry->detach();
  entry->setButtonActive(position == index_);
  cell.add(entry, cell.size().center());
}

void ui_notice_activities_t::choose(int position) {
  if (position < 1 || position > std::ssize(leftMenuData_)) return;
  index_ = position;
  if (position == oldIndex_) return;
  createRightView(*leftMenuData_[position - 1]);
  if (const auto found = menuActivitiesNodes_.find(position); found != menuActivitiesNodes_.end()) {
    found->second->setButtonActive(true);
  }
  if (const auto found = menuActivitiesNodes_.find(oldIndex_); found != menuActivitiesNodes_.end()) {
    found->second->setButtonActive(false);
  }
  oldIndex_ = position;
}

void ui_notice_activities_t::ToActivityByConfigId(int id) {
  for (std::size_t i = 0; i < leftMenuData_.size(); ++i) {
    if (leftMenuData_[i]->id != id) continue;
    choose(static_cast<int>(i) + 1);
    return;
  }
}

void ui_notice_activities_t::createRightView(const ActivityRow& row) {
  if (Node* old = rightNode_.get()) old->remove();
  onRewardClaimed_ = {};
  nowActivityID_ = row.id;
  // The pane is its background's size, 620 × 590: 63% × 85% of the board (570 × 533) is smaller than the background
  // that it holds, and the pages lay out their rows in the pane's space.
  auto& pane = add(make<Node>(kPaneBackground), {kMenu.width + kPaneGap, (height() - kPaneBackground.height) / 2});
  rightNode_ = &pane;
  ccSpriteRightViewBg_ = &pane.add(nineSlice("background.png", kPaneBackground, 10), kPaneBackground.center());
  isAddImageTableView_ = false;
  createRightImageView(row);
  createActiveById(row);
}

void ui_notice_activities_t::createRightImageView(const ActivityRow& row) {
  const auto pictures = images_.find(row.id);
  if (pictures == images_.end() || pictures->second.empty()) return;
  isAddImageTableView_ = true;
  const std::vector<std::string> frames = pictures->second;
  const int activityId = row.id;
  const TableOptions options{.axis = Axis::Horizontal,
                             .count = static_cast<int>(frames.size()),
                             .cellSize = kPictureCell,
                             .fill = [frames, activityId](Node& cell, int index) {
                               cell.add(make<ui_notice_activities_imgnode_t>(frames[index], cell.size(), activityId),
                                        {0, 0}, anchor::kBottomLeft);
                             }};
  auto& strip = rightNode().add(make<TableView>(kStrip, options),
                                {kPaneBackground.width / 2, kPaneBackground.height - 12}, anchor::kTop);
  strip.setClips(true);
}

void ui_notice_activities_t::createActiveById(const ActivityRow& row) {
  refreshBullyScheduler_.cancel();
  pages::pageBuilderOf(row.id)(*this, row);
  if (!settings().g_showAllGoodsDetailed) return;
  if (const RewardPackRow* reward = config::reward_config().find(row.reward); reward && !reward->goods_list.empty()) {
    pages::createAllGoodsDetailed(rightNode(), reward->goods_list);
  }
}

void ui_notice_activities_t::updateMenuTipsNum() {
  activities::getActiveiesTipsCount();
  for (const auto& [position, entry] : menuActivitiesNodes_) entry->updateTipsNum();
}

// The notice board and the HUD count again when told so, and so does the board.
void ui_notice_activities_t::onActivityRewardClaimed(ActivityId activity) {
  if (activity == ACTIVITY_SIGN_IN) return updateDayReward();
  if (onRewardClaimed_ && activity == nowActivityID_) onRewardClaimed_(activity);
  Listeners<ActivityListener>::notify(&ActivityListener::updateNoticeBadge);
}

void ui_notice_activities_t::updateDayReward() {
  if (onRewardClaimed_ && nowActivityID_ == ACTIVITY_SIGN_IN) onRewardClaimed_(ACTIVITY_SIGN_IN);
  Listeners<ActivityListener>::notify(&ActivityListener::updateNoticeBadge);
}

ui_notice_activities_imgnode_t::ui_notice_activities_imgnode_t(const std::string& frame, Size, int activityId)
    : Node(kSize) {
  add(nineSlice(frame, kPicture, 20), {kSize.width / 2 + kPictureRight, kPicture.height / 2});
  if (activityId == ACTIVITY_FIRST_TOP_UP) {
    add(sprite("activity_girl_head.png"), {0, 0}, anchor::kBottomLeft).setScale(kGirlScale);
  }
}

void ui_notice_activities_t::onCleanup() {
  refreshBullyScheduler_.cancel();
  pages::cleanCountDownDetect(*this);
  if (g_layer.get() == this) g_layer = nullptr;
  menuActivitiesNodes_.clear();
  Node::onCleanup();
}

}  // namespace stockade
