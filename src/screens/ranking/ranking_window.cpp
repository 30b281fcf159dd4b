#include "screens/ranking/ranking_window.h"

#include <span>

#include "foundation/platform_facts.h"
#include "session/net/resmng.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kWindow{992, 755};
constexpr double kTabsBorder = 115;
// Tabs 161 wide with titles of 30. The regional edition sets its titles at 24, but its own tabs of 218 would take
// 5 x 218 and four gaps of 4, 1,106, past the 992 of the window and the 950 of the parchment under them; its tabs are
// 172, whose 876 stand on the parchment from the bar's inset of 18, and a title too long for one shrinks to fit.
constexpr Size kTab{161, 50};
constexpr Size kRegionalTab{172, 50};
constexpr double kTabTitle = 30;
constexpr double kRegionalTabTitle = 24;
constexpr double kTabGap = 4;
// The lists, the clans' members and the search lie on the parchment within this margin, 922 x 584, not over the whole
// 992 x 755 of the window: our wood takes 122 above the parchment for the tabs and 21 on its other sides (a parchment
// of 950 x 612), and a list as large as the window would lie over the frame and the tabs.
constexpr double kInset = 14;

// The lists' rows, the clans' icons, the banners, the chat's plates and the page dots, which the window gives back as
// it closes; then the player's pop-up, the events' frames and the VIP badges, which it leaves to those who show them.
constexpr std::string_view kSheets[] = {"ui/top/top.plist",           "ui/clanIcon/clanIcon.plist",
                                        "ui/top_logo/top_logo.plist", "ui/chat/new_chat_2.plist",
                                        "ui/page_dot/page_dot.plist", "ui/homeLayer/popup_menu.plist",
                                        "ui/activity/activity.plist", "ui/vip/vip.plist"};
constexpr std::size_t kReturnedSheets = 5;

// Left to right on the bar.
constexpr RankingTab kTabOrder[] = {TAB_CLANS, TAB_PILLAGE, TAB_SWORD, TAB_CUPS, TAB_SEARCH};

int barIndexOf(RankingTab tab) {
  for (int index = 0; index < std::ssize(kTabOrder); ++index) {
    if (kTabOrder[index] == tab) return index;
  }
  return 0;
}

const Route<to::Rankings> kRankings([](const to::Rankings& to) {
  Ref<ui_top_t> window = make<ui_top_t>(to.actionBar);
  ui_top_t::g_layer = window.get();
  return window;
});

}  // namespace

ui_top_t::ui_top_t(bool setObjAttr) : ui_layer_base_t({.actionBar = setObjAttr}) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  window_ = &addBoardWindow(kWindow, {}, {.border = kTabsBorder});
  const Rect body = window_->body();
  area_ = {body.x + kInset, body.y + kInset, body.width - 2 * kInset, body.height - 2 * kInset};
  tabs_ =
      &window_->add(make<TabBar>(
                        std::vector<std::string>{
                            text("ui_rankingListLayer_ccLabelTopClans"), text("ui_rankingListLayer_ccLabelTopPillage"),
                            text("player_sword_rankings"), text("ui_rankingListLayer_ccLabelTopPlayers"),
                            text("ui_rankingListLayer_ccLabelSearchClans")},
                        [this](int index) { select(kTabOrder[index]); }, g_version_vietnam ? kRegionalTab : kTab,
                        kTabGap, g_version_vietnam ? kRegionalTabTitle : kTabTitle),
                    window_->tabsAt());
  select(TAB_SWORD);
  becomeSubScreen();
}

void ui_top_t::showClanTabButton(bool shown) { tabs_->tab(barIndexOf(TAB_CLANS)).setVisible(shown); }

Node& ui_top_t::addOverLists(Ref<Node> panel) { return window_->add(std::move(panel), area_.origin()); }

Point ui_top_t::clanTabButtonAt() const {
  // In the lists' space, which begins at the area's lower left.
  const Button& tab = tabs_->tab(barIndexOf(TAB_CLANS));
  const Point center = window_->toLocal(tab.toWorld(tab.size().center()));
  return {center.x - area_.x, center.y - area_.y};
}

