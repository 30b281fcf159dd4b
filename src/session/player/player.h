// The record of the local player. Each base holds one subject; what touches several of them stands here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/account/role_info.h"
#include "protocol/village/obj_data.h"
#include "session/player/bag.h"
#include "session/player/prompts.h"
#include "session/player/purse.h"
#include "session/player/records.h"
#include "session/player/role.h"
#include "session/player/stars.h"
#include "session/state.h"

namespace stockade {

struct BuildingRow;
struct HeroRow;

// The goods that need a screen to be used.
class GoodsUseListener {
 public:
  virtual ~GoodsUseListener() = default;
  virtual void openHeroSelection() = 0;
  // Lets the player place the hero's station, and sends the request once it stands.
  virtual void placeGoodsHero(int goodsId, const HeroRow& hero) = 0;
};

// The housing space that the troops in one item take; 0 for any other goods.
int housingOfGoods(int goodsId);

// By how much a reward would overflow; 0 or less where it fits.
struct RewardOverflow {
  std::string text;  // Empty when everything fits.
  int gold = 0;
  int elixir = 0;
  int bagSpace = 0;
};

class player_t : public PlayerRole,
                 public PlayerPurse,
                 public PlayerBag,
                 public PlayerStars,
                 public PlayerVip,
                 public PlayerAchievements,
                 public PlayerFriends,
                 public PlayerForces,
                 public PlayerPrompts {
 public:
  int shieldTime_ = 0;                        // Seconds left, as last told.
  std::map<int, std::int64_t> buyShieldInfo;  // Shop offer to the time from which it can be bought again.
  int newSysMailCount_ = 0;
  bool isOffLineAttacked = false;  // In the arena, while the player was away.

  player_t();

  // The role is known: opens the player's store and reads what it keeps.
  void setBasicRoleInfo(int playerId, std::string name, int level, int sex);
  // Describes the owner of the village that is about to be shown. On a visit the gems stay the player's own.
  void setRoleInfo(const RoleInfo& role, const tPhotoInfo& photo = {});

  void setPlayerLevel(int level);
  // Also raises the level's prompts, and says so when the town hall allows no more.
  void updatePlayerLv(int level);
  // With the effect, the values change when the experience fly-ins end.
  void setCurLevelAndExp(int level, int exp, bool showEffect = false);
  // Where gained experience leads, with the level-up sound for each level. The record stays as it is.
  static LevelProgress upgradeLv(int level, int exp, int gainedExp, int townHallLevel, bool capped = false,
                                 bool silent = false);

  bool addShieldTime(int seconds);
  // Gold, elixir, dark elixir or shield time.
  AmountResult addResource(CostType type, int amount, bool force = false);

  void useBagItem(int goodsId, int count);
  void sellBagItem(int goodsId, int count);
  // What of a VIP gift does not fit: a resource with its whole amount, or COST_GOODS with the stacks too many.
  std::optional<Cost> checkGetRewardId(int vipRewardId);
  RewardOverflow getRewardResOverStr(const GoodsList& goods, int gold, int elixir);

  static objData createNewBuildingData(int id, const BuildingRow& row, std::optional<int> goodsId = {});

  // Forgets what a village reply and the replies after it fill again.
  void cleanDataForHome();
  // The same without what the role information set, for the village that follows it at login.
  void cleanVillageData();

 private:
  void remindOfShield(int seconds) const;
};

namespace global {

inline player_t& g_mainPlayer = perRun<player_t>();
// The player's own gems, which outlast a visit.
inline auto& gem_ = perRun<std::optional<int>>();

}  // namespace global
}  // namespace stockade
