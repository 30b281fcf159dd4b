/*
 * Plans a walled village on a tile grid and remembers the result. Yards come first, growing
 * outward from the one that holds the town hall, and are ringed until the walls or the fitting
 * spots run out. Three lists of buildings then go down in turn, each building on its best-scoring
 * free plot, so the earlier ones have the first pick of the ground. Chance comes from one
 * generator seeded at the start, so changing the order of draws changes what a seed gives. A
 * repeated request is rebuilt from stored row ids.
 */
#include "server/world/village_layout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "config/edition.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/random.h"

namespace stockade::server {
namespace {

constexpr int kMapSize = MAP_WIDTH_IN_GRASS;
// More than every made-up opponent of one edition, each a few kilobytes.
constexpr std::size_t kMostLaidOut = 4096;
// Buildings stay this far inside the map's edge, and walls a little farther.
constexpr int kBuildingMargin = 2;
// fitYard asks one tile more than this of a yard, five in all, so that the ring of walls around it
// still stands four tiles from the edge.
constexpr int kWallMargin = 4;

// A rectangle of tiles.
struct Plot {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  Point centre() const { return {x + width / 2.0, y + height / 2.0}; }
  double distanceFromMiddle() const { return (centre() - Point{kMapSize / 2.0, kMapSize / 2.0}).length(); }
  bool keepsMargin(int margin) const {
    return x >= margin && y >= margin && x + width <= kMapSize - margin && y + height <= kMapSize - margin;
  }
};

// Sizes that three-tile buildings fill; the odd ones leave a lane for traps.
constexpr std::array<Plot, 7> kYardShapes{
    {{0, 0, 6, 6}, {0, 0, 7, 7}, {0, 0, 7, 6}, {0, 0, 6, 7}, {0, 0, 9, 6}, {0, 0, 6, 9}, {0, 0, 6, 6}}};
// For where none of those fits any more.
constexpr std::array<Plot, 4> kSmallYardShapes{{{0, 0, 6, 6}, {0, 0, 6, 3}, {0, 0, 3, 6}, {0, 0, 3, 3}}};

// A preference, not a ban: the wrong side costs score in place, but a building still goes there
// when its own side has no room.
enum class Siting { kInside, kOutside, kAnywhere };

struct Wish {
  BuildingSubType type;
  Siting siting;
  int atMost = std::numeric_limits<int>::max();
};

// What is placed first gets the best protection. One of each is placed before the second of any.
constexpr std::array<Wish, 10> kProtected{{{ALLIANCE_CASTLE_TYPE, Siting::kInside},
                                           {MORTAR_TYPE, Siting::kInside},
                                           {BOW_ANY_TYPE, Siting::kInside},
                                           {DARKELIXIRCOLLECTORSTORAGE_TYPE, Siting::kInside},
                                           {AIR_DEFENCE_TYPE, Siting::kInside},
                                           {GOLDSTROAGE_TYPE, Siting::kInside},
                                           {WIZARD_TOWER_TYPE, Siting::kInside},
                                           {CANNON_TYPE, Siting::kInside},
                                           {ELIXIRSTROAGE_TYPE, Siting::kInside},
                                           {ARCHER_TOWER_TYPE, Siting::kInside}}};
constexpr std::array<Wish, 9> kOutskirts{{{TESLA_TOWER_TYPE, Siting::kInside},
                                          {HERO_STATION, Siting::kInside},
                                          {DARKELIXIRCOLLECTOR_TYPE, Siting::kInside},
                                          {GOLDMINE_TYPE, Siting::kAnywhere},
                                          {ELIXIRCOLLECTOR_TYPE, Siting::kAnywhere},
                                          {LABORATORY_TYPE, Siting::kOutside},
                                          {SPELLFACTORY_TYPE, Siting::kAnywhere},
                                          {BARRACKS_TYPE, Siting::kOutside},
                                          {ARMYCAMP_TYPE, Siting::kOutside}}};
constexpr std::array<Wish, 8> kGapFillers{{{HUTOFBUILDER_TYPE, Siting::kOutside},
                                           {SUPER_BOMB_TYPE, Siting::kAnywhere},
                                           {EJECTOR_TYPE, Siting::kAnywhere},
                                           {MINE_TYPE, Siting::kAnywhere},
                                           {AIR_TRAP_TYPE, Siting::kAnywhere},
                                           {MAGA_AIR_TRAP_TYPE, Siting::kAnywhere},
                                           {AIR_HUMAN_BOMB, Siting::kAnywhere, 1},
                                           {VIP_MIYA_BOMB, Siting::kAnywhere, 1}}};

class Planner {
 public:
  Planner(int townHallLevel, std::uint64_t seed) : townHallLevel_(townHallLevel), random_(seed) {}

