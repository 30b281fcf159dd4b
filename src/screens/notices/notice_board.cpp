#include "screens/notices/notice_board.h"

#include <array>

#include "foundation/platform_facts.h"
#include "platform/services/version2.h"
#include "screens/notices/defence_log.h"
#include "screens/notices/friend_messages_tab.h"
#include "screens/notices/news_pages.h"
#include "session/activities/activity_rewards.h"
#include "session/activities/notices.h"
#include "session/battle/battle_logs.h"
#include "session/friends/friend_messages.h"
#include "session/village/repairs.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kBoardSize{ui_notice_enemy_raid_t::width, ui_notice_enemy_raid_t::height};
constexpr Size kTabButton{190, 50};
constexpr double kFirstTabAt = 0.15;  // Of the board's width, the first tab's middle.
constexpr double kTabPitch = 1.05;    // Of a tab's width, from one tab to the next.
constexpr double kAndroidLift = 20;   // The board stands so much above the screen's middle on that phone.
constexpr Point kBadgeInset{10, 10};  // From the tab button's upper left corner.
constexpr double kBadgeFontSize = 20;
// Of the board and its pages. Our chat's pictures stand in one sheet. The board asks for the shop's sort sheet too,
// and gives it back never: the shop's pages share it.
constexpr std::array kReturnedSheets{"ui/notice/notice.plist", "ui/activity/activity.plist", "ui/backpack/goods.plist",
                                     "ui/chat/chat.plist", "ui/battlelog/enemy_raid.plist"};
constexpr std::string_view kSortSheet = "ui/shop/defense_sort.plist";

std::vector<NoticeTab> tabsOf(int tab) {
  std::vector<NoticeTab> tabs;
  if (tab < 1 || tab > 4) return tabs;
  for (int each = tab; each <= 4; ++each) {
    // The desktop build shows no news.
    if (each == static_cast<int>(NoticeTab::kNews) && g_is_windows) continue;
    tabs.push_back(static_cast<NoticeTab>(each));
  }
  return tabs;
}

std::string_view titleOf(NoticeTab tab) {
  switch (tab) {
    case NoticeTab::kDefenceLog:
      return "ui_notice_battleLogLayer_ccLabelBattleLog";
    case NoticeTab::kActivities:
      return "ui_notice_promotionLayer_ccLabelsales";
    case NoticeTab::kNews:
      return "ui_notice_gameupdateLayer_ccLabelUpdate";
    case NoticeTab::kFriends:
      break;
  }
  return "ui_notcie_friendsHelpLayer_ccLabelFreinds";
}

std::vector<battleRecord> recordsAt(const std::vector<int>& places) {
  std::vector<battleRecord> records;
  for (const int place : places) {
    if (place >= 0 && place < std::ssize(global::battlelog)) records.push_back(global::battlelog[place]);
  }
  return records;
}

const Route<to::NoticeBoard> kNoticeBoard([](const to::NoticeBoard& to) -> Ref<Node> {
  return make<ui_notice_enemy_raid_t>(to.tab, recordsAt(to.newDefences), to.actionBar, to.activityId);
});

}  // namespace

ui_notice_enemy_raid_t::ui_notice_enemy_raid_t(int tab, std::vector<battleRecord> records, bool actionBar,
                                               std::optional<int> activityId)
    : ui_layer_base_t({.actionBar = actionBar}), data_(std::move(records)), activityId_(activityId) {
  for (const char* sheet : kReturnedSheets) resmng::loadPlistRes(g_res_prefix + sheet);
  resmng::loadPlistRes(g_res_prefix + std::string(kSortSheet));
  window_ = &addWindow(kBoardSize, {}, {.border = 115});
  expose("closeButton", window_->closeButton());
  if (g_is_android) window_->setPosition(window_->position() + Point{0, kAndroidLift});

  for (const NoticeTab each : tabsOf(tab)) entries_.push_back({.tab = each});
  if (!entries_.empty()) {
    std::vector<std::string> titles;
    for (const TabEntry& entry : entries_) titles.push_back(text(titleOf(entry.tab)));
    tabs_ = &window_->add(make<TabBar>(
                              titles, [this](int index) { showTab(entries_.at(index).tab); }, kTabButton,
                              (kTabPitch - 1) * kTabButton.width),
                          Point{width * kFirstTabAt - kTabButton.width / 2, window_->tabsAt().y});
  }

  becomeSubScreen();
  g_layer = this;
  keep(Listeners<ActivityListener>::add(*this));

  std::optional<NoticeTab> first;
  if (tab == 1) first = NoticeTab::kDefenceLog;
  // An activity asked for is shown on the activities tab, whatever waits in the news. The board does not open on the
  // news first to switch away from it: making that page opens the news, in the browser or in Android's web view, and
  // marks it read, which a player who asked for an activity neither sees nor wants.
  if (tab == 2) {
    first = global::emphasizeAnnouncements && !activityId_ ? NoticeTab::kNews : NoticeTab::kActivities;
  }
  if (tab == 3) first = NoticeTab::kNews;
  if (tab == 4) first = NoticeTab::kFriends;
  if (first && entryOf(*first)) {
    showTab(*first);
  } else if (tabs_) {
    // The first tab cannot show (no news on the desktop): the others wait, every one of them choosable, for a tap.
    tabs_->select(TabBar::kNone);
  }
  updateCountTips(global::notReadFriendMsgCount, activities::getActiveiesTipsCount());
}

