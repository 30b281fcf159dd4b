#include "village/view_model/building/building_bubble.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "session/village/repairs.h"
#include "village/view_model/building/building_picture.h"
#include "village/view_model/sign_room.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr std::size_t kMostNarrowBytes = 10;
constexpr double kTextSize = 26;
constexpr double kTextMargin = 28;
constexpr double kHighestRoof = 100;  // Above the footprint's middle. Over a taller building it goes no higher.
constexpr double kLift = 30;
constexpr double kFadeSeconds = 0.3;
constexpr int kFadeTag = 1031;

}  // namespace

void BuildingBubble::addFullTips(const std::optional<std::string>& text) {
  if (!global::g_repairBuildingData.empty()) return;
  if (!text) return removeFullTips();
  if (fullLabelBack_ && text == fullContent_) return;

  fullContent_ = text;
  if (busy() || building_.selected) return hideFullTips();
  if (!fullLabelBack_) makeBubble(*text);
  fullLabel_->setText(*text);
  fadeBubbleIn();
}

// From the opacity that the bubble has: a new one comes up from nothing, and one in sight stays whole rather than
// blinking out and back.
void BuildingBubble::fadeBubbleIn() {
  fullLabelBack_->stopAction(kFadeTag);
  fullLabelBack_->run(fadeTo(kFadeSeconds, 255), kFadeTag);
}

void BuildingBubble::makeBubble(const std::string& text) {
  const Point middle = building_.middle();
  const double roof = std::min(kHighestRoof, picture_.pictureBounds().top() - middle.y);
  auto& bubble = building_.site.add(make<Sprite>(text.size() > kMostNarrowBytes ? "bubble2.png" : "bubble3.png"),
                                    middle + Point{0, roof + kLift}, 1);
  // Over the buildings that stand in front, which would otherwise cut it off.
  bubble.setCascadeOpacity(true).setOpacity(0).setLifted(true);
  fullLabelBack_ = bubble;
  // A hero who passes behind the building keeps its name readable: the bubble steps aside until the hero has gone by.
  // So it does while it would lie on the caption of a chosen building behind. Under the HUD a scrap of it would read as
  // part of the HUD, so there it steps aside too. Beneath a window that covers the board nothing of it shows, so it
  // waits.
  bubble.everyFrame([&bubble] {
    if (bubble.isCovered()) return;
    const Node* site = bubble.parent();
    if (const Node* layer = site ? site->parent() : nullptr) {
      const Rect box = bubble.worldBounds();
      bubble.setVisible(!coversHeroName(box, *layer) && !isUnderHud(box) && !coversOtherCaption(box, *site));
    }
  });
  // Our text style draws an outline and no shadow; the black outline stands for the shadow, as on every text of the
  // map.
  fullLabel_ = bubble.add(label(text, kTextSize, COLOR_WHITE, bubble.width() - kTextMargin), bubble.size().center());
}

void BuildingBubble::removeFullTips() {
  hideFullTips();
  fullContent_.reset();
}

void BuildingBubble::showFullTips() {
  if (busy()) return;
  if (fullLabelBack_) return fadeBubbleIn();
  if (fullContent_) addFullTips(std::string(*fullContent_));
}

}  // namespace stockade
