#include "village/view_model/building/building_handles.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "session/village/home.h"
#include "village/land/listeners.h"
#include "village/view_model/building/building_picture.h"
#include "village/view_model/shown_village.h"
#include "widgets/controls/buttons.h"

namespace stockade {
namespace {

struct Arrow {
  const char* frame;
  bool mirrored;
  Point anchor;
  Point edge;  // The middle of its side, in shares of the footprint.
};

// Up, down, left, right.
constexpr std::array<Arrow, 4> kArrows{{{"arrows_0.png", false, anchor::kBottomLeft, {0.5, 0}},
                                        {"arrows_1.png", true, anchor::kTopRight, {0.5, 1}},
                                        {"arrows_0.png", true, anchor::kBottomRight, {0, 0.5}},
                                        {"arrows_1.png", false, anchor::kTopLeft, {1, 0.5}}}};

constexpr double kRingTiles = 5;  // The radius of the ring's picture.
constexpr Color kBlindRingColor{255, 10, 10};
constexpr double kBuyingMargin = 70;
constexpr double kWorksMargin = 20;
// Over the guards, at 99, that stand on some defences even while one is being placed, and would cover the buttons.
constexpr int kButtonsZ = 100;
constexpr int kGrassLayer = 1;

// By how much things are easier to hit on a map that is zoomed out.
double reachAt(double zoom) { return 1 + (1 - zoom) * 0.5; }

}  // namespace

BuildingHandles::BuildingHandles(const ShownBuilding& building, const BuildingPicture& picture)
    : building_(building), picture_(picture) {
  // The footprint's own grid lays its grass as the map lays the grass under buildings: one block of layer 1 over the
  // whole footprint. The batch covers the site, so the grid's pixels are the site's, and passes its tint on to it.
  const grids_t footprint = building.footprint();
  gridsNode_ = building.site.add(make<SpriteBatch>(g_res_prefix + "ground/grass_shadow.plist"), -1);
  footprint.setParentToFitGrids(*gridsNode_);
  gridsNode_->setAnchor(anchor::kBottomLeft).setCascadeColor(true).setVisible(false);
  const auto grass = make<Sprite>(fmt::format("grass_{}_{}.png", footprint.width(), footprint.height()));
  grass->setScale(BUILDING_SCALE_VALUE);
  footprint.fillTilesByBlock(grass, *gridsNode_, {}, footprint.width(), footprint.height(), kGrassLayer);
  arrowsNode_ = building.site.add(make<Node>(), -2);
}

// The grass is coloured again even when the flag holds: a wall row colours its members' grass by itself.
void BuildingHandles::setCollision(bool colliding) {
  isCollision_ = colliding;
  setGrassNodeColor(colliding ? COLLISION_COLOR : NORMAL_COLOR);
}

bool BuildingHandles::canBeMoved() const { return building_.row.can_move && !global::homeData.isOther; }

void BuildingHandles::createArrows() {
  if (!canBeMoved()) return;
  addArrowsBySide(true, true, true, true);
  createRing();
}

void BuildingHandles::addArrowsBySide(bool up, bool down, bool left, bool right) {
  if (!canBeMoved()) return;
  const std::array wanted{up, down, left, right};
  for (std::size_t side = 0; side < kArrows.size(); ++side) {
    if (!wanted[side] || arrows_[side]) continue;
    const Arrow& arrow = kArrows[side];
    const Point tile{arrow.edge.x * building_.row.width, arrow.edge.y * building_.row.height};
    arrows_[side] =
        arrowsNode_->add(make<Sprite>(arrow.frame), building_.footprint().tileToPixelCoords(tile), arrow.anchor)
            .setFlipX(arrow.mirrored);
  }
}

void BuildingHandles::removeArrows() { arrowsNode_->removeChildren(); }

void BuildingHandles::createRing() {
  if (building_.underWork() || !building_.body) return;
  addRing(m_min_att_range, building_.body->min_attack_range_new, kBlindRingColor);
  addRing(att_range, building_.body->attack_range, COLOR_WHITE);
}

void BuildingHandles::addRing(Weak<Node>& ring, double radius, Color color) {
  if (ring || radius <= 0) return;
  const double scale = radius / kRingTiles;
  ring = arrowsNode_->add(make<Sprite>("attackrange.png"), building_.middle());
  ring->setColor(color).setScale(scale * 0.9).run(sequence(scaleTo(0.1, scale * 1.1), scaleTo(0.1, scale)));
}

void BuildingHandles::removeRing() {
  m_min_att_range.remove();
  att_range.remove();
}

void BuildingHandles::createBuyOrNotButtons(std::function<void(BuyAnswer)> answer) {
  require(!buyOrNotMenu_, "There is already a buy or not buttons!");
  const auto yes = createYesBtn([answer] { answer(TAG_YES); }, kEnlargedSide);
  const auto no = createCloseBtn([answer] { answer(TAG_NO); });

  const Point middle = building_.middle();
  const Rect picture = picture_.pictureBounds();
  double apart = std::max(picture.width / 2, yes->width() * 0.6);
  double height = std::max(picture.top(), middle.y * 1.5);
  if (building_.row.sub_type == SPELLFACTORY_TYPE) {
    apart -= 8;
    height *= 0.72;
  }
  buyOrNotMenu_ = building_.site.add(make<Menu>(), kButtonsZ);
  buyOrNotMenu_->add(yes, {middle.x - apart, height}, 1, TAG_YES);
  buyOrNotMenu_->add(no, {middle.x + apart, height}, 1, TAG_NO);
}

// The boxes are sized by the map's zoom, so where no map scene tells a usable one, a touch meets nothing.
std::optional<double> BuildingHandles::zoom() {
  const MapSceneListener* scene = Listeners<MapSceneListener>::current();
  if (!scene) return std::nullopt;
  const double zoom = scene->getScale();
  if (!std::isfinite(zoom) || zoom <= 0) return std::nullopt;
  return zoom;
}

bool BuildingHandles::hits(Point touch, Rect box, double margin, double zoom) const {
  const Size size = box.size() * std::max(1.0, reachAt(zoom));
  const Rect area{box.x - margin, box.y - margin, size.width + 2 * margin, size.height + 2 * margin};
  return area.contains(building_.site.toLocal(touch));
}

bool BuildingHandles::IsIntersect(Point touch) const {
  const std::optional<double> scale = zoom();
  if (!scale || (building_.row.hidden && !showsOwnVillage())) return false;
  return hits(touch, picture_.pictureBounds(), building_.underWork() ? *scale * kWorksMargin : 0, *scale);
}

bool BuildingHandles::IsIntersectSelect(Point touch, bool isBuying) const {
  const std::optional<double> scale = zoom();
  if (!scale) return false;
  const auto meets = [&](const Weak<Node>& arrow) { return arrow && hits(touch, arrow->bounds(), 0, *scale); };
  if (building_.selected && std::ranges::any_of(arrows_, meets)) return true;
  return hits(touch, picture_.pictureBounds(), isBuying ? reachAt(*scale) * kBuyingMargin : 0, *scale);
}

}  // namespace stockade
