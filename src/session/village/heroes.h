// The requests about heroes, and the listeners that their replies go to.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "protocol/village/hero_packets.h"
#include "session/state.h"

namespace stockade {

// The player's own hero, which listens while it stands in the shown village.
class OwnHeroListener {
 public:
  virtual ~OwnHeroListener() = default;

  // It passes the level and the experience on to the player record.
  virtual void OnUpdatePlayerProperty(int level, int exp, int heroConfigId) = 0;
  // `tip` is empty on success.
  virtual void OnSelectHeroReturn(int result, const std::string& tip) = 0;

  virtual bool IsOnRest() const = 0;
  // In whole seconds; 0 when the hero does not rest.
  virtual int GetRemainingRestTime() const = 0;
  // In gems.
  virtual int GetRestNowCost() const = 0;
  // Pays, ends the rest and counts the revival.
  virtual void ResetNow() = 0;
};

class ClanHeroListener {
 public:
  virtual ~ClanHeroListener() = default;
  // `tip` is empty on success.
  virtual void OnCallHeroRet(const CallHeroReply& reply, const std::string& tip) = 0;
  // By player id.
  virtual void OnClanHeroListRet(const std::map<int, clanHeroData>& heroes) = 0;
};

// How often the player's hero can still be revived today. They are used up in this order.
struct Revivals {
  int bySeal = 0;
  int free = 0;
  int paid = 0;

  // Automatic revival does not count the seal's.
  bool anyByVipLevel() const { return free > 0 || paid > 0; }
};

Revivals revivalsLeft();

namespace global {

// The level at which the own hero is to be made the next time.
inline auto& firstLv = perAccount<std::optional<int>>();

}  // namespace global

namespace gamesvr {

Packet packageHeroRestNow();
Packet packageHeroUpgradeHalo();
Packet packageUpgradeHaloNow();
Packet packageCallHero(int playerId, int x, int y);
Packet packageGetClanHeroList();
Packet packageSelectHero(int heroType);
Packet packageAutoResumeHp(AutoResumeState state);
Packet packageGetAutoResumeHpStatus();

}  // namespace gamesvr
}  // namespace stockade
