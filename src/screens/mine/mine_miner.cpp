// The miner of the mine cave, his portrait, and the foods that he eats with their cool-downs.
#include "config/tables/army.h"
#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "foundation/constants/units.h"
#include "foundation/text/text_format.h"
#include "screens/mine/mine_heap_layer.h"
#include "session/player/player.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The cool_down of a food is given in hours in its table, and cdTime turns it into seconds with
// this.
constexpr double kSecondsPerHour = 3600;
constexpr double kGcdSeconds = 2;
constexpr double kEatSeconds = 2;
constexpr double kMinerScale = 1.2;
constexpr double kLevelUpFrameSeconds = 0.15;
constexpr int kLevelUpFrames = 11;
constexpr double kLevelUpLift = 6;
constexpr double kLevelUpScale = 0.8;
constexpr int ZORDER_MINER_AVATAR = 1;
constexpr int kOverHeapsZ = 1000;  // The foods and the portrait stand over every heap.
constexpr int kFoodPriority = -255;
constexpr double kFoodPressScale = 0.85;
constexpr int kEatingFrames = 11;
constexpr double kEatingFrameSeconds = 0.5;

// One food's looks. The eating name serves twice: as the folder of the eating frames and as the
// status the miner takes while he eats.
struct FoodLook {
  std::string_view content;
  std::string_view background;
  Point at;
  std::string_view eating;
};

// By FoodKind, from 1: the hot bread at the top, clear of the experience and its number beside the bar, the others in a
// column at the left edge.
constexpr FoodLook kFoods[] = {
    {"gemstone_mine/bread.png", "", {560, 702}, "eating_food_2"},
    {"gemstone_mine/bread.png", "home_icon_2/smallItemGround.png", {60, 520}, "eating_food_2"},
    {"gemstone_mine/leg.png", "home_icon_2/smallItemGround.png", {60, 420}, "eating_food_3"},
    {"gemstone_mine/meat.png", "home_icon_2/smallItemGround.png", {60, 320}, "eating_food_1"},
};

constexpr Point kAvatarAt{62, 698};
constexpr Size kExpBar{271, 30};
constexpr Size kPowerBar{171, 26};
constexpr Point kExpBarAt{290, 722};
constexpr Point kPowerBarAt{250, 684};
constexpr double kBarWordGap = 10;
constexpr double kBarNumberSize = 20;

// Points into mine::foods and is null for a food without an entry, so ask again for each use
// rather than keep the pointer.
const MineFood* foodState(int food) {
  const auto found = mine::foods.find(food);
  return found == mine::foods.end() ? nullptr : &found->second;
}

int countOf(int food) {
  const MineFood* state = foodState(food);
  return state ? state->num : 0;
}

// The highest food number that the VIP level of this moment opens: with 3 the drumstick (3) is
// open and the meat (4) is not. A level without a row gives 0, which closes both paid foods.
int foodStyleAllowed() {
  const VipRow* row = config::vip_fun_config().find(g_mainPlayer.VipLevel);
  return row ? row->food_style : 0;
}

int powerMaximum() {
  const VipRow* row = config::vip_fun_config().find(g_mainPlayer.VipLevel);
  return row ? row->worker_power : 0;
}

bool isPaid(int food) { return food == FOOD_DRUMSTICK || food == FOOD_MEAT; }

// The share of the cool-down behind a food that has `cd` seconds left.
double elapsedPercent(int food) {
  // With a whole of 7200 seconds and 1800 left, (7200 - 1800) / 7200 * 100 gives 75. A food
  // without a state or with no cool-down counts as fully elapsed, which also keeps the division
  // from a zero.
  const double whole = ui_mineheap_layer_t::cdTime(food);
  const MineFood* state = foodState(food);
  return whole > 0 && state ? (whole - state->cd) / whole * 100 : 100;
}

}  // namespace

// A cool_down of 2 gives 7200 seconds; a food without a row gives 0, which elapsedPercent reads as
// ready.
double ui_mineheap_layer_t::cdTime(int food) {
  const MineFoodRow* row = config::mine_food_config().find(food);
  return row ? row->cool_down * kSecondsPerHour : 0;
}

void ui_mineheap_layer_t::createMiner() {
  miner_ = std::make_unique<vm_move_npc_t>(config::army_config().at(kMinerArmyId));
  miner_->AddToParent(*mineheapArea_);
  Node& figure = miner_->getSpriteNode();
  // Multiplies the scale that the figure already has instead of replacing it, so a figure at 0.5
  // ends at 0.6 and a mirrored one stays mirrored.
  figure.setScale(figure.scaleX() * kMinerScale, figure.scaleY() * kMinerScale);
  miner_->setPixelPosition(kMinerStart);
  miner_->setStatus("wait", west_south);
}