  // Moves the buildings out, so a planner serves for one village. wallsLeft_ has to be set before
  // keepAround reads it, and the town hall put down before the walls, so that it heads the list.
  std::vector<PlacedBuilding> plan() && {
    const BuildingRow& hall = config::getBuildingConfig(TOWNHALL_TYPE, townHallLevel_);
    wallsLeft_ = config::getBuildingLimitNum(townHallLevel_, WALL_TYPE);
    const Plot keep = keepAround(hall);
    markYard(keep);
    // The hall goes into a corner of its yard: 4 tiles wide in a keep of 7, it starts 0 or 3 tiles
    // in, which leaves the spare strip in one piece for neighbours.
    put(hall, keep.x + random_.between(0, 1) * (keep.width - hall.width),
        keep.y + random_.between(0, 1) * (keep.height - hall.height));

    for (std::optional<Plot> yard = keep; yard && wallsLeft_ > 0; yard = nextYard()) enclose(*yard);
    placeAll(kProtected);
    placeAll(kOutskirts);
    placeAll(kGapFillers);
    return std::move(buildings_);
  }

 private:
  struct Tile {
    bool taken = false;
    bool isWall = false;
    bool inYard = false;
  };

  Tile& at(int x, int y) { return tiles_[y * kMapSize + x]; }

  int countTiles(const Plot& plot, bool Tile::*mark) {
    int count = 0;
    for (int y = plot.y; y < plot.y + plot.height; ++y) {
      for (int x = plot.x; x < plot.x + plot.width; ++x) count += at(x, y).*mark;
    }
    return count;
  }

  // Counted from sums over the map, made again after each building goes down: a plot takes four reads.
  int takenIn(const Plot& plot) {
    constexpr int kRow = kMapSize + 1;
    if (std::exchange(sumsAreStale_, false)) {
      for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
          // Each entry counts the taken tiles above and to the left of its corner. The extra first
          // row and column stay zero, so that the map's edge needs no case of its own.
          takenSums_[(y + 1) * kRow + x + 1] =
              at(x, y).taken + takenSums_[y * kRow + x + 1] + takenSums_[(y + 1) * kRow + x] - takenSums_[y * kRow + x];
        }
      }
    }
    const auto sum = [&](int x, int y) { return takenSums_[y * kRow + x]; };
    const int right = plot.x + plot.width;
    const int bottom = plot.y + plot.height;
    return sum(right, bottom) - sum(plot.x, bottom) - sum(right, plot.y) + sum(plot.x, plot.y);
  }

  static Plot withRim(const Plot& plot) { return {plot.x - 1, plot.y - 1, plot.width + 2, plot.height + 2}; }
  static int rimLength(const Plot& plot) { return 2 * (plot.width + plot.height) + 4; }

  // The largest yard for the town hall and its neighbours that the walls can close.
  Plot keepAround(const BuildingRow& hall) const {
    constexpr int kNeighbourSize = 3;
    Plot keep{0, 0, hall.width, hall.height};
    for (int* side : {&keep.width, &keep.height}) {
      // Three more tiles on a side make the rim six longer. A hall of 4 by 4 has a rim of 20, so
      // 26 walls widen the keep to 7 by 4, and 32 make it 7 by 7.
      if (rimLength(keep) + 2 * kNeighbourSize <= wallsLeft_) *side += kNeighbourSize;
    }
    keep.x = (kMapSize - keep.width) / 2;
    keep.y = (kMapSize - keep.height) / 2;
    return keep;
  }

  void markYard(const Plot& yard) {
    for (int y = yard.y; y < yard.y + yard.height; ++y) {
      for (int x = yard.x; x < yard.x + yard.width; ++x) at(x, y).inYard = true;
    }
    yards_.push_back(yard);
  }

  // Builds along the rim, all the way round unless the walls run out.
  void enclose(const Plot& yard) {
    const BuildingRow& wall = *rowFor(WALL_TYPE);
    const Plot outer = withRim(yard);
    int x = outer.x;
    int y = outer.y;
    for (const auto& [stepX, stepY] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
      // A leg leaves its last corner to the next one, so that no tile is visited twice: a 6 by 6
      // yard takes four legs of 7, its rim of 28.
      for (int left = (stepX != 0 ? outer.width : outer.height) - 1; left > 0; --left, x += stepX, y += stepY) {
        // A wall shared with a neighbouring yard costs nothing, and the walk still steps past it.
        if (at(x, y).isWall || wallsLeft_ == 0) continue;
        at(x, y).isWall = true;
        --wallsLeft_;
        put(wall, x, y);
      }
    }
  }

