/*
 * Draws new stars at random, merges one star into another, and tells what fits in the bag or on a
 * target. Grades, groups and levels are read from the star table by row id. A divination changes
 * no record: it returns a row id and perhaps a newly opened level, which the caller has to store.
 */
#include "server/player/stars_rules.h"

#include <algorithm>
#include <utility>

#include "config/tables/stars.h"
#include "foundation/constants/stars.h"

namespace stockade::server {
namespace {

const StarRow& rowOf(int rowId) { return config::star_luck_config().at(rowId); }

// A higher stargazer finds misfortune less often and better stars more often, and opens the next one now and then.
constexpr double kMisfortuneChance[] = {0.45, 0.35, 0.25, 0.15, 0.08};
constexpr double kOpeningChance[] = {0.5, 0.4, 0.3, 0.2, 0};
constexpr double kWisdomChance = 0.05;

}  // namespace

int bagCount(const Stars& stars) {
  return static_cast<int>(
      std::ranges::count(stars.owned, static_cast<int>(EQUIP_STAR_TYPE_NONE), &OwnedStar::equipType));
}

// Only stars that are not worn take up room: with 2 open rows there are 10 places, and 7 stars in
// the bag leave 3.
int bagRoom(const Stars& stars) { return std::max(0, stars.openRows * kStarsPerRow - bagCount(stars)); }

const OwnedStar* ownedStar(const Stars& stars, int id) {
  const auto found = std::ranges::find(stars.owned, id, &OwnedStar::id);
  return found == stars.owned.end() ? nullptr : &*found;
}

OwnedStar* ownedStar(Stars& stars, int id) { return const_cast<OwnedStar*>(ownedStar(std::as_const(stars), id)); }

Divination divine(int stargazer, Random& random) {
  const int level = std::clamp(stargazer, 1, kTopStargazer);
  Divination divination;
  if (random.real() < kOpeningChance[level - 1]) divination.opened = level + 1;
  // One draw settles both special finds: at level 1 a value below 0.45 is misfortune, one from
  // 0.45 up to 0.50 is experience, and the rest go on to a graded star.
  const double luck = random.real();
  if (luck < kMisfortuneChance[level - 1]) {
    divination.rowId = kMisfortuneStarId;
    return divination;
  }
  if (luck < kMisfortuneChance[level - 1] + kWisdomChance) {
    divination.rowId = kExperienceStarId;
    return divination;
  }
  // The best grade that this stargazer may find is as many as its level, and each grade below is twice as likely.
  int grade = 1;
  while (grade < level && random.real() < 0.5) ++grade;
  std::vector<int> rows;
  for (const StarRow& row : config::star_luck_config()) {
    if (row.lv == 1 && row.color == grade && row.equip_group != 0) rows.push_back(row.id);
  }
  divination.rowId = rows.empty() ? kMisfortuneStarId : rows[random.between(0, static_cast<int>(rows.size()) - 1)];
  return divination;
}

void absorb(OwnedStar& kept, const OwnedStar& other) {
  const StarExperience grown =
      config::absorbed({kept.rowId, kept.exp, kept.accExp}, {other.rowId, other.exp, other.accExp});
  kept.rowId = grown.rowId;
  kept.exp = grown.exp;
  kept.accExp = grown.accExp;
}

// Two stars of one group cannot be worn on the same kind of target, and a star of group 0 cannot
// be worn at all. The star with `ignoredId` is passed over, as when it is about to make way.
bool canWear(const Stars& stars, int rowId, int equipType, int ignoredId) {
  if (equipType < EQUIP_STAR_TYPE_BUILDING || equipType > EQUIP_STAR_TYPE_HERO) return false;
  const int group = rowOf(rowId).equip_group;
  if (group == 0) return false;
  return std::ranges::none_of(stars.owned, [&](const OwnedStar& star) {
    return star.id != ignoredId && star.equipType == equipType && rowOf(star.rowId).equip_group == group;
  });
}

}  // namespace stockade::server
