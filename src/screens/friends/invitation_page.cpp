/*
 * Builds each of the two panes the first time its tab is shown and fills them from the shared
 * values of the invitations namespace. A tap on a reward or on the confirm button sends a request,
 * and the page is redrawn when a listener call follows. The nine reward buttons share one array
 * and one range of tags, which decides what a tap asks for. The invite pane's raw widget pointers
 * are set while it is built, so its update methods must not run before that.
 */
#include "screens/friends/invitation_page.h"

#include "config/tables/social.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"

namespace stockade {
namespace {

using namespace invitations;
using namespace gamesvr;

constexpr double kTabsWidth = 70;
constexpr Size kTabButton{64, 170};
constexpr double kInviteHeight = 700;
constexpr double kDiamond = 64;
constexpr int kLevels = 4;
// The total written in a level's label. Whether a claim is open is read from canGetCount, not
// worked out from this.
constexpr int kMaxLevelClaims = 5;
constexpr int kRebateTag = 9;
// Count slots take tags 5 to 8, right after the kLevels level tags and right before kRebateTag.
// The three constants must be changed together, since addRewardButton tells the kinds apart by
// these borders and tag - 1 is the index in buttons_.
constexpr int kFirstCountTag = 5;
constexpr int kMessageLines = 3;
constexpr int kLongestTypedCode = 15;  // Characters; only a code of six is sent.
constexpr int kPlatformWithoutShare = 3;
// The invitation tab's repeated pictures (lines, heading grounds, markers, marks) stand in one batch of this sheet,
// which the friend screen holds while it lives.
constexpr std::string_view kFriendsSheet = "ui/friends/friends.plist";

// The buttons stand over the marks of their bars.
constexpr double kBarLeft = 200;
constexpr double kBarRight = 40;

// Slots count from 0. The division must match the one in addBar, or the buttons drift from their
// marks. With a parent 740 wide the bar is 500 wide, and four marks stand at 300, 400, 500 and
// 600.
double markX(const Node& parent, int slot, int marks) {
  return kBarLeft + (parent.width() - kBarLeft - kBarRight) * (slot + 1) / (marks + 1);
}

// A level without a row gives 0 gems, which lets updateLevelButtons ask for a slot that has no
// level.
int levelGems(int level) {
  const auto* row = config::invitee_lvup_reward_config().find(level);
  return row ? row->gem_num : 0;
}

int countGems(int threshold) {
  const auto* row = config::invitation_reward_config().find(threshold);
  return row ? row->gem_num : 0;
}

// A picture of the batch; the batch draws only what its sheet has.
Node& batched(Node& batch, Ref<Node> picture, std::string_view frame, Point at) {
  require(Picture(frame).frame != nullptr, "createBatchNode no frame {}", frame);
  return batch.add(std::move(picture), at);
}

std::string rebateLine(const FriendRebate& rebate) {
  return text("ui_recommended_t_friendRechargeRebateMsg", rebate.playerName, rebate.gemCount);
}

// Until its first touch ends outside it; it takes every touch before the page does.
class RebateList final : public Node {
 public:
  // The size is that of the frame. Touches inside it are taken and change nothing here; one that
  // ends or is cancelled outside closes the list.
  RebateList(Size size, std::function<void()> onGone) : Node(size, anchor::kCenter) {
    add(nineSlice("home_icon_2/msg_bg.png", size, 16), size.center());
    add(nineSlice("home_icon_2/msg_bg.png", {size.width - 8, size.height - 8}, 16), size.center());
    const Size line{size.width - 20, 34};
    const TableOptions options{
        .count = static_cast<int>(tFriendsRebatesMsg.size()), .cellSize = line, .fill = [line](Node& cell, int index) {
          cell.add(inkLabel(rebateLine(tFriendsRebatesMsg.at(index)), 18, theme::kInk, line.width),
                   cell.size().center());
        }};
    auto& table = add(make<TableView>(Size{line.width, size.height - 20}, options), {10, 10});
    // Rows that all fit stand still. In a list 498 high the table has 478: 14 rows of 34 take 476
    // and stay, 15 take 510 and can be dragged.
    table.setDragEnabled(options.count * line.height > size.height - 20);
    onTouch({.priority = kMenuPriority,
             .began = [](const Touch&) { return true; },
             .ended =
                 [this, onGone](const Touch& touch) {
                   if (contains(touch.at)) return;
                   // Called before remove(), which may end this node and with it the handler that
                   // holds onGone.
                   onGone();
                   remove();
                 },
             .cancelled =
                 [this, onGone](const Touch& touch) {
                   if (contains(touch.at)) return;
                   onGone();
                   remove();
                 }});
  }
};

}  // namespace

// The slot must have been filled by addRewardButton. The rebate's slot has no gems label, so its
// gemCount is ignored.
void ui_recommended_t::RewardButton::set(bool claimable, int gemCount) {
  button->setEnabled(claimable);
  face->setGrey(!claimable);
  marker->setVisible(claimable);
  if (gems) gems->setText(std::to_string(gemCount));
}

ui_recommended_t::ui_recommended_t(Size size) : Node(size), size_(size) {
  g_layer = this;
  for (const auto& row : config::invitee_lvup_reward_config()) invitedLevelupConfigList_.push_back(row.invitee_level);
  // Slot 0 is to be the lowest level, whatever order the table gives its rows in. Slots and
  // progress both read this sorted list.
  std::ranges::sort(invitedLevelupConfigList_);
  add(nineSlice("friends/bg01.png", {size.width - kTabsWidth, size.height}, 20),
      {kTabsWidth + (size.width - kTabsWidth) / 2, size.height / 2});
  const std::array<std::string_view, 2> tabTitles{"ui_recommended_t_inviteFriend",
                                                  "ui_recommended_t_acceptedFriendInvite"};
  for (int tab = 0; tab < 2; ++tab) {
    const auto tabFace = [&](int opacity) {
      Ref<Node> face = stretched("friends/page.png", kTabButton);
      face->setOpacity(opacity);
      face->add(paragraph(text(tabTitles[tab]), {kTabButton.height - 20, 40},
                          {.size = 19, .color = COLOR_WHITE, .outlined = true}),
                kTabButton.center())
          .setRotation(-90);
      return face;
    };
    Ref<Node> face = tabFace(255);
    // The shown tab's button is drawn at half strength.
    Ref<Node> disabled = tabFace(128);
    // The array counts tabs from 0, showTab from 1.
    tabButtons_[tab] = &add(makeScaleBtn(face, guard([this, tab] { showTab(tab + 1); }), {}, 1, disabled),
                            {kTabsWidth / 2, size.height - 100 - tab * (kTabButton.height + 10)});
  }
  keep(Listeners<InvitationListener>::add(*this));
  // Builds the invite pane at once. The accept pane waits for its first tap, so updates that touch
  // it test its weak pointers.
  showTab(1);
}

// Takes 1 for the invite pane or 2 for the accept pane. The button of the shown tab is disabled,
// which also gives it its fainter face. A pane once built is kept and merely hidden, so typed text
// and the scroll position stay.
void ui_recommended_t::showTab(int tab) {
  tabButtons_[0]->setEnabled(tab != 1);
  tabButtons_[1]->setEnabled(tab != 2);
  if (tab == 1 && !inviteTab_) buildInviteTab();
  if (tab == 2 && !acceptTab_) buildAcceptTab();
  if (inviteTab_) inviteTab_->setVisible(tab == 1);
  if (acceptTab_) acceptTab_->setVisible(tab == 2);
}

// Needs batch_. The line and the ground go into the batch, while the heading is a child of the
// page in a layer above it, or its ground would cover it.
void ui_recommended_t::addSection(Node& parent, std::string_view heading, double y) {
  const double width = parent.width();
  batched(*batch_, stretched("friends/line.png", {width - 20, 4}), "friends/line.png", {width / 2, y + 34});
  batched(*batch_, stretched("friends/page_2.png", {170, 40}), "friends/page_2.png", {95, y});
  parent.add(label(text(heading), 19, COLOR_WHITE, 160), {95, y}, kOverBatch);
}

// Fills buttons_[tag - 1] and ties the tag to its request: tag 3 claims level slot 2, tag 6 claims
// count slot 1, tag 9 the rebate. The tap reads the rebate's amount at that moment, not when the
// button is made.
Node& ui_recommended_t::addRewardButton(Node& parent, int tag, Point at) {
  RewardButton& slot = buttons_.at(tag - 1);
  Ref<Sprite> face = icon("friends/diamond.png", kDiamond);
  slot.face = face.get();
  Button& button = parent.add(makeScaleBtn(face, guard([this, tag] {
                                             if (tag <= kLevels) return onLevelButton(tag - 1);
                                             if (tag < kRebateTag) return onCountButton(tag - kFirstCountTag);
                                             requestGetFriendRebate(friendsRebatsGems);
                                           })),
                              at);
  slot.button = &button;
  // The rebate's amount stands on a plate of its own, written by updateRebate.
  if (tag != kRebateTag) {
    slot.gems = &button.add(label("0", 18, theme::kGold, 50), {6, kDiamond - 6}, anchor::kTopLeft);
  }
  // The marker is a child of the batch, not of the button, so it is placed in page coordinates, 44
  // below the button's centre, and has to be shown and hidden by itself in set().
  slot.marker = &batched(*batch_, icon("friends/get.png", 30), "friends/get.png", at - Point{0, kDiamond / 2 + 12});
  return button;
}

// The marks cut the bar into marks + 1 equal parts, so the last one is short of the end: four
// marks stand at 20, 40, 60 and 80 percent. The labels are refilled in slot order, and the update
// methods index them by slot.
ProgressBar& ui_recommended_t::addBar(Node& parent, double y, std::vector<Label*>& labels, int marks) {
  const Size size{parent.width() - kBarLeft - kBarRight, 26};
  const double left = kBarLeft;
  ProgressBar& bar = parent.add(
      progressBar(size, {.fill = "friends/red.png", .background = "friends/bg.png", .nextFill = "friends/red.png"}),
      {left + size.width / 2, y});
  labels.clear();
  for (int mark = 1; mark <= marks; ++mark) {
    const double x = left + size.width * mark / (marks + 1);
    batched(*batch_, icon("friends/break.png", 26), "friends/break.png", {x, y});
    labels.push_back(
        &parent.add(inkLabel("", 16, theme::kInk, size.width / (marks + 1) + 10), {x, y - 28}, kOverBatch));
  }
  return bar;
}

void ui_recommended_t::buildInviteTab() {
  const Size view{size_.width - kTabsWidth - 16, size_.height - 16};
  auto& scroll = add(make<ScrollView>(view, Size{view.width, kInviteHeight}), {kTabsWidth + 8, 8});
  // Set before updateInterface is called below, which skips the invite pane while this is empty.
  inviteTab_ = &scroll;
  Node& page = scroll.content();
  const double width = view.width;
  // Over the bars, whose marks stand on them.
  batch_ = &page.add(make<SpriteBatch>(g_res_prefix + std::string(kFriendsSheet)), {0, 0}, kBatchLayer);
  // At the page's origin and of its size, so a point means the same in the batch as on the page.
  batch_->setSize(page.size());
  // Counted down from the top of 700: the level section ends up at 176, its bar at 84 and the
  // bar's labels at 56. A further section needs a greater kInviteHeight.
  double y = kInviteHeight - 30;
  page.add(paragraph(text("ui_recommended_t_InvitedTips2"), {width - 30, 50}, {.size = 18, .align = Align::Left}),
           {width / 2, y});
  y -= 50;
  page.add(inkLabel(text("ui_recommended_t_FriendsOfInvited"), 20), {15, y}, anchor::kLeft);
  invitedCount_ = &page.add(inkLabel("0", 20, theme::kGreenInk, 80), {200, y}, anchor::kLeft);
  y -= 44;
  page.add(inkLabel(text("ui_recommended_t_myInvitationCode"), 20), {15, y}, anchor::kLeft);
  inviteCode_ = &page.add(inkLabel("", 22, theme::kRedInk, 120), {200, y}, anchor::kLeft);
  page.add(button(text("ui_recommended_t_copyInvitationCode"),
                  [] {
                    if (!isValidCode(inviteCode)) return showColorTips(text("ui_recommended_t_invalidInvitedCode"));
                    util::pasteboardCopyText(inviteCode);
                    showColorTips(text("ui_recommended_t_pasteboardCopyTextSucc"));
                  },
                  {.size = {130, 44}, .face = face::kBlue}),
           {400, y});
  // On this one platform the share button is left out; copying the code remains.
  if (get_game_platform() != kPlatformWithoutShare) {
    page.add(button(text("ui_recommended_t_shareToFriends"), [] { util::OpenShare(getShareContent()); },
                    {.size = {130, 44}}),
             {width - 80, y});
  }

  y -= 80;
  addSection(page, "ui_recommended_t_friendsRebates", y);
  addRewardButton(page, kRebateTag, {240, y});
  Node& amount = page.add(darkPlate({80, 28}), {240, y - 62});
  rebateAmount_ = &amount.add(label("0", 18), amount.size().center());
  const Size box{width - 340, 100};
  messageBox_ =
      &page.add(make<Button>(nineSlice("home_icon_2/msg_bg.png", box, 16), guard([this] { openRebateList(); })),
                {320 + box.width / 2, y - 20});
  // A scale of 1 keeps the box at its size while it is pressed.
  messageBox_->setPressScale(1);

  y -= 150;
  addSection(page, "ui_recommended_t_inviteAwards", y);
  for (int slot = 0; slot < 4; ++slot) addRewardButton(page, kFirstCountTag + slot, {markX(page, slot, 4), y});
  countBar_ = &addBar(page, y - 92, countLabels_, 4);

  y -= 170;
  addSection(page, "ui_recommended_t_upgradeAwards", y);
  for (int slot = 0; slot < kLevels; ++slot) addRewardButton(page, 1 + slot, {markX(page, slot, kLevels), y});
  levelBar_ = &addBar(page, y - 92, levelLabels_, kLevels);

  pages_ = getInvitedCountConfigList(invitedCount);
  // Comes after all sections, because it writes to the labels, both bars and all nine reward
  // buttons without testing them.
  updateInterface();
  scroll.scrollToStart();
}

void ui_recommended_t::buildAcceptTab() {
  Node& tab = add(make<Node>(Size{size_.width - kTabsWidth, size_.height}), {kTabsWidth, 0});
  acceptTab_ = &tab;
  const double width = tab.width();
  const double top = tab.height() - 50;
  tab.add(inkLabel(text("ui_recommended_t_codeOfFriend"), 20, theme::kInk, 170), {20, top}, anchor::kLeft);
  // The return key is asked for as a send key only where the keyboard is drawn on screen; the text input that our
  // window takes has a physical Enter and no way to name its kind, so the box only confirms on it.
  Ref<EditBox> box = make<EditBox>(Size{260, 46}, EditOptions{.maxLength = kLongestTypedCode},
                                   nineSlice("friends/friends_search_bar.png", {260, 46}, 14));
  // The typed code is kept apart from the box, since confirmCode sends it and onCodeAccepted later
  // takes it as the accepted one.
  box->onChanged([this](const std::string& typed) { invitedCodeStr_ = typed; });
  box->onReturn(guard([this] { confirmCode(); }));
  codeBox_ = tab.add(std::move(box), {330, top});
  Ref<TextButton> ok = button(text("ui_okCancelLayer_ok"), guard([this] { confirmCode(); }), {.size = {120, 48}});
  okButton_ = ok.get();
  tab.add(std::move(ok), {width - 80, top});
  tab.add(stretched("friends/line.png", {width - 30, 4}), {width / 2, top - 40});

  tab.add(inkLabel(text("ui_recommended_t_InvitedAwards"), 22), {width / 2, tab.height() / 2 + 70});
  Ref<Sprite> face = icon("friends/diamond.png", 90);
  beInvitedFace_ = face.get();
  beInvitedButton_ = tab.add(makeScaleBtn(face, [] { requestGetBeInvitedReward(); }), {width / 2, tab.height() / 2});
  Node& count = tab.add(darkPlate({70, 30}), {width / 2, tab.height() / 2 - 64});
  count.add(label(formatText("x%d", kBeInvitedGems), 20), count.size().center());
  tab.add(paragraph(text("ui_recommended_t_InvitedTips1"), {width - 40, 60}, {.size = 18, .align = Align::Left}),
          {width / 2, 50});
  // Brings the new pane up to date: a player who already has an inviter's code finds it in the
  // box, locked.
  updateEditBoxStatus();
  updateBeInvitedButton();
}

// An invalid code is answered here with a tip and no request. Sending does not lock the box; that
// waits for onCodeAccepted.
void ui_recommended_t::confirmCode() {
  if (!isValidCode(invitedCodeStr_)) return showColorTips(text("ui_recommended_t_invalidInvitedCode"));
  requestFillInvitationCode(invitedCodeStr_);
}

// There are always four level buttons, even if fewer levels are configured. With three levels,
// slot 3 gives the tip instead of reading past the list.
void ui_recommended_t::onLevelButton(int slot) {
  if (slot >= std::ssize(invitedLevelupConfigList_))
    return showColorTips(text("ui_recommended_t_friendLevelErrorTips"));
  requestGetInvitedLevelupReward(invitedLevelupConfigList_[slot]);
}

// A page may have fewer than four thresholds, and one of 0 or less counts as none.
void ui_recommended_t::onCountButton(int slot) {
  if (slot >= std::ssize(pages_.shown) || pages_.shown[slot] <= 0) return showColorTips("no invited count!!!");
  requestGetInvitedAwards(pages_.shown[slot]);
}

// A level with no entry in the awards counts as none open and none taken. A slot beyond the
// configured levels is looked up as level 0.
void ui_recommended_t::updateLevelButtons() {
  for (int slot = 0; slot < kLevels; ++slot) {
    const int level = slot < std::ssize(invitedLevelupConfigList_) ? invitedLevelupConfigList_[slot] : 0;
    const auto awards = tUpgradeGotAwardsCount.find(level);
    const int open = awards == tUpgradeGotAwardsCount.end() ? 0 : awards->second.canGetCount;
    const int got = awards == tUpgradeGotAwardsCount.end() ? 0 : awards->second.hasGotCount;
    buttons_[slot].set(open > 0, levelGems(level));
    if (slot < std::ssize(levelLabels_)) {
      levelLabels_[slot]->setText(text("ui_recommended_t_friendLevel", level, got, kMaxLevelClaims));
    }
  }
}

void ui_recommended_t::updateCountButtons() {
  for (int slot = 0; slot < 4; ++slot) {
    const bool exists = slot < std::ssize(pages_.shown);
    const int threshold = exists ? pages_.shown[slot] : 0;
    // The index runs from 4 to 7. A claim is open when the shared set holds the threshold; the
    // number of invited friends is not compared here.
    buttons_[kFirstCountTag - 1 + slot].set(exists && tInvitedFriendCanGet.contains(threshold), countGems(threshold));
    countLabels_[slot]->setText(exists ? text("ui_recommended_t_friendCount", threshold) : "");
  }
}

void ui_recommended_t::updateRebate() {
  // The 0 is a filler, as this slot has no gems label; the amount goes to the plate below.
  buttons_[kRebateTag - 1].set(friendsRebatsGems > 0, 0);
  rebateAmount_->setText(std::to_string(friendsRebatsGems));
}

// The levels have no pages, so one list serves as both the previous and the shown one. The page of
// counts is chosen before its bar is filled, because the fill is measured against that page. The
// division by 100 turns a percentage into the bar's fraction.
void ui_recommended_t::updateTwoProgress(bool choosePage) {
  levelBar_->setFraction(
      getInvitedPercentage(invitedLevelupConfigList_, invitedLevelupConfigList_, highestInvitedLevel) / 100);
  if (choosePage) pages_ = getInvitedCountConfigList(invitedCount);
  countBar_->setFraction(getInvitedPercentage(pages_.previous, pages_.shown, invitedCount) / 100);
}

void ui_recommended_t::updateMessageBox() {
  // The old lines go first, or the new ones would be drawn over them. At the first call there are
  // none.
  messageBox_->removeChild(1);
  messageBox_->setVisible(!tFriendsRebatesMsg.empty());
  Ref<Node> lines = make<Node>(messageBox_->size());
  for (int line = 0; line < kMessageLines && line < std::ssize(tFriendsRebatesMsg); ++line) {
    // In a box 100 high the lines stand at 75, 50 and 25. The 3 and the 4 here follow
    // kMessageLines and must change with it.
    lines->add(inkLabel(rebateLine(tFriendsRebatesMsg[line]), 17, theme::kInk, messageBox_->width() - 20),
               {messageBox_->width() / 2, messageBox_->height() * (3 - line) / 4});
  }
  messageBox_->add(std::move(lines), {0, 0}, 1, 1);
}

void ui_recommended_t::openRebateList() {
  // The weak pointer empties when the list is gone, so one list at most is open and it can be
  // opened again later.
  if (rebateList_) return;
  messageBox_->setVisible(false);
  rebateList_ = add(make<RebateList>(Size{size_.width - 200, size_.height - 140},
                                     guard([this] { messageBox_->setVisible(!tFriendsRebatesMsg.empty()); })),
                    size_.center(), 10);
}

// A valid inviter's code is final here: it is shown, and both the box and its button are locked.
// The box and the button are made together, so one test covers a pane not built yet.
void ui_recommended_t::updateEditBoxStatus() {
  if (!codeBox_) return;
  const bool invited = isValidCode(beInvitedCode);
  if (invited) codeBox_->setText(beInvitedCode);
  codeBox_->setTouchEnabled(!invited);
  okButton_->setEnabled(!invited);
  okButton_->setGrey(invited);
}

// The reward opens when the flag is still 0 and a valid inviter's code is known; if either fails,
// the button is grey and takes no tap.
void ui_recommended_t::updateBeInvitedButton() {
  if (!beInvitedButton_) return;
  const bool open = isGetBeInvitedReward == 0 && isValidCode(beInvitedCode);
  beInvitedButton_->setEnabled(open);
  beInvitedFace_->setGrey(!open);
}

void ui_recommended_t::updateInterface() {
  if (inviteTab_) {
    invitedCount_->setText(std::to_string(invitedCount));
    inviteCode_->setText(inviteCode);
    // Before updateCountButtons, which reads the thresholds of the page chosen here.
    updateTwoProgress(true);
    updateLevelButtons();
    updateCountButtons();
    updateRebate();
    updateMessageBox();
  }
  updateEditBoxStatus();
  updateBeInvitedButton();
}

// The server took what the box holds; that is the code the player entered.
void ui_recommended_t::onCodeAccepted() {
  // Stored before the two updates, since both read beInvitedCode.
  beInvitedCode = invitedCodeStr_;
  updateEditBoxStatus();
  updateBeInvitedButton();
}

// A claim leaves the page of thresholds where it is.
void ui_recommended_t::onInvitationsChanged() {
  // The bars, the number of invited friends and the messages wait for updateInterface.
  if (inviteTab_) {
    updateLevelButtons();
    updateCountButtons();
    updateRebate();
  }
  updateEditBoxStatus();
  updateBeInvitedButton();
}

}  // namespace stockade
