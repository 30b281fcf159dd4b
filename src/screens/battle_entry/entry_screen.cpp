#include "screens/battle_entry/entry_screen.h"

#include "config/tables/battle.h"
#include "foundation/constants/battle_entry.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "screens/battle_entry/campaign_map.h"
#include "screens/battle_entry/payment_prompt.h"
#include "screens/battle_entry/stamina_bar.h"
#include "session/account/account.h"
#include "session/account/profile.h"
#include "session/analytics.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/battle/payment.h"
#include "session/listeners/tutorial.h"
#include "session/listeners/village.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/questions.h"
#include "widgets/guides/guide_pointers.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kPanel{kBoard.width / 2, kBoard.height};
constexpr double kLeftMiddle = kPanel.width / 2;
constexpr double kRightMiddle = kBoard.width - kLeftMiddle;
constexpr double kTitleY = 726;
constexpr Color kHintColor{159, 218, 242};
constexpr double kTitleSize = 24;
constexpr Size kSearchSize{212, 79};
constexpr double kSearchCaptionMargin = 10;  // At either side, beside a caption that would be wider.
constexpr Size kHintBox{410, 50};
// With the chat's field plates; the rest of its pictures are in those that the home keeps while it shows (its icons,
// the interface's lock, the kit's close button).
constexpr std::string_view kSheets[] = {"ui/search/search.plist", "ui/chat/new_chat_2.plist"};

constexpr std::string_view kSearchButton = "m_oSearchItem";

const Route<to::BattleEntry> kRoute([](const to::BattleEntry& to) {
  return make<ui_attack_home_layer_t>(to.progress);
});
// Opens the screen as its button on the HUD does, which may first wait for the campaign's progress, and points at one
// of its buttons. The search's arrow stands on the screen; the arrows of the campaign's attack and of the levy stand on
// their buttons themselves, so that they follow the attack button from stage to stage and are drawn at the button's
// scale, rising by a fifth of its height.
void pointAt(std::string_view name, std::function<void()> again = {}) {
  if (!ui_attack_home_layer_t::g_layer) {
    if (HomeHud* hud = homeHud()) hud->onAttack();
  }
  ui_attack_home_layer_t* screen = ui_attack_home_layer_t::g_layer.get();
  if (!screen) {
    if (!again) again = [name] { pointAt(name); };
    global::playerPveProgress.observer = std::move(again);
    return;
  }
  Node* button = screen->exposed(name);
  if (!button) return;
  screen->oTargetArrow.remove();
  Node& holder = name == kSearchButton ? static_cast<Node&>(*screen) : *button;
  screen->oTargetArrow = &addArrowOver(holder, *button);
}

const Route<to::BattleEntryGuide> kGuideRoute([](const to::BattleEntryGuide& to) -> Ref<Node> {
  pointAt(to.button, to.again);
  return nullptr;
});

int currentSearchPrice() { return searchPrice(Listeners<VillageListener>::ask({}, &VillageListener::townHallLevel)); }

// White with a black shadow; the regional edition sets it in its own font.
Ref<Label> titleLabel(std::string_view words, double maxWidth) {
  if (!g_version_vietnam) return label(words, kTitleSize, COLOR_WHITE, maxWidth);
  Ref<Label> title = addVietnamLabel(words, kTitleSize, COLOR_WHITE, COLOR_BLACK);
  title->setMaxWidth(maxWidth);
  return title;
}

int countStars(const ui_attack_home_layer_t::Progress& progress) {
  int stars = 0;
  for (const auto& [id, stage] : progress) stars += stage.starNum;
  return stars;
}

Ref<Node> scoreBox(const Picture& picture, const std::string& score, double width) {
  const Ref<Node> box = nineSlice("search/box_down.png", {width, 48}, 18);
  box->add(row({icon(picture, 36), createIBMLable(score, 26)}, 8), box->size().center()).setMaxWidth(width - 20);
  return box;
}

// The tutorial lends an army.
bool checkArmy() {
  if (!guide::IsGuideOver()) return true;
  const AttackForces forces = global::getArmyFromHomeData();
  if (!forces.army.empty() || !forces.heroes.empty()) return true;
  showColorTips(text("ui_battlelog_cell_noUnit"));
  return false;
}

void sendRequestPVP() {
  const int price = currentSearchPrice();
  if (g_mainPlayer.GetResource(COST_GOLD).stored < price)
    return showColorTips(text("ui_attack_homePage_pvpSearchLackCost"));
  if (std::exchange(global::g_request_battle_lock, true)) return;
  global::isSkipCheckPhysicalPower = true;
  global::sendRequestTypeCache = ENTER_TYPE_FREE;
  g_mainPlayer.AddResource(COST_GOLD, -price);
  scenes::landClose([] { resmng::sendGsData(gamesvr::packRequestMultiBattle(ENTER_TYPE_FREE)); });
  global::stat_pvp_search(resmng::g_bind_name);
}

// The result screen books the payment. `fought` is the stage's record among those the screen shows, if it has one.
void sendRequestPVE(const CampaignStageRow& stage, EnterType payment, const std::optional<pveProgressItem>& fought) {
  global::g_request_battle_lock = true;
  global::isSkipCheckPhysicalPower = false;
  global::sendRequestTypeCache = payment;
  if (g_mainPlayer.restCount_ == 0) g_mainPlayer.needSecondsUpdate_ = gameClock().now();

  global::tNowPVEBattleData = stage.id;
  if (fought) global::tNowPVEBattleData = *fought;
  global::attackTargetName_ = stage.name;
  scenes::landClose([id = stage.id, payment] { resmng::sendGsData(gamesvr::packRequestSingleBattle(id, payment)); });
}

