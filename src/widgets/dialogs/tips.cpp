#include "widgets/dialogs/tips.h"

#include <deque>

#include "engine/actions/action.h"
#include "foundation/random.h"
#include "foundation/text_tools.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/labels.h"
#include "widgets/controls/layout.h"
#include "widgets/controls/panels.h"
#include "widgets/controls/sprites.h"

namespace stockade {
namespace {

constexpr int kTipsZ = 1000;
constexpr Point kStart = kBoard.at(0.35, 0.65);
// Where a plain tip's middle lies, right of the start.
constexpr double kMiddle = 150;
constexpr double kWidestText = kBoard.width - 90;
constexpr double kTextSize = 28;

constexpr double kFirstRise = 15;
constexpr double kWholeRise = 80;
constexpr double kPushSpeed = 80;
constexpr double kNextTipAfter = 1.5;
constexpr std::size_t kMostFloating = 3;
constexpr int kMostRepeatsPending = 2;

enum ActionTag : int { kRiseTag = 1, kFadeTag };

struct ColoredTip {
  std::vector<TipSegment> segments;
  double size;
  Point at;
  Point anchor;
};

Ref<Node> onPlate(Ref<Node> content, Size margin) {
  const Size size = content->scaledSize();
  const Ref<Node> plate = darkPlate({size.width + margin.width, size.height + margin.height});
  plate->setCascadeOpacity(true).add(std::move(content), plate->size().center());
  return plate;
}

class TipsLayer final : public Node {
 public:
  // A scene that is about to be shown gets a layer of its own, so that its tips do not vanish with the old scene.
  static TipsLayer& ins() {
    static Weak<TipsLayer> shared;
    if (!shared || shared->parent() != &nowSceneObj()) shared = nowSceneObj().add(make<TipsLayer>(), kTipsZ);
    return *shared;
  }

  void queue(const std::string& text, double offsetY) {
    if (std::ranges::count(pending_, text) < kMostRepeatsPending) pending_.push_back(text);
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
    pending_.pop_front();
    pushUp();

    const auto line =
        inkLabel(styled.content, styled.size.value_or(kTextSize), styled.color.value_or(COLOR_WHITE), kWidestText);
    Node& tip = add(onPlate(line, {35, 8}), kStart + Point{kMiddle, 0}, anchor::kBottom).setOpacity(0);
    floating_.push_back(&tip);
    tip.run(sequence(moveBy(1, {0, kFirstRise}), delay(0.5), moveBy(1, {0, kWholeRise - kFirstRise}),
                     retire(kMostFloating)),
            kRiseTag);
    tip.run(sequence(fadeIn(1), delay(0.5), fadeOut(1)), kFadeTag);
    tip.run(sequence(delay(kNextTipAfter), call([this] { startNext(); })));
  }

  // The floating tips hurry to the top; all but the newest also fade on the way.
  void pushUp() {
    for (Node* tip : floating_) {
      const double rest = kStart.y + kWholeRise - tip->y();
      const double seconds = rest / kPushSpeed;
      tip->stopAction(kRiseTag);
      tip->run(sequence(moveBy(seconds, {0, rest}), retire(kMostFloating - 1)), kRiseTag);
      if (tip == floating_.back()) continue;
      tip->stopAction(kFadeTag);
      tip->run(fadeTo(seconds, 0), kFadeTag);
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
    add(onPlate(line, {20, 4}), next.at, next.anchor)
        .run(sequence(moveBy(0.3, {0, 20}), delay(0.3), call([this] { startNextColored(); }), delay(0.3),
                      together(moveBy(1, {0, 80}), fadeOut(1)), removeSelf()));
  }

  std::deque<std::string> pending_;
  std::vector<Node*> floating_;  // The oldest first.
  std::deque<ColoredTip> colored_;
  bool coloredRunning_ = false;
};

}  // namespace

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
      .add(icon("home_icon_2/level.png", 32), kBoard.at(0.5, 0.6))
      .run(sequence(splineBy(1.5, path), done ? call(std::move(done)) : Action(), removeSelf()));
}

}  // namespace stockade
