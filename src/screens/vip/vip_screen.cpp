// The VIP screen: the level, the top-up towards the next one, what the current level gives beside any level chosen
// page by page, and the daily gift.
#include <algorithm>
#include <cmath>
#include <utility>

#include "config/pictures.h"
#include "config/tables/vip.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/settings.h"
#include "screens/vip/vip_gift_claim.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/animation/animations.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/vip_mark.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{901, 621};
constexpr Size kBar{294, 24};
constexpr Size kPrivilegeRow{346, 35};
constexpr int kRowsInView = 5;
constexpr int kRechargeActivity = 10;
constexpr Color kHighlight{231, 116, 5};
constexpr double kGlowFrame = 0.15;
// Centres of the two panes. Each is 346 wide, so they span 77 to 423 and 478 to 824 of the
// window's 901.
constexpr Point kLeftPaneAt{250, 310};
constexpr Point kRightPaneAt{651, 310};

int maxLevel() { return vip::s_nVipLvMax(); }
// The player's level may rise past the last one while the screen is open, as the constructor caps
// it only once. With 12 levels, 15 gives 12.
int shownLevel() { return std::min(g_mainPlayer.VipLevel, maxLevel()); }
// Needs a level that the table holds; callers keep it to maxLevel() at most.
int needOf(int level) { return config::vip_fun_config().at(level).need_rmb; }

std::vector<std::string> notVipLines() {
  return {text("ui_vip_laye_become_vip"), text("ui_vip_laye_user_discribe1"), text("ui_vip_laye_user_discribe2")};
}

// One pane of privilege lines, five in sight.
class PrivilegePane final : public Node {
 public:
  // Five rows of 35 make a list of 175, and the title strip above adds 50, so the pane is 225 high
  // with its title centred at 200.
  PrivilegePane() {
    const Size view{kPrivilegeRow.width, kPrivilegeRow.height * kRowsInView};
    setSize({view.width, view.height + 50});
    title_ = &add(make<Node>(), {view.width / 2, view.height + 25});
    list_ = &add(make<TableView>(view, TableOptions{.cellSize = kPrivilegeRow,
                                                    .fill = [this](Node& cell, int index) { fill(cell, index); }}),
                 {0, 0});
  }

  // May be called repeatedly. The old title goes first, and the reload comes last because fill()
  // reads `lines_`, `striped_` and `level_`, which must already belong to the new level. Five
  // lines fit; a sixth turns dragging on.
  void show(int level, std::vector<std::string> lines, bool striped) {
    level_ = level;
    title_->removeChildren();
    title_->add(row({vipLevelMark(level, 24), sprite("vip/vip_tequan.png")}, 6), {0, 0});
    lines_ = std::move(lines);
    striped_ = striped;
    list_->setDragEnabled(std::ssize(lines_) > kRowsInView);
    list_->reload(static_cast<int>(lines_.size()));
  }

 private:
  void fill(Node& cell, int index) {
    // Both branches guard `lines_[index]` with the same bound; only the message differs, to tell
    // which kind of list ran short.
    if (striped_) {
      require(index < std::ssize(lines_), "createCurScrollView, s_tVipPrivilegeList, Lv:{}, idx:{}", level_, index);
    } else {
      require(index < std::ssize(lines_), "createCurScrollView, t_NotVipTips, idx:{}", index);
    }
    if (striped_ && index % 2 == 1) cell.add(stretched("vip/vip_bg.png", kPrivilegeRow), kPrivilegeRow.center());
    cell.add(label(lines_[index], 18, COLOR_WHITE, kPrivilegeRow.width - 16), {8, kPrivilegeRow.height / 2},
             anchor::kLeft);
  }

  Node* title_;
  TableView* list_;
  std::vector<std::string> lines_;
  bool striped_ = true;  // The lines of a level; the lines that say what a VIP is stand without stripes.
  int level_ = 0;
};

// Tracks the level last drawn, the level of the page open on the right, and whether a gift can be
// taken. The listener calls bring changes of the player in; the page buttons move only the second.
class ui_vip_layer_t final : public ui_layer_base_t, private VipListener {
 public:
  static inline Weak<ui_vip_layer_t> g_layer;

