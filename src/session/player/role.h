// Who the player is. While another village is shown, everything here but the id and the account is its owner's.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/photo_info.h"
#include "session/listeners/photos.h"

namespace stockade {

struct PlayerRole {
  // The account. The password is never stored, logged or shown from here.
  std::string userName_;
  std::string userPwd_;
  std::int64_t login_time = 0;  // Of the last successful login.

  // The key that the gate issued for the game server.
  std::string acc_;
  std::string udid_;
  int cryptTime_ = 0;
  std::string cryptStr_;

  int playerId_ = 0;
  std::string playerName_;
  int playerLv_ = 0;
  int playerSex_ = 0;
  int playerCurExp_ = 0;  // Within the current level.
  int playerCups_ = 0;
  int playerPower_ = 0;
  int iGetPowerValCnt_ = 0;  // Power changes received in this run.

  int clanId_ = 0;
  std::string clanName_;
  int clanIcon_ = 0;
  bool isLeader_ = false;

  OwnPhoto tMyPhotoInfo_;
  tPhotoInfo tOtherPhotoInfo_;  // Of the shown village's owner.

  int getPlayerLevel() const { return playerLv_; }
  void setRoleForVisit(std::string name, int level, int cups);
  void setGameServerKey(int time, std::string key, std::string account, std::string deviceId);
};

// Told when the record takes on a player, so that what a feature kept of the one before is forgotten.
class RoleListener {
 public:
  virtual ~RoleListener() = default;
  virtual void onBasicRoleInfo() = 0;
};

class LevelListener {
 public:
  virtual ~LevelListener() = default;
  // The server has told the level of the shown village's owner.
  virtual void onPlayerLevel(int level) = 0;
};

struct LevelProgress {
  int level = 0;
  int exp = 0;
  bool capped = false;  // The town hall allows no higher level, and the experience beyond it is lost.

  bool operator==(const LevelProgress&) const = default;
};

}  // namespace stockade
