/*
 * Turns designs into the pictures that the game asks for. addBuildings first stores the designs by
 * name, then matches them with the rows of the building table and makes one shared Building for
 * each match. addLayers and the picture functions hand the catalog painters that hold on to that
 * Building. The first layer painted fixes a camera around all the layers' poses, and the others
 * reuse it, so their frames line up. wholeBuilding finds a design by name and throws if
 * addBuildings has not stored it yet.
 */
#include "buildings/design.h"

#include <fmt/core.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "buildings/rows.h"

namespace stockade::art {
namespace {

using Kind = MovingPart::Kind;

constexpr int kGunFrames = 36;
// Frame 5 aims right on the screen; at 10 degrees a frame, frame 14 aims straight up.
constexpr int kGunFrameAtZeroDegrees = 5;
constexpr float kGunProfileTurn = 25;
constexpr int kFillStep = 25;
constexpr Vec2 kShopPictureSize{200, 170};

// How far to turn a model so that its front points at this angle on the screen, anticlockwise from the right.
float turnFor(float screenDegrees) {
  const Camera camera = Camera::map();
  // The camera looks down at a slant, which shortens ground distances towards the viewer by the
  // sine of its pitch. Dividing by that sine gives the ground direction that looks like the wanted
  // angle on the screen.
  const Vec3 aim =
      camera.right() * cosDeg(screenDegrees) - camera.near() * (sinDeg(screenDegrees) / sinDeg(camera.pitch));
  return std::atan2(-aim.x, aim.y) * 180 / std::numbers::pi_v<float>;
}

// One level of one design.
class Building {
 public:
  // design_ must be declared before grade_, because grade_ is computed from it after the parameter
  // has been moved away.
  Building(Design design, int level) : design_(std::move(design)), grade_(design_.grade(level)) {}

  const Design& design() const { return design_; }

  Bitmap paintFloor() const { return paint(built(design_.floor), camera(), {.outline = 0}); }
  Bitmap paintBody() const { return paint(built(design_.body), camera(), {.groundShadow = true}); }

  Bitmap paintPart(const MovingPart& part, float pose) const {
    if (!design_.body) return paint(posed(part, pose), camera(), {.groundShadow = true});
    // A gun takes no account of its base, so that levels with the same gun share their pictures.
    if (part.kind == Kind::Gun) return paint(posed(part, pose), camera());
    const Model body = built(design_.body);
    return paint(posed(part, pose), camera(), {.backdrop = &body});
  }

  // All layers in one, at their most telling.
  Model whole() const {
    const Model model = built(design_.body);
    if (design_.floor) design_.floor(model, grade_);
    for (const MovingPart& part : design_.parts) {
      part.pose(part.kind == Kind::Gun ? model.turn(kGunProfileTurn) : model, grade_, part.kind == Kind::Loop ? 0 : 1);
    }
    return model;
  }

 private:
  Model built(Build build) const {
    const Model model;
    if (build) build(model, grade_);
    return model;
  }

  Model posed(const MovingPart& part, float pose) const {
    const Model model;
    // A turned model still adds its shapes to the one it came from, so model is returned here.
    part.pose(part.kind == Kind::Gun ? model.turn(turnFor(pose)) : model, grade_, pose);
    return model;
  }

  // All layers have one frame size, since the game stacks them by their corners.
  const Camera& camera() const {
    std::call_once(framed_, [this] {
      std::vector<Model> models{whole()};
      for (const MovingPart& part : design_.parts) {
        // Guns are sampled at steps of 45 degrees, other parts from 0 to 7/8. whole() adds pose 1
        // for those that reach it; a loop ends before 1.
        for (int i = 0; i < 8; ++i) models.push_back(posed(part, part.kind == Kind::Gun ? 45 * i : i / 8.f));
      }
      camera_ = frameAround(models);
    });
    return camera_;
  }

