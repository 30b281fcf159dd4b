#include "screens/home/home_scene.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "screens/action_bar/action_bar_host.h"
#include "screens/home/arrival.h"
#include "screens/home/home_listeners.h"
#include "screens/home/purchase.h"
#include "screens/map/scene_switch.h"
#include "session/activities/fireworks.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/net/resmng.h"
#include "session/village/building_requests.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/village/sub_screen.h"
#include "village/land/home_layout.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "widgets/animation/animations.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr double kPromptSeconds = 1;
constexpr double kLoadedSeconds = 8;

constexpr std::string_view kGainAnimation = "effects/gain_resource_effect.plist";
// Asked for as the village is built. All but the mine's are given back with it. Our art draws the whole cave on
// "ui/gemstone_mine/gemstone_mine" and has no second sheet of it: a sheet that our art lacks is passed over rather
// than reported missing.
constexpr std::array<std::string_view, 4> kSheets{"ui/army/soldier_ui.plist", "ui/spell/spell.plist",
                                                  "ui/hero/halo_icon.plist",
                                                  "ui/gemstone_mine_2/gemstone_mine_2.plist"};
constexpr std::size_t kSheetsGivenBack = 3;

std::string resourcePath(std::string_view file) { return g_res_prefix + std::string(file); }

using ActionBar = Listeners<ActionBarListener>;

// What the HUD's buttons and the panels of the buildings open show, the likeliest first. Their pages are read while the
// player looks at the village, so that no screen waits for them when it opens. The map's own were read while loading.
struct ScreenSheet {
  const char* sheet;
  // The page of a figure that a screen shows, in place of the common ones.
  std::optional<std::size_t> page{};
};

constexpr std::array kScreenSheets{
    ScreenSheet{"ui/search/search"},
    ScreenSheet{"ui/shop/stall"},
    ScreenSheet{"ui/shop/shop"},
    ScreenSheet{"ui/shop/showcase"},
    ScreenSheet{"ui/kit/kit"},
    ScreenSheet{"ui/army/soldier_ui"},
    ScreenSheet{"ui/army/army"},
    ScreenSheet{"ui/spell/spell"},
    ScreenSheet{"ui/settleCount/unit_bg"},
    ScreenSheet{"ui/backpack/goods"},
    ScreenSheet{"ui/interface/interface"},
    ScreenSheet{"ui/activity/firstcostmoney"},
    ScreenSheet{"ui/activity/activity"},
    ScreenSheet{"ui/activity/board"},
    ScreenSheet{"ui/chat/chat"},
    ScreenSheet{"ui/moreInfo/moreinfo"},
    ScreenSheet{"ui/tips/tips"},
    ScreenSheet{"ui/settings/settings"},
    ScreenSheet{"ui/friends/friends"},
    ScreenSheet{"ui/top/top"},
    ScreenSheet{"ui/top_logo/top_logo"},
    ScreenSheet{"ui/clanIcon/clanIcon"},
    ScreenSheet{"ui/battlelog/battlelog"},
    ScreenSheet{"ui/page_dot/page_dot"},
    ScreenSheet{"ui/homeLayer/popup_menu"},
    ScreenSheet{"ui/shop/wealth_sort"},
    ScreenSheet{"ui/shop/resource_sort"},
    ScreenSheet{"ui/shop/decorate_sort"},
    ScreenSheet{"ui/shop/army_sort"},
    ScreenSheet{"ui/shop/defense_sort"},
    ScreenSheet{"ui/shop/shield_sort"},
    ScreenSheet{"ui/give_name/give_name"},
    ScreenSheet{"ui/login/account_manager"},
    // The title picture and the logo behind the account's forms.
    ScreenSheet{"ui/loading/title"},
    ScreenSheet{"ui/loading/loading"},
    ScreenSheet{"effects/effect_unlock_words"},
    ScreenSheet{"ui/arena/arena"},
    ScreenSheet{"ui/arena/arena_bg"},
    ScreenSheet{"model/general", 0},
    ScreenSheet{"ui/hero/hero_select"},
    ScreenSheet{"ui/blessing/blessing"},
    ScreenSheet{"ui/blessing_h/blessing_h"},
    ScreenSheet{"ui/astrology/astrology"},
    ScreenSheet{"ui/astrology/star_equipment1"},
    ScreenSheet{"ui/gemstone_mine/mine"},
    ScreenSheet{"ui/gemstone_mine/gemstone_mine"},
    ScreenSheet{"model/digger", 0},
    ScreenSheet{"ui/redemption_of_the_altar/redemption_of_the_altar"},
    ScreenSheet{"ui/achieve/achieve"},
    ScreenSheet{"ui/achieve/achieve_category"},
};

FrameCache::PagesAhead readScreensAhead() {
  std::vector<FrameCache::SheetAhead> sheets;
  for (const ScreenSheet& each : kScreenSheets) {
    FrameCache::SheetAhead& sheet = sheets.emplace_back(g_res_prefix + each.sheet);
    if (each.page) sheet.pages.push_back(*each.page);
  }
  return engine().frames().readAhead(sheets);
}

