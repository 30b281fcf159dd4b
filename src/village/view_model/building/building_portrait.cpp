#include "village/view_model/building/building_portrait.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/pictures.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "village/view_model/building/frame_set.h"
#include "widgets/controls/sprites.h"

namespace stockade {
namespace {

// The map's art blurs beyond this.
constexpr double kLargestScale = 1.15;
constexpr int kSmallestPatch = 2;

// With the footprint's middle at the origin.
struct Drawing {
  Ref<Sprite> picture;
  Rect covered;
};

Drawing plain(const Picture& picture) {
  const Ref<Sprite> shown = sprite(picture);
  return {shown, shown->bounds()};
}

std::optional<Drawing> drawingOf(const BuildingRow& row, int fillLevel) {
  if (const Ref<BuildingSprite> layers = getBuildingSprite(row, fillLevel)) {
    return Drawing{layers, layers->toParentTransform().apply(layers->drawnBounds())};
  }
  const std::string file = global::building_png_format(row.sub_type);
  if (file.empty()) return std::nullopt;
  return plain(formatText(file, row.level));
}

Ref<Node> fitTogether(const std::vector<Drawing>& drawings, Size box) {
  Rect all = drawings.front().covered;
  for (const auto& [picture, covered] : drawings) {
    const Point corner{std::min(all.x, covered.x), std::min(all.y, covered.y)};
    all = {corner.x, corner.y, std::max(all.right(), covered.right()) - corner.x,
           std::max(all.top(), covered.top()) - corner.y};
  }
  const auto group = make<Node>(all.size(), anchor::kCenter);
  for (const Drawing& drawing : drawings) group->add(drawing.picture, drawing.picture->position() - all.origin());
  group->setScale(std::min({box.width / all.width, box.height / all.height, kLargestScale}));
  return group;
}

}  // namespace

Ref<Node> buildingPortrait(const BuildingRow& row, int fillLevel, Size box) {
  const auto drawing = drawingOf(row, fillLevel);
  if (!drawing) throw ScriptError(fmt::format("building row {} ({}) has no picture", row.id, row.res));
  return fitTogether({plain(fmt::format("grass_{0}_{0}.png", std::max(row.width, kSmallestPatch))), *drawing}, box);
}

Ref<Node> buildingThumbnail(const BuildingRow& row, Size box) {
  const auto drawing = drawingOf(row, 0);
  return fitTogether({drawing ? *drawing : plain("bullet_1.png")}, box);
}

}  // namespace stockade
