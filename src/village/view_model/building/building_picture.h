// The picture of a building on the map: its layers, how they move, and the ground picture under it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "village/view_model/building/frame_set.h"
#include "village/view_model/building/shown_building.h"

namespace stockade {

// A row's controlled layer moves in one of these, and may hide in another.
enum AniStatus : int {
  ANI_STATS_WAR = 1,
  ANI_STATS_WORK = 2,
  ANI_STATS_NORMAL = 3,
};

// Layers count from 1.
class BuildingPicture {
 public:
  // The first layer, which carries the others and passes its tint on to them.
  Sprite& sprite() const { return *sprite_; }
  // Null when there is no such layer.
  Sprite* layer(int number) const;
  // What the picture covers at rest, in the view node's space.
  Rect pictureBounds() const;
  double GetPositionY() const { return sprite_->y(); }

  void setAniStatus(AniStatus status);
  bool isOnAniStatus(AniStatus status) const { return m_nAniStatus == status; }
  // With `done`, a layer that plays once then fades out and calls back.
  void startAniByLayer(int number, bool once = false, std::function<void()> done = {});
  void stopAniByLayer(int number);

  // Angles are degrees anticlockwise from the right of the screen, from 0 up to 360.
  void refreshGun(double degrees);
  void offsetGun(double degrees);

  // While it is being repaired after a raid, its ruin stands in for it.
  void setBroken(bool broken);
  // A used trap has been armed again.
  void removeRecoverState();

 protected:
  BuildingPicture(const ShownBuilding& building, Node& floor);
  ~BuildingPicture() = default;

  bool hasArt() const { return spriteInfo_.has_value(); }
  bool isAnimated(int number) const { return spriteInfo_ && spriteInfo_->ani_.contains(number); }
  // For the building's present row; they show from the next drawNormal on. The last set's use of its sheet is given
  // back.
  void gatherFrames();
  // Gives back the present set's use of its sheet; its frames stay to be drawn.
  void releaseFrames() {
    if (spriteInfo_) spriteInfo_->sheetUse_.reset();
  }
  void drawNormal();
  void drawScaffold();
  void dropScaffold();
  void drawFillLevel(int level);
  void chooseWallSide(bool towardsX, bool towardsY);
  // A used trap shows only its remains, and in another's village nothing.
  void showSpent();
  void showRail();
  // Gives the rail sheet's use back with the rail.
  void removeRail() { m_oRail.remove(); }

  // The ground picture lies in the floor layer, and is copied into the view while that is dragged.
  void placeGround();
  void carryGround(bool carried);
  void removeGround() { underSprite_.remove(); }

  // Leaves only an unseen first layer, and later a ruin on the floor.
  void collapse();
  void layRuin();

 private:
  void drawGround();
  void startLoops();
  void stopLoops();
  void setLayersOpacity(int opacity);
  Point middleOnMap() const;

  const ShownBuilding& building_;
  Weak<Node> underNode_;
  std::optional<FrameSet> spriteInfo_;
  Ref<Sprite> sprite_;
  std::vector<Weak<Sprite>> layer_;
  std::optional<AniStatus> m_nAniStatus;
  Timer loopStart_;
  Weak<Sprite> underSprite_;
  Weak<Node> m_oMoveUnder;
  Weak<Node> m_oRail;
  Weak<Node> spentRuin_;
  Weak<Node> spriteDestory;
};

}  // namespace stockade
