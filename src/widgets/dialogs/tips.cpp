#include "widgets/dialogs/tips.h"

#include <deque>

#include "engine/actions/action.h"
#include "foundation/random.h"
#include "foundation/text/text_tools.h"
#include "widgets/bases/scenes.h"
#include "widgets/layout/layout.h"
#include "widgets/layout/panels.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr int kTipsZ = 1000;
constexpr Point kStart = kBoard.at(0.35, 0.65);
// A plain tip's text stands with its bottom at the start; its plate, 4 taller, reaches this far below it.
constexpr double kPlateBelow = 2;
constexpr double kPlateStartY = kStart.y - kPlateBelow;
// Where a plain tip's middle lies, right of the start.
constexpr double kMiddle = 150;
// A text that players or the server wrote can be of any length, and a tip has one line: wider than this, it would run
// past the board's edges and be cut off unread, so it shrinks to fit. On its plate, 35 wider, it then keeps 20 or more
// from either edge.
constexpr double kWidestText = kBoard.width - 90;
constexpr double kTextSize = 28;
// By which a tip's plate is wider and taller than its text.
constexpr Size kPlainPlateMargin{35, 4};
constexpr Size kColoredPlateMargin{20, 0};
// The experience badge is drawn at 44 points, which 40 % of would make a speck; it flies at the size that share gives
// a badge drawn twice as large.
constexpr double kExpIconSide = 32;

constexpr double kFirstRise = 15;
constexpr double kWholeRise = 80;
constexpr double kPushSpeed = 80;
constexpr double kNextTipAfter = 1.5;
constexpr std::size_t kMostFloating = 3;
constexpr std::ptrdiff_t kMostPendingRepeats = 2;
// The room that a pushed tip leaves above the top of the one that starts below it.
constexpr double kGapBetweenTips = 6;
constexpr double kMakeRoomSeconds = 0.15;
// How often tips that wait for a show ask whether it has ended, and floating ones whether a title has come under them.
constexpr double kHoldCheckSeconds = 0.1;
// Tips that step down under a title go no lower than this.
constexpr double kLowestStart = kBoard.height * 0.15;

enum ActionTag : int { kRiseTag = 1, kFadeTag, kHoldTag, kPlaceTag, kSettleTag };

struct ColoredTip {
  std::vector<TipSegment> segments;
  double size;
  Point at;
  Point anchor;
};

// The box that plain tips start above, if any.
Weak<Node>& tipsFloor() {
  static Weak<Node> floor;
  return floor;
}

double liftOverFloor() {
  const Weak<Node>& floor = tipsFloor();
  return floor ? std::max(floor->worldBounds().top() - kPlateStartY, 0.0) : 0;
}

// The box that plain tips keep to the left of, if any.
Weak<Node>& tipsWall() {
  static Weak<Node> wall;
  return wall;
}

// The room that plain tips float in, from the board's left edge: up to the box that they keep left of while it shows
// on the board, else the whole board. A tip keeps a margin of this on either side of its room.
constexpr double kRoomMargin = 12;
constexpr double kLeastRoom = kBoard.width / 2;
double roomForTips() {
  const Node* wall = tipsWall().get();
  if (!wall || !wall->running()) return kBoard.width;
  for (const Node* step = wall; step; step = step->parent()) {
    if (!step->visible()) return kBoard.width;
  }
  return std::clamp(wall->worldBounds().x, kLeastRoom, kBoard.width);
}

// How far plain tips move right of their usual middle, to stand in the middle of their room.
double shiftIntoRoom() {
  const double room = roomForTips();
  return room < kBoard.width ? room / 2 - (kStart.x + kMiddle) : 0;
}

class TipsLayer final : public Node {
 public:
  // A scene that is about to be shown gets a layer of its own, so that its tips do not vanish with the old scene.
  static TipsLayer& ins() {
    static Weak<TipsLayer> shared;
    if (!shared || shared->parent() != &nowSceneObj()) {
      // A note floats by over the game, which goes on taking its touches.
      shared = nowSceneObj().add(make<TipsLayer>(), kTipsZ);
      shared->setLetsTouchesThrough(true);
    }
    return *shared;
  }

  // A text waits at most twice over; the ones in sight do not count, so a repeat still follows one that floats.
  void queue(const std::string& text, double offsetY) {
    if (std::ranges::count(pending_, text) < kMostPendingRepeats) pending_.push_back(text);
    offsetY_ = offsetY;
    if (floating_.empty()) startNext();
    stopAction(kSettleTag);
    settlingTo_ = place();
    setPosition(settlingTo_);
  }

