#include "screens/arena/arena_screen.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "platform/storage/key_value_store.h"
#include "screens/arena/arena_look.h"
#include "screens/arena/arena_rankings.h"
#include "screens/arena/points_exchange.h"
#include "screens/map/map_scene.h"
#include "session/battle/battle_state.h"
#include "session/battle/settlement.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/visits.h"
#include "village/land/land.h"
#include "village/presentation/scripted_battles.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/pictures/spinner.h"
#include "widgets/pieces/hud_pieces.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Point kGiftOnChallengePage{0.17 * kBoard.width, 0.83 * kBoard.height};
constexpr Point kGiftOnTopFive{0.10 * kBoard.width, 0.90 * kBoard.height};
constexpr double kGiftMoveSeconds = 0.8;
constexpr double kLargerButtonScale = 1.2;
constexpr Size kGiftPanel{96, 96};
constexpr Size kRibbon{110, 42};
constexpr Point kRibbonAt{kGiftPanel.width / 2, 18};
constexpr double kRibbonEnds = 40;  // Its notched ends, which hold no word.
constexpr double kLongestRibbon = 170;
constexpr double kRibbonTextSize = 16;
constexpr double kRowY = 735;
// Upper right, as the box was given, which in our art is the crowd on the stands: it is a dark plate, so it reads
// there, and the stands hold nothing to tap.
// The box's right edge stays there, and it grows to the left to hold its caption, the time and the button side by side.
constexpr Point kCoolingRight{980, 665};
constexpr double kCoolingHeight = 64;
constexpr double kCoolingRim = 12;
constexpr double kCoolingGap = 8;
constexpr double kLongestCoolingCaption = 160;
constexpr Size kNowButton{96, 46};
constexpr Size kClearConfirmation{480, 340};
constexpr int kButtonsZ = 5;
constexpr int kLogsZ = 4;
constexpr int kPopupZ = 20;
constexpr int kRankingsZ = 30;
constexpr int kSecondsPerDay = 86400;

// Asked for at opening and given back at closing: the top bar, the arena, the VIP badges, the popups' frames, the
// rewards and the four rings named under the fixed root, the blessing under the edition's. The regional edition's own
// copies of the fixed ones are found all the same, as its root is searched first whatever root a name gives.
constexpr std::string_view kFixedSheets[] = {"res/ui/top/top.plist",       "res/ui/arena/arena.plist",
                                             "res/ui/vip/vip.plist",       "res/ui/homeLayer/popup_menu.plist",
                                             "res/ui/reward/reward.plist", "res/blue_array.plist",
                                             "res/green_array.plist",      "res/white_array.plist",
                                             "res/yellow_array.plist"};
constexpr std::string_view kBlessingSheet = "ui/blessing/blessing.plist";

constexpr const char* kDoNotAskKey = "arenaChallengeCleanCoolintTimeDoNotPromptTheNext";

// The examiner stands in place of a ladder until the player has beaten it once.
arenaPlayerData examiner() {
  constexpr int kExaminerHeroType = 42;
  constexpr int kExaminerPower = 618;
  constexpr int kExaminerRank = 999;
  return {.playerId = -1,
          .playerLevel = 1,
          .swordNum = kExaminerPower,
          .heroType = kExaminerHeroType,
          .rank = kExaminerRank,
          .playerName = text("ui_arena_t_assess"),
          .canChallenge = 1};
}

bool isAssessing() { return arena::isAccess; }

const Route<to::Arena> kArena([](const to::Arena& to) { return make<ui_arena_t>(to.actionBar, to.afterBattle); });

}  // namespace

ui_arena_t::ui_arena_t(bool actionBar, bool reopened)
    : ui_layer_base_t({.actionBar = actionBar}), setObjAttr_(actionBar) {
  arena::challengeCoolingTime = 0;
  arena::canChallengeList.clear();
  arena::battleLog_1.clear();
  arena::battleLog_2.clear();
  arena::isAccess = true;
  for (const std::string_view sheet : kFixedSheets) resmng::loadPlistRes(sheet);
  resmng::holdPlistRes(*this, {kBlessingSheet});
  setOpaque(true);
  hideScene();

  ladder_ = &add(make<ArenaLadder>(static_cast<ArenaLadderHost&>(*this), reopened));
  if (Button* challenge = ladder_->challengeButton()) expose("challengeButton", *challenge);
  createGiftItem();
  countdownSec_ = getCountdownSec();
  startCountdown();
  add(createCloseBtn([this] { onCloseButton(); }), {kBoard.width - 36, kBoard.height - 36}, kButtonsZ);
  logs_ = &add(make<ArenaLogStrip>([this](int index) { doRequestReplay(index); }), kLogsZ);
  createButtons();

  ladder_->updateItemAction_1({}, true);
  loadingAction::RefreshWaiting(*this, kBoard.center());
  requestAllData();

  becomeSubScreen();
  g_layer = this;
  keep(Listeners<ArenaListener>::add(*this));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ARENA, {}, this);
}

