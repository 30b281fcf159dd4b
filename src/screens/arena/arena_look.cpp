/*
 * Finds a rank's title in two steps, from rank to tier through the rank table and from tier to
 * icon and colour, and builds the daily points line.
 */
#include "screens/arena/arena_look.h"

#include <array>

#include <fmt/format.h>

#include "config/tables/rankings.h"
#include "config/text.h"
#include "widgets/kit.h"

namespace stockade::arena_look {
namespace {

// Entry 0 is tier 1; the length also sets the highest tier stageRankMap accepts, so each added
// colour needs an icon of its number.
constexpr std::array kTitleColors{Color::hex(0xFF2A00), Color::hex(0xFF9600), Color::hex(0xFF9600),
                                  Color::hex(0x000CFF), Color::hex(0x000CFF), Color::hex(0x7BDC42),
                                  Color::hex(0x7BDC42), Color::hex(0xCFA564), Color::hex(0xCFA564)};

}  // namespace

std::optional<StageRank> stageRankMap(int type) {
  if (type < 1 || type > static_cast<int>(kTitleColors.size())) return std::nullopt;
  // Tier 4 gives arena_title_4.png and the fourth colour, 0x000CFF.
  return StageRank{fmt::format("arena/arena_title_{}.png", type), kTitleColors[type - 1]};
}

std::optional<StageRank> getHonorName(int rank) {
  const auto& table = config::arena_rank_config();
  // overRank() itself already counts as outside, and a gap in the table yields no title.
  if (rank <= 0 || rank >= config::overRank() || !table.contains(rank)) return std::nullopt;
  return stageRankMap(table.at(rank).type);
}

Ref<Node> dailyPointsLine(int points, double size) {
  return row({label(textAt("ui_arena_point_add", 1), size, kCaption), createIBMLable(points, size, kGreen),
              label(textAt("ui_arena_point_add", 2), size, kCaption)},
             2);
}

}  // namespace stockade::arena_look
