// The frame that the screens of one building share: its information, its queue or its research.
#pragma once

#include "foundation/constants/progress.h"
#include "widgets/bases/modal.h"
#include "widgets/navigation/to_village.h"

namespace stockade {

inline constexpr Size kBuildingScreenSize{798, 602};
inline constexpr double kBuildingScreenMiddle = kBuildingScreenSize.width / 2;

// It brings the action bar back when it goes. A touch outside does not close it.
class BuildingScreen : public ui_layer_base_t {
 protected:
  // A screen that the guides know asks the tutorial before it closes, and tells the target guide.
  explicit BuildingScreen(std::optional<TargetObject> guideObject);

  Window& window() const { return *window_; }
  // All that hides under a unit's panel, in the window's space.
  Node& content() const { return *content_; }

  // Shows the panel in place of the content and the title, until it closes.
  void showUnitPanel(to::UnitInfo panel);
  // Tells the target guide that this screen is in front.
  void reportInFront();

  void onCloseButton() override;
  // Gives back the sheets that the constructor asked for.
  void onCleanup() override;

 private:
  void showContent(bool shown);

  std::optional<TargetObject> guideObject_;
  Window* window_;
  Node* content_;
};

}  // namespace stockade
