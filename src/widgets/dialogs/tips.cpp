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
// The experience badge flies at two fifths of its frame.
constexpr double kExpIconScale = 0.4;

constexpr double kFirstRise = 15;
constexpr double kWholeRise = 80;
constexpr double kPushSpeed = 80;
constexpr double kNextTipAfter = 1.5;
constexpr std::size_t kMostFloating = 3;
constexpr std::ptrdiff_t kMostPendingRepeats = 2;

enum ActionTag : int { kRiseTag = 1, kFadeTag };

struct ColoredTip {
  std::vector<TipSegment> segments;
  double size;
  Point at;
  Point anchor;
};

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

  // A text waits at most twice over; the ones in sight do not count, so a repeat still follows one that floats. Every
  // request places the layer, and the tips in sight with it, at the board's origin, `offsetY` higher.
  void queue(const std::string& text, double offsetY) {
    if (std::ranges::count(pending_, text) < kMostPendingRepeats) pending_.push_back(text);
    setPosition(parent()->toLocal({}) + Point{0, offsetY});
    if (floating_.empty()) startNext();
  }

  void queue(ColoredTip tip) {
    colored_.push_back(std::move(tip));
    if (!coloredRunning_) startNextColored();
  }

 private:
  void startNext() {
    if (pending_.empty() || floating_.size() >= kMostFloating) return;
    const tools::StyledText styled = tools::parseFontString(pending_.front());
    const auto line =
        inkLabel(styled.content, styled.size.value_or(kTextSize), styled.color.value_or(COLOR_WHITE), kWidestText);
    pushUp();

    Node& tip = add(onDarkPlate(line, kPlainPlateMargin), Point{kStart.x + kMiddle, kPlateStartY}, anchor::kBottom)
                    .setOpacity(0);
    floating_.push_back(&tip);
    pending_.pop_front();
    tip.run(sequence(moveBy(1, {0, kFirstRise}), delay(0.5), moveBy(1, {0, kWholeRise - kFirstRise}),
                     retire(kMostFloating)),
            kRiseTag);
    tip.run(sequence(fadeIn(1), delay(0.5), fadeOut(1)), kFadeTag);
    tip.run(sequence(delay(kNextTipAfter), call([this] { startNext(); })));
  }

  // The floating tips hurry straight to the top at kPushSpeed, and all but the newest fade on the way: a tip that a
  // newer one pushes is thus gone in well under its own 2.5 s, and the newest is the one to read.
  void pushUp() {
    constexpr double kTop = kPlateStartY + kWholeRise;
    for (auto tip = floating_.rbegin(); tip != floating_.rend(); ++tip) {
      Node& node = **tip;
      const double seconds = std::max(0.0, kTop - node.y()) / kPushSpeed;
      node.stopAction(kRiseTag);
      node.run(sequence(moveTo(seconds, {node.x(), kTop}), retire(kMostFloating - 1)), kRiseTag);
      if (tip == floating_.rbegin()) continue;
      node.stopAction(kFadeTag);
      node.run(fadeTo(seconds, 0), kFadeTag);
    }
  }

  // Removes its tip, and starts the next if fewer than `crowd` remain.
  Action retire(std::size_t crowd) {
    return call([this, crowd](Node& tip) {
      std::erase(floating_, &tip);
      tip.remove();
      if (floating_.size() < crowd) startNext();
    });
  }

  // The coloured tips keep a queue of their own, and float by wherever their callers put them, whatever plain tips
  // float meanwhile.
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
    add(onDarkPlate(line, kColoredPlateMargin), next.at, next.anchor)
        .run(sequence(moveBy(0.3, {0, 20}), delay(0.3), call([this] { startNextColored(); }), delay(0.3),
                      together(moveBy(1, {0, 80}), fadeOut(1)), removeSelf()));
  }

  std::deque<std::string> pending_;
  std::vector<Node*> floating_;  // The oldest first.
  std::deque<ColoredTip> colored_;
  bool coloredRunning_ = false;
};

}  // namespace

// A text of no words is taken for none: its empty plate would tell the player nothing, and it would push the tip in
// sight to the top, cutting short a message for one that says nothing.
void ui_tips_layer_t::showTips(const std::string& text, double offsetY) {
  if (!text.empty()) TipsLayer::ins().queue(text, offsetY);
}

void ui_tips_layer_t::showTipsWithColor(std::vector<TipSegment> segments, double size, std::optional<Point> at,
                                        Point anchor) {
  TipsLayer::ins().queue({std::move(segments), size, at.value_or(kStart), anchor});
}

void ui_tips_layer_t::showAddHeroExp(std::function<void()> done) {
  const double bend = 0.02 * sharedRandom().between(-3, 3);
  const std::vector<Point> path{
      {}, kBoard.at(-0.15, 0.12 + bend), kBoard.at(-0.30, 0.24 + bend), kBoard.at(-0.45, 0.35)};
  TipsLayer::ins()
      .add(sprite("home_icon_2/level.png"), kBoard.at(0.5, 0.6))
      .setScale(kExpIconScale)
      .run(sequence(splineBy(1.5, path), done ? call(std::move(done)) : Action(), removeSelf()));
}

}  // namespace stockade