void ui_arena_t::hideScene() {
  if (ui_game_layer_base_t* scene = ui_game_layer_base_t::g_layer.get()) {
    land_t& map = scene->land();
    map.setVisible(false);
    hiddenMap_ = Weak<Node>(&map);
  }
}

void ui_arena_t::createGiftItem() {
  Node& gift = add(make<Node>(kGiftPanel), kGiftOnChallengePage, anchor::kCenter, kButtonsZ);
  Ref<Node> panel = make<Node>(kGiftPanel);
  Node& face = *panel;
  face.add(sprite("arena/arena_ground.png"), kGiftPanel.center());
  face.add(sprite("arena/gift_box.png"), kGiftPanel.center() + Point{0, 8}).setScale(0.8);
  gift.add(makeScaleBtn(
               std::move(panel), [this] { show<ui_arena_point_t>(); }, {}, 0.9),
           kGiftPanel.center(), anchor::kCenter);
  // The word picture is a red band of 110 by 34 with no word drawn in it, as our pictures hold none (docs/art.md), so
  // the edition's word is laid on it. The ribbon grows with its word, whose marks above and below the letters stay on
  // its band. It lies across the box, wider than its panel where the word is long, and so over the button rather than
  // on it.
  Ref<Label> word = label(text("ui_arena_t_rewards"), kRibbonTextSize, COLOR_WHITE, kLongestRibbon - kRibbonEnds);
  const Size band{std::max(kRibbon.width, word->width() + kRibbonEnds), kRibbon.height};
  // The word stands beside the stretched ribbon, not in it, so that it keeps its own size.
  gift.add(stretched("arena/arena_reward_word.png", band), kRibbonAt);
  gift.add(std::move(word), kRibbonAt);
  giftItem_ = Weak<Node>(&gift);
  onOwnRank(0);
}

void ui_arena_t::createButtons() {
  Button& rankings = add(roundButton("home_icon_2/rankingList.png",
                                     [this] {
                                       if (rankings_) return;
                                       rankings_ = Weak<Node>(&add(make<ui_arena_rank_t>(), kRankingsZ));
                                     }),
                         {40, 76}, kButtonsZ);
  // As the HUD's own buttons, larger where they are drawn larger.
  if (IsNeedLarger()) rankings.setScale(kLargerButtonScale);
  rankItem_ = Weak<Button>(&rankings);
  add(button(text("ui_arena_t_more_battlelog_1"), [this] { showMoreBattlelogLayer(); }, {.size = {190, 56}}),
      {kBoard.width - 110, 170}, kButtonsZ);
  Button& next = add(makeScaleBtn(sprite("arena/arena_page_arrow.png"), [this] { onNextRank(); }),
                     {kBoard.width - 34, kBoard.height / 2}, anchor::kCenter, kButtonsZ);
  nextArrow_ = Weak<Button>(&next);
  Ref<Sprite> left = sprite("arena/arena_page_arrow.png");
  left->setFlipX(true);
  Button& previous =
      add(makeScaleBtn(std::move(left), [this] { onPreRank(); }), {34, kBoard.height / 2}, anchor::kCenter, kButtonsZ);
  previous.setVisible(false);
  preArrow_ = Weak<Button>(&previous);
}

// The points and the day's challenges along the top, and the cool-down beside them.
void ui_arena_t::onPageBuilt(ArenaPage page, Node& node) {
  if (page != kChallengePage) return;
  createCreditsArenaInfo(node);
  createChallengeCoolingTime(node);
}

namespace {
// Across the top from the left edge to the close button, clear above the gift box.
constexpr double kPlateLeft = 16;
constexpr Size kPlate{920, 52};
// The day's challenges begin at a third of the window, unless the points reach beyond it.
constexpr double kChallengesLeast = kBoard.width / 3 - kPlateLeft;
constexpr double kGapAfterPoints = 24;
}  // namespace

