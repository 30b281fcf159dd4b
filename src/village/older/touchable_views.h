// A free-standing sprite that is dragged over the map, as heroes once were. They are now placed with their station.
#pragma once

#include <functional>

#include "engine/graphics/sprite.h"

namespace stockade {

class CGameBaseView;
class land_t;

// Each is optional. Touches are in world points.
struct ViewTouchDelegate {
  using Report = std::function<void(CGameBaseView&, Point touch)>;

  Report TouchBeganOnChild;
  Report TouchMovedOnChild;
  Report TouchEndedOnChild;
  Report TouchCancelledOnChild;
};

// Claims the touches that begin on its sprite, and reports them.
class CGameBaseView : public Node {
 public:
  explicit CGameBaseView(Ref<Sprite> sprite, ViewTouchDelegate delegate = {});

  void SetSprite(Ref<Sprite> sprite);
  // Null after the cleanup.
  Sprite* GetSprite() const { return m_oViewSprite.get(); }

  // Whether a touch that begins there is the view's, which the delegate then hears of.
  bool TouchBegan(Point touch);

 private:
  ViewTouchDelegate m_oTouchEventDelegate;
  Weak<Sprite> m_oViewSprite;
};

class CGameHeroView final : public CGameBaseView {
 public:
  enum ButtonTag : int { ButtonTag_YES = 1, ButtonTag_NO = 2 };

  using CGameBaseView::CGameBaseView;

  // Only once. The arrows come with them.
  void AddBuyOrNotButton(std::function<void(ButtonTag)> answer);
  void CreateArrows();
  // Blocked, it is red.
  void SetCollision(bool blocked);
  bool IsCollision() const { return m_bIsCollision; }

 private:
  Weak<Node> buyOrNotMenu_;
  bool m_bIsCollision = false;
};

// Puts the view on a free spot in sight, as the map's pending one.
void addChildToCurrentVisibleRegion(land_t& land, Ref<CGameBaseView> view, int width, int height);
// Null when there is none. With `clear` it is no longer pending, but stays on the map.
CGameBaseView* getPreUncertainOjsNode(land_t& land, bool clear = false);
// The map's answer to a drag: the view snaps to the tile under the touch, and is blocked where units cannot walk.
void TouchMovedOnChild(const land_t& land, CGameHeroView& view, Point touch);

}  // namespace stockade
