/*
 * Closes a battle: it books the result, draws it and sends the player home. The constructor books
 * first, so that title, stars, rows and units all read the booked data, then loads the picture
 * sheets and builds the screen. createButton needs the rows already made, as the gem offer writes
 * its rate into them. Leaving goes through returnHome, which sends the battle message if there is
 * one, clears the battle's shared state and asks for the player's own village.
 */
#include "screens/battle/result/result_screen.h"

#include "foundation/platform_facts.h"
#include "screens/battle/message/message_screen.h"
#include "screens/battle/result/loot_offer.h"
#include "screens/battle/result/result_rows.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/listeners/progress.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/village/home.h"
#include "widgets/dialogs/tips.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/pieces/unit_grid.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kMiddle = kBoard.width / 2;
constexpr double kButtonsY = 58;
constexpr int kUnitSlots = 10;

struct StarLook {
  std::string_view name;
  Point at;
};

constexpr StarLook kStars[]{{"small_star_left", {kMiddle - 132, 650}},
                            {"big_star", {kMiddle, 676}},
                            {"small_star_right", {kMiddle + 132, 650}}};
constexpr Point kCrown = kStars[1].at;

constexpr std::string_view kReturnedSheets[]{"ui/settleCount/settleCount.plist",
                                             "ui/vip_understand/vip_understand.plist"};
// The home's, which it keeps for the run.
constexpr std::string_view kKeptSheet = "map/map_ground_3.plist";

std::string underRoot(std::string_view sheet) { return g_res_prefix + std::string(sheet); }

}  // namespace

ui_settleCountLayer_t::ui_settleCountLayer_t(settleData result) : settleData_(bookResult(std::move(result))) {
  // The sheets come before the sprites that are made from them. Those in kReturnedSheets are
  // handed back at cleanup, once for each load here, while kKeptSheet is left loaded.
  for (const std::string_view sheet : kReturnedSheets) resmng::loadPlistRes(underRoot(sheet));
  resmng::loadPlistRes(underRoot(kKeptSheet));
  on(NodeEvent::Cleanup, [] {
    for (const std::string_view sheet : kReturnedSheets) resmng::unloadPlistRes(underRoot(sheet));
  });
  add<ColorRect>(COLOR_BLACK.withAlpha(150));
  add(sprite("settleCount/banner.png"), {kMiddle, 384}).stretchTo({900, kBoard.height});
  addTitle();
  addStars();
  createButton(add<ResultRows>(settleData_));
  createLostArmyList();

  // By now createButton has exposed RETURN, so a guide step that starts here can find it.
  guide::Achieve(GUIDE_ADDSCENE, "SETTLE_COUNT", {}, this);
  if (settleData_.battleMode == BATTLE_MODE_PVP) progress::recordTarget(TARGET_TYPE_PVP_COUNT, 0, 1);
}

void ui_settleCountLayer_t::addTitle() {
  const bool won = settleData_.victory;
  if (won) {
    const Picture light = "settleCount/light.png";
    add(nineSlice(light, light.size()), kCrown).run(forever(rotateBy(0.1, 5)));
  }
  Node& title = add(sprite(won ? "settleCount/victory.png" : "settleCount/lose.png"), {kMiddle, 556});
  title.add(label(text(won ? "settlecount_victory" : "settlecount_lose"), 46, won ? theme::kGold : COLOR_WHITE, 300),
            title.size().at(0.5, 0.58));
}

void ui_settleCountLayer_t::addStars() {
  // With two stars won, indexes 0 and 1 fade in and index 2 shows its _g picture at once. Each won
  // star starts unseen at twice its size and waits 0.3 longer than the one before, so they land
  // from left to right.
  for (int index = 0; const StarLook& look : kStars) {
    // An earned star shows nothing in its place until it fades in.
    if (index >= settleData_.starCount) {
      add(sprite(formatText("settleCount/%s_g.png", look.name)), look.at);
    } else {
      Node& star = add(sprite(formatText("settleCount/%s_y.png", look.name)), look.at).setScale(2).setOpacity(0);
      star.run(sequence(delay(index * 0.3), together(scaleTo(0.4, 1), fadeIn(0.3))));
    }
    ++index;
  }
  add(label(text("toCaptureAPercentage"), 18, COLOR_WHITE, 120), kCrown + Point{0, 12});
  add(createIBMLable(formatText("%d%%", settleData_.damageRate), 32, theme::kGreen), kCrown + Point{0, -18});
}

// The row holds the heroes after the troops, as the list of a battle's units does, and a hero comes home again: so its
// heading speaks of what was sent into the battle, not of what was spent.
void ui_settleCountLayer_t::createLostArmyList() {
  add(label(text("settlecount_troops_used"), 22, theme::kCream, 400), {kMiddle, 246});
  std::vector<ShownUnits> troops;
  for (const auto& [type, count] : settleData_.soldiers) troops.push_back({type, count});
  UnitGridOptions options{.columns = kUnitSlots, .sorted = true, .look = kBattleSlots};
  for (const LostHero& hero : settleData_.heroes) options.lostHeroes.push_back({hero.unit_type, 1, hero.unit_level});
  add(make<ui_soldier_list_layer_t>(std::move(troops), std::move(options)), {kMiddle, 218}, anchor::kTop);
}

void ui_settleCountLayer_t::createButton(ResultRows& rows) {
  // A raid that took nothing has nothing to multiply, so it is not offered for gems.
  const BattleLoot& loot = settleData_.loot;
  const bool tookLoot = loot.gold > 0 || loot.elixir > 0 || loot.darkElixir > 0;
  // The offer also needs the target player and the battle stamp, which returnHome clears; they are
  // read once, as the screen is built.
  const bool hasOffer =
      settleData_.battleMode == BATTLE_MODE_PVP && global::targetPlayerId && global::battleStamp && tookLoot;
  const auto home = button(text("ui_userlogin_ccLabelBackStr"), [this] { returnHome(); }, {.size = {220, 66}});
  expose("RETURN", *home);
  add(row({home, hasOffer ? make<LootOffer>(rows, settleData_.loot.gold) : nullptr}, 40), {kMiddle, kButtonsY});
}

void ui_settleCountLayer_t::openBattleMessage() {
  // The holder hangs on the scene, not on this screen, so it is held weakly, and the old one must
  // be removed by hand before another is added.
  messageHolder_.remove();
  Node& holder = nowSceneObj().add(make<Node>());
  holder.add(make<ui_message_layer_t>());
  messageHolder_ = &holder;
}

void ui_settleCountLayer_t::returnHome() {
  // The first tap sets the flag, so a second one neither sends the message twice nor requests the
  // village again. The packet is made before the resets, because the target, the stamp and
  // battleMsg are gone after them.
  if (std::exchange(m_bSendReturnHome, true)) return;
  if (const std::optional<Packet> message = gamesvr::packBattleMsg()) resmng::sendGsData(*message);
  global::targetPlayerId.reset();
  global::battleStamp.reset();
  global::battleMsg.reset();
  scenes::landClose(gamesvr::requestOwnVillage);
}

}  // namespace stockade