void ui_arena_t::createCreditsArenaInfo(Node& page) {
  constexpr double kFont = 24;
  Node& plate = page.add(darkPlate(kPlate), {kPlateLeft + kPlate.width / 2, kRowY}, 3);
  Ref<Label> credits = createIBMLable(arena::score, kFont, arena_look::kGreen);
  ccLabelCreditsNum_ = Weak<Label>(credits.get());
  plate.add(row({label(text("theCurrentIntegral") + ":", kFont, arena_look::kCaption), credits}, 4),
            {20, kPlate.height / 2}, anchor::kLeft);
  Ref<Label> challenges = createIBMLable(arena::freeTimes, kFont, arena_look::kGreen);
  ccLabelChallengingNum_ = Weak<Label>(challenges.get());
  plate.add(row({label(text("number_challenging_today"), kFont, arena_look::kCaption), challenges,
                 label(text("number_of_times"), kFont, arena_look::kCaption)},
                4),
            {kChallengesLeast, kPlate.height / 2}, anchor::kLeft);
  Button& buy = plate.add(iconButton(
                              "home_icon_2/crossAdd.png", [this] { onAddChangingNum(); }, 40),
                          {0, kPlate.height / 2}, anchor::kCenter, 1);
  buyButton_ = Weak<Node>(&buy);
  arrangeTopLine();
}

// The points stand after their caption, the day's challenges after the points and the button that buys more after
// those, however long each grows.
void ui_arena_t::arrangeTopLine() {
  Label* credits = ccLabelCreditsNum_.get();
  Label* number = ccLabelChallengingNum_.get();
  auto* points = credits ? dynamic_cast<Row*>(credits->parent()) : nullptr;
  auto* challenges = number ? dynamic_cast<Row*>(number->parent()) : nullptr;
  if (!points || !challenges) return;
  points->arrange();
  challenges->arrange();
  challenges->setX(std::max(kChallengesLeast, points->x() + points->width() + kGapAfterPoints));
  if (Node* buy = buyButton_.get()) buy->setX(challenges->x() + challenges->width() + 28);
}

void ui_arena_t::createChallengeCoolingTime(Node& page) {
  Ref<Label> caption = label(text("challenges_cooling_time"), 20, arena_look::kCaption, kLongestCoolingCaption);
  // The time takes the room of its widest reading, so that no minute pushes it under the button.
  Ref<Label> time = createIBMLable("00:00", 22, arena_look::kRed);
  const double timeWidth = time->width();
  time->setText("");
  const Size size{
      kCoolingRim + caption->width() + kCoolingGap + timeWidth + kCoolingGap + kNowButton.width + kCoolingRim,
      kCoolingHeight};
  Node& box = page.add(darkPlate(size), kCoolingRight, anchor::kRight, 3);
  const double middle = size.height / 2;
  const double timeLeft = kCoolingRim + caption->width() + kCoolingGap;
  box.add(std::move(caption), {kCoolingRim, middle}, anchor::kLeft);
  Label& shown = box.add(std::move(time), {timeLeft, middle}, anchor::kLeft);
  box.add(button(text("clearCooling"),
                 [this] {
                   if (arena::challengeCoolingTime > 0) showCleanCoolintTimeLayer();
                 },
                 {.size = kNowButton}),
          {size.width - kCoolingRim / 2 - kNowButton.width / 2, middle});
  box.setVisible(arena::challengeCoolingTime > 0);
  coolingTime_ = Weak<Label>(&shown);
  coolingBox_ = Weak<Node>(&box);
}

void ui_arena_t::updateCredits() {
  Label* credits = ccLabelCreditsNum_.get();
  if (!credits) return;
  credits->setText(groupedDigits(arena::score));
  arrangeTopLine();
}

void ui_arena_t::updateChallenges() {
  Label* number = ccLabelChallengingNum_.get();
  if (!number) return;
  number->setText(std::to_string(arena::freeTimes));
  arrangeTopLine();
}

void ui_arena_t::updateGiftItemPos(ArenaPage page) {
  Node* gift = giftItem_.get();
  const Point to = page == kChallengePage ? kGiftOnChallengePage : kGiftOnTopFive;
  if (!gift || gift->position() == to) return;
  gift->run(moveTo(kGiftMoveSeconds, to));
}