void OnViewWorldLeaderBoard() {
  if (guide::Achieve(GUIDE_CLICKBUTTON, "ATTACK_VIEW_WORLD")) showScreen(to::Rankings{});
}

}  // namespace

ui_attack_home_layer_t::ui_attack_home_layer_t(std::optional<Progress> progress)
    : ownProgress_(std::move(progress)), progress_(ownProgress_ ? *ownProgress_ : global::playerPveProgress.data) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  global::sendRequestTypeCache = ENTER_TYPE_FREE;
  initPVEUI();
  initPVPUI();
  expose("closeButton", add(createCloseBtn([this] { onCloseButton(); }), {kBoard.width - 40, kTitleY + 4}));
  setOpaque(true);  // Its two pages hide the village.

  keep(Listeners<MapCover>::add(*this));
  guide::Achieve(GUIDE_ADDSCENE, "ATTACK_HOME", {}, this);
  becomeSubScreen();
  g_layer = this;
}

// The panel's picture ends in a wooden edge, which lies over the campaign's map rather than under it.
void ui_attack_home_layer_t::initPVPUI() {
  add(sprite("search/bg.png"), Point{}, anchor::kBottomLeft);
  add(titleLabel(text("ui_attack_homePage_pvpTitle"), 310), {kLeftMiddle, kTitleY});
  add(roundButton("home_icon_2/rankingList.png", OnViewWorldLeaderBoard), {52, kTitleY});
  add(scoreBox("home_icon_2/cup.png", groupedDigits(g_mainPlayer.playerCups_), 209), {kLeftMiddle, 636});
  add(sprite("search/emblem.png"), {kLeftMiddle, 456});

  add(label(text("ui_attack_homePage_pvp_cost"), 24, theme::kCream, 400), {kLeftMiddle, 290});
  add(row({createIBMLable(currentSearchPrice(), 30), icon("home_icon_2/gold.png", 38)}), {kLeftMiddle, 250});
  expose(std::string(kSearchButton), add(button(text("searchRival"), [this] { onClickSearch(); },
                                                {.size = kSearchSize, .sideMargin = kSearchCaptionMargin}),
                                         {kLeftMiddle, 176}));
  add(paragraph(text("ui_attack_homePage_pvpSearchTips"), kHintBox, {.color = kHintColor}), {kLeftMiddle, 82});
}

void ui_attack_home_layer_t::initPVEUI() {
  const CampaignMap::Callbacks callbacks{.onSelect = [this] { oTargetArrow.remove(); },
                                         .onAttack = [this](const CampaignStageRow& stage) { OnAttackLevel(stage); }};
  // Our panel's picture draws the seam between the pages itself: a wooden post from 498 to 512 and its shadow, 6 past
  // it, which falls on the map (search/bg.png is 518 wide). So the map starts at 512, where the post ends, rather than
  // 2 under the panel at 510: its 512 then reach the board's right edge, where at 510 a strip of 2 would stay bare.
  auto& map = add(make<CampaignMap>(kPanel, callbacks, progress_), {kPanel.width, 0});
  expose("m_oAttackItem", map.attackButton());

  Node& beam = add(sprite("search/title_beam.png"), {kRightMiddle, kBoard.height}, anchor::kTop);
  beam.onTouch({.began = [&beam](const Touch& touch) { return beam.contains(touch.at); }});
  add(titleLabel(text("ui_attack_homePage_pveTitle"), 220), {kPanel.width + 24, kTitleY + 4}, anchor::kLeft);
  // Narrower than the trophies' box: at its 209, centred at 856 on the title row, it would end at 960.5, on the close
  // button that stands at 984; at 170 it ends at 941.
  add(scoreBox("home_icon_2/star.png", formatText("%d/150", countStars(progress_)), 170), {856, kTitleY + 4});
  expose("m_oLevyButton", add(make<StaminaBar>(map), {kRightMiddle, 38}).levyButton());
}

void ui_attack_home_layer_t::onClickSearch() {
  if (!checkArmy() || !guide::Achieve(GUIDE_CLICKBUTTON, "ATTACK_PVP")) return;
  oTargetArrow.remove();
  if (g_mainPlayer.shieldTime_ <= 0 || g_mainPlayer.getPlayerLevel() < kLevelThatLosesShield) return sendRequestPVP();
  ask({.title = text("attentionTitle"),
       .content = text("request_battle_clean_shield_warning"),
       .onOk = sendRequestPVP});
}

void ui_attack_home_layer_t::OnAttackLevel(const CampaignStageRow& stage) {
  if (global::g_request_battle_lock || !checkArmy()) return;
  if (!guide::Achieve(GUIDE_CLICKBUTTON, formatText("ATTACK_PVE_%d", stage.id))) return;
  const auto found = progress_.find(stage.id);
  const std::optional<pveProgressItem> fought =
      found == progress_.end() ? std::nullopt : std::optional<pveProgressItem>(found->second);
  choosePayment(text("add_expeditions_title"),
                [&stage, fought](EnterType payment) { sendRequestPVE(stage, payment, fought); });
}

void ui_attack_home_layer_t::onCloseButton() {
  if (guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) close();
}

// Whatever takes the screen away, and not only its close button: the ranking window, the shop and the VIP screen
// replace it over the same home, whose HUD turns the ticker on only when it is built, so after them the ticker would
// stay silent until the next visit home.
void ui_attack_home_layer_t::onCleanup() {
  global::canShowMsg = true;
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
