#include "screens/battle_entry/stamina_bar.h"

#include <algorithm>

#include "config/tables/battle.h"
#include "foundation/constants/battle_entry.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "screens/battle_entry/campaign_map.h"
#include "screens/battle_entry/payment_prompt.h"
#include "session/battle/payment.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/presentation/game_state_control.h"
#include "widgets/dialogs/questions.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{kBoard.width / 2 - 20, 46};
constexpr double kBoxCaps = 18;
constexpr double kCountX = 14;  // Of its left end.
constexpr Size kBuyNode{44, 44};
// Our plus sign is drawn 44 points across, as large as its node already: grown by a further 1.3, to 57, it would
// stand out of the 46-point bar over the stages of the map.
constexpr double kBuyScale = 1;
constexpr Size kRecoverySize{150, 28};
constexpr double kSpacing = 6;  // Between the pieces, which stand from the levy button leftwards.
constexpr double kClockSize = 20;
constexpr Size kLevySize{103, 60};
constexpr double kLevyFontSize = 36;
constexpr double kLevyPadding = 10;  // Beside a label wider than the button.
constexpr double kLevyScale = 0.7;
constexpr double kLevyRightInset = 8;

int overflowOf(CostType resource, int amount) {
  const ResourceStock stock = g_mainPlayer.GetResource(resource);
  return amount - (stock.capacity - stock.stored);
}

// Empty when the stage's whole loot fits into the storages.
std::string overflowWarning(const CampaignStageRow& stage) {
  const int gold = overflowOf(COST_GOLD, stage.init_gold);
  const int elixir = overflowOf(COST_ELIXIR, stage.init_elixir);
  if (gold <= 0) return elixir > 0 ? text("useBagWarningTips", elixir, text("ui_buy_tips_elixir")) : "";
  std::string resources = text("ui_buy_tips_gold");
  if (elixir > 0) resources = formatText("%s、%d%s", resources, elixir, text("ui_buy_tips_elixir"));
  return text("useBagWarningTips", gold, resources);
}

void payAndLevy() { choosePayment(text("insufficient_number_of_combat_title"), stamina::doLevy); }

}  // namespace

StaminaBar::StaminaBar(CampaignMap& map)
    : Node(kSize, anchor::kCenter), map_(map), untilNextPoint_(stamina::REST_TIME_COST - stamina::catchUp()) {
  const double middle = kSize.height / 2;
  add(nineSlice("search/box_down.png", kSize, kBoxCaps), kSize.center());

  const std::string levy = text("pve_levy");
  const double levyWidth = std::max(kLevySize.width, label(levy, kLevyFontSize)->width() + kLevyPadding);
  const double levyLeft = kSize.width - kLevyRightInset - levyWidth * kLevyScale;
  m_oLevyButton = &add(
      // The caption keeps its size, since the button is never narrower than it.
      button(levy, [this] { onCallRequestLevy(); },
             {.size = {levyWidth, kLevySize.height}, .fontSize = kLevyFontSize, .sideMargin = 0}),
      {levyLeft + levyWidth * kLevyScale / 2, middle});
  m_oLevyButton->setScale(kLevyScale);

  const double recoveryLeft = levyLeft - kSpacing - kRecoverySize.width;
  recovery_ = &add(progressBar(kRecoverySize, {.fill = "pg_green.png", .background = "search/pve_time_bg.png"}),
                   {recoveryLeft + kRecoverySize.width / 2, middle});
  clock_ = &recovery_->add(createIBMLable("", kClockSize), kRecoverySize.center());

  const double buyLeft = recoveryLeft - kSpacing - kBuyNode.width;
  buy_ = &add(make<Node>(kBuyNode, anchor::kCenter), {buyLeft + kBuyNode.width / 2, middle});
  buy_->add(iconButton("home_icon_2/crossAdd.png", [this] { onAddExpeditions(); }), kBuyNode.center())
      .setScale(kBuyScale);

  count_ = &add(label("", 20, COLOR_WHITE, buyLeft - kSpacing - kCountX), {kCountX, middle}, anchor::kLeft);
  // The map lies beneath, and its stages must not be tapped through the bar.
  onTouch({.began = [this](const Touch& touch) { return contains(touch.at); }});

  keep(Listeners<CampaignListener>::add(*this));
  keep(CClientAvatar::Instance().GetSecTickMgr().AddTicker([this] { countSecond(); }, 1));
  updateStaminaLabel();
  showRecovery();
  checkProgressVisible();
}

void StaminaBar::updateStaminaLabel() {
  count_->setText(text("ui_attack_home_layer_t_battle_count", stamina::MAX_REST_COUNT - g_mainPlayer.restCount_,
                       stamina::MAX_REST_COUNT));
}

void StaminaBar::onRefillStarted() {
  untilNextPoint_ = SecondsCountDown(stamina::REST_TIME_COST);
  showRecovery();
}

void StaminaBar::checkProgressVisible() {
  g_mainPlayer.restCount_ = std::max(g_mainPlayer.restCount_, 0);
  buy_->setVisible(g_mainPlayer.restCount_ > 0);
  recovery_->setVisible(g_mainPlayer.restCount_ > 0);
}

void StaminaBar::addHarvestEffect() { map_.addHarvestEffect(); }

// After a stall the clock may have passed several periods at once: each of them brings its points back, and the
// next period has run for what the clock passed beyond them.
void StaminaBar::countSecond() {
  if (const int over = -untilNextPoint_.tick(); over >= 0) {
    const int periods = 1 + over / stamina::REST_TIME_COST;
    const int intoNext = over % stamina::REST_TIME_COST;
    untilNextPoint_ = SecondsCountDown(stamina::REST_TIME_COST - intoNext);
    g_mainPlayer.needSecondsUpdate_ = gameClock().now() - intoNext;
    stamina::updateRestCout(-std::min(periods * stamina::RESTORE_RATIO, stamina::MAX_REST_COUNT), true, true);
    checkProgressVisible();
  }
  showRecovery();
}

void StaminaBar::showRecovery() {
  const int left = untilNextPoint_.left();
  recovery_->updateProgress(stamina::REST_TIME_COST - left, stamina::REST_TIME_COST);
  clock_->setText(tools::convertTimeElectronicWatch(left, 2));
}

void StaminaBar::onAddExpeditions() {
  if (g_mainPlayer.restCount_ <= 0) return showColorTips(text("add_expeditions_tips"));
  askForGemPayment(text("add_expeditions_title"), [] { resmng::sendGsData(gamesvr::packBuyBattleCount()); });
}

void StaminaBar::onCallRequestLevy() {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "CALL_REQUEST_LEVY")) return;
  if (map_.latestStage() < kStagesForLevy) return showColorTips(text("pve_condition"));
  const std::string warning = overflowWarning(config::single_battle_config().at(map_.levyStage()));
  if (warning.empty()) return payAndLevy();
  ask({.title = tools::parseFontString(text("flag_s2c_get_vip_reward_storage_space_limit")).content,
       .content = warning,
       .onOk = payAndLevy});
}

}  // namespace stockade