// Makes the button and keeps a plain pointer to it in foodButtons_, through which setGCD and the
// setters find it later. The food must be from 1 to 4, since food - 1 is the index into kFoods.
ui_cd_button_t& ui_mineheap_layer_t::addFoodButton(int food, Point at) {
  const FoodLook& look = kFoods[food - 1];
  // Plain bread is limited by its stock and not by time, so its button gets no cool-down;
  // initFoodButtons gives it a count instead.
  const std::optional<double> cd = food == FOOD_BREAD ? std::nullopt : std::optional(cdTime(food));
  auto& button =
      add(make<ui_cd_button_t>(cd, ui_cd_button_t::Look{std::string(look.content), std::string(look.background)},
                               [this, food] { tapFood(food); }),
          at, kOverHeapsZ);
  foodButtons_[food] = &button;
  return button;
}

// The foods follow the player's level and VIP level as they were when the buttons were made; only the common pause
// reads the VIP level anew.
void ui_mineheap_layer_t::initFoodButtons() {
  playerLevelAtBuild_ = g_mainPlayer.getPlayerLevel();
  const int allowed = foodStyleAllowed();
  auto& hotBread = addFoodButton(FOOD_HOT_BREAD, kFoods[FOOD_HOT_BREAD - 1].at);
  // A cool-down that was running before the cave opened goes on from its elapsed share instead of
  // starting again at nothing.
  if (isInCD(FOOD_HOT_BREAD)) hotBread.setCdWithPercent(elapsedPercent(FOOD_HOT_BREAD));
  addFoodButton(FOOD_BREAD, kFoods[FOOD_BREAD - 1].at).updateCount(countOf(FOOD_BREAD));
  for (const int food : {FOOD_DRUMSTICK, FOOD_MEAT}) {
    auto& button = addFoodButton(food, kFoods[food - 1].at);
    button.menu().setTouchPriority(kFoodPriority);
    // A food above the VIP level's limit is switched off and its cool-down is not shown, even if
    // one is running.
    if (food > allowed) {
      button.setBtnEnabled(false);
    } else if (isInCD(food)) {
      button.setCdWithPercent(elapsedPercent(food));
    }
  }
}

ui_cd_button_t* ui_mineheap_layer_t::foodButton(int food) const {
  const auto found = foodButtons_.find(food);
  return found == foodButtons_.end() ? nullptr : found->second;
}

// Paid foods leave at once for the question, so their pause begins only when the purchase is
// agreed to. The free ones pause first, even when the tap ends in a tip for want of bread. Hot
// bread is requested whatever its count, plain bread only when there is some.
void ui_mineheap_layer_t::tapFood(int food) {
  if (isPaid(food)) return askToBuy(food);
  setGCD();
  const int count = countOf(food);
  if (food == FOOD_HOT_BREAD) return gamesvr::requestEatFood(FOOD_HOT_BREAD, count);
  if (count > 0) return gamesvr::requestEatFood(FOOD_BREAD, count);
  // The tip depends on the level kept by initFoodButtons, so a level gained while the cave is open
  // does not change it.
  showColorTips(text(playerLevelAtBuild_ < MINE_FRIEND_LIMITATION_LV ? "ui_mine_how_to_get_bread_tips"
                                                                     : "ui_mine_no_bread_tips"));
}

void ui_mineheap_layer_t::askToBuy(int food) {
  const MineFoodRow& row = config::mine_food_config().at(food);
  ask({.title = text("ui_mine_buy_food_title"),
       .content = text("ui_mine_buy_food_cost_tips", row.gem_cost, row.worker_level),
       .onOk = guard([this, food, price = row.gem_cost] {
         // The gems are counted when the player agrees, not when the question opens, as they may
         // have changed in between. The price is the one copied at the opening, the same that the
         // question showed.
         if (!g_mainPlayer.hasEnoughResource(COST_GEMS, price)) return ui_factory_t::createIntoShopTips();
         setGCD();
         // With none in stock the request still asks for one.
         gamesvr::requestEatFood(food, countOf(food) > 0 ? countOf(food) : 1);
       }),
       .cancel = text("iThinkAgain")});
}

// A short pause on every food that may be eaten now, so that one tap is not followed by another.
void ui_mineheap_layer_t::setGCD() {
  const int allowed = foodStyleAllowed();
  for (const auto& [food, button] : foodButtons_) {
    // A food in its own cool-down is passed over, since the two-second pause would take the place
    // of the longer one on its button. A paid food that the VIP level does not open is passed over
    // too.
    if (isInCD(food) || (isPaid(food) && food > allowed)) continue;
    button->setCdWithTimeAndPercent(kGcdSeconds, 0);
  }
  gcd_ = after(kGcdSeconds, [] {});
}

