// A lucky star as the star screens and the profiles show it: its turning picture, its quality's colour, and the box
// that names it, its bonus and its experience.
#pragma once

#include <string_view>

#include "config/tables/stars.h"
#include "engine/nodes.h"
#include "protocol/stars/player_star.h"

namespace stockade {

// The colour of a quality, 0 to 6; white for any other. Qualities 1 and 4 share theirs.
Color luckyColor(int quality);

// Loops the pictures of the star's sheet under "effects/", a tenth of a second each: those named after the part of
// `icon` before its first ".", from _000 up to the first that is missing, at most _020.
Animation luckyStarFrames(std::string_view icon);
Ref<Sprite> createAniByIcon(std::string_view icon);

// The caption of a bonus kind; empty for an unknown one.
std::string starEffectCaption(int effectType);

// Name and level in the quality's colour, the bonus, and the experience within the level over the whole.
Ref<Node> starInfoBox(const StarRow& row, const playerStar& star);

}  // namespace stockade
