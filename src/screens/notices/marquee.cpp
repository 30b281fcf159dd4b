#include "screens/notices/marquee.h"

#include <algorithm>

#include "config/text.h"
#include "engine/actions/action.h"
#include "foundation/text/text_tools.h"
#include "session/village/home.h"
#include "widgets/bases/scenes.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr Rect kStripCentre{145, 20, 6, 5};
constexpr double kWindowBottom = 0.79;  // Of the board's height.
// Over the scene's layer and every screen opened in it, as the marquee was given: news for the whole world is read
// whatever is open, so it runs across a window's head at its height, the tabs of the notice board among them, while it
// lasts. Only the connection's dialogs stand higher.
constexpr int kAboveScreens = 2500;
constexpr double kTextLine = 0.18;  // Of the strip's height, above its bottom.
constexpr double kFadeSeconds = 2;
constexpr double kFontSize = 22;
// Our text draws an outline, not a shadow: the red rims the white letters as the shadow would set them off.
constexpr Color kShadow = Color::hex(0xb01010);

}  // namespace

ui_marquee_layer_t& ui_marquee_layer_t::ins() {
  if (!instance_) {
    const Ref<ui_marquee_layer_t> made = make<ui_marquee_layer_t>();
    instance_ = made.get();
    nowSceneObj().add(made, {kBoard.width / 2, kBoard.height * kWindowBottom}, anchor::kBottom, kAboveScreens);
  }
  return *instance_;
}

ui_marquee_layer_t::ui_marquee_layer_t() : Node(kStrip) {
  setClips(true);
  strip_ = &add(make<NineSlice>(Picture("marquee.png"), kStripCentre, kStrip), {0, 0}, anchor::kBottomLeft);
  strip_->setVisible(false);
}

void ui_marquee_layer_t::insertStr(std::optional<std::string> text) {
  if (text) global::marquee_msgs.push_back(std::move(*text));
  if (global::marquee_msgs.empty() || !global::ishomeLoaded) return;
  if (isexpanded_ || isshrinking_ || !global::isInHome) return;
  isexpanded_ = true;
  if (!strip_->visible()) {
    strip_->setVisible(true);
  } else {
    strip_->stopActions();
    strip_->run(fadeIn(kFadeSeconds));
  }
  startText();
}

// Every text moves at the strip's width in timeRatio_ seconds, until its right end has passed the left edge.
Label& ui_marquee_layer_t::sendOnItsWay(const std::string& words, double fromX, std::function<void()> arrived) {
  Label& line = add(addLabel(tools::validUtf8(words), kFontSize, COLOR_WHITE, kShadow),
                    {fromX, kStrip.height * kTextLine}, anchor::kBottomLeft, 1);
  const double seconds = timeRatio_ * (fromX + line.width()) / kStrip.width;
  line.run(sequence(moveTo(seconds, {-line.width(), line.y()}), call(std::move(arrived)), removeSelf()));
  return line;
}

void ui_marquee_layer_t::startText() {
  const std::string words = global::marquee_msgs.front();
  global::marquee_msgs.pop_front();
  nowMarqueeLabel_ = &sendOnItsWay(words, kStrip.width, [this] { onTextEnd(); });
}

double ui_marquee_layer_t::getAllMarqueeMaxX() const {
  double rightmost = 0;
  for (const Weak<Label>& line : together_) {
    if (line) rightmost = std::max(rightmost, line->x() + line->width());
  }
  return rightmost;
}

void ui_marquee_layer_t::insertStr2(const std::string& text) {
  std::erase_if(together_, [](const Weak<Label>& line) { return !line; });
  strip_->stopActions();
  strip_->setVisible(true);
  strip_->setOpacity(255);
  // A gap of a few characters between one text and the next.
  constexpr double kGap = 3 * kFontSize;
  const double fromX = std::max(kStrip.width, getAllMarqueeMaxX() + kGap);
  together_.push_back(&sendOnItsWay(text, fromX, [] {}));
}

void ui_marquee_layer_t::reActionTest() {
  constexpr int kTexts = 19;
  constexpr double kApart = 2;
  for (int number = 1; number <= kTexts; ++number) {
    after(kApart * (number - 1), [this, number] { insertStr2(formatText("Test announcement %d", number)); });
  }
}

void ui_marquee_layer_t::onTextEnd() {
  if (!global::marquee_msgs.empty()) return startText();
  isshrinking_ = true;
  isexpanded_ = false;
  strip_->run(sequence(fadeOut(kFadeSeconds), call([this] {
                         isshrinking_ = false;
                         // What came during the fade starts now: left for the next text, it would wait behind one that
                         // may never come.
                         insertStr();
                       })));
}

void ui_marquee_layer_t::onCleanup() {
  if (instance_.get() == this) instance_.reset();
  Node::onCleanup();
}

void MarqueeFeed::onMarqueeQueued() { ui_marquee_layer_t::ins().insertStr(); }
void MarqueeFeed::onHomeLoaded() { ui_marquee_layer_t::ins().insertStr(); }

}  // namespace stockade
