/*
 * Resets, stores and looks up the player's achievement, friend and stamina records. The announced
 * levels pass through the local store as a serialized table, while the rest stays in memory.
 */
#include "session/player/records.h"

#include <string_view>

#include "foundation/serializable.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"

namespace stockade {
namespace {

constexpr std::string_view kAlreadyStarKey = "AlreadyStar";

}  // namespace

void PlayerAchievements::cleanAchieve() {
  achieveRecords_.clear();
  completeAchieve_.clear();
  completeAchieveGroups_.clear();
  newAchieveCount = newAchieveGroupCount = 0;
}

void PlayerAchievements::cleanTarget() {
  tDoneTargetList.clear();
  tTargetRecords.clear();
}

void PlayerAchievements::loadAlreadyStar() {
  AlreadyStar.clear();
  const serializable::Value stored =
      serializable::unserialize_2(LocalStorage::localStorageGetItem(kAlreadyStarKey).value_or(""));
  for (const auto& [key, value] : stored.table()) {
    // Only the keys matter, as storeAlreadyStar writes each level as a key with the value true;
    // keys that are not integers are skipped.
    if (const std::optional<int> id = key.integer()) AlreadyStar.insert(*id);
  }
}

void PlayerAchievements::storeAlreadyStar() const {
  serializable::Table table;
  for (const int id : AlreadyStar) table.set(id, true);
  LocalStorage::localStorageSetItem(kAlreadyStarKey, serializable::serialize_2(table));
}

// The pointer leads into the map, so it must not be kept across setMyFriendData, which clears it.
const friendData* PlayerFriends::isMyFriendById(int playerId) const {
  const auto found = isMyFriend_.find(playerId);
  return found == isMyFriend_.end() ? nullptr : &found->second;
}

std::optional<bool> PlayerFriends::canHelpFriendById(int playerId) const {
  const friendData* found = isMyFriendById(playerId);
  if (!found) return std::nullopt;
  return found->isCanHelp > 0;
}

void PlayerFriends::setMyFriendData(const std::vector<friendData>& friends) {
  isMyFriend_.clear();
  // If an id comes twice, the later entry wins.
  for (const friendData& entry : friends) isMyFriend_[entry.playerId] = entry;
}

void PlayerForces::setPVECount(int used, int secondsToNextPoint, int purchasesToday) {
  restCount_ = used;
  dailyExtraCount_ = purchasesToday;
  // Turns the time left into the time the refill began: with 300 seconds to go out of 1200, it
  // began 900 seconds ago.
  needSecondsUpdate_ = gameClock().now() - stamina::REST_TIME_COST + secondsToNextPoint;
}

}  // namespace stockade