  std::optional<Plot> nextYard() {
    std::optional<Plot> yard = fitYard(kYardShapes[random_.between(0, kYardShapes.size() - 1)]);
    for (const Plot& shape : kSmallYardShapes) {
      if (!yard) yard = fitYard(shape);
    }
    if (yard) markYard(*yard);
    return yard;
  }

  // Against a yard that stands, where it shares as many walls as it can and keeps the village round.
  std::optional<Plot> fitYard(Plot yard) {
    constexpr double kWorthOfSharedWall = 0.6;
    std::optional<Plot> best;
    double bestScore = std::numeric_limits<double>::max();
    const auto consider = [&](int x, int y) {
      yard.x = x;
      yard.y = y;
      const double distance = yard.distanceFromMiddle() + 2 * random_.real();
      // The margin test has to come first, as countTiles does not check bounds. Counting the rim
      // too turns down a yard that would touch another with no wall between them.
      if (!yard.keepsMargin(kWallMargin + 1) || countTiles(withRim(yard), &Tile::inYard) > 0) return;
      if (countTiles(yard, &Tile::isWall) > 0) return;
      // Two 6 by 6 yards set squarely side by side share 8 walls, which is worth 0.6 * 8 = 4.8
      // tiles of distance from the middle.
      const double score = distance - kWorthOfSharedWall * countTiles(withRim(yard), &Tile::isWall);
      if (score >= bestScore) return;
      best = yard;
      bestScore = score;
    };
    for (const Plot& other : yards_) {
      for (const int x : {other.x, other.x + other.width - yard.width}) {
        // The one tile left between the two yards is where their shared wall stands.
        for (const int y : {other.y - yard.height - 1, other.y + other.height + 1}) consider(x, y);
      }
      for (const int y : {other.y, other.y + other.height - yard.height}) {
        for (const int x : {other.x - yard.width - 1, other.x + other.width + 1}) consider(x, y);
      }
    }
    return best;
  }

  // The highest level that the town hall allows, or now and then the one below. Null when it allows none.
  const BuildingRow* rowFor(BuildingSubType type) {
    if (type == HERO_STATION) return global::building_level_config(type, 1);
    const BuildingRow* best = global::building_level_config(type, 0);
    for (const BuildingRow* row = global::building_level_config(type, 1); row && row->townhall_level <= townHallLevel_;
         row = config::nextLevelOf(*row)) {
      best = row;
    }
    // Drawn anew at each call, so two buildings of one type may differ in level, while the walls
    // that one enclose call adds are alike. Level 1 does not drop to 0.
    const bool lagsBehind = best && best->level > 1 && random_.between(0, 2) == 0;
    return lagsBehind ? global::building_level_config(type, best->level - 1) : best;
  }

  int countOf(const Wish& wish) const {
    if (wish.type == HERO_STATION) return 1;
    const int limit = std::min(config::getBuildingLimitNum(townHallLevel_, wish.type), wish.atMost);
    // Town-hall level 1 gives at most 2 huts, and level 9 at most 2 + 3 = 5.
    return wish.type == HUTOFBUILDER_TYPE ? std::min(limit, 2 + townHallLevel_ / 3) : limit;
  }

  void placeAll(const auto& wishes) {
    // Ends with the first round that places nothing. With limits of 1 and 3, round 0 places both
    // types, rounds 1 and 2 only the second, and round 3 stops.
    for (int round = 0, placed = 1; placed > 0; ++round) {
      placed = 0;
      for (const Wish& wish : wishes) {
        if (round >= countOf(wish)) continue;
        // The two forms of the crossbow share one limit.
        const BuildingRow* row = rowFor(wish.type == BOW_ANY_TYPE && round % 2 == 1 ? BOW_AIR_TYPE : wish.type);
        if (!row) continue;
        place(*row, wish.siting);
        ++placed;
      }
    }
  }

