// The HUD over a village at peace: it puts the pieces together, keeps them in step with the player record, and answers
// for them to the rest of the game.
#include <algorithm>
#include <optional>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "logic/avatar.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_bar_host.h"
#include "screens/home/home_listeners.h"
#include "screens/hud/buttons/button_badges.h"
#include "screens/hud/buttons/extra_buttons.h"
#include "screens/hud/buttons/hide_toggle.h"
#include "screens/hud/buttons/offer_buttons.h"
#include "screens/hud/counters/player_status.h"
#include "screens/hud/counters/purse_counters.h"
#include "screens/hud/repair_banner.h"
#include "screens/hud/service_calls.h"
#include "screens/hud/shows/announcements.h"
#include "session/account/profile.h"
#include "session/arena/arena.h"
#include "session/battle/campaign.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/upkeep.h"
#include "session/village/visits.h"
#include "village/land/land.h"
#include "widgets/bases/clan_bubble.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Counted in whole tenths, so that checkChange() can add them up without the rounding error of
// 0.3.
constexpr int kTenthsPerCheck = 3;
constexpr std::string_view kFriendsSheet = "ui/friends/friends.plist";

// Whether a visible member lies over the box. A group with no size of its own, such as the menu that holds the
// action bar's buttons, covers what its members cover.
bool anyMemberCovers(const Node& parent, const Rect& box) {
  return std::ranges::any_of(parent.children(), [&box](const Ref<Node>& member) {
    // A hidden group rules out its members as well. The parent's own visibility is not looked at
    // here, so callers check it first.
    if (!member->visible()) return false;
    if (member->width() <= 0 || member->height() <= 0) return anyMemberCovers(*member, box);
    return member->worldBounds().intersects(box);
  });
}

// What only the player's own village has.
struct OwnHomePieces {
  OwnHomePieces(HudFrame& frame, PlayerStatus& status, FeatureButtons& buttons)
      : toggle(frame), offers(frame), badges(frame, buttons), announcements(frame, status, buttons) {}

  HideToggle toggle;
  OfferButtons offers;
  ButtonBadges badges;
  Announcements announcements;
};