const Route<to::HomeScene> kHomeScene([](const to::HomeScene&) { return make<ui_home_t>(); });

}  // namespace

ui_home_t::ui_home_t() : ui_game_layer_base_t(global::homeData.isOther ? VILLAGEMODE_VISIT : VILLAGEMODE_HOME) {
  sharedRandom().seed(gameClock().now());
  ani_factory_t::loadAnimationFromFile(resourcePath(kGainAnimation));
  for (const std::string_view sheet : kSheets) {
    if (engine().frames().sheetExists(resourcePath(sheet))) resmng::loadPlistRes(resourcePath(sheet));
  }
  global::nowSubLayer = nullptr;
  global::isInHome = true;
  gamesvr::forgetRequest();
  g_home = this;
  // No count-down is left on the second ticker to be removed here: each map has a simulation of its own, whose ticker
  // starts empty, and those of the map before went with it (land_t::retire).

  if (land().isOwnHome()) purchase_ = std::make_unique<Purchase>(land());
  layOutHome(land(), global::homeData);
  if (land().isOwnHome()) {
    purchase_->initGoodsPos();
    // A visited village's barracks would let their finished troops out whenever the player's own camps have room,
    // and count each toward the player's achievements as trained, though the player trained none of them.
    trainQueue_.emplace(land());
    everyFrame([this] { trainQueue_->update(); });
  } else {
    // The player's own stations take their look with the prompts, a second later.
    land().control().RefreshHeroStation();
  }
}

ui_home_t::~ui_home_t() = default;

void ui_home_t::onBecomeCurrent() {
  // The HUD overwrites the stored count of unread mail, so that is read first.
  const std::vector<int> newDefences = land().isOwnHome() ? arrival::countNews() : std::vector<int>{};
  if (const Ref<Node> hud = makeScreen(to::HomeIconLayer{}); hud && !hud->parent()) add(hud);
  add<ActionBarHost>();

  resmng::sendGsData(gamesvr::packageGetAutoResumeHpStatus());
  Listeners<FireworksListener>::notify(&FireworksListener::getSharedLayer);
  if (land().isOwnHome()) {
    arrival::greetOwner(newDefences);
    if (global::toOwnHome) after(kPromptSeconds, [this] { arrival::raisePrompts(land()); });
  }
  audio::unloadBattleEffect();
  audio::playBackgroundMusic(audio::BackGroundHome);
  if (land().isOwnHome()) screenPages_ = readScreensAhead();
  after(kLoadedSeconds, [] {
    global::ishomeLoaded = true;
    Listeners<HomeEntryListener>::notify(&HomeEntryListener::onHomeLoaded);
  });
}

bool ui_home_t::useTouchMove(Point touch, Point previous) {
  Selection& selection = land().selection();
  if (!selection.selectedObj() || !Listeners<HomeTouchRules>::ask(true, &HomeTouchRules::mayMoveBuildings))
    return false;
  // What the finger took hold of is where it was before this move: a quick move may already have left the building.
  if (!isMovingBuilding_) isMovingBuilding_ = selection.beginDragAt(previous);
  if (isMovingBuilding_ && !selection.isConfirmBuy) selection.touchMoveBuilding(touch, previous);
  return isMovingBuilding_;
}

void ui_home_t::useTouchEnd(Point touch) {
  if (std::exchange(isMovingBuilding_, false)) land().selection().touchAtAfterMoved();
  if (isTouchMoved()) return;
  if (const HomeTouchRules* rules = Listeners<HomeTouchRules>::current(); rules && !rules->mayTouchEverything()) {
    const obj_t* touched = land().selection().getTouchObj(touch);
    if (!touched || !rules->mayTouch(*touched)) return;
  }
  tapAt(touch);
}

void ui_home_t::tapAt(Point touch) {
  obj_t* tapped = land().selection().touchAt(touch);
  if (!tapped) return ActionBar::notify(&ActionBarListener::removeObjAttrBtnLayer);
  if (!tapped->is(TOMBSTONE_TYPE)) return ActionBar::notify(&ActionBarListener::createObjAttrBtnLayer, *tapped);
  if (land().isOwnHome()) {
    resmng::sendGsData(gamesvr::packClearTomb());
    vm_building_t::showCleanTombstone();
  }
}

void ui_home_t::onCleanup() {
  screenPages_.clear();
  trainQueue_.reset();
  if (purchase_) purchase_->stopListening();
  ui_game_layer_base_t::onCleanup();
  ani_factory_t::unloadAnimationFromFile(resourcePath(kGainAnimation));
  for (const std::string_view sheet : std::span(kSheets).first(kSheetsGivenBack)) {
    resmng::unloadPlistRes(resourcePath(sheet));
  }
}

}  // namespace stockade
