#include "screens/clan/clan_screens.h"

#include "screens/clan/kick_out_dialog.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/clan/clan_lists.h"
#include "widgets/clan/member_list.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The list runs down to the parchment's rim, 0.97 of the 572 inside it. The tabs stand on the wood above the parchment,
// so the list needs no band above it for them; 0.86 of the window's height (649 of 755) would be taller than the whole
// parchment (612).
constexpr double kJoinListShare = 0.97;
constexpr int kJoinListDragRows = 8;
constexpr double kBorder = 115;
constexpr double kInset = 20;
constexpr Size kTab{200, 50};
constexpr Size kHeroCard{210, 288};
constexpr Size kHeroCardGap{20, 20};

// The body of the window less its margin, in the window's space. Our board window keeps its title, its close button and
// the tabs on 122 of wood above the parchment, with 21 at the sides and below: the join screen's 992 x 755 holds a
// parchment of 950 x 612, the clan screen's 983 x 737 one of 941 x 594. So the lists, the forms and the search are made
// with the parchment less 20 a side (910 x 572 and 901 x 554): made with the window's whole size they would run over
// the wood and under the tabs.
Rect innerOf(const Window& window) {
  const Rect body = window.body();
  return {body.x + kInset, body.y + kInset, body.width - 2 * kInset, body.height - 2 * kInset};
}

ClanFormData newClanData() { return {std::nullopt, ClanSettings{1, " ", CLAN_JOIN_ANYONE, 0}}; }

const Route<to::Clan> kClan([](const to::Clan& to) -> Ref<Node> {
  const int own = g_mainPlayer.clanId_;
  if (to.clanId && *to.clanId != own) return make<ui_my_clan_t>(to.clanId, to.actionBar, CLAN_TAB_CLAN);
  if (own > 0) return make<ui_my_clan_t>(std::nullopt, to.actionBar, to.heroTab ? CLAN_TAB_HEROES : CLAN_TAB_CLAN);
  const Ref<ui_join_clan_t> screen = make<ui_join_clan_t>();
  screen->setJoinClan();
  return screen;
});

}  // namespace

ui_join_clan_t::ui_join_clan_t() : ui_layer_base_t({.actionBar = true}) {
  resmng::holdPlistRes(*this, kClanScreenSheets);
  window_ = &addBoardWindow(kSize, "", {.border = kBorder});
  Window& window = *window_;
  expose("closeButton", window.closeButton());
  body_ = innerOf(window);
  const std::vector titles{text("ui_join_clan_t_joinClan"), text("ui_join_clan_t_createClan"),
                           text("ui_join_clan_t_searchClans")};
  tabs_ =
      &window.add(make<TabBar>(
                      titles, [this](int tab) { onButtons(tab + 1); }, kTab, TabBar::kGap, TabBar::kLargeCaptionSize),
                  window.tabsAt());

  if (global::clanListData.isExpired()) resmng::sendGsData(gamesvr::packRequestClanList());
  becomeSubScreen();
  g_layer = this;
  keep(Listeners<ClanListener>::add(*this));
}

void ui_join_clan_t::setJoinClan() {
  list_ = global::clanListData.data;
  if (nowButton_ == JOIN_TAB_LIST) showJoinList();
}

void ui_join_clan_t::removeListPanel() {
  if (listPanel_) listPanel_->onBack(false);
  listPanel_.remove();
}

void ui_join_clan_t::showJoinList() {
  Window& window = *window_;
  if (list_.empty()) {
    if (!noClans_) {
      noClans_ =
          &window.add(paragraph(text("there_are_no_players_create_alliances"), {body_.width * 0.8, 0}), body_.center());
    }
    noClans_->setVisible(true);
    return;
  }
  removeListPanel();
  const Ref<ui_search_base_t> panel = make<ui_search_base_t>(body_.size(), kJoinListShare, kJoinListDragRows);
  panel->createClanTable(entriesOf(list_));
  listPanel_ = &window.add(panel, body_.origin());
  noClans_.remove();
}

void ui_join_clan_t::onButtons(int tag) {
  if (tag < JOIN_TAB_LIST || tag > JOIN_TAB_SEARCH || tag == nowButton_) return;
  nowButton_ = tag;
  tabs_->select(tag - 1);
  Window& window = *window_;
  if (createForm_) createForm_->setCreateClanVisible(tag == JOIN_TAB_CREATE);
  if (searchPanel_) searchPanel_->setSearchVisible(tag == JOIN_TAB_SEARCH);
  if (tag != JOIN_TAB_LIST) {
    if (noClans_) noClans_->setVisible(false);
    removeListPanel();
  }
  if (tag == JOIN_TAB_LIST) return showJoinList();
  if (tag == JOIN_TAB_CREATE && !createForm_) {
    createForm_ =
        &window.add(make<ui_new_clan_t>(true, newClanData(), body_.size(), guard([this] { close(); })), body_.origin());
  }
  if (tag == JOIN_TAB_SEARCH && !searchPanel_) {
    const auto isShown = [this, self = Weak<Node>(this)] { return self && nowButton_ == JOIN_TAB_SEARCH; };
    searchPanel_ = &window.add(make<ui_search_clans_t>(body_.size(), isShown), body_.origin());
    ui_search_clans_t::g_layer = searchPanel_.get();
  }
}

// Unlike the clan screen, which may have been opened where the bar was never hidden, the join screen brings the bar
// back however it goes, a screen that takes its place included.
void ui_join_clan_t::closeForNextSubScreen() { remove(); }

