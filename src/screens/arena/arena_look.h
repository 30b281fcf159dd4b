// What the arena's screens share of their look: the two colours of its texts, and the titles of the ranks.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/node.h"
#include "foundation/color.h"

namespace stockade::arena_look {

inline constexpr Color kGreen = Color::hex(0x62DC19);    // Numbers, the player's own name, links.
inline constexpr Color kCaption = Color::hex(0xB9D5DB);  // Captions.
inline constexpr Color kOrange = Color::hex(0xFF9600);
inline constexpr Color kRed = Color::hex(0xFF4A3A);
inline constexpr Color kTitleGold = Color::hex(0xFFC000);
inline constexpr Color kPriceGold = Color::hex(0xEFBA03);

// The title of a tier of ranks: its icon, and the colour of its rank texts.
struct StageRank {
  std::string icon;
  Color color;
};

// Of tiers 1 to 9; absent for any other.
std::optional<StageRank> stageRankMap(int type);
// Of a rank of the rank table; absent for one outside it, which has no title.
std::optional<StageRank> getHonorName(int rank);
// "Daily 120 points", the number in green.
Ref<Node> dailyPointsLine(int points, double size);

}  // namespace stockade::arena_look