ui_top_players_t* ui_top_t::playerList(int rankingType) const {
  if (rankingType == TOP_LIST_SWORD) return sword_.get();
  if (rankingType == TOP_LIST_PILLAGE) return pillage_.get();
  return cups_.get();
}

ui_top_players_t& ui_top_t::ensurePlayerList(int rankingType, bool& made) {
  Weak<ui_top_players_t>& slot = rankingType == TOP_LIST_SWORD     ? sword_
                                 : rankingType == TOP_LIST_PILLAGE ? pillage_
                                                                   : cups_;
  made = !slot;
  if (made) slot = window_->add(make<ui_top_players_t>(area_.size(), rankingType, *this), area_.origin());
  return *slot;
}

void ui_top_t::hideOthers(RankingTab tab) {
  const std::pair<RankingTab, ui_top_players_t*> lists[] = {
      {TAB_CUPS, cups_.get()}, {TAB_SWORD, sword_.get()}, {TAB_PILLAGE, pillage_.get()}};
  for (const auto& [listTab, list] : lists) {
    if (list && listTab != tab) list->setShown(false);
  }
  if (ui_top_clans_t* clans = clans_.get(); clans && tab != TAB_CLANS && clans->table()) clans->setShown(false);
  if (tab != TAB_SEARCH) setClanSearchVisible(search_.get(), false);
}

void ui_top_t::select(RankingTab tab) {
  btnIndex_ = tab;
  tabs_->select(barIndexOf(tab));
  hideOthers(tab);
  switch (tab) {
    case TAB_CLANS: {
      if (!clans_) clans_ = window_->add(make<ui_top_clans_t>(area_.size(), *this), area_.origin());
      ui_top_clans_t& clans = *clans_;
      clans.setVisible(true);
      if (clans.table()) {
        clans.setShown(true);
      } else if (global::clanRankData.isExpired()) {
        resmng::sendGsData(gamesvr::packGetClanRank());
      } else {
        clans.setTopClansData();
      }
      break;
    }
    case TAB_CUPS:
    case TAB_SWORD:
    case TAB_PILLAGE: {
      const int rankingType = tab == TAB_SWORD     ? TOP_LIST_SWORD
                              : tab == TAB_PILLAGE ? TOP_LIST_PILLAGE
                                                   : TOP_LIST_BY_KIND;
      bool made = false;
      ui_top_players_t& list = ensurePlayerList(rankingType, made);
      if (!made) {
        list.setShown(true);
        break;
      }
      const Expiry& cache = tab == TAB_SWORD     ? static_cast<const Expiry&>(global::swordRankData)
                            : tab == TAB_PILLAGE ? static_cast<const Expiry&>(global::g_pillageRankData)
                                                 : static_cast<const Expiry&>(global::playerRankData);
      if (!cache.isExpired()) {
        list.setTopPlayerData();
      } else if (tab == TAB_SWORD) {
        resmng::sendGsData(gamesvr::packGetSwordRank());
      } else if (tab == TAB_PILLAGE) {
        resmng::sendGsData(gamesvr::packGetRobRank());
      } else {
        resmng::sendGsData(gamesvr::packGetPlayerRank());
      }
      break;
    }
    case TAB_SEARCH:
      if (!search_) {
        search_ = window_->add(openClanSearch(
                                   area_.size(), clanTabButtonAt(),
                                   [self = Weak<ui_top_t>(this)] { return self && self->btnIndex_ == TAB_SEARCH; },
                                   guard([this](bool shown) { showClanTabButton(!shown); })),
                               area_.origin());
      } else {
        setClanSearchVisible(search_.get(), true);
      }
      break;
  }
}

void ui_top_t::onCleanup() {
  if (g_layer.get() == this) g_layer.reset();
  ui_layer_base_t::onCleanup();
  for (const std::string_view sheet : std::span(kSheets).first(kReturnedSheets)) {
    resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  }
}

}  // namespace stockade
