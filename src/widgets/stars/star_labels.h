// How the screens show a star's grade, and what stars add to an attribute.
#pragma once

#include <array>

#include "engine/text/label.h"
#include "session/player/star_bonus.h"

namespace stockade {

// The colour of a star's name, by its grade.
inline constexpr std::array<Color, 7> tLuckyColor{
    {{170, 170, 170}, {255, 0, 240}, COLOR_GREEN, {0, 174, 255}, {255, 0, 240}, {255, 185, 0}, {255, 0, 0}}};

// Puts "+15%" right of `parent`, as its child. Null when stars and blessings add nothing. It is always 20 points in the
// edition's own face, whatever the attribute beside it uses, so it takes neither a size nor a font.
Label* addExtLuckyStarAttrLabel(Node& parent, StarEffects stars, StarEffect effect, Color color = COLOR_WHITE,
                                Color outline = COLOR_BLACK);

}  // namespace stockade
