/*
 * Runs the screen of one attack, from laying out the village to handing the settled result to the
 * result layer. A press on the map goes through fireDeploy to sendArmyAtTouch, which asks the
 * deploy bar for a unit and the guard area for a tile before it puts the unit on the land. The
 * first drop or the end of scouting, whichever comes first, begins the battle. m_bCanSendArmy
 * opens the drops and isEnd_ shuts them; leaving for another village, stopping the battle and the
 * end report each set isEnd_ and stop the timers.
 */
#include "screens/battle/battle_scene.h"

#include "config/tables/heroes.h"
#include "foundation/platform_facts.h"
#include "logic/battle/battlefield.h"
#include "logic/battle/spoils.h"
#include "screens/battle/hud/battle_clock.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/hud/loot_bar.h"
#include "screens/battle/result/result_screen.h"
#include "screens/map/scene_switch.h"
#include "session/account/account.h"
#include "session/analytics.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/battle/payment.h"
#include "session/friends/friends.h"
#include "session/listeners/tutorial.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "widgets/dialogs/questions.h"
#include "widgets/navigation/navigator.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr Point kStarsAt = kBoard.at(0.01, 0.23);

constexpr double kCampaignStartSeconds = 1;
constexpr double kFirstRepeatSeconds = 0.3;
constexpr double kRepeatSeconds = 0.08;
constexpr double kGuardFlashSeconds = 0.2;
constexpr double kGuardStaySeconds = 1;  // After the first drop.
constexpr double kSecondsBeforeResult = 2;

constexpr std::string_view kSheets[]{"ui/battle/battle.plist",        "ui/army/soldier_ui.plist",
                                     "ui/spell/spell.plist",          "ui/building/battle_dead.plist",
                                     "ui/building/tombstone_1.plist", "ui/hero/halo_icon.plist",
                                     "ui/clanIcon/clanIcon.plist"};

const Route<to::BattleScene> kRoute([](const to::BattleScene& to) { return make<ui_battle_t>(to.battle); });

}  // namespace

// The base is built before the members, so battle.get() still has its pointer there; the move into
// battleData_ comes after.
ui_battle_t::ui_battle_t(std::shared_ptr<battleData> battle)
    : WarScene(VILLAGEMODE_BATTLE, battle.get(), kStarsAt), battleData_(std::move(battle)) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  g_layer = this;
  keep(Listeners<BattleSceneListener>::add(*this));
  global::restBattleCalcData();

  layOutBattle(land().avatar(), *battleData_);
  land().guard().updateGuardArea();
  land().guard().showGuardArea(GuardStyle::Battle, 0, false, true);
  addControls();
  startTime();
  audio::playBackgroundMusic(audio::BackGroundBattlePlan);
}

void ui_battle_t::addControls() {
  // The deploy bar selects its first slot while it is being built, so this runs before
  // choiceSoldierLayer_ is set. It must not reach for the bar.
  const auto choose = [this](int index) { chosenIndex_ = index; };
  choiceSoldierLayer_ =
      &add(make<ui_choiceSoldierLayer_t>(battleData_->army, battleData_->attHero, choose), kBoard.at(0.5, 0));
  endMenu_ = &add(button(text("endOfTheFight"), [this] { askToSurrender(); }, {.size = {170, 54}, .face = face::kRed}),
                  {kBoard.width / 2, kBoard.height - 38})
                  .setPressScale(0.8);
  iconLayer_ = &add<ui_battleIconLayer_t>(*battleData_);
}

// Drops are refused for the first second in every mode. A campaign opens them with a plain timer
// and has no clock, hence no time limit from here; the others open them at the clock's first tick,
// which also brings the search button in a raid that is no revenge.
void ui_battle_t::startTime() {
  if (battleData_->battleMode == BATTLE_MODE_PVE) {
    after(kCampaignStartSeconds, [this] { m_bCanSendArmy = true; });
    return;
  }
  const auto allowMoves = [this] {
    if (battleData_->battleMode == BATTLE_MODE_PVP && !battleData_->isRevenge) addFindNextBtn();
    m_bCanSendArmy = true;
  };
  clock_ = &add<BattleClock>();
  clock_->startScouting(allowMoves, [this] { battleBegan(); });
}

void ui_battle_t::addFindNextBtn() {
  // Who attacks a friend has chosen the opponent.
  if (std::exchange(friends::g_is_visit_friend, false)) return;
  auto& next = add(make<PlateButton>([this] { findNext(); }, ButtonLook{.size = {170, 88}, .face = face::kBlue}),
                   {kBoard.width - 12, 226}, anchor::kRight);
  const Ref<Node> price =
      row({createIBMLable(searchPrice(global::townHallLevel_), 22), icon("home_icon_2/gold.png", 28)});
  next.setContent(column({label(text("changeScene"), 26), price}, 0));
  findNextBtn_ = &next;
}