void ui_arena_t::onOwnRank(int rank) {
  constexpr Size kPadding{20, 8};
  giftPoints_.remove();
  // On a plate of its own, as the counters of the top bar are: the crowd behind it is too busy to read it on.
  const Ref<Node> line = arena_look::dailyPointsLine(config::arenaPointsOfRank(rank), 18);
  const Size lineSize = line->scaledSize();
  Node& plate = giftItem_->add(darkPlate({lineSize.width + kPadding.width, lineSize.height + kPadding.height}),
                               {kGiftPanel.width / 2, -14});
  plate.add(line, plate.size().center());
  giftPoints_ = Weak<Node>(&plate);
}

void ui_arena_t::onFiguresShown() {
  loadingAction::cleanLoadingAction();
  // The arena's guide leads a newcomer to the examiner, who stands only once the ladder has come: it is told again.
  Button* examiner = ladder_->placeButton(ArenaLadder::kExaminerPlace);
  if (!arena::isAccess || !examiner) return;
  expose("examiner", *examiner);
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ARENA, {}, this);
}

// The rankings would cover the button of the place below them.
void ui_arena_t::setRankItemCondition() {
  constexpr int kLowestPlace = 5;
  if (Button* rankings = rankItem_.get()) {
    rankings->setEnabled(!(ladder_->shownPage() == kChallengePage && ladder_->touchedTag() == kLowestPlace &&
                           ladder_->selected() && ladder_->page(kChallengePage)));
  }
}

void ui_arena_t::enableRankItem() {
  if (Button* rankings = rankItem_.get()) rankings->setEnabled(true);
}

void ui_arena_t::requestAllData(resmng::Asker asker) {
  resmng::sendGsData(gamesvr::packGetArenaBattleInfo(), asker);
  resmng::sendGsData(gamesvr::packGetTopFiveArenaPlayer(), asker);
}

void ui_arena_t::dataComing() {
  updateCredits();
  updateChallenges();
  startCountdown();
  if (ladder_->shownPage() != kChallengePage) return;
  logs_->updateBattleLogView(arena::battleLog_1, kChallengePage);
  ladder_->updateItemAction_1();
}

void ui_arena_t::fiveArenaComing() {
  if (ladder_->shownPage() != kTopFivePage) return;
  ladder_->updateTopFiveItem();
  logs_->updateBattleLogView(arena::battleLog_2, kTopFivePage);
}

void ui_arena_t::startAssess() {
  arena::canChallengeList.clear();
  if (Button* next = nextArrow_.get()) next->setVisible(true);
  if (Button* previous = preArrow_.get()) previous->setVisible(false);
  updateGiftItemPos(kChallengePage);
  loadingAction::cleanLoadingAction();
  ladder_->createAssessHero(examiner());
}

void ui_arena_t::doAskUpdateAllData() {
  ask({.title = text("data_outdated"),
       .content = text("whether_to_update_the_data"),
       .onOk = [self = Weak<ui_arena_t>(this)] {
         resmng::sendGsData(gamesvr::packGetArenaBattleInfo());
         resmng::sendGsData(gamesvr::packGetTopFiveArenaPlayer());
         if (self) self->regularAutoUpdatesTime_ = kAutoUpdateSeconds;
       }});
}

void ui_arena_t::onNextRank() {
  if (ladder_->isLocked() || isAssessing()) return;
  preArrow_->setVisible(true);
  nextArrow_->setVisible(false);
  ladder_->updateTopFiveItem();
  logs_->updateBattleLogView(arena::battleLog_2, kTopFivePage);
}

void ui_arena_t::onPreRank() {
  if (ladder_->isLocked() || isAssessing()) return;
  preArrow_->setVisible(false);
  nextArrow_->setVisible(true);
  ladder_->switchToChallengeLayer();
  logs_->updateBattleLogView(arena::battleLog_1, kChallengePage);
}

void ui_arena_t::doRequestChallenge() {
  if (isInStatistical_) return showColorTips(text("in_statistical") + "," + text("please_try_again_later_zero"));
  const arenaPlayerData* entry = ladder_->selected();
  if (!entry) return;
  if (isAssessing()) {
    guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ARENA_BATTLE);
    return guide::ToArenaBattle();
  }
  if (isRequest_.isSet()) return showColorTips(text("has_been_requested_please_wait"));
  const ChallengeTarget target{entry->playerId, entry->rank};
  if (arena::freeTimes > 0 && arena::challengeCoolingTime > 0) {
    doChallengeAfterCleanCoolingTime_ = target;
    return showCleanCoolintTimeLayer();
  }
  if (arena::freeTimes > 0) return sendChallenge(target);
  showColorTips(text("ui_arena_t_short_challenge_num"));
  afterBuyDoChallenge_ = target;
  onAddChangingNum();
}

