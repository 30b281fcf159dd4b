#include "screens/battle/replay/replay_scene.h"

#include <algorithm>
#include <cmath>

#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "logic/battle/battlefield.h"
#include "screens/battle/hud/loot_bar.h"
#include "screens/map/scene_switch.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "widgets/navigation/navigator.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pieces/hud_pieces.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr Point kStarsAt = kBoard.at(0.85, 0.05);
constexpr double kMargin = 16;
constexpr double kErrorPromptSize = 30;

// The panels' frames and those of the buildings that fall.
constexpr std::string_view kSheets[]{"ui/friends/friends.plist", "ui/building_command/building_command.plist",
                                     "ui/building/battle_dead.plist", "ui/building/tombstone_1.plist",
                                     "ui/clanIcon/clanIcon.plist"};

std::string sheetPath(std::string_view sheet) { return g_res_prefix + std::string(sheet); }

const Route<to::ReplayScene> kRoute([](const to::ReplayScene& to) { return make<ui_replay_battle_t>(to.replay); });

int framesOf(const replayData& replay) {
  int frames = 0;
  for (const replayAction& action : replay.actionsData) {
    if (action.type == C2S_BATTLE_END) frames = action.time;
  }
  return std::max(frames, 0);
}

}  // namespace

ui_replay_battle_t::ui_replay_battle_t(std::shared_ptr<replayData> replay)
    : WarScene(VILLAGEMODE_REPLAY, nullptr, kStarsAt),
      replayData_(std::move(replay)),
      m_iBattleDuration(framesOf(*replayData_)) {
  g_layer = this;
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(sheetPath(sheet));
  layOutReplay(land().avatar(), *replayData_);
  addReturnHomeButton();
  add(label(text("ui_replay_battle_t_error_prompt"), kErrorPromptSize, COLOR_WHITE, 680), {kBoard.width / 2, 40});
  addPlayers();
  audio::playBackgroundMusic(audio::BackGroundBattle);
}

// The defender's counter starts at the gold that the raid took, which the replay moves to the attacker's as it takes it
// again, down to 0; what the raider saw in the storages and left there is not the replay's to tell.
void ui_replay_battle_t::addPlayers() {
  const std::optional<int> loot = replayData_->RobGold;
  m_nDefGold = loot.value_or(0);
  m_oDefenseGold = addPlayerInfo(Side::kDefender, replayData_->defender, loot);
  m_oAttackGold = addPlayerInfo(Side::kAttacker, replayData_->attacker,
                                loot && !global::isReopenArenaLayer ? std::optional(0) : std::nullopt);
}

// The attacker's panel mirrors the defender's.
Label* ui_replay_battle_t::addPlayerInfo(Side side, const ReplaySide& player, std::optional<int> gold) {
  const bool defends = side == Side::kDefender;
  const Align align = defends ? Align::Left : Align::Right;
  const auto fromEdge = [defends](Nodes parts) {
    if (!defends) std::ranges::reverse(parts);
    return row(parts, 8);
  };

  // The defender shows as online, the attacker as the server found him when it handed the battle out.
  const bool isOnline = defends || replayData_->isOnline;
  // A replay that names no attacker shows the opponent whom the log's row named.
  const int portraitOf = defends || player.playerId != 0 ? player.playerId : global::replayDefId.value_or(0);
  const Ref<Node> portrait = avatar({.playerId = portraitOf, .isOnline = isOnline, .photo = player.photoInfo},
                                    {.size = {65, 65}, .listenDown = true, .notShowLv = true});
  const Ref<Node> names = column(
      {label(text(defends ? "replay_battle_defense" : "replay_battle_attack"), 20, defends ? theme::kSky : theme::kRed),
       label(player.name, 26, COLOR_WHITE, 280), clanRow(player.clanId, player.clanIcon, player.clanName)},
      0, align);
  Nodes lines{
      fromEdge({column({portrait, createIBMLable(formatText("Lv%d", player.level), 20, theme::kGold)}, 0), names})};
  const Ref<Label> amount = gold ? createIBMLable(*gold, 22) : nullptr;
  if (amount) {
    lines.push_back(label(text(defends ? "replay_can_rob_res_tips" : "replay_rob_res_tips"), 20, theme::kCream));
    lines.push_back(fromEdge({icon("home_icon_2/gold.png", 30), amount}));
    // It grows and shrinks away from its icon.
    amount->setPosition(amount->position() + Point{(defends ? -0.5 : 0.5) * amount->width(), 0});
    amount->setAnchor(defends ? anchor::kLeft : anchor::kRight);
  }
  add(column(lines, 3, align), {defends ? kMargin : kBoard.width - kMargin, kBoard.height - 12},
      defends ? anchor::kTopLeft : anchor::kTopRight);
  return amount.get();
}

void ui_replay_battle_t::addReturnHomeButton() {
  const auto goHome = [this] {
    StopReplay();
    global::toOwnHome = true;
    scenes::landClose(gamesvr::requestOwnVillage);
  };
  const Ref<Node> face = getInsideButton("home_icon_2/bigItemGround.png", "gohome.png", text("ui_home_return_home"));
  menuHome_.remove();
  menuHome_ = &add(make<Button>(face, goHome), {kMargin, kMargin}, anchor::kBottomLeft).setPressScale(0.85);
}

// A replay may stray from its battle, but never shows more loot than that brought.
void ui_replay_battle_t::robGold(int amount) {
  const int taken = std::min(amount, std::max(m_nDefGold, 0));
  m_nDefGold -= taken;
  m_nAttGold += taken;
  if (m_oDefenseGold) m_oDefenseGold->setText(groupedDigits(m_nDefGold));
  if (m_oAttackGold) m_oAttackGold->setText(groupedDigits(m_nAttGold));
}

void ui_replay_battle_t::StartCountDown() {
  Label& clock = add(label("", 28), {kBoard.width / 2, kBoard.height - 40});
  countDownFunc = everyFrame([this, &clock] { countFrame(clock); });
}

// The clock counts nominal seconds. At zero it waits for the recorded damage, which a replay may never reach.
void ui_replay_battle_t::countFrame(Label& clock) {
  clock.setText(convertSecondToText(static_cast<int>(std::ceil(1.0 * m_iBattleDuration / ONE_SECOND_FRAMES))));
  if (m_iBattleDuration > 0) {
    --m_iBattleDuration;
  } else if (damagePercentage() >= global::damagePercent) {
    StopReplay();
    offerReplay();
  }
}

void ui_replay_battle_t::StopReplay() {
  countDownFunc.cancel();
  land().control().StopCurrentBattle();
}

void ui_replay_battle_t::offerReplay() {
  const auto replay = [this] {
    scenes::landClose();
    scenes::landOpen({replayData_, [] {}, [] {}});
  };
  add<ColorRect>(kBackdropColor);
  add(button(text("ui_battleLogLayer_ccLabelReplay"), replay, {.size = {200, 70}}), kBoard.center()).setPressScale(0.8);
  addReturnHomeButton();
}

void ui_replay_battle_t::onCleanup() {
  StopReplay();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(sheetPath(sheet));
  WarScene::onCleanup();
}

}  // namespace stockade
