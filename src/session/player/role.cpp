/*
 * Overwrites groups of role fields together; the strings are taken by value and moved in. A visit
 * leaves id and account untouched.
 */
#include "session/player/role.h"

#include <utility>

namespace stockade {

void PlayerRole::setRoleForVisit(std::string name, int level, int cups) {
  playerName_ = std::move(name);
  playerLv_ = level;
  playerCups_ = cups;
}

void PlayerRole::setGameServerKey(int time, std::string key, std::string account, std::string deviceId) {
  cryptTime_ = time;
  cryptStr_ = std::move(key);
  acc_ = std::move(account);
  udid_ = std::move(deviceId);
}

}  // namespace stockade