  ui_vip_layer_t() {
    resmng::holdPlistRes(*this, {"ui/blessing/blessing.plist", "ui/vip/vip.plist", "effects/vip_button_effect.plist"});
    // The cap is written into the shared player record, not just used here, and must precede the
    // two level fields that are derived from it.
    if (g_mainPlayer.VipLevel > maxLevel()) g_mainPlayer.VipLevel = maxLevel();
    m_nSavedCurLv = g_mainPlayer.VipLevel;
    // A player at level 3 starts on page 4; at the last level both panes show that same level.
    m_nSelectedNextLv = std::min(g_mainPlayer.VipLevel + 1, maxLevel());
    window_ = &addWindow(kSize, text("ui_vip_layer_title"), {}, false);
    createUpContent();
    createMidContent();
    createDownContent();
    if (settings().g_vipDoors) addDeveloperDoors();
    becomeSubScreen();
    g_layer = this;
    // Subscribed last: RefreshVipLV and setGiftCanOpen use `curLevel_`, `gift_` and the panes
    // without a null check, so these must exist before a notification comes.
    keep(Listeners<VipListener>::add(*this));
  }

  // The top-up is redrawn before the early return because the amount can change without a new
  // level. The panes and the lower text are rebuilt only when the level differs from the one last
  // drawn.
  void RefreshVipLV() override {
    curLevel_->setText(vip::levelWord(shownLevel()));
    refreshRecharge();
    if (shownLevel() == m_nSavedCurLv) return;
    m_nSavedCurLv = shownLevel();
    RefreshCurScrollView();
    // A page the player has reached or passed moves ahead; a higher one stays. Going from 3 to 5
    // with page 4 open gives page 6, or 5 if that is the last level, while page 8 stays 8.
    if (m_nSelectedNextLv <= m_nSavedCurLv) m_nSelectedNextLv = std::min(maxLevel(), m_nSavedCurLv + 1);
    RefreshNextSrollView();
    RefreshDownContent();
  }

  // Without an argument it asks vip::hasDailyGiftWaiting(); fGetReward passes false once it has
  // found no gift. An unchanged state leaves the picture alone.
  void setGiftCanOpen(std::optional<bool> canOpen = {}) {
    const bool open = canOpen.value_or(vip::hasDailyGiftWaiting());
    if (open == m_bGiftCanOpen) return;
    m_bGiftCanOpen = open;
    Ref<Sprite> face = sprite(open ? "vip/vip_gift_bag_ok.png" : "vip/vip_gift_bag_no.png");
    face->setGrey(g_mainPlayer.VipLevel <= 0);
    gift_->setFace(face);
  }

 private:
  void createUpContent() {
    const Rect body = window_->body();
    const double top = body.top() - 40;
    window_->add(fitted("vip/vip_title.png", {96, 84}), {body.x + 70, top - 20});
    auto& current = window_->add(make<Node>(), {body.x + 130, top});
    current.add(inkLabel(text("ui_vip_layer_cur_lv_tips"), 22, theme::kInk, 200), {0, 0}, anchor::kLeft);
    curLevel_ = &current.add(inkLabel(vip::levelWord(shownLevel()), 22, kHighlight, 120), {0, 0}, anchor::kLeft);
    // The caption is translated text, so the level stands 4 beyond its measured width. This relies
    // on the caption being the first child.
    curLevel_->setPosition({current.children().front()->width() + 4, 0});
    hint_ = &window_->add(make<Node>(), {body.x + 130, top - 26});
    bar_ = &window_->add(progressBar(kBar, {.fill = bar::kGreen}), {body.x + 130 + kBar.width / 2, top - 54});
    amount_ = &bar_->add(label("", 17, COLOR_WHITE, kBar.width - 10), kBar.center());
    auto& topUp =
        window_->add(makeScaleBtn(fitted("vip/vip_button_dredge.png", {279, 85}), [this] { fImmediaDredge(); }),
                     {body.right() - 170, top - 40});
    topUp.add(label(text("ui_vip_layer_top_up"), 28, COLOR_WHITE, 180), {170, 42});
    glow_ = &topUp.add(make<Sprite>(), topUp.size().center());
    glow_->run(
        forever(animate(ani_factory_t::framesWhilePresent("vip/vip_effect_%04d.png", 0, maxLevel(), kGlowFrame))));
    refreshRecharge();
  }

  void refreshRecharge() {
    const int level = shownLevel();
    const bool atTop = level >= maxLevel();
    // At level 3 the target is the need of level 4; at the top it stays that of the last level,
    // since no level follows.
    const int need = needOf(atTop ? maxLevel() : level + 1);
    const double money = g_mainPlayer.AccMoney;
    // Only the bar is capped: with a need of 100 and 130 paid it stands at 100 of 100, while the
    // label gives the gems for 130.
    bar_->updateProgress(std::min(money, static_cast<double>(need)), need);
    amount_->setText(formatText("%'d/%'d", vip::topUpGems(money), vip::topUpGems(need)));
    hint_->removeChildren();
    if (atTop) {
      hint_->add(inkLabel(text("ui_vip_layer_max_lv_tip"), 19, theme::kInk, 420), {0, 0}, anchor::kLeft);
      return;
    }
    const Ref<Node> line = row(
        {inkLabel(text("ui_vip_layer_tip_content1"), 19),
         inkLabel(text("ui_vip_layer_tip_content5", vip::topUpGems(std::abs(need - money))), 19, kHighlight),
         inkLabel(text("ui_vip_layer_tip_content2"), 19), inkLabel(text("ui_vip_layer_tip_content3"), 19, kHighlight),
         inkLabel(text("ui_vip_layer_tip_content4", vip::levelWord(level + 1)), 19)},
        0);
    // Translations differ in length, so a line wider than 420 is shrunk to fit: 500 gives a scale
    // of 0.84.
    if (line->width() > 420) line->setScale(420 / line->width());
    hint_->add(line, {0, 0}, anchor::kLeft);
  }

