// The board that screens are laid out on, its anchor points and the shared node tags.
#pragma once

#include "foundation/geometry.h"

namespace stockade {

inline constexpr Size kArtBoard{1024, 768};

// A window of any size letterboxes the art board, so these do not depend on it.
inline constexpr Size WIN_SIZE = kArtBoard;
inline constexpr Size FRAME_SIZE = kArtBoard;
inline constexpr double WIN_WIDTH = WIN_SIZE.width / kArtBoard.width;
inline constexpr double WIN_HEIGHT = WIN_SIZE.height / kArtBoard.height;

inline constexpr double BUTTON_POSY = 71 * WIN_HEIGHT + 0.5;  // The bottom buttons of windows.

inline constexpr Point PointZero{0, 0};
inline constexpr Point PointMidCenter{0.5, 0.5};
inline constexpr Point PointUpperLeft{0, 1};
inline constexpr Point PointUpperRight{1, 1};
inline constexpr Point PointLowerRight{1, 0};
inline constexpr Point PointMidLeft{0, 0.5};
inline constexpr Point PointMidRight{1, 0.5};
inline constexpr Point PointLowerMid{0.5, 0};
inline constexpr Point PointUpperMid{0.5, 1};
inline constexpr Point PointWinCenter = WIN_SIZE.center();

// The node position of a point that is measured from its parent's top left corner.
constexpr Point GetNodeChildPos(Size parent, Point fromTopLeft) {
  return {fromTopLeft.x * WIN_WIDTH, (parent.height - fromTopLeft.y) * WIN_HEIGHT};
}

inline constexpr int BUILDING_T_ACTION_SELECTED_BIG_TAG = 1026;  // The jump of a selected building.
inline constexpr int BUILDING_T_ACTION_SETSELECTED_TAG = 1027;   // Its tint pulse.
inline constexpr int ANI_FACTORY_T_BUILDINGANI_TAG = 1041;       // A building's running animation.
inline constexpr int BTN_SEND_ARMY_TAG = 1111;                   // The deploy bar's troop buttons.

}  // namespace stockade