ui_notice_enemy_raid_t::TabEntry* ui_notice_enemy_raid_t::entryOf(NoticeTab tab) {
  const auto found = std::ranges::find(entries_, tab, &TabEntry::tab);
  return found == entries_.end() ? nullptr : &*found;
}

void ui_notice_enemy_raid_t::showTab(NoticeTab tab) {
  if (g_is_android) closeWebForAndroid();
  TabEntry* chosen = entryOf(tab);
  if (!chosen) return;
  selected_ = tab;
  if (tab == NoticeTab::kNews && g_is_android) createWebForAndroid();
  if (chosen->pane) {
    chosen->pane->setVisible(true);
    if (tab == NoticeTab::kNews && news_ && news_->isIos()) {
      news_->setUrlString(getURL());
      news_->reloadWebView();
    }
  } else {
    const Rect area = pageArea();
    chosen->pane = window_->add(makePane(tab), {area.x, area.y});
  }
  tabs_->select(static_cast<int>(chosen - entries_.data()));
  for (TabEntry& other : entries_) {
    if (other.tab == tab || !other.pane) continue;
    other.pane->setVisible(false);
    if (other.tab == NoticeTab::kNews && news_ && news_->isIos()) news_->clearWebView();
  }
}

Ref<Node> ui_notice_enemy_raid_t::makePane(NoticeTab tab) {
  const Size area = pageArea().size();
  switch (tab) {
    case NoticeTab::kDefenceLog:
      if (global::battlelog.empty()) break;
      return make<ui_notice_defence_log_t>(area, data_, guard([this] { layerExit(); }));
    case NoticeTab::kActivities:
      // Its page needs an open activity; without one the pane stays empty.
      if (global::activities_ids.empty()) break;
      if (Ref<Node> page = makeScreen(to::NoticeActivities{.size = area, .activityId = activityId_})) return page;
      break;
    case NoticeTab::kNews: {
      // Made at the window's body, 901 by 570, not at the board's 943 by 713: our window's wood and tabs take 143 of
      // the board's height, and a page of 85 % of 713, 606, would reach over the tabs.
      if (g_is_android) return androidNewsPane(area);
      const auto page = make<ui_notice_webview_t>(getURL(), area);
      news_ = page.get();
      return page;
    }
    case NoticeTab::kFriends:
      return make<ui_notice_friends_t>(area);
  }
  return make<Node>(area);
}

void ui_notice_enemy_raid_t::updateCountTips(std::optional<int> friends, std::optional<int> activities) {
  if (friends) updateTipsNum(NoticeTab::kFriends, *friends);
  if (activities) updateTipsNum(NoticeTab::kActivities, *activities);
}

void ui_notice_enemy_raid_t::updateTipsNum(NoticeTab tab, int count) {
  TabEntry* entry = entryOf(tab);
  if (!entry) return;
  if (count <= 0) return entry->badge.remove();
  if (!entry->badge) {
    Button& button = tabs_->tab(static_cast<int>(entry - entries_.data()));
    entry->badge = button.add(make<CountBadge>(0, kBadgeFontSize), {kBadgeInset.x, button.height() - kBadgeInset.y}, 1);
  }
  entry->badge->setCount(count);
}

void ui_notice_enemy_raid_t::updateNoticeBadge() { updateCountTips(std::nullopt, activities::getActiveiesTipsCount()); }

void ui_notice_enemy_raid_t::layerExit() {
  if (closed()) return;
  close();
  Listeners<ActivityListener>::notify(&ActivityListener::updateNoticeBadge);
}

void ui_notice_enemy_raid_t::createWebForAndroid() {
  openNewsView(getURL(), {width, height});
  openView_ = true;
}

void ui_notice_enemy_raid_t::closeWebForAndroid() {
  if (!std::exchange(openView_, false)) return;
  Version2::getVersionInstance().removeWebView();
}

void ui_notice_enemy_raid_t::onCleanup() {
  if (g_is_android) closeWebForAndroid();
  if (news_) news_->clearWebView();
  ui_notice_webview_t::webviewNode.reset();
  global::battlRecoverBuilding = {};
  ui_layer_base_t::onCleanup();
  for (const char* sheet : kReturnedSheets) resmng::unloadPlistRes(g_res_prefix + sheet);
}

}  // namespace stockade
