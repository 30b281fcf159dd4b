/*
 * Lets a sprite be dragged over a village map and then confirmed or refused with two buttons. The
 * base view claims the touches that begin on its sprite and passes them to a delegate; the hero
 * view adds the buttons, the arrows and the blocked tint. The free functions tie a view to a map
 * by a tag that marks it as pending, and snap it to tiles during a drag.
 */
#include "village/older/touchable_views.h"

#include "foundation/diagnostics/script_error.h"
#include "logic/village.h"
#include "village/land/land.h"
#include "village/land/placement.h"
#include "widgets/controls/buttons.h"

namespace stockade {
namespace {

constexpr int kViewTouchPriority = -1;
constexpr int kPendingViewTag = 1200;
constexpr int kBlockedOpacity = 250;

struct HeroArrow {
  std::string_view picture;
  Point at;
  Point anchor;
  bool mirrored;
};
constexpr HeroArrow kHeroArrows[]{{"ui/building/arrows_0.png", {20, 20}, anchor::kBottomLeft, false},
                                  {"ui/building/arrows_1.png", {-20, -20}, anchor::kTopRight, true},
                                  {"ui/building/arrows_0.png", {-20, 20}, anchor::kBottomRight, true},
                                  {"ui/building/arrows_1.png", {20, -20}, anchor::kTopLeft, false}};

}  // namespace

CGameBaseView::CGameBaseView(Ref<Sprite> sprite, ViewTouchDelegate delegate)
    : m_oTouchEventDelegate(std::move(delegate)) {
  SetSprite(std::move(sprite));
  // The handlers refer to the delegate's own members rather than to copies, so they stay valid
  // just as long as the view.
  const auto reporting = [this](const ViewTouchDelegate::Report& report) {
    return [this, &report](const Touch& touch) {
      if (report) report(*this, touch.at);
    };
  };
  onTouch({.priority = kViewTouchPriority,
           .began = [this](const Touch& touch) { return TouchBegan(touch.at); },
           .moved = reporting(m_oTouchEventDelegate.TouchMovedOnChild),
           .ended = reporting(m_oTouchEventDelegate.TouchEndedOnChild),
           .cancelled = reporting(m_oTouchEventDelegate.TouchCancelledOnChild)});
}

// The sprite's box in the view, laid from where its corner shows on the board but at the view's own size: on a map
// zoomed out it reaches beyond the picture, which is then easier to take hold of.
bool CGameBaseView::TouchBegan(Point touch) {
  if (!m_oViewSprite) return false;
  const Rect box = m_oViewSprite->bounds();
  const Point corner = toWorld(box.origin());
  const bool hit = Rect{corner.x, corner.y, box.width, box.height}.contains(touch);
  if (hit && m_oTouchEventDelegate.TouchBeganOnChild) m_oTouchEventDelegate.TouchBeganOnChild(*this, touch);
  return hit;
}

void CGameBaseView::SetSprite(Ref<Sprite> sprite) {
  require(sprite, "a touchable view needs a sprite");
  if (m_oViewSprite == sprite.get()) return;
  // The menu with the buttons hangs on the sprite and leaves with it, while the arrows hang on the
  // view and stay.
  m_oViewSprite.remove();
  m_oViewSprite = add(std::move(sprite), 0);
}

void CGameHeroView::AddBuyOrNotButton(std::function<void(ButtonTag)> answer) {
  require(!buyOrNotMenu_, "There is already a buy or not buttons!");
  const Size box = GetSprite()->scaledSize();
  const Ref<Button> no = createCloseBtn([answer] { answer(ButtonTag_NO); });
  const Point half = no->size().center();
  Menu& menu = GetSprite()->add<Menu>();
  // Both buttons shift by half the size of the refusing one, which sets them evenly apart at one
  // height: for a box of 200 by 100 and a half of 20 by 20 they get (50, 85) and (150, 85).
  menu.add(createYesBtn([answer] { answer(ButtonTag_YES); }, kEnlargedSide),
           box.at(0.35, 0.65) + Point{-half.x, half.y}, 1, ButtonTag_YES);
  menu.add(no, box.at(0.65, 0.65) + half, 1, ButtonTag_NO);
  buyOrNotMenu_ = menu;
  CreateArrows();
}

void CGameHeroView::CreateArrows() {
  for (const HeroArrow& arrow : kHeroArrows) {
    add(make<Sprite>(arrow.picture), arrow.at, arrow.anchor, -1).setFlipX(arrow.mirrored);
  }
}

void CGameHeroView::SetCollision(bool blocked) {
  m_bIsCollision = blocked;
  GetSprite()->setColor(blocked ? COLOR_RED : COLOR_WHITE).setOpacity(blocked ? kBlockedOpacity : 255);
}

void addChildToCurrentVisibleRegion(land_t& land, Ref<CGameBaseView> view, int width, int height) {
  // Takes the tag off an earlier pending view first, or two children would carry it and the lookup
  // could find the old one.
  getPreUncertainOjsNode(land, true);
  land.objsNode().add(std::move(view), land.grids().cornerOf(getDeployPoint(land, width, height)), 0, kPendingViewTag);
}

// With `clear` the answer is null even when a view was found, so a caller that wants the view asks
// without it first.
CGameBaseView* getPreUncertainOjsNode(land_t& land, bool clear) {
  auto* view = land.objsNode().child<CGameBaseView>(kPendingViewTag);
  if (!view || !clear) return view;
  view->setTag(kNoTag);
  return nullptr;
}

void TouchMovedOnChild(const land_t& land, CGameHeroView& view, Point touch) {
  const GridCell tile = cellAt(land.tileAt(touch));
  view.setPosition(land.grids().cornerOf(tile));
  // The block grid has two cells to a tile along each axis: tile (7, 12) is asked about at (14,
  // 24).
  view.SetCollision(land.village().IsBlock(2 * tile.x, 2 * tile.y, MOVEBLOCK));
}

}  // namespace stockade
