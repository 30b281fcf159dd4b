#include "village/view_model/building/building_portrait.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "config/pictures.h"
#include "config/tables/buildings.h"
#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "village/view_model/building/frame_set.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The map's art blurs beyond this.
constexpr double kLargestScale = 1.15;
// Every building stands on the same patch, whatever its size.
constexpr const char* kGrass = "grass_3_3.png";
// A building of one tile has a picture of its own, this many times finer, which a panel may enlarge as much further.
constexpr double kPortraitDensity = 3;
constexpr int kPortraitWidth = 1;
// What a row without any picture of its own shows.
constexpr const char* kStandIn = "bullet_1.png";
constexpr std::string_view kStandInSheet = "otherImage/otherImage.plist";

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

// Covering only what is drawn: the frame of a model has as much room below its footprint's middle as above.
Drawing drawn(FrameRef frame) {
  const Rect content = frame->content;
  const Ref<Sprite> shown = sprite(std::move(frame));
  return {shown, shown->toParentTransform().apply(content)};
}

// As the map shows it, but finer, on its own patch of grass.
std::optional<std::array<Drawing, 2>> portraitOf(const BuildingRow& row) {
  if (row.width != kPortraitWidth) return std::nullopt;
  FrameRef frame = engine().frames().find(fmt::format("portrait/{}.png", row.res));
  FrameRef grass = engine().frames().find(kGrass);
  if (!frame || !grass) return std::nullopt;
  return std::array{drawn(std::move(grass)), drawn(std::move(frame))};
}

// At their own size, in a group that covers them all.
void arrange(Node& group, const std::vector<Drawing>& drawings) {
  Rect all = drawings.front().covered;
  for (const auto& [picture, covered] : drawings) {
    const Point corner{std::min(all.x, covered.x), std::min(all.y, covered.y)};
    all = {corner.x, corner.y, std::max(all.right(), covered.right()) - corner.x,
           std::max(all.top(), covered.top()) - corner.y};
  }
  group.setSize(all.size());
  for (const Drawing& drawing : drawings) group.add(drawing.picture, drawing.picture->position() - all.origin());
}

Ref<Node> together(const std::vector<Drawing>& drawings) {
  const auto group = make<Node>(Size{}, anchor::kCenter);
  arrange(*group, drawings);
  return group;
}

void fit(Node& group, Size box, double largest = kLargestScale) {
  group.setScale(std::min({box.width / group.width(), box.height / group.height(), largest}));
}

Ref<Node> fitTogether(const std::vector<Drawing>& drawings, Size box, double largest = kLargestScale) {
  const Ref<Node> group = together(drawings);
  fit(*group, box, largest);
  return group;
}

}  // namespace

Ref<Node> buildingPortrait(const BuildingRow& row, int fillLevel, Size box) {
  if (const auto portrait = portraitOf(row)) {
    return fitTogether({portrait->begin(), portrait->end()}, box, kLargestScale * kPortraitDensity);
  }
  const auto drawing = drawingOf(row, fillLevel);
  if (!drawing) {
    throw ScriptError(config::serializedRow(row));
  }
  return fitTogether({plain(kGrass), *drawing}, box);
}

Ref<Node> buildingPicture(const BuildingRow& row) {
  if (const auto drawing = drawingOf(row, 0)) return together({*drawing});
  // The stand-in's sheet is asked for only when a row needs it, and given back with the picture.
  const auto picture = make<Node>(Size{}, anchor::kCenter);
  resmng::holdPlistRes(*picture, {kStandInSheet});
  arrange(*picture, {plain(kStandIn)});
  return picture;
}

Ref<Node> buildingThumbnail(const BuildingRow& row, Size box) {
  const Ref<Node> picture = buildingPicture(row);
  fit(*picture, box);
  return picture;
}

}  // namespace stockade