// A food without a state counts as ready.
bool ui_mineheap_layer_t::isInCD(int food) {
  const MineFood* state = foodState(food);
  return state && state->cd > 0;
}

void ui_mineheap_layer_t::greyFood(int food, bool grey) {
  if (ui_cd_button_t* button = foodButton(food)) button->setBtnEnabled(!grey);
}

Ref<Button> ui_mineheap_layer_t::createFoodButton(std::string_view picture, std::function<void()> onTap) {
  auto button = make<Button>(sprite(picture), std::move(onTap));
  button->setPressScale(kFoodPressScale);
  return button;
}

// The icon and the caption become children of the background, and the background becomes the
// button's face, so all three shrink together under the finger.
Ref<Button> ui_mineheap_layer_t::getInsideButton(std::string_view icon, std::string_view background,
                                                 std::function<void()> onTap, std::string_view caption) {
  auto ground = sprite(background);
  ground->add(sprite(icon), ground->size().center(), anchor::kCenter);
  if (!caption.empty()) {
    ground->add(label(caption, 18, COLOR_WHITE, ground->width()), {ground->width() / 2, 12}, anchor::kCenter);
  }
  // The background is moved into the button here, so whatever belongs on it has to be added before
  // this line.
  auto button = make<Button>(std::move(ground), std::move(onTap));
  button->setPressScale(kFoodPressScale);
  return button;
}

Animation ui_mineheap_layer_t::createEatFoodAnimation(int kind) {
  // Kinds outside the table give an empty animation, since kind - 1 would point outside kFoods.
  if (kind < FOOD_HOT_BREAD || kind > FOOD_MEAT) return {};
  // The format call fills only the braces and leaves %04d for the frame number: kind 3 gives
  // "digger/eating_food_3/180_%04d.png", with frames counted from 1.
  return ani_factory_t::framesWhilePresent(fmt::format("digger/{}/180_%04d.png", kFoods[kind - 1].eating), 1,
                                           kEatingFrames, kEatingFrameSeconds);
}

void ui_mineheap_layer_t::setBtnCD(int food) {
  ui_cd_button_t* button = foodButton(food);
  if (!button || food == FOOD_BREAD) return;
  // Whatever runs on the button is cleared first, the common pause of the tap included; the food's
  // own cool-down is then set from mine::foods, which must already hold the new state.
  button->clearCd();
  if (isInCD(food)) button->setCdWithPercent(elapsedPercent(food));
}

void ui_mineheap_layer_t::updateFoodState() {
  if (ui_cd_button_t* bread = foodButton(FOOD_BREAD)) bread->updateCount(countOf(FOOD_BREAD));
}

void ui_mineheap_layer_t::createMinerAvatar() {
  // The portrait, the level and both bars hang on this one node, so setMinerAvatarVisible hides or
  // shows them together.
  auto& avatar = add(make<Node>(), ZORDER_MINER_AVATAR + kOverHeapsZ);
  minerAvatar_ = &avatar;
  avatar.add(sprite("gemstone_mine/worker.png"), kAvatarAt, anchor::kCenter);
  lvLabel_ = &avatar.add(createIBMLable(mine::miner.lv, 22), kAvatarAt + Point{0, -36}, anchor::kCenter);
  createExpProgressTo(avatar);
  createPowProgressTo(avatar);
  // Comes last, because it writes to the bars and labels that the lines above have just made.
  updateMinerState();
}

void ui_mineheap_layer_t::createExpProgressTo(Node& parent) {
  expProgress_ = &parent.add(
      progressBar(kExpBar, {.fill = "gemstone_mine/exp.png", .background = "gemstone_mine/exp2.png", .inset = {4, 4}}),
      kExpBarAt);
  // The word ends at x 290 - (135.5 + 10) = 144.5 and the number starts at 290 + 145.5 = 435.5.
  // Each is anchored on the side of the bar, so longer text grows away from it.
  parent.add(label("EXP", 20, theme::kGold, 60), kExpBarAt - Point{kExpBar.width / 2 + kBarWordGap, 0}, anchor::kRight);
  expValueLabel_ = &parent.add(createIBMLable(mine::miner.exp, kBarNumberSize),
                               kExpBarAt + Point{kExpBar.width / 2 + kBarWordGap, 0}, anchor::kLeft);
}

void ui_mineheap_layer_t::createPowProgressTo(Node& parent) {
  powProgress_ = &parent.add(
      progressBar(kPowerBar,
                  {.fill = "gemstone_mine/energy.png", .background = "gemstone_mine/energy2.png", .inset = {4, 4}}),
      kPowerBarAt);
  // The power bar's word is the edition's own: a fixed word of another language would stand unread beside it in both
  // of our editions. "EXP" reads alike in both, so it is fixed.
  parent.add(label(text("ui_mine_power"), 20, theme::kGold, 80),
             kPowerBarAt - Point{kPowerBar.width / 2 + kBarWordGap, 0}, anchor::kRight);
  powValueLabel_ = &parent.add(createIBMLable(mine::miner.leftPower, kBarNumberSize),
                               kPowerBarAt + Point{kPowerBar.width / 2 + kBarWordGap, 0}, anchor::kLeft);
}