  void fImmediaDredge() {
    // The glow goes at the first tap; a second tap must not reach for it again.
    if (glow_) std::exchange(glow_, nullptr)->remove();
    // Without the home HUD, or when isCanClick() refuses, the tap does no more than take the glow
    // away.
    if (homeHud() && isCanClick()) openShopByType(GOODS_TYPE_TREASURE);
  }

  void createMidContent() {
    window_->add(nineSlice("vip/vip_understand_bg.png", {kSize.width - 80, 270}), {kSize.width / 2, 292});
    leftPane_ = &window_->add(make<PrivilegePane>(), kLeftPaneAt, anchor::kCenter);
    rightPane_ = &window_->add(make<PrivilegePane>(), kRightPaneAt, anchor::kCenter);
    window_->add(sprite("vip/jiantou.png"), {kSize.width / 2, kLeftPaneAt.y - 25});
    price_ = &window_->add(label("", 17, theme::kGold, 340), {kRightPaneAt.x, kRightPaneAt.y - 128});
    const double buttonsY = 128;
    const ButtonLook look{.size = {134, 50}};
    window_->add(button(
                     text("ui_vip_layer_charge_activity"), [this] { fToActivity(); }, look),
                 {170, buttonsY});
    lastPage_ = &window_->add(button(
                                  text("ui_vip_layer_last_page"), [this] { fLastPage(); }, look),
                              {kRightPaneAt.x - 120, buttonsY});
    page_ = &window_->add(label("", 20, COLOR_WHITE, 70), {kRightPaneAt.x, buttonsY});
    nextPage_ = &window_->add(button(
                                  text("ui_vip_layer_next_page"), [this] { fNextPage(); }, look),
                              {kRightPaneAt.x + 120, buttonsY});
    // The first fill of both panes; the right one also writes to `price_`, `page_` and the page
    // buttons, so it must follow their creation.
    RefreshCurScrollView();
    RefreshNextSrollView();
  }

  void RefreshCurScrollView() {
    const int level = shownLevel();
    if (level == 0) return leftPane_->show(0, notVipLines(), false);
    leftPane_->show(level, vip::privilegeLines(level), true);
  }

  // Redraws whatever depends on the chosen page. Code that changes `m_nSelectedNextLv` must call
  // this afterwards, with a value from 0 to maxLevel(), or the check fails.
  void RefreshNextSrollView() {
    require(m_nSelectedNextLv >= 0 && m_nSelectedNextLv <= maxLevel(), "the shown VIP level {} is out of range",
            m_nSelectedNextLv);
    price_->setText(text("ui_vip_layer_privilege_tips", vip::topUpGems(needOf(m_nSelectedNextLv))));
    page_->setText(formatText("%d/%d", m_nSelectedNextLv, maxLevel()));
    // Grey where there is no page to turn to, and still doing nothing there: see "The page buttons" in docs/vip.md.
    lastPage_->setGrey(m_nSelectedNextLv <= 1);
    nextPage_->setGrey(m_nSelectedNextLv >= maxLevel());
    rightPane_->show(m_nSelectedNextLv, vip::privilegeLines(m_nSelectedNextLv), true);
  }

  void fLastPage() {
    if (m_nSelectedNextLv <= 1) return;
    --m_nSelectedNextLv;
    RefreshNextSrollView();
  }

  void fNextPage() {
    if (m_nSelectedNextLv >= maxLevel()) return;
    ++m_nSelectedNextLv;
    RefreshNextSrollView();
  }

  // The notice board takes this screen's place and picks the top-up bonus if it runs.
  void fToActivity() { showScreen(to::NoticeBoard{.tab = 2, .activityId = kRechargeActivity}); }

