/*
 * Builds the middle of the result board from one settled battle, row by row from the top. rowsOf
 * counts the rows first, since that fixes their height; then a cursor, rowY_, moves down by one
 * height with each row, and numbers, seals and badges go in where it stands. The gold and elixir
 * counters are kept so that ShowDoubleResource can later move them to another rate and back. That
 * call needs a battle outside the arena, because an arena result makes no such counters.
 */
#include "screens/battle/result/result_rows.h"

#include <algorithm>

#include "config/pictures.h"
#include "config/tables/vip.h"
#include "engine/engine.h"
#include "foundation/constants/rankings.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "logic/battle/spoils.h"
#include "session/arena/arena.h"
#include "session/player/player.h"
#include "session/village/seals.h"
#include "widgets/animation/animations.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kTop = 500;
// The rows share the height that four of them take; a fifth makes them all narrower.
constexpr int kRowCount = 4;
constexpr double kRowsSpan = kRowCount * 56;
constexpr double kNameEnd = 440;
constexpr double kNameWidth = 215;
constexpr double kSymbolX = 484;
constexpr double kNumberX = 528;
constexpr double kBadgeX = 716;
constexpr double kBonusEnd = kBoard.width * 0.75;
// Beyond the bonuses and the offer's badge, before the banner's edge.
constexpr double kLostX = kBonusEnd + 20;
constexpr double kLostWidth = 165;
constexpr double kSymbolSide = 42;
constexpr int kLineCount = 5;
constexpr double kBadgeTilt = -12;

constexpr int kCountingSteps = 20;

std::string practiceBadge() {
  // Rates are compared as whole percents, so a tiny difference between two doubles does not miss
  // the row. When no row matches, the VIP icon of 1 is used.
  for (const PracticeRow& practice : config::practice_config()) {
    if (wholePercent(practice.exp_add_rate) == wholePercent(g_mainPlayer.ExpAddRate))
      return formatText("vip_understand/muse_%d.png", practice.lv);
  }
  return global::getVipIcon(1);
}

constexpr CostType kLootKinds[] = {COST_GOLD, COST_ELIXIR};

// gainExp includes MainHallExp, and what exceeds it is shown as the star bonus. When both are 50
// there is no excess, and neither experience row appears.
bool showsExperience(const settleData& result) { return result.gainExp > 0 && result.gainExp > result.MainHallExp; }

// Gold and elixir, trophies in a raid, and the experience with its star bonus.
int rowsOf(const settleData& result) {
  if (result.battleMode == BATTLE_MODE_ARENA) return 1;
  const int experience = showsExperience(result) ? 1 + (result.starCount > 0) : 0;
  // Must agree with the rows that createRobResource begins. A raid with experience and stars has 2
  // + 1 + 2 = 5, so each is 224 / 5 = 44.8 high; a campaign battle without experience has 2, which
  // keep the height of 56.
  return 2 + (result.battleMode == BATTLE_MODE_PVE ? 0 : 1) + experience;
}

bool isPractising() {
  return g_mainPlayer.DailyPracticeCount > 0 && gameClock().now() < g_mainPlayer.ExpAddExpireTimestamp;
}

}  // namespace

// rowY_ starts half a row above kTop because beginRow steps down before it places anything: with a
// height of 56 it goes from 528 to 472, the middle of the first row. Members are initialised in
// the order of the header, so rowHeight_ must stay declared before rowY_, and looted_ before
// shown_.
ResultRows::ResultRows(const settleData& result)
    : Node(kBoard),
      rowHeight_(kRowsSpan / std::max(rowsOf(result), kRowCount)),
      rowY_(kTop + rowHeight_ / 2),
      looted_{result.loot.gold, result.loot.elixir},
      shown_(looted_) {
  if (result.battleMode == BATTLE_MODE_ARENA) {
    createCreditsCount(result.victory);
  } else {
    createRobResource(result);
  }
  addLineArr();
}

void ResultRows::addLineArr() {
  constexpr std::string_view kLine = "settleCount/line.png";
  require(engine().frames().find(kLine) != nullptr, "addLineArr no frame settleCount/line.png");
  // With four rows the fifth line lies at 500 - 4 * 56 = 276 and closes the last one.
  for (int line = 0; line < kLineCount; ++line) add(sprite(kLine), {kBoard.width / 2, kTop - line * rowHeight_});
}

// The examiner of the first assessment pays no points: its row says what the battle was for (docs/battle.md).
void ResultRows::createCreditsCount(bool victory) {
  if (arena::isAccess) {
    rowY_ -= rowHeight_;
    add(label(text(victory ? "settlecount_examiner_passed" : "settlecount_examiner_failed"), 26, theme::kCream,
              kBoard.width * 0.6),
        {kBoard.width / 2, rowY_});
    return;
  }
  beginRow("settlecount_word_credits", icon("settleCount/credits.png", kSymbolSide));
  addCounter(victory ? kArenaVictoryPoints : kArenaDefeatPoints, "+%'d");
}

void ResultRows::createRobResource(const settleData& result) {
  beginRow("settlecount_word_gold", icon("home_icon_2/gold.png", kSymbolSide));
  counters_[0] = &addCounter(result.loot.gold);
  addLost(0);
  // A raid robs elixir as well as gold, and the server books both: the result shows all that the battle brought.
  beginRow("settlecount_word_elixir", icon("home_icon_2/elixir.png", kSymbolSide));
  counters_[1] = &addCounter(result.loot.elixir);
  addLost(1);
  if (result.battleMode == BATTLE_MODE_PVE) {
    addSealBonuses({ownSealBonus(SEAL_CAMPAIGN_ELIXIR, result.victory)});
  } else {
    addTrophies(result);
  }
  if (showsExperience(result)) addExperience(result);
}