void ui_mineheap_layer_t::updateExpProgress() {
  // The end of the bar is the level_neepexp of the miner's present level, or 0 if that level has
  // no row.
  const MinerLevelRow* level = config::mine_worker_config().find(mine::miner.lv);
  expProgress_->updateProgress(mine::miner.exp, level ? level->level_neepexp : 0);
}

void ui_mineheap_layer_t::updatePowProgress() { powProgress_->updateProgress(mine::miner.leftPower, powerMaximum()); }

// The numbers are the miner's own, as the HUD's are the chief's: the bars show how far each is from its end, so the
// experience stands without the experience of the level beside it.
void ui_mineheap_layer_t::updateMinerState() {
  // Needs the nodes made by createMinerAvatar, so it must not be called before that.
  updateExpProgress();
  expValueLabel_->setText(groupedDigits(mine::miner.exp));
  updatePowProgress();
  powValueLabel_->setText(groupedDigits(mine::miner.leftPower));
  lvLabel_->setText(std::to_string(mine::miner.lv));
}

void ui_mineheap_layer_t::onFoodEaten(int kind, bool levelUp) {
  // The mark is added to and never lowered here. If one meal brings a level and a second follows a
  // second later, the second cancels the first one's timer, yet the mark stays and the effect
  // still plays after the second meal.
  levelUp_ = levelUp_ || levelUp;
  updateMinerState();
  eatFoodAnimation(kind);
  setBtnCD(kind);
  if (kind != FOOD_HOT_BREAD) updateFoodState();
}

void ui_mineheap_layer_t::eatFoodAnimation(int kind) {
  // An unknown kind or a missing miner leaves levelUp_ as it is, so the effect waits for the next
  // meal that is shown.
  if (kind < FOOD_HOT_BREAD || kind > FOOD_MEAT || !miner_) return;
  miner_->setStatus(kFoods[kind - 1].eating, west_south);
  // The former timer must go first, or it would put the miner back to waiting in the middle of the
  // new meal.
  eatFoodScheduler_.cancel();
  eatFoodScheduler_ = after(kEatSeconds, [this] {
    if (miner_) miner_->setStatus("wait", west_south);
    // Reads the mark and clears it in one step, so each level-up effect plays once.
    if (std::exchange(levelUp_, false)) minerLevelUp();
  });
}

void ui_mineheap_layer_t::minerLevelUp() {
  if (!miner_) return;
  const Node& figure = miner_->getSpriteNode();
  // Added to the area beside the figure and not to the figure itself, so the miner's scale does
  // not touch it; one z higher keeps it in front of him.
  auto& effect = mineheapArea_->add(sprite("work_upgrade_000.png"), figure.position() + Point{0, kLevelUpLift},
                                    anchor::kCenter, figure.z() + 1);
  effect.setScale(kLevelUpScale);
  // The effect takes itself away after its frames, at most 11 * 0.15 = 1.65 seconds, so no pointer
  // to it is kept.
  effect.run(sequence(
      animate(ani_factory_t::framesWhilePresent("work_upgrade_00%d.png", 0, kLevelUpFrames, kLevelUpFrameSeconds)),
      removeSelf()));
}

void ui_mineheap_layer_t::clearHotBreadCd() {
  // Does nothing while a friend's mine is on show.
  if (mine::curMinePlayerId != g_mainPlayer.playerId_) return;
  if (ui_cd_button_t* hotBread = foodButton(FOOD_HOT_BREAD)) hotBread->clearCd();
}

// This setter and the three after it pass over a food that has no button yet; the mine screen uses
// them to hide the foods during a visit and to bring them back.
void ui_mineheap_layer_t::setBreadVisible(bool visible) {
  if (auto* button = foodButton(FOOD_BREAD)) button->setBtnVisible(visible);
}
void ui_mineheap_layer_t::setHotBreadVisible(bool visible) {
  if (auto* button = foodButton(FOOD_HOT_BREAD)) button->setBtnVisible(visible);
}
void ui_mineheap_layer_t::setDrumstickVisible(bool visible) {
  if (auto* button = foodButton(FOOD_DRUMSTICK)) button->setBtnVisible(visible);
}
void ui_mineheap_layer_t::setMeatVisible(bool visible) {
  if (auto* button = foodButton(FOOD_MEAT)) button->setBtnVisible(visible);
}
void ui_mineheap_layer_t::setMinerAvatarVisible(bool visible) { minerAvatar_->setVisible(visible); }

}  // namespace stockade
