// Room for what floats over the map: where the HUD's top counters and banners end, what else stands over the top of
// the map, and the heroes' name tags, which the bubbles of buildings make way for.
#pragma once

#include "engine/scene/node.h"
#include "foundation/constants/board.h"
#include "foundation/geometry.h"
#include "session/village/home.h"
#include "session/village/repairs.h"

namespace stockade {

// The player's plates on the left, with the row of round buttons under them at home and the loot at stake in a battle,
// and the purse on the right reach further down than the builders and the shield in the middle of the home; the repair
// banner there, and the count-down of a battle, reach about as far as the plates.
inline double hudBottomAt(double x) {
  constexpr double kStatusRight = 360;
  constexpr double kPurseLeft = 740;
  constexpr double kStatusBand = 236;
  constexpr double kCountersBand = 66;
  constexpr double kBannerBand = 142;
  constexpr double kPurseBand = 190;
  if (x < kStatusRight) return kArtBoard.height - kStatusBand;
  if (x > kPurseLeft) return kArtBoard.height - kPurseBand;
  const bool isBare = global::isOwnHome() && global::g_repairBuildingData.empty();
  return kArtBoard.height - (isBare ? kCountersBand : kBannerBand);
}

// Marks a node that stands over the top of the map as the HUD's counters do, such as the fireworks' rocket, for as long
// as it lives: what floats over the map below it keeps under it while it shows.
void markOverMap(Node& node);

// The lowest that the top band reaches over a stretch of the board: a sign that spans two parts of it meets the lower,
// and one under a marked node meets that node's foot.
double hudBottomOver(double left, double right);

// For a box on the board: whether a button of the HUD in sight lies over it.
bool isUnderHudButton(const Rect& box);
// Whether its top reaches under the HUD's top band anywhere along it, or a button of the HUD covers it.
bool isUnderHud(const Rect& box);

// Marks a hero's name, a child of its figure.
inline constexpr int kHeroNameTag = 7311;
// Has the bubbles make way for a hero's name, for as long as it lives.
void markHeroName(Node& name);

// Whether a box on the board covers the name of a hero in the layer of figures and buildings.
bool coversHeroName(const Rect& box, const Node& layer);

// A building's caption, its name and level while it is chosen, or its work's count-down, which stays as long as the
// work. A hero who walks by keeps its name tag and its words off either, as they tell of the hero alone; another
// building's bubble keeps off a caption, which the player has just asked for and which goes with the choice.
enum class BuildingSign { kCaption, kCountDown };

// Marks one, over `building`'s node, for as long as it lives.
void markBuildingSign(Node& sign, const Node& building, BuildingSign kind);

// Whether a box on the board covers a building's caption or count-down in sight.
bool coversBuildingSign(const Rect& box);

// Whether a box on the board covers the caption in sight of a building other than `building`.
bool coversOtherCaption(const Rect& box, const Node& building);

}  // namespace stockade
