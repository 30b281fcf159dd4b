/*
 * Keeps the player's stars in separate lists and moves them between the booth, the bag and the
 * three equipment lists. A star's EquipType says which list holds it, and listOf turns that value
 * into the list, so the field and the list have to change together. Merging runs in two steps:
 * workOutMerge stores the result, its sources and the gain and sets MergeLock, and FinalMerge
 * later clears the lock and, on success, swaps the sources for the result. Bonuses, colours and
 * equip groups are looked up in the star table by StarLuckId.
 */
#include "session/player/stars.h"

#include <algorithm>
#include <cmath>

#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/saturating.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"
#include "session/player/identity.h"

namespace stockade {
namespace {

const StarRow& rowOf(const playerStar& star) { return config::star_luck_config().at(star.StarLuckId); }

// The bonus of a star, if it has one of the five.
std::optional<StarBonus> bonusOf(const playerStar& star) {
  const std::optional<StarBonus> bonus = rowOf(star).effect.bonus();
  // The range check lets callers use effectType - 1 as an index into an array of kEffectCount
  // without testing it again.
  return bonus && bonus->effectType >= 1 && bonus->effectType <= PlayerStars::kEffectCount ? bonus : std::nullopt;
}

std::optional<playerStar> takeStar(StarList& stars, int id) {
  const auto found = std::ranges::find(stars, id, &playerStar::Id);
  if (found == stars.end()) return std::nullopt;
  // Copied before the erase, which invalidates the iterator and moves later stars forward.
  const playerStar star = *found;
  stars.erase(found);
  return star;
}

// Only the table row and the two experience values change; base keeps its Id, lock, hole and
// EquipType.
void absorb(playerStar& base, const playerStar& other) {
  const StarExperience grown =
      config::absorbed({base.StarLuckId, base.Exp, base.AccExp}, {other.StarLuckId, other.Exp, other.AccExp});
  base.StarLuckId = grown.rowId;
  base.Exp = grown.exp;
  base.AccExp = grown.accExp;
}

}  // namespace

const StarList* PlayerStars::equipped(int equipType) const {
  switch (equipType) {
    case EQUIP_STAR_TYPE_HERO:
      return &star_equip_hero;
    case EQUIP_STAR_TYPE_ARMY:
      return &star_equip_army;
    case EQUIP_STAR_TYPE_BUILDING:
      return &star_equip_building;
    default:
      return nullptr;
  }
}

StarList& PlayerStars::listOf(int equipType) {
  const StarList* stars = equipped(equipType);
  // Any type without an equipment list falls back to the bag, so callers for whom an unknown type
  // matters test equipped() first.
  return stars ? const_cast<StarList&>(*stars) : star_bag_;
}

std::array<StarBonus, PlayerStars::kEffectCount> PlayerStars::addLuckyStarAttr(const StarList& stars) {
  std::array<StarBonus, kEffectCount> sums;
  for (int i = 0; i < kEffectCount; ++i) sums[i].effectType = i + 1;
  for (const playerStar& star : stars) {
    // Signs are dropped before adding: ratios of -5 and 3 for one effect give 8, not -2.
    if (const auto bonus = bonusOf(star)) sums[bonus->effectType - 1].effectRatio += std::abs(bonus->effectRatio);
  }
  return sums;
}

std::optional<int> PlayerStars::getLastStargazer() const {
  // Runs down from the top level, so gaps don't matter: with levels 1 and 3 open the answer is 3.
  for (int level = static_cast<int>(Stargazers.size()); level >= 1; --level) {
    if (Stargazers[level - 1]) return level;
  }
  return std::nullopt;
}

void PlayerStars::addStarToBooth(int id, int starLuckId) {
  const playerStar star{.Id = id, .StarLuckId = starLuckId};
  star_booth_.push_back(star);
  Listeners<StarBoothListener>::notify(&StarBoothListener::addNewAstrologyStar, star);
}

void PlayerStars::removeStarFromBooth(const std::vector<int>& pickedIds) {
  std::vector<int> picked;
  std::vector<int> misfortunes;
  // Walks from the back, so both id lists come out in reverse booth order: picking A and C from A,
  // B, C reports C, A.
  for (auto star = star_booth_.end(); star != star_booth_.begin();) {
    --star;
    const bool isMisfortune = star->StarLuckId == kMisfortuneStarId;
    if (!isMisfortune && std::ranges::count(pickedIds, star->Id) == 0) continue;
    (isMisfortune ? misfortunes : picked).push_back(star->Id);
    // erase returns the position after the removed star, and the decrement at the top of the loop
    // then steps to the one before it, so no star is skipped.
    star = star_booth_.erase(star);
  }
  Listeners<StarBoothListener>::notify(&StarBoothListener::pickStarAnimation, picked, misfortunes);
}

void PlayerStars::setStarBag(const StarList& stars) {
  std::array<int, kEffectCount> countByEffect{};
  for (const playerStar& star : stars) {
    if (const auto bonus = bonusOf(star)) ++countByEffect[bonus->effectType - 1];
  }
  // All four lists are emptied before the loop below reads the argument, so it must not be one of
  // these lists itself.
  star_bag_ = star_equip_hero = star_equip_army = star_equip_building = {};
  for (const playerStar& star : stars) {
    // A star of an unknown type is dropped here; without the test listOf would put it in the bag.
    if (star.EquipType == EQUIP_STAR_TYPE_NONE || equipped(star.EquipType)) listOf(star.EquipType).push_back(star);
  }
  global::stat_star_bag(resmng::g_acc, countByEffect);
}

void PlayerStars::addBoothStarToStarBag(const std::vector<int>& pickedIds) {
  for (const int id : pickedIds) {
    const auto found = std::ranges::find(star_booth_, id, &playerStar::Id);
    // The star is copied and stays on the booth, so this has to run before removeStarFromBooth
    // takes the same ids away. Ids not on the booth are skipped.
    if (found != star_booth_.end()) star_bag_.push_back(*found);
  }
  arrangeStarBag();
}

void PlayerStars::addStarToStarBag(const StarList& stars) {
  star_bag_.insert(star_bag_.end(), stars.begin(), stars.end());
  arrangeStarBag();
}

void PlayerStars::arrangeStarBag() {
  // Clears the hole of every bag star, old ones included, which leaves the list order as the only
  // order.
  for (playerStar& star : star_bag_) star.HopePos = 0;
}

// The unshown stars are kept after the shown ones: they are the player's all the same.
void PlayerStars::reorderStarBag(const std::vector<int>& shownIds) {
  StarList ordered;
  for (const int id : shownIds) {
    // Taking each star out of the bag means a repeated id finds nothing the second time. With a
    // bag of 1, 2, 3, 4 and shown ids 3, 1, the result is 3, 1, 2, 4.
    if (std::optional<playerStar> star = takeStar(star_bag_, id)) ordered.push_back(*star);
  }
  ordered.insert(ordered.end(), star_bag_.begin(), star_bag_.end());
  star_bag_ = std::move(ordered);
}

// The first of the stars takes in all the others.
void PlayerStars::workOutMerge(StarList stars) {
  // The list must not be empty. Its first star gives the result its Id, and the loop below uses
  // that Id to keep the star from absorbing itself.
  playerStar result = stars.front();
  for (const playerStar& other : stars) {
    if (other.Id != result.Id) absorb(result, other);
  }
  MergeLock = true;
  MergeResult = result;
  // The gain is measured against the first star alone, and has to be read before the list is moved
  // away below.
  MergeExp = saturatedDifference(result.AccExp, stars.front().AccExp);
  MergeList = std::move(stars);
}

void PlayerStars::mergeTwoStar(const playerStar& target, const playerStar& moved) {
  const int hole = target.HopePos;
  const int equipType = target.EquipType;
  // The star of higher colour becomes the base and a tie favours the target. With a target of
  // colour 2 and a moved star of colour 4, the result has the moved star's Id but still goes to
  // the target's hole and list.
  workOutMerge(rowOf(moved).color > rowOf(target).color ? StarList{moved, target} : StarList{target, moved});
  MergeResult->HopePos = hole;
  MergeResult->EquipType = equipType;
}

void PlayerStars::mergeAllStar() {
  require(canMergeAllStar(), "mergeAllStar needs two unlocked stars and no request under way");
  StarList stars = star_bag_;
  std::erase_if(stars, [](const playerStar& star) { return star.IsLocked != 0; });
  // Highest colour first, then most AccExp, since the first star absorbs the rest: (3, 50), (4,
  // 10), (3, 90) become (4, 10), (3, 90), (3, 50). Equal stars keep their bag order.
  std::ranges::stable_sort(stars, std::greater{},
                           [](const playerStar& star) { return std::pair(rowOf(star).color, star.AccExp); });
  workOutMerge(std::move(stars));
}

bool PlayerStars::canMergeAllStar() const {
  return !isBusy() && std::ranges::count(star_bag_, 0, &playerStar::IsLocked) >= 2;
}

// The pointer leads into one of the lists and holds only until that list next gains, loses or
// reorders stars. Booth stars are not searched.
playerStar* PlayerStars::findStar(int id) {
  for (StarList* stars : {&star_bag_, &star_equip_hero, &star_equip_army, &star_equip_building}) {
    const auto found = std::ranges::find(*stars, id, &playerStar::Id);
    if (found != stars->end()) return &*found;
  }
  return nullptr;
}

void PlayerStars::FinalMerge(bool success) {
  // The lock is released on failure too, or isBusy would go on blocking further star requests.
  MergeLock = false;
  if (!success || !MergeResult) return;
  // Each source is taken from the list its own EquipType names, so a merge across the bag and a
  // worn hole clears both. The base goes as well, and the result with the same Id replaces it.
  for (const playerStar& star : MergeList) takeStar(listOf(star.EquipType), star.Id);
  listOf(MergeResult->EquipType).push_back(*MergeResult);
}

bool PlayerStars::canEquip(int starLuckId, int equipType) const {
  if (EquipLock) return false;
  const StarList* stars = equipped(equipType);
  const int group = config::star_luck_config().at(starLuckId).equip_group;
  // Each equipment list takes one star per equip_group; a type without a list has no such limit.
  return !stars ||
         std::ranges::none_of(*stars, [group](const playerStar& star) { return rowOf(star).equip_group == group; });
}

int PlayerStars::getEquipStarCount(int equipType) const {
  const StarList* stars = equipped(equipType);
  return static_cast<int>(stars ? stars->size()
                                : star_equip_hero.size() + star_equip_army.size() + star_equip_building.size());
}

void PlayerStars::equipStar(int id, int equipType, int hole) {
  // The count is read before the move, hence the one added.
  progress::recordTarget(TARGET_TYPE_LUCK_STAR_COUNT, 0, getEquipStarCount() + 1);
  // The type is tested before the star is taken, so an unknown type leaves it in the bag.
  std::optional<playerStar> star = equipped(equipType) ? takeStar(star_bag_, id) : std::nullopt;
  if (!star) return;
  star->HopePos = hole;
  star->EquipType = equipType;
  listOf(equipType).push_back(*star);
  if (equipType == EQUIP_STAR_TYPE_HERO) guide::AchieveTargetGuide(TARGET_GUIDE_EQUIP_STAR_HERO, 1);
}

void PlayerStars::unequipStar(int id) {
  progress::recordTarget(TARGET_TYPE_LUCK_STAR_COUNT, 0, getEquipStarCount() - 1);
  for (StarList* stars : {&star_equip_hero, &star_equip_army, &star_equip_building}) {
    if (std::optional<playerStar> star = takeStar(*stars, id)) {
      // Reset along with the move, because FinalMerge uses EquipType to find the list to take a
      // star from.
      star->EquipType = EQUIP_STAR_TYPE_NONE;
      star->HopePos = 0;
      return star_bag_.push_back(*star);
    }
  }
}

}  // namespace stockade