// The client takes neither a challenge nor a cool-down itself: the next arena info brings the server's counts.
void ui_arena_t::sendChallenge(ChallengeTarget target) {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ARENA_BATTLE);
  isRequest_.set();
  arena::preChallengeList = arena::canChallengeList;
  resmng::sendGsData(gamesvr::packRequestArenaBattle(target.playerId, target.rank));
}

void ui_arena_t::doRequestVisit() {
  if (!global::toOwnHome) return;
  const arenaPlayerData* entry = ladder_->selected();
  if (!entry) return;
  // Only a visit that has gone ahead brings the player back to the arena.
  if (visits::onVisitFriend(entry->playerId)) global::isReopenArenaLayer = true;
}

void ui_arena_t::dropTargets() {
  afterBuyDoChallenge_.reset();
  doChallengeAfterCleanCoolingTime_.reset();
}

void ui_arena_t::onAddChangingNum() {
  if (isAssessing()) return;
  const int price = arena::challengePrice();
  ask({.title = text("ui_arena_t_buy_challenge_title"),
       .content = text("ui_arena_t_buy_challenge_content", price),
       .onOk =
           [self = Weak<ui_arena_t>(this), price] {
             if (price > g_mainPlayer.gem_) {
               if (self) self->dropTargets();
               return ui_factory_t::createIntoShopTips();
             }
             resmng::sendGsData(gamesvr::packBuyChallengeTimes());
           },
       .onCancel =
           [self = Weak<ui_arena_t>(this)] {
             if (self) self->dropTargets();
           },
       .actionBar = true});
}

void ui_arena_t::onChallengeBought(bool success) {
  const std::optional<ChallengeTarget> target = std::exchange(afterBuyDoChallenge_, std::nullopt);
  if (!success) return;
  updateChallenges();
  if (!target) return;
  if (arena::challengeCoolingTime > 0) {
    doChallengeAfterCleanCoolingTime_ = target;
    return showCleanCoolintTimeLayer();
  }
  sendChallenge(*target);
}

bool ui_arena_t::openPopup(Ref<ArenaPopup> popup) {
  if (ccLayerGiftList_) return false;
  ccLayerGiftList_ = Weak<Node>(&add(std::move(popup), kPopupZ));
  return true;
}

void ui_arena_t::showCleanCoolintTimeLayer() {
  const int price = arena::clearingPrice(arena::challengeCoolingTime);
  const auto tooFewGems = [self = Weak<ui_arena_t>(this), price] {
    if (price <= g_mainPlayer.gem_) return false;
    showColorTips(text("ui_buy_gem_tips_title"));
    if (self) self->dropTargets();
    ui_factory_t::createIntoShopTips();
    return true;
  };
  const bool asksNot = LocalStorage::localStorageGetNumber(kDoNotAskKey) == 1.0;
  if (asksNot) {
    if (!tooFewGems()) resmng::sendGsData(gamesvr::packCleanChallengeCD());
    return;
  }
  auto popup = make<ArenaPopup>(
      kClearConfirmation, text("challenges_cooling_time"),
      [self = Weak<ui_arena_t>(this)] {
        if (self) self->dropTargets();
      },
      true);
  ArenaPopup& confirmation = *popup;
  const Rect body = confirmation.body();
  confirmation.add(row({label(text("are_you_sure_you_spend"), 24, theme::kInk),
                        createIBMLable(price, 24, arena_look::kPriceGold), icon("home_icon_2/jewel.png", 32)},
                       6),
                   {body.center().x, body.top() - 35});
  confirmation.add(label(text("clear_cooldown_do_battle"), 22, theme::kInk, body.width - 40),
                   {body.center().x, body.top() - 82});
  Ref<Node> box = make<Node>(Size{40, 40});
  Node& tick = *box;
  tick.add(sprite("backpack_cell_bg.png"), tick.size().center()).setScale(0.5);
  Node& mark = tick.add(icon("interface/tick.png", 34), tick.size().center());
  mark.setVisible(false);
  Button& check =
      confirmation.add(make<Button>(std::move(box),
                                    [&mark] {
                                      mark.setVisible(!mark.visible());
                                      LocalStorage::localStorageSetItem(kDoNotAskKey, mark.visible() ? 1.0 : 0.0);
                                    }),
                       {body.x + 70, body.y + 100}, anchor::kCenter);
  check.setHitScale(2, 2);
  confirmation.add(label(text("do_not_prompt_the_next"), 20, theme::kFaintInk, 260), {body.x + 100, body.y + 100},
                   anchor::kLeft);
  confirmation.add(button(text("ui_okCancelLayer_cancel"), [&confirmation] { confirmation.close(); },
                          {.size = {150, 56}, .face = face::kOrange}),
                   {body.center().x - 95, body.y + 42});
  confirmation.add(button(text("ui_okCancelLayer_ok"),
                          [&confirmation, tooFewGems] {
                            if (tooFewGems()) return;
                            resmng::sendGsData(gamesvr::packCleanChallengeCD());
                            // The pending challenge stays for the answer.
                            confirmation.closeAsDone();
                          },
                          {.size = {150, 56}}),
                   {body.center().x + 95, body.y + 42});
  openPopup(std::move(popup));
}