bool ui_join_clan_t::closeClanScreen(ClanScreen screen) {
  if (screen != ClanScreen::kJoin) return false;
  close();
  return true;
}

void ui_join_clan_t::onCleanup() {
  if (g_layer.get() == this) g_layer = nullptr;
  ui_search_clans_t::g_layer = nullptr;
  ui_layer_base_t::onCleanup();
}

ui_my_clan_t::ui_my_clan_t(std::optional<int> clanId, bool setObjAttr, int defaultShow)
    : ui_layer_base_t({.actionBar = setObjAttr}) {
  resmng::holdPlistRes(*this, kClanScreenSheets);
  if (clanId && *clanId != g_mainPlayer.clanId_) clanId_ = clanId;
  window_ = &addBoardWindow(kSize, "", {.border = kBorder});
  Window& window = *window_;
  expose("closeButton", window.closeButton());
  body_ = innerOf(window);
  if (showsOwnClan()) {
    const std::vector titles{text("ui_my_clan_t_title"), text("allianceHero")};
    tabs_ =
        &window.add(make<TabBar>(
                        titles, [this](int tab) { showTab(tab + 1); }, kTab, TabBar::kGap, TabBar::kLargeCaptionSize),
                    window.tabsAt());
  }
  back_ = &window.add(createBackBtn([this] { onBack(); }), {window.body().x + 40, window.body().top() + 50});
  back_->setVisible(false);
  editTitle_ = &window.add(label(text("clanEditTitle"), 30, theme::kGold, 400), window.title().position());
  editTitle_->setVisible(false);

  becomeSubScreen();
  g_layer = this;
  keep(Listeners<ClanListener>::add(*this));
  if (showsOwnClan() && defaultShow == CLAN_TAB_HEROES) {
    tabs_->select(CLAN_TAB_HEROES - 1);
    showTab(CLAN_TAB_HEROES);
  } else {
    showTab(CLAN_TAB_CLAN);
  }
}

void ui_my_clan_t::showClanView() {
  if (clanView_) return;
  if (clanId_) {
    resmng::sendGsData(gamesvr::packViewClan(*clanId_));
  } else {
    resmng::sendGsData(gamesvr::packViewMyClan());
  }
  const TopRowHooks hooks{.onClanEdit = guard([this](const ClanHeaderRecord& header) {
                            onClanEdit({header.clanName, header.settings});
                          })};
  ui_top_clans_players_t::closeList();
  auto& list =
      window_->add(make<ui_top_clans_players_t>(body_.size(), std::nullopt, showsOwnClan(), hooks), body_.origin());
  ui_top_clans_players_t::g_layer = &list;
  clanView_ = &list;
}

void ui_my_clan_t::showTab(int tab) {
  if (tab == CLAN_TAB_CLAN) {
    showClanView();
    if (ui_top_clans_players_t::g_layer) ui_top_clans_players_t::g_layer->SetShow(true);
    if (heroes_) heroes_->setVisible(false);
    return;
  }
  if (!heroes_) {
    const to::HeroExchange exchange{
        .window = kSize, .closeWindow = guard([this] { closeWindow(); }), .card = kHeroCard, .gap = kHeroCardGap};
    if (const Ref<Node> made = makeScreen(exchange)) {
      // The list is laid out for the window's whole 983 x 737, which would reach over the tabs and the wood round our
      // parchment, so it is drawn at the scale that fits it into the 901 x 554 inside the parchment (0.75).
      const Size list = made->size();
      made->setScale(std::min(body_.width / list.width, body_.height / list.height));
      heroes_ = &window_->add(made, body_.center());
    }
  }
  if (heroes_) heroes_->setVisible(true);
  if (ui_top_clans_players_t::g_layer && clanView_) ui_top_clans_players_t::g_layer->SetShow(false);
}

bool ui_my_clan_t::editing() const { return back_->visible(); }

// Later edits show the form with what was left in it.
void ui_my_clan_t::onClanEdit(const ClanFormData& data) {
  if (ui_top_clans_players_t::g_layer) ui_top_clans_players_t::g_layer->SetShow(false);
  back_->setVisible(true);
  if (!editForm_) {
    editForm_ =
        &window_->add(make<ui_new_clan_t>(false, data, body_.size(), guard([this] { close(); })), body_.origin());
  } else {
    editForm_->setCreateClanVisible(true);
  }
  if (tabs_) tabs_->setVisible(false);
  editTitle_->setVisible(true);
}

void ui_my_clan_t::onBack() {
  if (editForm_) editForm_->setCreateClanVisible(false);
  back_->setVisible(false);
  editTitle_->setVisible(false);
  if (tabs_) tabs_->setVisible(true);
  if (ui_top_clans_players_t::g_layer) ui_top_clans_players_t::g_layer->SetShow(true);
}

void ui_my_clan_t::addKickOut(const KickOutMember& member) {
  if (!g_layer) {
    show<ui_kick_out_commit_t>(member);
    return;
  }
  g_layer->add(make<ui_kick_out_commit_t>(member)).setPosition(g_layer->size().center());
}

bool ui_my_clan_t::closeClanScreen(ClanScreen screen) {
  if (screen != ClanScreen::kMyClan) return false;
  close();
  return true;
}

void ui_my_clan_t::onCleanup() {
  if (g_layer.get() == this) g_layer = nullptr;
  ui_top_clans_players_t::forgetListInside(*this);
  ui_kick_out_commit_t::g_layer.remove();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