// Registers as HomeHud and HudListener in every village, but as watcher of the action bar, the
// arena and the clan only in the player's own.
class ui_homeIconLayer_t final : public Node,
                                 public HomeHud,
                                 public HudListener,
                                 public ActionBarWatcher,
                                 public ArenaListener,
                                 public ClanListener {
 public:
  explicit ui_homeIconLayer_t(land_t& land) : Node(kBoard), land_(land) {
    keep(Listeners<HomeHud>::add(*this));
    keep(Listeners<HudListener>::add(*this));
    reportRoleToChannel();
    if (g_mainPlayer.clanId_ != 0) gamesvr::getAllClanMemberState();
    resmng::loadPlistRes(g_res_prefix + std::string(kFriendsSheet));

    frame_.isVisit ? addVisitButtons(frame_, buttons_.find(Feature::kFriends) != nullptr) : furnishOwnHome();
    // The counters are polled every 0.3 seconds at home and on a visit where g_canHelpFriend is
    // set. On other visits checkChange() never runs.
    if (!frame_.isVisit || global::g_canHelpFriend)
      keep(land.avatar().GetSecTickMgr().AddTicker([this] { checkChange(); }, kTenthsPerCheck / 10.0));
    // EnterAttackLayer() clears this flag when the battle screen opens; each new HUD sets it
    // again.
    global::canShowMsg = true;
    gamesvr::packLimitedTimeBoxReward();
  }

  // The map is held weakly, so it is tested before its selection is asked; without a map the
  // answer is no.
  bool isCanClick() const override { return land_ && !land_->selection().isBuying(); }
  bool canOpenShop() const override {
    // The shop may open even during a purchase if the home scene has a new object to name. The
    // nullptr is the answer when nobody listens, and counts as no.
    return isCanClick() || Listeners<HomeSceneListener>::ask(nullptr, &HomeSceneListener::newObj);
  }

  void onAttack() override {
    if (!isCanClick()) return;
    // Noted before the tutorial is asked, so the level is up to date even if the press is then
    // turned down. Without a town hall the earlier value stays.
    if (const obj_t* hall = land_->objects().getTownHall()) global::townHallLevel_ = hall->configData->level;
    if (!reportClick("ATTACK")) return;
    // Campaign progress that is still valid leads straight to the battle screen. Expired progress
    // is requested anew, and this press opens nothing.
    if (!global::playerPveProgress.isExpired()) return EnterAttackLayer();
    resmng::sendGsData(gamesvr::packRequestPVEBattleProgress());
  }
  void EnterAttackLayer() override {
    attackScreen_ = openScreen(to::BattleEntry{});
    // Cleared only if a screen did open; otherwise the chat ticker would stop following the action
    // bar with the HUD still in front.
    if (attackScreen_) global::canShowMsg = false;
  }

  void setObjAttrBtnHide(bool hide) override {
    if (ActionBarHost::g_layer) ActionBarHost::g_layer->setObjAttrBtnHide(hide);
  }
  void updateObj() override {
    if (ActionBarHost::g_layer) ActionBarHost::g_layer->updateObj();
  }
  void onBarRaised() override {
    if (own_) own_->toggle.foldForBar();
  }
  // Only the own home's HUD watches the bar (furnishOwnHome), so a visit's ticker is never moved for it.
  void onBarPresent(bool present) override {
    if (global::canShowMsg) Listeners<ChatTickerListener>::notify(&ChatTickerListener::setMsgLayerHide, present);
  }
  void unfoldButtons() override {
    if (frame_.slots.isFolded()) own_->toggle.setBtnHide(true);
  }

  Node* hudNode() override { return this; }
  std::vector<Node*> buttonsOf(std::string_view key) const override { return frame_.buttonsOf(key); }
  void showOnly(const std::optional<std::vector<std::string>>& keys) override {
    // The action bar's host stays visible whatever the keys say. If there is none, the null
    // matches no child and keeps nothing.
    frame_.showOnly(keys, ActionBarHost::g_layer.get());
  }
  // The HUD's buttons, and the action bar of what is selected, which rises over the map in their place.
  bool covers(const Rect& box) const override {
    const auto anyCovers = [&box](const Node& parent) { return anyMemberCovers(parent, box); };
    // Asked before the HUD's own visibility, because the bar can cover the box while the HUD is
    // hidden.
    if (const ui_obj_attr_layer_t* bar = ActionBarHost::g_layer ? ActionBarHost::g_layer->bar() : nullptr;
        bar && bar->visible() && anyCovers(*bar)) {
      return true;
    }
    // The target's window stands over the map as the buttons do, and a line half under it cannot be read.
    if (targetWindow_ && targetWindow_->visible() && targetWindow_->worldBounds().intersects(box)) return true;
    // Only the menu is searched, so counter plates and bars that are not buttons never count as
    // covering.
    return visible() && frame_.menu.visible() && anyCovers(frame_.menu);
  }
  void setTargetArrow(Node& arrow) override { std::exchange(oTargetArrow, arrow).remove(); }
  void onOpenLayer() override { oTargetArrow.remove(); }

  // The number on the label, not the one in the record: during a glide from 100 to 150 it may be
  // 120.
  std::optional<int> curShowJewel() const override { return purse_.shownGems(); }
  Node* bagButton() const override { return buttons_.find(Feature::kBag); }
  Point bagSlot() const override {
    const auto slot = bagButton() ? frame_.slots.getIndexByButton(*bagButton(), SlotLine::kBottomRow) : std::nullopt;
    // Slot 1 stands in when there is no bag button or it is not in the bottom row, so callers get
    // a position in any case.
    return SlotGrid::positionOf(SlotLine::kBottomRow, slot.value_or(1));
  }

  void refreshAvatar() override { status_.refreshAvatar(); }
  void refreshName() override { status_.refreshName(); }
  void updateActivityIcon() override {
    if (own_) own_->offers.updateActivityIcon();
  }
  void showTrialVipWarning() override {
    openLayer<ui_okCancelLayer_t>(Question{
        .title = text("ui_be_vip"), .content = text("ui_be_vip_content"), .onOk = [] { openScreen(to::Vip{}); }});
  }

  bool holdsLevelUpEffect() const override { return Announcements::holdsLevelUpEffect(); }
  void playHeldLevelUpEffect() override {
    if (own_) own_->announcements.playHeldLevelUpEffect();
  }
  bool isAnimatingPower() const override { return own_ && own_->announcements.isAnimatingPower(); }
  bool updatePowerProgress(int power) override {
    own_->announcements.updatePowerProgress(power);
    return true;
  }
  void createOffLineAttactedIcon() override { own_->offers.createOffLineAttactedIcon(); }
  void checkClanObjSpace(bool resumeCoolDown) override { tools::checkClanObjSpace(resumeCoolDown); }

 private:
  // The village's calls that are not about the action bar itself.
  struct VillageCalls final : ActionBarListener {
    explicit VillageCalls(ui_homeIconLayer_t& hud) : hud(hud) {}
    void onAttack() override {
      // The HUD's own onAttack() does not look for an open battle screen, so a second call from
      // the action bar is stopped here. The weak pointer turns null when the screen is gone, and
      // the next call passes.
      if (!hud.attackScreen_) hud.onAttack();
    }

    ui_homeIconLayer_t& hud;
  };

  void furnishOwnHome() {
    // Comes before the registrations below, because the calls they bring in reach for these
    // pieces.
    own_.emplace(frame_, status_, buttons_);
    keep(Listeners<ActionBarWatcher>::add(*this));
    keep(Listeners<ArenaListener>::add(*this));
    keep(Listeners<ClanListener>::add(*this));
    keep(Listeners<ActionBarListener>::add(villageCalls_));

    upkeep::expireVip();
    gamesvr::getBullyState();
    RepairBanner::createRepairBuilding(*this, *land_, [this] { purse_.addBuildersAndShield(); });
    createSkipFreshGuide(frame_);
    createMoreInfoIcon(frame_);
    checkVersion(*this);
    // Whatever every own home needs has to stand above this line; below it comes only the target
    // window, which is left out once bTargetOver is set.
    if (g_mainPlayer.bTargetOver) return;
    // The window may fail to be made, and targetWindow_ then stays null, as covers() allows for.
    // Its depth of 2 puts it over the menu, which lies at 1.
    if (const Ref<Node> window = makeScreen(to::TargetWindow{})) targetWindow_ = add(window, 2);
  }

  // Nobody tells the HUD that the player record has changed: it looks.
  void checkChange() {
    tenths_ += kTenthsPerCheck;
    // The sums run 3, 6, 9, 12: the fourth check counts a second and carries 2 over, so no time is
    // lost. A sum of exactly 10 waits for the next check. It never passes 13, so one subtraction
    // is enough.
    if (tenths_ > 10) {
      tenths_ -= 10;
      // Runs before the pieces look at the record, so that whatever it changes there shows in the
      // same check.
      upkeep::passSecond();
    }
    status_.follow();
    purse_.follow();
    if (ActionBarHost::g_layer) ActionBarHost::g_layer->poll();
    // Comes after status_.follow(), which leaves the level and the power alone; those are shown
    // through the announcements.
    if (own_) own_->announcements.follow();
  }

  void onCleanup() override {
    global::ScriptFuncIdBuild.reset();
    // Pairs with the load in the constructor, so both must build the same name.
    resmng::unloadPlistRes(g_res_prefix + std::string(kFriendsSheet));
  }

  Weak<land_t> land_;
  // The order of these members matters. The counters and buttons add their nodes through frame_,
  // and buttons_ also takes status_. own_ refers to all three, so it comes after them and is
  // destroyed before them.
  HudFrame frame_{*this};
  PlayerStatus status_{frame_};
  PurseCounters purse_{frame_};
  FeatureButtons buttons_{frame_, status_};
  // Empty on a visit, which is why calls that can also arrive there test it first.
  std::optional<OwnHomePieces> own_;
  VillageCalls villageCalls_{*this};

  int tenths_ = 0;  // Of a second, since the last whole one was counted.
  Weak<Node> attackScreen_;
  Weak<Node> oTargetArrow;
  Weak<Node> targetWindow_;
};

const Route<to::HomeIconLayer> kHomeIconLayer([](const to::HomeIconLayer&) -> Ref<Node> {
  // The map is dereferenced below, so a missing one has to be caught here.
  require(land_t::current() != nullptr, "the HUD needs a map");
  // On a visit the cached data must survive the making of this HUD; it is dropped once the HUD is
  // made for the player's own village.
  if (!global::homeData.isOther) global::tVisitFriendsCacheSelfData.reset();
  return make<ui_homeIconLayer_t>(*land_t::current());
});

}  // namespace
}  // namespace stockade