void ui_arena_t::onCoolDownCleared(bool success) {
  const std::optional<ChallengeTarget> target = std::exchange(doChallengeAfterCleanCoolingTime_, std::nullopt);
  if (!success) return;
  if (Node* box = coolingBox_.get()) box->setVisible(false);
  if (!target) return;
  if (arena::freeTimes > 0) return sendChallenge(*target);
  afterBuyDoChallenge_ = target;
  onAddChangingNum();
}

void ui_arena_t::doRequestReplay(int challengeIndex) {
  if (isAssessing()) return;
  if (isRequest_.isSet()) return showColorTips(text("has_been_requested_please_wait"));
  const arenaLogData* line = arena::getBattleLogByIndex(challengeIndex);
  if (!line) return;  // The logs have been refreshed since the link was shown.
  isRequest_.set();
  resmng::sendGsData(gamesvr::packGetVideoReply(challengeIndex, line->challengerId, line->againstId));
}

void ui_arena_t::showMoreBattlelogLayer() {
  const bool challengePage = ladder_->shownPage() == kChallengePage;
  openPopup(make<MoreBattleLogPopup>(
      challengePage ? arena::battleLog_1 : arena::battleLog_2, ladder_->shownPage(),
      [this](int index) { doRequestReplay(index); }, [this] { dropTargets(); }));
}

void ui_arena_t::showGiftList() {
  openPopup(make<RewardListPopup>([this] { dropTargets(); }));
}

int ui_arena_t::getCountdownSec() const {
  const std::int64_t now = gameClock().now() + global::timeError;
  const std::int64_t local = now + gameClock().utcOffset(now);
  const int second = static_cast<int>(((local % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay);
  return arena::settlementCountdown(second / 3600, second / 60 % 60, second % 60);
}

void ui_arena_t::startCountdown() {
  if (updateTimeFunc_.active()) return;
  regularAutoUpdatesTime_ = kAutoUpdateSeconds;
  updateTimeFunc_ = every(1, [this] { tick(); });
}

void ui_arena_t::tick() {
  --countdownSec_;
  if (--regularAutoUpdatesTime_ <= 0) {
    regularAutoUpdatesTime_ = kAutoUpdateSeconds;
    requestAllData(resmng::Asker::kGame);
  }
  isRequest_.tick();
  if (countdownSec_ <= 0) {
    countdownSec_ = 0;
    updateStatisticalStatus(true);
    countdownSec_ = getCountdownSec();
  } else {
    updateStatisticalStatus(false);
  }
  int& cooling = arena::challengeCoolingTime;
  if (cooling <= 0) {
    cooling = 0;
    if (Node* box = coolingBox_.get()) box->setVisible(false);
    return;
  }
  --cooling;
  if (Node* box = coolingBox_.get()) box->setVisible(true);
  if (Label* time = coolingTime_.get()) time->setText(tools::convertTimeElectronicWatch(cooling, 2));
}

void ui_arena_t::onCloseButton() { close(); }

void ui_arena_t::onCleanup() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_ARENA);
  g_layer.reset();
  stopCountdown();
  loadingAction::cleanLoadingAction();
  if (Node* map = hiddenMap_.get()) map->setVisible(true);
  for (const std::string_view sheet : kFixedSheets) resmng::unloadPlistRes(sheet);
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