  // Near the middle, snug against what stands there, and away from its own kind. Lower scores are better.
  void place(const BuildingRow& row, Siting siting) {
    constexpr double kWrongSidePenalty = 30;
    constexpr double kWorthOfContact = 0.7;
    constexpr double kSpacing = 11;
    constexpr double kWhim = 2;

    std::vector<Point> ownKind;
    for (const PlacedBuilding& other : buildings_) {
      if (other.row->sub_type == row.sub_type)
        ownKind.push_back(Plot{other.x, other.y, row.width, row.height}.centre());
    }
    std::optional<Plot> best;
    double bestScore = std::numeric_limits<double>::max();
    for (const Plot& corner : cornersFromMiddle()) {
      const Plot plot{corner.x - row.width / 2, corner.y - row.height / 2, row.width, row.height};
      // No later corner can win once this holds. The corners come in order of distance, a plot's
      // centre lies less than one tile from its corner here, and contact can take off no more than
      // a full rim. For a 3 by 3 plot that is 0.7 * 16 = 11.2, so the search ends 12.2 tiles
      // beyond the best score. A new bonus in the score must be added to this bound as well.
      if (corner.distanceFromMiddle() - 1 - kWorthOfContact * rimLength(plot) > bestScore) break;
      // The margin keeps the plot and its rim on the map, which the sums in takenIn rely on.
      if (!plot.keepsMargin(kBuildingMargin) || at(corner.x, corner.y).taken || takenIn(plot) > 0) continue;

      double score = plot.distanceFromMiddle() + kWhim * random_.real();
      // The plot's first tile alone decides which side it counts as being on.
      if (siting != Siting::kAnywhere && at(plot.x, plot.y).inYard != (siting == Siting::kInside))
        score += kWrongSidePenalty;
      score -= kWorthOfContact * takenIn(withRim(plot));
      // One of its own kind 8 tiles away adds 3, and from 11 tiles on it adds nothing. Several add
      // up.
      for (const Point other : ownKind) score += std::max(0.0, kSpacing - (other - plot.centre()).length());
      if (score >= bestScore) continue;
      best = plot;
      bestScore = score;
    }
    // Empty only when no free plot of this size is left within the margin, since a poor score does
    // not rule a plot out.
    require(best, "no room for building {}", row.id);
    put(row, best->x, best->y);
  }

  static const std::vector<Plot>& cornersFromMiddle() {
    static const std::vector<Plot> corners = [] {
      std::vector<Plot> all;
      for (int i = 0; i < kMapSize * kMapSize; ++i) all.push_back({i % kMapSize, i / kMapSize});
      // Many corners are equally far from the middle. A stable sort keeps those in map order, so
      // that a seed does not depend on how the library sorts.
      std::ranges::stable_sort(all, {}, &Plot::distanceFromMiddle);
      return all;
    }();
    return corners;
  }

  void put(const BuildingRow& row, int x, int y) {
    buildings_.push_back({&row, x, y});
    for (int i = 0; i < row.width * row.height; ++i) at(x + i % row.width, y + i / row.width).taken = true;
    sumsAreStale_ = true;
  }

  int townHallLevel_;
  Random random_;
  int wallsLeft_ = 0;
  std::array<Tile, kMapSize * kMapSize> tiles_{};
  std::array<int, (kMapSize + 1) * (kMapSize + 1)> takenSums_{};
  bool sumsAreStale_ = true;
  std::vector<Plot> yards_;
  std::vector<PlacedBuilding> buildings_;
};

}  // namespace

// A village is laid out once for each level, seed and edition: the made-up opponents that searches draw are laid out
// again and again, while what is kept of each is a few bytes a building. The rows are kept by id, so that the tables
// of the edition in force give them.
std::vector<PlacedBuilding> layOutVillage(int townHallLevel, std::uint64_t seed) {
  struct Kept {
    int rowId = 0;
    int x = 0;
    int y = 0;
  };
  using Key = std::tuple<config::Edition, int, std::uint64_t>;
  static std::mutex guard;
  static std::map<Key, std::vector<Kept>> laidOut;
  const Key key{config::edition(), townHallLevel, seed};
  {
    const std::scoped_lock lock(guard);
    if (const auto found = laidOut.find(key); found != laidOut.end()) {
      std::vector<PlacedBuilding> village;
      village.reserve(found->second.size());
      for (const auto& [rowId, x, y] : found->second) village.push_back({config::buildings().find(rowId), x, y});
      // An id that the tables no longer know makes the village be planned again, and the new plan
      // then replaces the kept one.
      if (std::ranges::none_of(village, [](const PlacedBuilding& placed) { return placed.row == nullptr; }))
        return village;
    }
  }
  // Planned without the lock, so that a slow layout does not hold up other callers. Two of them
  // may plan the same village at once; both get the same one, and the later store replaces the
  // earlier.
  std::vector<PlacedBuilding> village = Planner(townHallLevel, seed).plan();
  std::vector<Kept> kept;
  kept.reserve(village.size());
  for (const auto& [row, x, y] : village) kept.push_back({row->id, x, y});
  const std::scoped_lock lock(guard);
  // Emptying the whole store costs no more than planning again what is asked for later.
  if (laidOut.size() >= kMostLaidOut) laidOut.clear();
  laidOut.insert_or_assign(key, std::move(kept));
  return village;
}

}  // namespace stockade::server