  // Tips wait while the show lasts, and the floating ones make way for it.
  void holdWhile(Node& show) {
    waitFor(show);
    for (const Floating& tip : floating_) {
      tip.node->stopAction(kFadeTag);
      tip.node->run(fadeTo(kMakeRoomSeconds, 0), kFadeTag);
    }
  }

  void queue(ColoredTip tip) {
    colored_.push_back(std::move(tip));
    if (!coloredRunning_) startNextColored();
  }

 private:
  // No plain tip starts while the node lasts.
  void waitFor(Node& node) {
    holds_.emplace_back(&node);
    if (holds_.size() == 1) run(forever(sequence(delay(kHoldCheckSeconds), call([this] { checkHolds(); }))), kHoldTag);
  }

  void checkHolds() {
    std::erase_if(holds_, [](const Weak<Node>& show) { return !show; });
    if (!holds_.empty()) return;
    stopAction(kHoldTag);
    startNext();
  }

  void startNext() {
    if (pending_.empty() || floating_.size() >= kMostFloating || !holds_.empty()) return;
    const tools::StyledText styled = tools::parseFontString(pending_.front());
    const double widest = std::min(kWidestText, roomForTips() - 2 * kRoomMargin - kPlainPlateMargin.width);
    const auto line =
        inkLabel(styled.content, styled.size.value_or(kTextSize), styled.color.value_or(COLOR_WHITE), widest);
    const Ref<Node> plate = onDarkPlate(line, kPlainPlateMargin);
    pushUp(plate->height());

    Node& tip = add(plate, Point{kStart.x + kMiddle, kPlateStartY}, anchor::kBottom).setOpacity(0);
    floating_.push_back({&tip, std::move(pending_.front()), kPlateStartY + kWholeRise});
    pending_.pop_front();
    tip.run(sequence(moveBy(1, {0, kFirstRise}), delay(0.5), moveBy(1, {0, kWholeRise - kFirstRise}),
                     retire(kMostFloating)),
            kRiseTag);
    tip.run(sequence(fadeIn(1), delay(0.5), fadeOut(1)), kFadeTag);
    tip.run(sequence(delay(kNextTipAfter), call([this] { startNext(); })));
    settle();
    if (!hasAction(kPlaceTag)) run(forever(sequence(delay(kHoldCheckSeconds), call([this] { settle(); }))), kPlaceTag);
  }

  // Where the layer stands: the origin of the board, lifted by the caller's offset and over the box that asks for it,
  // and lowered so that the course of the floating tips, up to its top, passes under every title in sight. A pop-up
  // that comes or grows while they float thus never has its title covered; they glide to their new course.
  Point place() const {
    const Point origin = parent()->toLocal({}) + Point{shiftIntoRoom(), offsetY_ + liftOverFloor()};
    double widest = 0, reach = 0;
    for (const Floating& tip : floating_) {
      widest = std::max(widest, tip.node->width());
      reach = std::max(reach, tip.peak + tip.node->height() - kPlateStartY);
    }
    if (floating_.empty()) return origin;
    const std::vector<Rect> titles = headingsInSight();
    const double highest = kPlateStartY + origin.y - parent()->toLocal({}).y;
    double start = highest;
    // Each step goes under one more title, so as many steps as there are titles reach a clear course.
    for (std::size_t step = 0; step <= titles.size(); ++step) {
      const Rect course{kStart.x + kMiddle + shiftIntoRoom() - widest / 2, start, widest, reach};
      const auto title = std::ranges::find_if(titles, [&](const Rect& box) { return box.intersects(course); });
      if (title == titles.end()) break;
      start = title->y - kGapBetweenTips - course.height;
    }
    return origin - Point{0, highest - std::max(start, std::min(kLowestStart, highest))};
  }

  void settle() {
    if (floating_.empty()) {
      stopAction(kPlaceTag);
      return;
    }
    const Point target = place();
    if (std::abs(target.x - settlingTo_.x) < 1 && std::abs(target.y - settlingTo_.y) < 1) return;
    settlingTo_ = target;
    stopAction(kSettleTag);
    run(moveTo(kMakeRoomSeconds, target), kSettleTag);
  }

