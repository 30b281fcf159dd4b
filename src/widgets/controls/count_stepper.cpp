/*
 * Puts a minus and a plus button into one menu, with a framed number between them, and returns
 * just the label. It starts empty, so the caller writes the first number too.
 */
#include "widgets/controls/count_stepper.h"

#include <utility>

#include "widgets/layout/layout.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr Size kNumberBox{140, 50};
constexpr double kNumberSize = 28;
constexpr double kButtonSide = 58;
// Half the box is 70 and half a button 29, so 11 points stay free between them.
constexpr double kButtonOffset = 110;  // From the middle of the number to the middle of a button.

}  // namespace

Label& addCountStepper(Node& parent, Point at, RepeatPress repeat, std::function<void(int direction)> onStep) {
  auto& menu = parent.add<Menu>(std::move(repeat));
  for (const auto& [frame, direction] : {std::pair{"backpack_sub.png", -1}, {"backpack_add.png", 1}}) {
    menu.add(make<Button>(boxed(sprite(frame), {kButtonSide, kButtonSide}), [onStep, direction] { onStep(direction); }),
             {at.x + direction * kButtonOffset, at.y});
  }
  return parent.add(nineSlice("backpack_editBox_bg.png", kNumberBox), at)
      .add(inkLabel("", kNumberSize), kNumberBox.center());
}

}  // namespace stockade
