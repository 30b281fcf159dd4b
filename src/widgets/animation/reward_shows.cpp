#include "widgets/animation/reward_shows.h"

#include <deque>

#include "config/tables/goods.h"
#include "config/tables/vip.h"
#include "engine/actions/action.h"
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

// What waits to fly is the factory's for the whole run, outliving screens and scenes. A chain's running mark and its
// path live with a node of the scene instead, so that a flight that a change of scene cuts short, and which therefore
// never ends, cannot leave a chain marked running for ever and so block every later one: the next call starts a chain
// on the new scene for whatever still waits. The goods' icons are pictures of the kit's sheet, which stays loaded, so a
// flight has no sheet to ask for or to give back, and needs no count of the flights that have not ended to know when
// to give it back.
std::deque<int>& waitingGifts() {
  static std::deque<int> waiting;
  return waiting;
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
    flyNext();
  }

 private:
  struct Path {
    Point start;
    Point end;
  };

  void flyNext() {
    std::deque<int>& waiting = waitingGifts();
    flying_ = !waiting.empty() && homeHud();
    if (!flying_) return;
    homeHud()->unfoldButtons();
    const auto [start, end] = path_;
    Node& gift = add(sprite(goodsIconFrame(waiting.front())), start);
    waiting.pop_front();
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

void queueGift(int goodsId) {
  if (config::goods_config().contains(goodsId)) waitingGifts().push_back(goodsId);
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
  if (GiftFlights::chainRuns()) waitingGifts().clear();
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
