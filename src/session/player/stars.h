// The player's lucky stars: on the booth, in the star bag and equipped. The server decides every change.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "protocol/stars/player_star.h"

namespace stockade {

using StarList = std::vector<playerStar>;

// The divination screen.
class StarBoothListener {
 public:
  virtual ~StarBoothListener() = default;
  // Shows the star, and the stargazers as they now stand.
  virtual void addNewAstrologyStar(const playerStar& star) = 0;
  virtual void pickStarAnimation(const std::vector<int>& pickedIds, const std::vector<int>& misfortuneIds) = 0;
};

class PlayerStars {
 public:
  static constexpr int kEffectCount = 5;

  StarList star_booth_;
  StarList star_bag_;
  StarList star_equip_hero;
  StarList star_equip_army;
  StarList star_equip_building;

  std::array<bool, 5> Stargazers{true};  // Which are open; level 1 is at index 0.
  int OpenRow = 2;                       // Rows of five places in the star bag.
  int PlayerStarPoint = 0;
  int Divine = 0;  // The stargazer level of the divination under way.

  // Each is set while such a request waits for its reply.
  bool DivineLock = false;
  bool MergeLock = false;
  bool EquipLock = false;
  bool UnEquipLock = false;

  // The merge that has been worked out and waits for the player and the server.
  std::optional<playerStar> MergeResult;
  int MergeExp = 0;
  StarList MergeList;

  // The equipment screen's places of the star being moved: 1 to 20 in the bag, from 21 equipped.
  int EquipIndex = 0;
  int EquipNewIndex = 0;
  int UnEquipIndex = 0;
  int UnEquipNewIndex = 0;
  int UnEquipType = 0;

  // What the stars add up to, by effect in the order of StarEffect.
  static std::array<StarBonus, kEffectCount> addLuckyStarAttr(const StarList& stars);

  // The highest level that is open.
  std::optional<int> getLastStargazer() const;

  void setStarBooth(StarList stars) { star_booth_ = std::move(stars); }
  const StarList& getStarBooth() const { return star_booth_; }
  void addStarToBooth(int id, int starLuckId);
  // Every misfortune star goes too.
  void removeStarFromBooth(const std::vector<int>& pickedIds);

  // Takes the stars of the bag and the equipped ones together.
  void setStarBag(const StarList& stars);
  void addBoothStarToStarBag(const std::vector<int>& pickedIds);
  void addStarToStarBag(const StarList& stars);
  void arrangeStarBag();
  // The stars of these ids first, in this order, as a screen shows them; the bag's others keep their order after them.
  // A bag of more stars than its open rows show holds some that no hole shows: a list of the shown ones alone would
  // drop those from the record, though the server still keeps them.
  void reorderStarBag(const std::vector<int>& shownIds);

  // These two only work the merge out; FinalMerge applies it. The result takes the target's place.
  void mergeTwoStar(const playerStar& target, const playerStar& moved);
  void mergeAllStar();
  // Two unlocked stars in the bag, and no request about stars under way (isBusy), whichever it is:
  // - a merge worked out while another waits for its reply would put its own list in place of the one that the reply
  //   is about;
  // - while an equip waits, the star on its way to the worn hole is still in the bag's list, and merging all would hand
  //   the server, to be merged away, the star that it is putting on;
  // - while an unequip waits, the star taken off already shows in a bag hole but is not yet in the bag's list, so
  //   merging all would leave out a star that the player sees in the bag;
  // - and a divination waits its turn like the others: the divination and equipment screens take one star request at
  //   a time, whichever of them sends it.
  bool canMergeAllStar() const;
  void FinalMerge(bool success);

  // In the bag or worn; null for none.
  playerStar* findStar(int id);
  // Whether a request about stars waits for its reply, during which no other starts.
  bool isBusy() const { return DivineLock || MergeLock || EquipLock || UnEquipLock; }

  bool canEquip(int starLuckId, int equipType) const;
  // Of one kind of target, or of all three for any other value.
  int getEquipStarCount(int equipType = EQUIP_STAR_TYPE_NONE) const;
  void equipStar(int id, int equipType, int hole);
  void unequipStar(int id);

 private:
  // Null for anything but the three kinds of target.
  const StarList* equipped(int equipType) const;
  StarList& listOf(int equipType);
  void workOutMerge(StarList stars);
};

}  // namespace stockade