// The battle that is left behind has not begun, and reports nothing.
void ui_battle_t::findNext() {
  if (std::exchange(FirstFindNext, true)) return;
  friends::g_is_visit_friend = false;
  const int price = searchPrice(global::townHallLevel_);
  if (global::g_mainPlayer.GetResource(COST_GOLD).stored < price)
    return showColorTips(text("ui_attack_homePage_pvpSearchLackCost"));

  // The closing curtain cancels the fingers that are down, and a finger on the map ends as a tap does: it would drop a
  // unit into the battle that is left behind.
  isEnd_ = true;
  // The scouting clock must not run out behind the curtain: its end would begin the battle that is
  // being left.
  cleanTimerIfExist();
  global::g_mainPlayer.AddResource(COST_GOLD, -price);
  // The callback captures nothing, so it does not depend on this scene still being there when it
  // runs.
  scenes::landClose([] {
    resmng::sendGsData(gamesvr::packRequestMultiBattle(ENTER_TYPE_GOLD));
    resmng::sendGsData(gamesvr::packRequestNext());
  });
  global::stat_pvp_search_again(resmng::g_bind_name);
}

void ui_battle_t::battleBegan() {
  // Each drop calls this, and so does the end of scouting; only the first call counts. A first
  // drop with 12 seconds of scouting left gives those up and starts the fight at its full 180.
  if (std::exchange(m_bBattleBegan, true)) return;
  findNextBtn_.remove();
  audio::playBackgroundMusic(audio::BackGroundBattle);
  recorder().SetBattleStarted();
  if (!clock_) return;
  clock_->startFight([this] { stopCurrentBattle(true, false); });
  global::stat_pvp_count(resmng::g_bind_name);
}

void ui_battle_t::cleanTimerIfExist() {
  if (clock_) clock_->stop();
  press_.repeat.cancel();
}

// A tap drops when the finger leaves; one that stays down drops again and again.
void ui_battle_t::useTouchBegin(Point touch) {
  // The old timer is cancelled before the press is overwritten, and the new press starts with both
  // flags down.
  press_.repeat.cancel();
  press_ = {.at = touch};
  press_.repeat = after(kFirstRepeatSeconds, [this] {
    // The repeat is set before the first drop, so that a drop which stops the timers stops this
    // one too. A finger held for a second drops at 0.3 seconds and about eight times more.
    press_.repeat = every(kRepeatSeconds, [this] { fireDeploy(); });
    fireDeploy();
  });
}

bool ui_battle_t::useTouchMove(Point touch, Point) {
  press_.at = touch;
  return press_.isDeploying;
}

void ui_battle_t::useTouchEnd(Point) {
  press_.repeat.cancel();
  // Lifted within 0.3 seconds, the press has not fired yet and drops here; a longer one adds
  // nothing on release.
  if (!press_.hasFired) fireDeploy();
}

void ui_battle_t::fireDeploy() {
  // Set even when the drop is refused below, so a finger that has dragged the map for longer than
  // 0.3 seconds drops nothing when it leaves. Once a press is deploying, moving it no longer stops
  // the drops, which follow the finger.
  press_.hasFired = true;
  if (!m_bCanSendArmy || (isTouchMoved() && !press_.isDeploying)) return;
  press_.isDeploying = true;
  sendArmyAtTouch(press_.at);
}

void ui_battle_t::sendArmyAtTouch(Point touch) {
  if (isEnd_) return;
  global::lastOperateTime = 0;
  ui_choiceSoldierLayer_t& bar = *choiceSoldierLayer_;
  if (!bar.isCanSendSoldier(chosenIndex_)) {
    // An empty slot costs this call its drop: it only moves the choice to the lowest slot that
    // still holds something, and a held finger drops from there at its next repeat. The tip shows
    // when every slot is empty.
    if (!bar.selectLowestFilled()) showColorTips(text("ui_battle_send_army_no_such_type"));
    return;
  }

  GuardArea& guardArea = land().guard();
  // Troops have the indices below ARMY_SPELL_START, spells those from there up to HERO_START, and
  // heroes those above it.
  const bool isSpell = chosenIndex_ >= ARMY_SPELL_START && chosenIndex_ <= HERO_START;
  const std::optional<GridCell> tile = guardArea.isTileCanSendArmy(land().convertTouchToTilePos(touch), isSpell);
  if (!tile) {
    // Before the first drop the area already shows, from the first frame, and at the start zoom of a large village its
    // red line may lie beyond the screen's edge: the tip says why the ground is refused, near the defences, as well as
    // where to go. After the first drop the area has gone, and flashes again.
    if (isStart_) guardArea.showGuardArea(GuardStyle::Battle, kGuardFlashSeconds, true, true, true);
    return showColorTips(text("ui_battle_send_army_out_guard"));
  }

  audio::playCommonEffect(audio::UsualEffect);
  // The tutorial can turn the drop down. It is asked before the bar counts the unit off, so a
  // refused drop uses nothing up.
  if (!guide::GatherAchieve(GUIDE_SENDARMY, chosenIndex_, 1, land().toLocal(touch))) return;
  if (!std::exchange(isStart_, true)) guardArea.resetGuardArea(kGuardStaySeconds);
  bar.sendSoldier(chosenIndex_, 1);
  if (bar.isNoSoldier()) guide::SoldierOut();
  deployChosen(toPoint(*tile));
  battleBegan();
}

