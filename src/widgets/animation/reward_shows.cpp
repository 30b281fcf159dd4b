#include "widgets/animation/reward_shows.h"

#include <deque>
#include <utility>

#include "config/tables/goods.h"
#include "config/tables/vip.h"
#include "engine/actions/action.h"
#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/text_tools.h"
#include "session/village/home.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/scenes.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/pictures/sprites.h"
#include "widgets/pieces/badges.h"
#include "widgets/resources/sheets.h"

namespace stockade::ani_factory_t {
namespace {

// Over the screens that give the goods, under the tips.
constexpr int kGiftZ = 900;

constexpr int kMostDigitSteps = 10;
// Until more than five whole seconds have passed since the start.
constexpr double kDigitsStaySeconds = 6;

constexpr std::string_view kStarSheet = "effects/star_effects.plist";
// Each star's detour, from the middle of the board.
constexpr Point kStarDetours[] = {{-30, 40}, {-50, -30}, {40, 60}, {46, -20}, {-34, 45}, {-45, -40}};

constexpr std::string_view kGoodsSheet = "ui/backpack/goods.plist";
// A frame of the goods' sheet, there whenever the sheet is.
constexpr std::string_view kGoodsSheetFrame = "goods_bag_07.png";

// What waits to fly is the factory's for the whole run, outliving screens and scenes, and so is the count of the goods
// queued or flying whose flight has not ended, which holds the goods' sheet until it falls below 1. A chain's running
// mark and its path live with a node of the scene instead, so that a flight that a change of scene cuts short cannot
// leave a chain marked running for ever and so block every later one: the next call starts a chain on the new scene for
// whatever still waits. A flight therefore ends, and is counted off, when its icon goes, landed or cut short.
struct WaitingGifts {
  std::deque<int> ids;
  int count = 0;
  // The sheet is given back only where a chain asked for it: one that found it loaded by a screen must not give back
  // that screen's request.
  bool holdsSheet = false;
};

WaitingGifts& waitingGifts() {
  static WaitingGifts waiting;
  return waiting;
}

void holdGoodsSheet() {
  WaitingGifts& waiting = waitingGifts();
  if (waiting.holdsSheet || engine().frames().has(kGoodsSheetFrame)) return;
  resmng::loadPlistRes(g_res_prefix + std::string(kGoodsSheet));
  waiting.holdsSheet = true;
}

void endFlight() {
  WaitingGifts& waiting = waitingGifts();
  require(waiting.count > 0, "invalid self.showGetGiftBagAniCount_:{}", waiting.count);
  if (--waiting.count < 1 && std::exchange(waiting.holdsSheet, false)) {
    resmng::unloadPlistRes(g_res_prefix + std::string(kGoodsSheet));
  }
}

class GiftFlights final : public Node {
 public:
  static inline Weak<GiftFlights> shared;

  static GiftFlights& ofCurrentScene() {
    if (!shared || shared->parent() != &nowSceneObj()) {
      shared = nowSceneObj().add(make<GiftFlights>(), kGiftZ);
      shared->setLetsTouchesThrough(true);
    }
    return *shared;
  }

  static bool chainRuns() { return shared && shared->running() && shared->flying_; }

  // A chain keeps the path it started with, even where the bag's slot moves while it runs.
  void start() {
    if (flying_ || !homeHud()) return;
    path_ = {.start = kBoard.center(), .end = homeHud()->bagSlot()};
    holdGoodsSheet();
    flyNext();
  }

 private:
  struct Path {
    Point start;
    Point end;
  };

  void flyNext() {
    std::deque<int>& waiting = waitingGifts().ids;
    flying_ = !waiting.empty() && homeHud();
    if (!flying_) return;
    homeHud()->unfoldButtons();
    const auto [start, end] = path_;
    Node& gift = add(sprite(goodsIconFrame(waiting.front())), start);
    waiting.pop_front();
    gift.on(NodeEvent::Cleanup, [] { guarded(endFlight); });
    gift.run(sequence(scaleTo(0.1, 3), scaleTo(0.1, 1.5), delay(0.2), call([this] { flyNext(); }),
                      together(bezierTo(0.5, start + Point{200, 500}, end + Point{100, 150}, end), scaleTo(0.5, 1)),
                      call(std::function<void()>(popBagButton)), removeSelf()));
  }