  Design design_;
  Grade grade_;
  mutable std::once_flag framed_;
  mutable Camera camera_;
};

void addLayers(const SheetRecipe& sheet, const std::string& res, const std::shared_ptr<const Building>& building) {
  const Design& design = building->design();
  int layer = 1;
  const auto prefix = [&](int number) { return fmt::format("{}/wait/layer{}_", res, number); };
  if (design.floor) sheet.add(prefix(-1) + "0_0001.png", [building] { return building->paintFloor(); });
  // In a building without a body, the first part becomes layer 1.
  if (design.body) sheet.add(prefix(layer++) + "0_0001.png", [building] { return building->paintBody(); });

  for (const MovingPart& part : design.parts) {
    const std::string start = prefix(layer++);
    const auto add = [&](const std::string& frame, float pose) {
      sheet.add(frame, [building, part, pose] { return building->paintPart(part, pose); });
    };
    if (part.kind == Kind::Fill) {
      for (int fill = 0; fill <= 100; fill += kFillStep) {
        add(fmt::format("{}capacity{}_0_0001.png", start, fill), fill / 100.f);
      }
    } else if (part.kind == Kind::Gun) {
      for (int n = 1; n <= kGunFrames; ++n) {
        // Counts from frame 5 and adds 36 to keep the remainder from going negative. Frame 1 gives
        // 32, or 320 degrees; with 18 pictures it gives 16 steps of 20 degrees, the same angle.
        const int turn = (n - kGunFrameAtZeroDegrees + kGunFrames) % kGunFrames * part.frames / kGunFrames;
        add(numbered(start + "0_", n), turn * 360.f / part.frames);
      }
    } else {
      // A rise divides by one less, so that its last frame is pose 1; it needs two frames or more,
      // since one would divide 0 by 0. A loop stops short of 1, which would repeat its start.
      const float steps = part.frames - (part.kind == Kind::Rise);
      for (int n = 1; n <= part.frames; ++n) add(numbered(start + "0_", n), (n - 1) / steps);
    }
  }
}

void addLonePicture(Catalog& catalog, int level, const std::shared_ptr<const Building>& building) {
  std::string name = building->design().picture;
  if (const size_t slot = name.find('#'); slot != std::string::npos) name.replace(slot, 1, std::to_string(level));
  catalog.sheet("ui/buildings/" + name, 1).add(std::filesystem::path(name).filename().string() + ".png", [building] {
    return paintOnMap(building->whole());
  });
}

std::map<std::string, Design>& designsByName() {
  static std::map<std::string, Design> designs;
  return designs;
}

}  // namespace

Model wholeBuilding(const std::string& name, int level) { return Building(designsByName().at(name), level).whole(); }

Grade Design::grade(int level) const {
  // Adding a third of levels - 1 moves a level up to the next tier once two thirds of the way
  // there is climbed. Ten levels over six tiers give 0, 0, 1, 2, 2, 3, 3, 4, 4, 5. With one level,
  // max avoids a division by zero and the first tier holds.
  const auto tierAt = [this](int at) {
    const int climbed = std::clamp(at - 1, 0, levels - 1) * (lastTier - firstTier);
    return static_cast<Tier>(firstTier + (climbed + (levels - 1) / 3) / std::max(levels - 1, 1));
  };
  Grade grade = Grade::of(level, tierAt(level));
  for (int below = level - 1; below >= 1 && tierAt(below) == grade.tier; --below) ++grade.rung;
  grade.top = level >= levels;
  return grade;
}

void addBuildings(Catalog& catalog, const std::vector<Design>& designs) {
  for (const Design& design : designs) designsByName().emplace(design.name, design);
  for (const BuildingArtRow& row : readBuildingRows(catalog)) {
    for (const Design& design : designs) {
      if (row.res != design.name && row.res != fmt::format("{}_{}", design.name, row.level)) continue;
      const auto building = std::make_shared<const Building>(design, row.level);
      // A village has few of a kind's levels, and should not pay for the rest.
      addLayers(catalog.sheet(row.sheet, 1).apart(design.levels > 1 ? row.res : ""), row.res, building);
      if (!design.picture.empty()) addLonePicture(catalog, row.level, building);
      if (!row.shopSheet.empty())
        addShopPicture(catalog, row.shopSheet, row.res, [building] { return building->whole(); });
      if (row.width == 1) addPanelPicture(catalog, row.res, [building] { return building->whole(); });
    }
  }
}

Camera frameAround(const std::vector<Model>& models) {
  // Room for the outline and for the start of a shadow. The frame is also where a touch hits, so it is kept tight.
  constexpr Vec2 kMargin{12, 6};
  Vec2 reach;
  for (const Model& model : models) {
    const Extent extent = Camera::map().extentOf(model);
    // Takes the farther reach of the two sides, which is doubled below so that the origin stays in
    // the middle: from -40 to 55 across gives 2 * ceil(55 + 12) = 134.
    reach = {std::max({reach.x, -extent.left, extent.right}), std::max({reach.y, -extent.top, extent.bottom})};
  }
  return Camera::map({2 * std::ceil(reach.x + kMargin.x), 2 * std::ceil(reach.y + kMargin.y)});
}

Bitmap paintOnMap(const Model& model) { return paint(model, frameAround({model}), {.groundShadow = true}); }

void addShopPicture(Catalog& catalog, const std::string& sheet, const std::string& res, std::function<Model()> build) {
  catalog.sheet(sheet).add("ground/" + res + ".png", [build] {
    const Model model = build();
    Camera camera = Camera::map(kShopPictureSize);
    camera.pitch = 32;
    camera.rise = 1;
    // The fit must see the final pitch and rise, so it comes after them; the cap below then limits
    // the scale it chose.
    camera = camera.fitted(model, 6);
    // Small things are enlarged, but not until a wall looks as big as a barracks.
    camera.unit = std::min(camera.unit, 100.f);
    return paint(model, camera, {.scale = 2, .outline = 1.1f, .groundShadow = true});
  });
}

void addPanelPicture(Catalog& catalog, const std::string& res, std::function<Model()> build) {
  catalog.sheet(kPanelPictureSheet, kPanelPictureScale).apart(res).add("portrait/" + res + ".png", [build] {
    const Model model = build();
    // The map's frame is tight and cuts the end of a tall thing's shadow, which the panel would show large.
    constexpr Vec2 kShadowRoom{60, 20};
    Camera camera = frameAround({model});
    camera.frame = {camera.frame.x + 2 * kShadowRoom.x, camera.frame.y + 2 * kShadowRoom.y};
    return paint(model, camera, {.scale = kPanelPictureScale, .groundShadow = true});
  });
}

}  // namespace stockade::art
