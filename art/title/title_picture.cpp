// The picture behind the login: a village inside its stockade, on a hill in the morning sun.
#include <algorithm>

#include "buildings/design.h"
#include "buildings/kit.h"
#include "buildings/nature.h"
#include "paint/dice.h"

namespace stockade::art {
namespace {

// In points, with y growing downwards, as everywhere in this picture.
constexpr Xy kSize{1024, 768};
constexpr Xy kSun{190, 250};
constexpr Xy kHill{512, 452};
// Half the width and half the depth of the ring of stakes about `kHill`: it runs from 112 to 912
// across and from 352 to 552 down.
constexpr Xy kStockadeReach{400, 100};

// The puffs and the flat base are gathered into one shape and filled once, so a single gradient
// runs over the whole cloud and no seams show where they overlap.
void paintCloud(Canvas& canvas, Xy at, double width, int seed) {
  Dice dice(seed);
  for (int puff = 0; puff < 7; ++puff) {
    const double across = puff / 6.0 - 0.5;
    // Widest in the middle and about half that at the ends: for a width of 190, 38 points against
    // 17, before the dice vary them by up to a fifth.
    const double radius = width * (0.2 - 0.22 * std::abs(across)) * dice.between(0.85f, 1.2f);
    canvas.circle({at.x + across * width, at.y - radius * 0.9}, radius);
  }
  // Reaches a little past the outer puffs and below `at.y`, which hides the round undersides of
  // the circles and leaves a level bottom.
  canvas.rect({at.x - width * 0.58, at.y - width * 0.12}, width * 1.16, width * 0.14, width * 0.07)
      .fill(Ink::linear({0, at.y - width * 0.3}, {0, at.y}, {{0, 0xffffff}, {0.55, 0xfdfaf2}, {1, 0xcfe2f4}}));
}

void paintSky(Canvas& canvas) {
  canvas.rect({}, kSize.x, kSize.y)
      .fill(Ink::linear({}, {0, 390}, {{0, 0x2a78d4}, {0.5, 0x74c0f2}, {0.85, 0xd6eef4}, {1, 0xfff0c4}}));
  // Sixteen rays, 22.5 degrees apart, close the circle. Each is some ten degrees wide, so the gaps
  // are a little wider than the rays. They fade out at 850, before the wedge ends at 1000, so its
  // far edge is not seen.
  for (int ray = 0; ray < 16; ++ray) {
    canvas.placed(kSun, ray * 22.5, {1, 1}, [&] {
      canvas.polygon({{}, {1000, -85}, {1000, 85}})
          .fill(Ink::radial({}, 850, {{0, rgba(0xfff8d8, 0.3f)}, {1, rgba(0xfff8d8, 0)}}));
    });
  }
  canvas.glow(kSun, 330, rgba(0xfff0b0, 0.8f));
  canvas.glow(kSun, 90, 0xffffff);
  // Painted after the glows, so the clouds lie in front of the sunlight.
  paintCloud(canvas, {70, 130}, 190, 1);
  paintCloud(canvas, {935, 150}, 230, 2);
  paintCloud(canvas, {745, 252}, 130, 3);
  paintCloud(canvas, {335, 250}, 90, 4);
}

// Each peak has a lit and a shaded face, and melts into the haze at its foot.
void paintMountain(Canvas& canvas, Xy peak, double reach, Rgba stone) {
  // Below the upper edge of the meadow, which is at 386 or higher across the whole picture, so the
  // straight base of a mountain is always covered. A peak has to lie above this line.
  constexpr double kFoot = 420;
  const double height = kFoot - peak.y;
  // Places a corner by shares of the reach and the height, which lets one drawing serve peaks of
  // any size: for the peak at 690, 232 with a reach of 210, (0.3, 0.26) is 753, 281.
  const auto at = [&](double across, double down) { return Xy{peak.x + across * reach, peak.y + down * height}; };
  const auto hazy = [&](Rgba color) { return Ink::linear(peak, {peak.x, kFoot}, {{0, color}, {1, 0xcfe6e2}}); };
  canvas.polygon({peak, at(0.3, 0.26), at(0.42, 0.46), at(1, 1), at(-1, 1), at(-0.5, 0.44), at(-0.24, 0.26)})
      .fill(hazy(stone.lighter(0.22f)));
  canvas
      .polygon({peak, at(-0.24, 0.26), at(-0.14, 0.23), at(-0.08, 0.33), at(0.06, 0.24), at(0.16, 0.32), at(0.3, 0.26)})
      .fill(0xfffdf4);
  // Laid over rock and snow alike, so the snow is shaded too. Its outer edge repeats the corners
  // of the silhouette, or a lit rim would show there. It thins to nothing at the foot to leave the
  // haze clear.
  canvas.polygon({peak, at(0.3, 0.26), at(0.42, 0.46), at(1, 1), at(0.2, 1), at(-0.04, 0.56), at(0.08, 0.3)})
      .fill(Ink::linear(peak, {peak.x, kFoot}, {{0, rgba(0x34488c, 0.4f)}, {1, rgba(0x34488c, 0)}}));
}

// A rolling skyline, wooded along its crest.
void paintRidge(Canvas& canvas, double level, Rgba color, double treeHeight, int seed) {
  // The seed fixes the skyline. Trees and hill both ask this function, so the trees stand on the
  // very line that is filled.
  const auto crest = [&](double x) { return level - 46 * smoothNoise(static_cast<float>(x / 210), 0, seed); };
  std::vector<Xy> outline{{kSize.x, kSize.y}, {0, kSize.y}};
  // A step of 8 divides the width of 1024, so the last point falls exactly on the right edge and
  // the outline closes straight down to the corner.
  for (double x = 0; x <= kSize.x; x += 8) outline.push_back({x, crest(x)});
  Dice dice(seed);
  for (double x = 0; x < kSize.x; x += treeHeight * dice.between(0.15f, 0.4f)) {
    // Taken from another row of the noise than the crest, so the woods do not simply follow the
    // hills. Noise under 0.2 makes this negative; whatever falls short of half a `treeHeight` is
    // left out, which opens clearings.
    const double height =
        treeHeight * 2 * (smoothNoise(static_cast<float>(x / 70), 3, seed) - 0.2) * dice.between(0.7f, 1);
    if (height < treeHeight / 2) continue;
    // The feet are sunk 5 points below the crest, and the hill is painted after the trees, so it
    // covers them.
    const double foot = crest(x) + 5;
    canvas.polygon({{x, foot - height}, {x + height * 0.3, foot}, {x - height * 0.3, foot}}).fill(color.darker(0.16f));
  }
  canvas.polygon(outline).fill(Ink::linear({0, level - 46}, {0, level + 70}, {{0, color}, {1, color.lighter(0.25f)}}));
}

void paintMeadow(Canvas& canvas) {
  // The centre lies below the picture, so only the upper arc shows: the brow of the hill, at 338
  // in the middle and 386 at both edges.
  canvas.ellipse({kHill.x, 800}, 1150, 462)
      .fill(Ink::linear({0, 340}, {0, kSize.y}, {{0, 0xb4dc58}, {0.4, 0x7cc23c}, {1, 0x357f30}}));
  Dice dice(5);
  for (int patch = 0; patch < 150; ++patch) {
    const Xy at{dice.between(0, 1024), dice.between(440, 768)};
    // Patches grow towards the viewer: 14 to 36 points half-wide at a height of 440, 47 to 122 at
    // the foot of the picture.
    const double width = dice.between(0.1f, 0.26f) * (at.y - 300);
    canvas.ellipse(at, width, width * 0.16).fill(rgba(patch % 2 ? 0xd8f070 : 0x1f6e30, 0.09f));
  }
  canvas.ellipse(kHill, kStockadeReach.x * 0.84, kStockadeReach.y * 0.8).fill(rgba(0xe8d488, 0.35f));

  std::vector<Xy> road;
  for (const int side : {-1, 1}) {
    for (int step = 0; step <= 30; ++step) {
      // Goes down the left side and back up the right, so the points form one loop that does not
      // cross itself.
      const double t = (side < 0 ? step : 30 - step) / 30.0;
      // The half-width grows with the square of `t`, from 26 at the gate to 156 at the end, which
      // gives depth. The sine swings the road right and then left, 43 points at the last. It ends
      // at 780, past the lower edge, so its end is not seen.
      road.push_back(
          {kHill.x + 46 * t * sinDeg(250 * t) + side * (26 + 130 * t * t + 4 * cellNoise(step, side)), 440 + 340 * t});
    }
  }
  canvas.polygon(road).fillOutlined(Ink::linear({0, 440}, {0, kSize.y}, {{0, 0xf0d898}, {1, 0xb88c50}}),
                                    rgba(0x5c7a28, 0.45f), 3);
}

// `foot` is where the piece stands in the picture. Its y gives both the size in `paintPiece` and
// the order of painting in `paintTitle`; `zoom` only adjusts the size.
struct Piece {
  Xy foot;
  Model model;
  float zoom = 1;
};

// The painter has no perspective, so each piece gets the size of its distance.
void paintPiece(Canvas& canvas, const Piece& piece) {
  // A unit is 30 points at a height of 350 and about 45 at the gate's 554. The yaw of 38 is the
  // one that `gate` turns against, so the two must change together.
  Camera camera{.unit = piece.zoom * static_cast<float>(30 + (piece.foot.y - 350) * 0.075), .yaw = 38, .pitch = 20};
  const Extent extent = camera.extentOf(piece.model);
  const float margin = 2.2f * camera.unit;
  // Twice the larger side, so that the model's origin stays in the middle of its frame even when
  // the model leans to one side; that is the point which has to land on `foot`.
  camera.frame = {2 * std::ceil(std::max(-extent.left, extent.right) + margin),
                  2 * std::ceil(std::max(-extent.top, extent.bottom) + 8)};
  canvas.paste(paint(piece.model, camera, {.scale = canvas.scale(), .outline = 1, .groundShadow = true}), piece.foot);
}

// Parts are added through a const Model: what `build` puts on it, or on a Model moved or turned
// from it, belongs to the one returned.
Model built(const auto& build) {
  const Model model;
  build(model);
  return model;
}

Model gate() {
  const Model model;
  // Undoes the camera's yaw, so the gate faces the viewer squarely while the buildings stand at an
  // angle.
  const Model front = model.turn(-38);
  for (const Model& half : front.bothSides()) {
    half.at({1, 0, 0}).cylinder({}, 0.22f, 2.1f, planks(kDarkWood, 0.14f));
    kit::stake(half.at({1, 0, 2}), 0.22f, 0.55f);
    // Moved first and turned after, so the leaf swings about its own place beside the post and
    // stands open.
    half.at({0.8, 0, 0}).turn(-52).box({-0.36, 0, 0}, {0.72, 0.1, 1.45}, planks(kWood, 0.17f));
    kit::banner(half.at({1, 0.25, 1.6}), kRed, 0.8f);
  }
  // Spans both posts, so it is added once to `front` and not to each half.
  front.rod({-1.45, 0.1, 1.85}, {1.45, 0.1, 1.85}, 0.17f, 0.17f, boards(kWood.darker(0.12f), 0.14f));
  kit::shield(front.at({0, 0.3, 1.88}), kBlue, 0.32f);
  return model;
}

void addStockade(std::vector<Piece>& pieces) {
  constexpr double kGateHalfWidth = 54;
  Dice dice(8);
  for (double degrees = 0; degrees < 360;) {
    const Xy at{kHill.x + kStockadeReach.x * sinDeg(degrees), kHill.y + kStockadeReach.y * cosDeg(degrees)};
    // Thrown before the test for the gate, so stakes left out use up a throw too. Widening the gap
    // therefore leaves the heights of all the others as they are.
    const float height = dice.between(1.05f, 1.25f);
    // Zero degrees is the front middle. Only the front half is opened, so the stakes straight
    // behind the gate remain.
    if (at.y < kHill.y || std::abs(at.x - kHill.x) > kGateHalfWidth) {
      pieces.push_back({at, built([&](const Model& m) {
                          kit::stake(m, 0.17f, height);
                          m.cylinder({0, 0, 0.42}, 0.185f, 0.09f, kStraw.darker(0.25f));
                        })});
    }
    // Divides by the speed at which the ellipse is travelled, with its depth stretched by 2.4, so
    // stakes do not crowd at the sides. The cosine spaces them by distance: about 14 points apart
    // in front and 10 at the back. The divisor is never zero, so the loop always moves on.
    degrees += (13.2 + 2.2 * cosDeg(degrees)) * 53 /
               std::hypot(kStockadeReach.x * cosDeg(degrees), 2.4 * kStockadeReach.y * sinDeg(degrees));
  }
  // Two points nearer than the foremost stakes, so that the sort puts the gate after them.
  pieces.push_back({{kHill.x, kHill.y + kStockadeReach.y + 2}, gate()});
}

void addWoods(std::vector<Piece>& pieces) {
  const auto pine = [](Rgba needles) { return built([&](const Model& m) { kit::pine(m, needles); }); };
  const auto oak = [](int seed) { return built([&](const Model& m) { kit::broadleaf(m, kLeaf, seed); }); };
  const auto bush = [](int seed) { return built([&](const Model& m) { kit::bush(m, 0.5f, 0x3f9e36, seed); }); };
  const auto crag = [](int seed) { return built([&](const Model& m) { kit::crag(m, {0.6, 0.5, 0.4}, kRock, seed); }); };
  pieces.insert(pieces.end(), {{{30, 412}, pine(0x38a058)},
                               {{84, 396}, pine(0x44a85c), 0.9f},
                               {{140, 380}, oak(2), 0.8f},
                               {{985, 410}, pine(0x38a058), 1.1f},
                               {{935, 392}, oak(3), 0.9f},
                               {{880, 376}, pine(0x44a85c), 0.8f},
                               {{14, 520}, oak(1), 1.2f},
                               {{1010, 516}, oak(4), 1.25f},
                               {{62, 590}, pine(0x2c9450), 1.25f},
                               {{966, 596}, pine(0x2c9450), 1.2f},
                               {{-8, 716}, pine(0x217a48), 1.9f},
                               {{1036, 722}, pine(0x217a48), 2},
                               {{128, 612}, crag(1), 0.8f},
                               {{886, 606}, bush(1), 0.9f},
                               {{84, 712}, bush(2), 1.1f},
                               {{930, 706}, crag(3)}});
  Dice dice(3);
  for (int i = 0; i < 60; ++i) {
    const Xy at{dice.between(60, 964), dice.between(570, 760)};
    // Keeps the tufts off the road, whose left edge is some 177 points from the middle at the
    // lowest tuft.
    if (std::abs(at.x - kHill.x) < 200) continue;
    pieces.push_back({at, built([&](const Model& m) {
                        kit::tuft(m);
                        // Every other number bears a flower: 2, 6, 10 a white one and 0, 4, 8 a
                        // pink one.
                        if (i % 2 == 0) kit::flower(m.at({0.15, 0, 0}), 0.3f, 0.11f, i % 4 ? 0xffffff : 0xff8ab8);
                      }),
                      0.8f});
  }
}

// Painted from back to front, each layer covering the feet of the one before it: sky, mountains,
// ridges, meadow, then what stands on it.
void paintTitle(Canvas& canvas) {
  paintSky(canvas);
  paintMountain(canvas, {690, 232}, 210, 0x8ca4d4);
  paintMountain(canvas, {340, 262}, 190, 0x94acd8);
  paintMountain(canvas, {880, 196}, 250, 0x7c94c8);
  paintMountain(canvas, {36, 246}, 200, 0x8ca4d4);
  paintRidge(canvas, 362, 0x84bca4, 16, 1);
  paintRidge(canvas, 392, 0x5ca868, 26, 2);
  paintMeadow(canvas);

  std::vector<Piece> pieces{
      {{512, 428}, wholeBuilding("town_hall", 7), 1.55f},     {{316, 392}, wholeBuilding("clan_castle", 3), 1.15f},
      {{700, 386}, wholeBuilding("magic_tower", 4), 1.15f},   {{806, 418}, wholeBuilding("windmill", 1), 1.25f},
      {{206, 426}, wholeBuilding("elixir_storage", 4), 0.9f}, {{166, 478}, wholeBuilding("watchtower", 3), 1.05f},
      {{860, 478}, wholeBuilding("watchtower", 3), 1.05f},    {{282, 486}, wholeBuilding("barracks", 4), 0.9f},
      {{394, 502}, wholeBuilding("gold_storage", 4), 0.8f},   {{636, 504}, wholeBuilding("cannon", 4), 0.95f},
      {{744, 484}, wholeBuilding("builder_hut", 1), 1.05f}};
  addStockade(pieces);
  addWoods(pieces);
  // Has to come after all pieces are added: the nearer ones, lower in the picture, must cover
  // those behind. Being stable, it keeps pieces of equal height in the order they were added, so
  // the picture comes out the same each time.
  std::ranges::stable_sort(pieces, {}, [](const Piece& piece) { return piece.foot.y; });
  for (const Piece& piece : pieces) paintPiece(canvas, piece);

  // The foot of the picture is darker, for the buttons and texts that lie on it.
  canvas.rect({}, kSize.x, kSize.y)
      .fill(Ink::linear({0, 545}, {0, kSize.y}, {{0, rgba(0x0c2a20, 0)}, {1, rgba(0x0c2a20, 0.55f)}}));
}

const Recipe kTitlePicture([](Catalog& catalog) {
  for (const char* family : {"halls", "defences", "resources", "army", "decorations"})
    catalog.read(std::string("art/buildings/") + family + ".cpp");
  // A sheet of its own, a pixel to the point as the other pictures that fill the board: it is the largest picture of
  // the game, and the account's screens show it over the village.
  catalog.sheet("ui/loading/title", 1).untrimmed().draw("loading/loading_bg.png", kSize.x, kSize.y, paintTitle);
});

}  // namespace
}  // namespace stockade::art