  static void popBagButton() {
    if (Node* bag = homeHud() ? homeHud()->bagButton() : nullptr)
      bag->run(sequence(scaleTo(0.1, 1.5), scaleTo(0.1, 1)));
  }

  Path path_;
  bool flying_ = false;
};

// A goods entry that the goods table does not know has no icon to fly: its flight would fail as it set out, before the
// entry left the queue, and leave the chain marked flying on that entry, so that nothing queued after it, on this
// scene or the next, would ever fly, the count would never fall back below 1 and the goods' sheet would never be given
// back. Such an entry, from a VIP reward's list as much as given alone, is left out instead.
void queueGift(int goodsId) {
  if (!config::goods_config().contains(goodsId)) return;
  waitingGifts().ids.push_back(goodsId);
  ++waitingGifts().count;
}

void showDigits(Node& holder, std::int64_t value) {
  holder.removeChildren();
  double x = 20;
  for (const int digit : tools::splitNumToTable(value)) {
    holder.add(sprite(fmt::format("tips_num/num_{}.png", digit)), {x, 0});
    x += 50;
  }
}

}  // namespace

void showGetVipGiftBagAni(std::optional<int> vipRewardId, std::optional<int> goodsId, bool storeOnly) {
  if (!homeHud() || !homeHud()->bagButton() || global::homeData.isOther) return;
  if (vipRewardId) {
    for (const tGoods& goods : config::vip_reward_config().at(*vipRewardId).goods_list) queueGift(goods.GoodsId);
  }
  if (goodsId) queueGift(*goodsId);
  if (!storeOnly) GiftFlights::ofCurrentScene().start();
}

void stopAndCleanShowGetVipGiftBagAni() {
  if (!GiftFlights::chainRuns()) return;
  WaitingGifts& waiting = waitingGifts();
  waiting.count -= static_cast<int>(waiting.ids.size());
  waiting.ids.clear();
}

void createAnimation(double seconds, int newValue, int oldValue, Node& parent) {
  const std::int64_t gain = std::int64_t{newValue} - oldValue;
  if (newValue == 0 || gain <= 0) return;
  const int steps = static_cast<int>(std::min<std::int64_t>(gain, kMostDigitSteps));
  const std::int64_t stride = (gain + kMostDigitSteps - 1) / kMostDigitSteps;

  Node& digits = parent.add(make<Node>(), kBoard.center() + Point{20, 0});
  showDigits(digits, 1);
  std::vector<Action> roll;
  for (int step = 1; step < steps; ++step) {
    // The steps of a tenth of the gain, rounded up, would pass the gain before the last step shows it, so that a gain
    // of 11 rolled on to 19 and back to 11: the roll stops at the gain instead.
    const std::int64_t value = step == steps - 1 ? gain : std::min(1 + step * stride, gain);
    roll.push_back(sequence(delay(seconds / steps), call([value](Node& holder) { showDigits(holder, value); })));
  }
  digits.run(sequence(together(sequence(std::move(roll)), delay(kDigitsStaySeconds)), removeSelf()));
}

void createStarEffect(Node& parent, double landingX) {
  const std::string sheet = g_res_prefix + std::string(kStarSheet);
  resmng::loadPlistRes(sheet);
  // Every show asks for the sheet once, so it gives it back once, when its last star goes: a request never given back
  // would leave one more use of the sheet outstanding with every gain of power for the rest of the run, and the sheet's
  // count of uses could never come back to nothing.
  const auto starsLeft = std::make_shared<int>(static_cast<int>(std::size(kStarDetours)));
  const auto giveBack = [sheet, starsLeft] {
    if (--*starsLeft == 0) resmng::unloadPlistRes(sheet);
  };
  const Point middle = kBoard.center();
  const Point landing{landingX, kBoard.height - 55};
  const auto landed = call([&parent, landing, first = std::make_shared<bool>(true)] {
    if (std::exchange(*first, false)) playEffect("impact_effects", &parent, landing);
  });
  int index = 0;
  for (const Point detour : kStarDetours) {
    const Point via = middle + detour;
    const double seconds = sharedRandom().between(50, 100) / 100.0;
    parent.add(sprite(fmt::format("star_effects_{:04}.png", index++)), middle)
        .on(NodeEvent::Cleanup, giveBack)
        .run(
            sequence(bezierTo(seconds, {via.x < middle.x ? 2 * via.x : via.x, via.y}, {landingX, via.y + 300}, landing),
                     landed, removeSelf()));
  }
}

}  // namespace stockade::ani_factory_t