void ResultRows::addTrophies(const settleData& result) {
  beginRow("settlecount_word_trophies", icon("home_icon_2/cup.png", kSymbolSide));
  Label& cups = addCounter(result.cup);
  if (result.cup < 0) {
    cups.setColor(theme::kRed);
    return addSealBonuses({ownSealBonus(SEAL_TROPHY_LOSS, result.victory)});
  }
  addSealBonuses({result.defenderCupReducePrivilege ? std::optional(sealBonusText(SEAL_TROPHY_LOSS)) : std::nullopt,
                  result.isRevenge ? ownSealBonus(SEAL_REVENGE, result.victory) : std::nullopt});
}

void ResultRows::addExperience(const settleData& result) {
  beginRow("settlecount_word_experience", icon("home_icon_2/reward_exp.png", kSymbolSide));
  addNumber(std::to_string(result.MainHallExp));
  if (isPractising()) {
    const int bonus = amountAtRate(result.MainHallExp, g_mainPlayer.ExpAddRate);
    add(row({icon(practiceBadge(), kSymbolSide), createIBMLable(formatText("+%d", bonus), 26, theme::kGreen)}),
        {kBonusEnd, rowY_}, anchor::kRight);
  }
  if (result.starCount <= 0) return;

  Nodes stars;
  for (int i = 0; i < result.starCount; ++i) stars.push_back(icon("home_icon_2/star.png", kSymbolSide));
  Node& last = *stars.back();
  last.add(createIBMLable(formatText("%d", result.gainExp - result.MainHallExp), 26), last.size().center());
  // A gap of -28 (42 * 2 / 3) overlaps the stars, so each stands 14 beyond the one before; the
  // bonus is written on the last.
  beginRow("settlecount_word_star_bonus", row(stars, -kSymbolSide * 2 / 3));
}

void ResultRows::beginRow(std::string_view nameKey, Ref<Node> symbol) {
  rowY_ -= rowHeight_;
  add(label(text(nameKey), 26, theme::kCream, kNameWidth), {kNameEnd, rowY_}, anchor::kRight);
  add(std::move(symbol), {kSymbolX, rowY_});
}

Label& ResultRows::addNumber(std::string_view number) {
  return add(createIBMLable(number, 32), {kNumberX, rowY_}, anchor::kLeft);
}

Label& ResultRows::addCounter(int amount, std::string format) {
  Label& number = addNumber(formatText(format, 0));
  // The label already reads 0, so an amount of 0 needs no run. A negative amount counts down from
  // 0.
  if (amount != 0) ani_factory_t::autoStepsChangeLabelToEnd(number, 0, amount, kCountingSteps, std::move(format));
  return number;
}

void ResultRows::addSealBonuses(const std::vector<std::optional<std::string>>& bonuses) {
  Nodes labels;
  for (const auto& bonus : bonuses) {
    if (bonus) labels.push_back(label(*bonus, 24));
  }
  add(row(labels), {kBonusEnd, rowY_}, anchor::kRight);
}

// The storages take what they have room for, and the rest of the loot is lost: the row says how much, for as long as
// the result shows, beside all that was taken (docs/battle.md).
void ResultRows::addLost(std::size_t kind) {
  const ResourceStock stock = g_mainPlayer.GetResource(kLootKinds[kind]);
  // Measured once: LootOffer adds its gold before it calls ShowDoubleResource, so measuring again
  // there would count that gold as filling the room. A store above its capacity has no room, not a
  // negative one.
  room_[kind] = std::max(stock.capacity - stock.stored, 0);
  Label& lost = add(label("", 20, theme::kRed, kLostWidth), {kLostX, rowY_}, anchor::kLeft);
  lost_[kind] = &lost;
  showLost(kind);
}

void ResultRows::showLost(std::size_t kind) {
  // With room for 300, a shown 500 loses 200; raised to 1000 it loses 700.
  const int lost = shown_[kind] - room_[kind];
  lost_[kind]->setText(lost > 0 ? text("settlecount_no_room", lost) : "");
}

void ResultRows::ShowDoubleResource(double rate) {
  for (std::size_t kind = 0; kind < looted_.size(); ++kind) {
    const int amount = amountAtRate(looted_[kind], rate);
    // Counts from the amount shown last, not from 0, and std::exchange stores the new one in the
    // same step, which showLost below then reads. An amount that stays the same is not run again.
    if (amount != shown_[kind])
      ani_factory_t::autoStepsChangeLabelToEnd(*counters_[kind], std::exchange(shown_[kind], amount), amount,
                                               kCountingSteps);
    showLost(kind);
  }

  // The old badge goes first, so two never overlap, and a rate of exactly 1 leaves none.
  offerBadge_.remove();
  if (rate == 1) return;
  offerBadge_ = &add(sprite(g_mainPlayer.VipLevel > 0 ? "settleCount/extra_vip.png" : "settleCount/extra.png"),
                     {kBadgeX, counters_[0]->y()});
  Ref<Label> number = createIBMLable(formatText("%d", wholePercent(rate)), 22);
  Ref<Label> percent = label("%", 20);
  for (const Ref<Label>& tilted : {number, percent}) tilted->setRotation(kBadgeTilt);
  offerBadge_->add(row({std::move(number), std::move(percent)}, 1), offerBadge_->size().center());
}

}  // namespace stockade