void ui_battle_t::deployChosen(Point tile) {
  if (chosenIndex_ > HERO_START) {
    // The bar numbers heroes from HERO_START + 1, so HERO_START + 2 is attHero[1].
    const tHero& hero = battleData_->attHero.at(chosenIndex_ - HERO_START - 1);
    // The hero leads to its row and that to an army row, whose type and level are what gets
    // counted.
    const ArmyRow& body = config::army_config().at(config::hero_config().at(hero.HeroConfigId).army_id);
    deployHero(land().avatar(), hero, tile);
    return addLostArmy(body.type_id, true, body.lv);
  }
  const ArmyEntry& entry = battleData_->army.at(chosenIndex_);
  deployTroop(land().avatar(), entry, tile);
  // The bundle's troops are counted as they come out of it.
  if (entry.type != ARMY_ALLIANCE_CASTLE) addLostArmy(entry.type, false, entry.lv);
}

void ui_battle_t::addLostArmy(int unitType, bool isHero, int level) {
  countUsedUnit(lostHero, unitType, isHero, level);
}

void ui_battle_t::onCleanup() {
  // The timers call back into this scene, so they stop before the base is cleaned up. The sheets
  // go after it, one unload for each load in the constructor.
  cleanTimerIfExist();
  WarScene::onCleanup();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  lostHero.clear();
}

void ui_battle_t::UpdateDamageProgress(double share, int stars) {
  // The base comes first, as the percentage read below is to include this share.
  WarScene::UpdateDamageProgress(share, stars);
  if (battleData_->battleMode != BATTLE_MODE_PVP) return;
  // In this order only: a village that skips the first stage shows neither.
  const bool isBadlyDamaged = damagePercentage() >= kBadlyDamagedPercent;
  // The count of tips shown says which stage is due. At 0 only the lower stage matches, at 1 only
  // the upper, and at 2 neither, so no tip comes twice.
  if (damagePercentage() < kDamagedPercent || damageTipsShown_ != (isBadlyDamaged ? 1 : 0)) return;
  ++damageTipsShown_;
  showColorTips(
      text(isBadlyDamaged ? "village_badly_damaged_protected_four_hours" : "village_damaged_protected_two_hours"));
}

void ui_battle_t::askToSurrender() {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "SURRENDER") || recorder().isBattleEnd()) return;
  ask({.title = text("endOfTheFight"),
       .content = text("endTheFightinQuestion"),
       .onOk = guard([this] {
         stopCurrentBattle(false, true);
         land().control().GetGraphicObjectManager().DeleteAllObjects();
       })});
}

// The clock's end passes true and false, the surrender false and true. No result opens here; that
// waits for ShowBattleEnd.
void ui_battle_t::stopCurrentBattle(bool timeout, bool surrender) {
  isEnd_ = true;
  cleanTimerIfExist();
  land().control().StopCurrentBattle(timeout, surrender);
}

void ui_battle_t::ShowBattleEnd(bool won, bool recordStarted) {
  // At once, or a finger that is still down would go on dropping what the report no longer counts.
  isEnd_ = true;
  cleanTimerIfExist();
  for (const auto& [type, count] : global::battleLostArmy_) global::stat_army_use(type, count);
  // Fully transparent, so the village stays in view until showResult clears it.
  addGrayBackground(COLOR_BLACK.withAlpha(0));
  after(kSecondsBeforeResult, [=, this] { showResult(won, recordStarted); });
}

void ui_battle_t::showResult(bool won, bool recordStarted) {
  clearGrayBackgrounds();
  choiceSoldierLayer_.remove();
  // Hidden and not removed, because endMenu() still hands out this raw pointer. The bar is held
  // weakly, so deployBar() turns null by itself.
  endMenu_->setVisible(false);
  land().stopAllAIs();
  ui_okCancelLayer_t::g_layer.remove();

  settleData result = settleBattle(*battleData_, recorder(), won, recordStarted);
  // settleBattle is not given the scene's own count of used units, so it is added before the
  // result is handed over.
  result.heroes = lostHero;
  add<ui_settleCountLayer_t>(std::move(result));
  audio::stopBackgroundMusic();
  audio::playeBattleEffect(won ? audio::BattleEffect_WinId : audio::BattleEffect_LoseId);
}

}  // namespace stockade