  void createDownContent() {
    const bool vip = g_mainPlayer.VipLevel > 0;
    m_bGiftCanOpen = vip && vip::hasDailyGiftWaiting();
    // True only for a VIP without a waiting gift. Below VIP 1 `m_bGiftCanOpen` is false as well,
    // yet the picture is the "ok" one in grey, so the flag alone does not tell which picture is
    // up.
    const bool shut = vip && !m_bGiftCanOpen;
    const std::string_view art = shut ? "vip/vip_gift_bag_no.png" : "vip/vip_gift_bag_ok.png";
    Ref<Sprite> face = sprite(art);
    // Below VIP 1 the gift shows the greyed look of a button switched off, yet takes a tap and says why nothing comes:
    // see "The daily gift" in docs/vip.md.
    face->setGrey(!vip);
    gift_ = &window_->add(makeScaleBtn(
                              face, [this] { fGetReward(); }, {}, 0.8),
                          {kSize.width - 110, 80});
    gift_->setScale(0.55);
    // Clear of the parchment's lower rim.
    window_->add(label(text("ui_vip_layer_daily_gift"), 18, theme::kGold, 100), {kSize.width - 110, 40});
    upgrade_ = &window_->add(make<Node>(), {60, 62});
    RefreshDownContent();
  }

  void RefreshDownContent() {
    upgrade_->removeChildren();
    const int level = shownLevel();
    const int next = std::min(level + 1, maxLevel());
    const std::vector<std::string> contents = textList("ui_become_vip");
    upgrade_->add(
        row({inkLabel(text(level >= maxLevel() ? "ui_vip_layer_up_lv_max_tips" : "ui_vip_layer_up_lv_tips_1"), 22),
             inkLabel(vip::levelWord(next), 22, kHighlight)},
            4),
        {0, 20}, anchor::kLeft);
    // The texts count from level 1, and the one for the next level is shown: level 0 reads
    // contents[0]. Beyond the list the last repeats, so with 10 texts level 12 gives entry 10,
    // contents[9]. An empty list gives 0 and no line.
    const int entry = std::min(level + 1, static_cast<int>(contents.size()));
    if (entry >= 1) {
      upgrade_->add(inkLabel(contents[entry - 1], 18, theme::kInk, 560), {0, -14}, anchor::kLeft);
    }
  }

  void fGetReward() {
    // IsExperienceVip is refused whatever the level, before a gift is looked for.
    if (g_mainPlayer.VipLevel <= 0 || g_mainPlayer.IsExperienceVip) return showColorTips(text("ui_not_vip"));
    const std::optional<int> gift = vip::firstDailyGift();
    if (!gift) {
      setGiftCanOpen(false);
      return showColorTips(text("ui_vip_layer_tips_get_day_no"));
    }
    // No callback is passed, so a successful claim changes the picture only through
    // onVipGiftsChanged.
    claimVipGift(*gift);
  }

  // Through the HUD in this screen's place; its back button brings a new VIP screen.
  static void ToVipStateLayer() {
    openScreen(to::VipPrivileges{.back = [] { openScreen(to::Vip{}); }});
  }

  void addDeveloperDoors() {
    // Fixed when the screen is built: a level gained later does not reach these buttons. Level 0
    // acts as level 1.
    const int level = std::max(shownLevel(), 1);
    const ButtonLook look{.size = {150, 40}, .face = face::kBlue};
    auto& doors =
        window_->add(row({button(
                              text("ui_vip_door_privileges"), [] { ToVipStateLayer(); }, look),
                          button(
                              text("ui_vip_door_join_gift"),
                              [level] { showScreen(to::VipJoinGift{.level = level, .giftId = level}); }, look),
                          button(
                              text("ui_vip_door_charge_reward"),
                              [level] {
                                const int next = std::min(level + 1, maxLevel());
                                // The difference can fall below zero at the top level; the screen
                                // that opens counts that as nothing missing.
                                openScreen(to::ChargeReward{next, needOf(next) - g_mainPlayer.AccMoney});
                              },
                              look)},
                         8),
                     {kSize.width / 2, -28});
    doors.setZ(1);
  }

  void onVipGiftsChanged() override { setGiftCanOpen(); }

  Window* window_ = nullptr;
  Label* curLevel_ = nullptr;
  TextButton* lastPage_ = nullptr;
  TextButton* nextPage_ = nullptr;
  Node* hint_ = nullptr;
  ProgressBar* bar_ = nullptr;
  Label* amount_ = nullptr;
  Sprite* glow_ = nullptr;
  PrivilegePane* leftPane_ = nullptr;
  PrivilegePane* rightPane_ = nullptr;
  Label* price_ = nullptr;
  Label* page_ = nullptr;
  Button* gift_ = nullptr;
  Node* upgrade_ = nullptr;
  int m_nSavedCurLv = 0;
  int m_nSelectedNextLv = 1;
  bool m_bGiftCanOpen = false;
};

const Route<to::Vip> kVip([](const to::Vip&) { return make<ui_vip_layer_t>(); });

}  // namespace
}  // namespace stockade