  // The floating tips hurry to the top at kPushSpeed, and all but the newest fade on the way, as the tips were given
  // to: a tip that a newer one pushes is thus gone in well under its own 2.5 s, and the newest is the one to read. Each
  // first steps clear of the one below it, the newest of the new tip of `height`, so that no two lie on each other; it
  // still reaches its end when the plain push would.
  void pushUp(double height) {
    double floor = kPlateStartY + height + kGapBetweenTips;
    for (auto tip = floating_.rbegin(); tip != floating_.rend(); ++tip) {
      Node& node = *tip->node;
      const double step = std::max(0.0, floor - node.y());
      const double seconds = std::max(0.0, kPlateStartY + kWholeRise - node.y()) / kPushSpeed;
      const double stepSeconds = std::min(kMakeRoomSeconds, seconds);
      const double rest = std::max(0.0, kPlateStartY + kWholeRise - node.y() - step);
      tip->peak = node.y() + step + rest;
      node.stopAction(kRiseTag);
      node.run(
          sequence(moveBy(stepSeconds, {0, step}), moveBy(seconds - stepSeconds, {0, rest}), retire(kMostFloating - 1)),
          kRiseTag);
      floor = node.y() + step + node.height() + kGapBetweenTips;
      if (tip == floating_.rbegin()) continue;
      node.stopAction(kFadeTag);
      node.run(fadeTo(seconds, 0), kFadeTag);
    }
  }

  // Removes its tip, and starts the next if fewer than `crowd` remain.
  Action retire(std::size_t crowd) {
    return call([this, crowd](Node& tip) {
      std::erase_if(floating_, [&](const Floating& floating) { return floating.node == &tip; });
      tip.remove();
      if (floating_.size() < crowd) startNext();
    });
  }

  void startNextColored() {
    coloredRunning_ = !colored_.empty();
    if (!coloredRunning_) return;
    const ColoredTip next = std::move(colored_.front());
    colored_.pop_front();

    Nodes words;
    for (const TipSegment& segment : next.segments)
      words.push_back(inkLabel(segment.tipsStr, next.size, segment.color));
    const Ref<Row> line = row(words, 0);
    line->setMaxWidth(kWidestText);
    Ref<Node> plate = onDarkPlate(line, kColoredPlateMargin);
    // The two kinds keep queues of their own. So that neither covers the other, a coloured tip starts above where the
    // plain ones in sight end their rise, and no plain one starts under it while it floats.
    Point at = next.at;
    for (const Floating& tip : floating_) {
      at.y = std::max(at.y, tip.peak + tip.node->height() + kGapBetweenTips + next.anchor.y * plate->height());
    }
    Node& shown = add(std::move(plate), at, next.anchor);
    waitFor(shown);
    shown.run(sequence(moveBy(0.3, {0, 20}), delay(0.3), call([this] { startNextColored(); }), delay(0.3),
                       together(moveBy(1, {0, 80}), fadeOut(1)), removeSelf()));
  }

  struct Floating {
    Node* node;
    std::string text;
    double peak;  // Where its bottom ends its rise.
  };

  std::deque<std::string> pending_;
  std::vector<Floating> floating_;  // The oldest first.
  double offsetY_ = 0;
  Point settlingTo_;
  std::vector<Weak<Node>> holds_;
  std::deque<ColoredTip> colored_;
  bool coloredRunning_ = false;
};

}  // namespace

void ui_tips_layer_t::showTips(const std::string& text, double offsetY) {
  if (!text.empty()) TipsLayer::ins().queue(text, offsetY);
}

void ui_tips_layer_t::holdTipsWhile(Node& show) { TipsLayer::ins().holdWhile(show); }

void ui_tips_layer_t::floatTipsAbove(Node& box) { tipsFloor() = box; }

void ui_tips_layer_t::floatTipsLeftOf(Node& box) { tipsWall() = box; }

void ui_tips_layer_t::showTipsWithColor(std::vector<TipSegment> segments, double size, std::optional<Point> at,
                                        Point anchor) {
  TipsLayer::ins().queue({std::move(segments), size, at.value_or(kStart), anchor});
}

void ui_tips_layer_t::showAddHeroExp(std::function<void()> done) {
  const double bend = 0.02 * sharedRandom().between(-3, 3);
  const std::vector<Point> path{
      {}, kBoard.at(-0.15, 0.12 + bend), kBoard.at(-0.30, 0.24 + bend), kBoard.at(-0.45, 0.35)};
  TipsLayer::ins()
      .add(icon("home_icon_2/level.png", kExpIconSide), kBoard.at(0.5, 0.6))
      .run(sequence(splineBy(1.5, path), done ? call(std::move(done)) : Action(), removeSelf()));
}

}  // namespace stockade
