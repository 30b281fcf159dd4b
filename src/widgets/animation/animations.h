// The actions that map objects, the HUD and screens share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/actions/action.h"
#include "engine/text/label.h"
#include "foundation/constants/economy.h"

namespace stockade::ani_factory_t {

// The hop of a selected building's sprite, which stands at `position`. Run it as BUILDING_T_ACTION_SELECTED_BIG_TAG.
Action createJumpAni(Point position);
// The endless pulse of a selection, and an endless blink. Run them as BUILDING_T_ACTION_SETSELECTED_TAG.
Action createTintAni();
Action createFadeAni();
// Flashes a few times, then calls back.
Action fadeOutAndFadeIn(std::function<void()> done = {});
Action subLayerAni();
// The endless wobble of a gift box that holds a reward to take: it ends each round at the rotation it began with.
Action createGiftBoxAni();

// Endless loops on a building's sprite: the scaffold for a footprint of 1 to 6 tiles, and a trial figure. Run them as
// ANI_FACTORY_T_BUILDINGANI_TAG.
Action createConstructionAni(int footprintWidth);
Action createUpgradeAni();

// The action bar sliding in, and out to a height.
Action objAttrBtnShowAni(std::function<void()> done = {});
Action objAttrBtnHideAni(double height, std::function<void()> done = {});

// Throws the sprite to one side (1 or -1), spinning and fading, and removes it.
void collectAction(Node& sprite, double moveWidth, double moveHeight, int direction);
// A collected amount that rises and fades.
void createFloatResAmountAni(Node& parent, Point at, ProductResource product, int amount);

void loadAnimationFromFile(std::string_view sheet);
void unloadAnimationFromFile(std::string_view sheet);
// Loops the frames that `format` names with the icon's name and each index. All of them must exist.
Action newAnimation(std::string_view format, std::string_view icon, int first, int last, double secondsPerFrame);
// The frames that `format` ("glow_%03d.png") names with each index, up to the first that does not exist.
Animation framesWhilePresent(std::string_view format, int first, int last, double secondsPerFrame);

// Rolls the label's number to `end` in at most so many steps, in place of its other actions. `format` takes the number.
void autoStepsChangeLabelToEnd(Label& label, int start, int end, int mostSteps, std::string format = "%'d",
                               std::function<void()> done = {});

}  // namespace stockade::ani_factory_t
