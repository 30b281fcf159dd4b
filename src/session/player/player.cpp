#include "session/player/player.h"

#include <optional>
#include <utility>

#include "config/tables/buildings.h"
#include "config/tables/levels.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/message_push.h"
#include "platform/services/version2.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "session/listeners/hud.h"
#include "session/listeners/sounds.h"
#include "session/listeners/sub_screen.h"
#include "session/listeners/tips.h"
#include "session/player/prompts.h"
#include "session/whereabouts.h"

namespace stockade {
namespace {

// The player and the server whose store is open. A plain reconnection keeps them.
auto& storeOwner = perRun<std::optional<std::pair<int, int>>>();

// The one store of the player on this server, which the chat and every other feature keep their keys in.
void openChatDB(int playerId) {
  const std::pair owner{playerId, Version2::getVersionInstance().get_last_server()};
  // What was kept over reconnections was another player's.
  if (storeOwner != owner) cleanPlayerState();
  storeOwner = owner;
  LocalStorage::localStorageFree();
  LocalStorage::localStorageInit(
      fmt::format("{}local_data_{}_{}.db", userFolders().documents, owner.first, owner.second));
}

int highestLevelAt(int townHallLevel) {
  const std::optional<int> limit = global::town_level_limit_hero(townHallLevel);
  require(limit, "no player level limit for town hall {}", townHallLevel);
  return *limit;
}

}  // namespace

// The kind of device, the record's platform index, name and phone flag of old, is not the record's to keep: it is
// asked of `platformFacts()` where it is needed, which the platform layer sets at start-up, so that nothing reads a
// kind taken before the platform was known (foundation/platform_facts.h). No screen shows the platform's name.
player_t::player_t() { needSecondsUpdate_ = gameClock().now(); }

void player_t::setBasicRoleInfo(int playerId, std::string name, int level, int sex) {
  playerId_ = playerId;
  playerName_ = std::move(name);
  playerLv_ = level;
  playerSex_ = sex;

  // The photo is looked up after the switch of stores, since the store holds the version of the file.
  openChatDB(playerId);
  Listeners<PhotoListener>::notify(&PhotoListener::checkLocalStorageSetCache);
  tMyPhotoInfo_ = Listeners<PhotoListener>::ask({}, &PhotoListener::findOwnPhoto);

  loadAlreadyStar();
  loadPromptState();
  LocalStorage::localStorageSetItem("request_recommend_friends_timestamp", 0.0);
  Listeners<RoleListener>::notify(&RoleListener::onBasicRoleInfo);
}

void player_t::setRoleInfo(const RoleInfo& role, const tPhotoInfo& photo) {
  playerName_ = tools::fixPlayerName(role.name);
  setPlayerLevel(role.level);
  playerCurExp_ = role.exp;
  tOtherPhotoInfo_ = photo;

  if (global::toOwnHome || !global::gem_) global::gem_ = role.gems;
  gem_ = *global::gem_;

  // The reminder is of the player's own shield: a visited village's shield time would move it.
  shieldTime_ = role.shieldTime;
  if (global::toOwnHome && shieldTime_ > 0) remindOfShield(shieldTime_);

  // Without a clan the name and badge go, and leadership follows each reply, so that a clan that was left, lost or
  // handed on, or another account's, does not linger until the next village reply clears it.
  const bool inClan = role.clanId > 0;
  playerCups_ = role.cups;
  clanId_ = role.clanId;
  clanName_ = inClan ? role.clanName : "";
  clanIcon_ = inClan ? role.clanIcon : 0;
  isLeader_ = inClan && role.leaderId == playerId_;
}

void player_t::setPlayerLevel(int level) {
  updatePlayerLv(level);
  Listeners<LevelListener>::notify(&LevelListener::onPlayerLevel, level);
}

void player_t::updatePlayerLv(int level) {
  playerLv_ = level;
  noticeGamePrompt(level);
  const VillageListener* village = homeSceneVillage();
  const std::optional<int> townHallLevel = village ? village->townHallLevel() : std::nullopt;
  if (townHallLevel && highestLevelAt(*townHallLevel) <= level && playerCurExp_ >= config::upexp().at(level).up_exp) {
    showColorTips(text("ui_town_limit_hero_reach"));
  }
}

void player_t::setCurLevelAndExp(int level, int exp, bool showEffect) {
  const auto apply = [this, level, exp] {
    updatePlayerLv(level);
    playerCurExp_ = exp;
  };
  GainListener* gains = Listeners<GainListener>::current();
  const bool hasGrown = level > playerLv_ || exp > playerCurExp_;
  if (showEffect && hasGrown && gains && !global::nowSubLayer && Listeners<VillageListener>::current()) {
    gains->showAddHeroExp(apply);
  } else {
    apply();
  }
}

LevelProgress player_t::upgradeLv(int level, int exp, int gainedExp, int townHallLevel, bool capped, bool silent) {
  exp = saturatedSum(exp, gainedExp);
  while (!capped) {
    const int needed = config::upexp().at(level).up_exp;
    if (exp < needed) break;
    if (level >= highestLevelAt(townHallLevel)) return {level, needed, true};
    if (!silent) Listeners<SoundListener>::notify(&SoundListener::PlayerUpgrade);
    exp -= needed;
    ++level;
  }
  return {level, exp, capped};
}

void player_t::remindOfShield(int seconds) const {
  MessagePush::getMessagePushInstance().push_message(text("message_push_shield_expire"), seconds,
                                                     fmt::format("{}shieldtime", playerId_));
}

bool player_t::addShieldTime(int seconds) {
  const int total = saturatedSum(shieldTime_, seconds);
  if (total < 0) return false;
  shieldTime_ = total;
  remindOfShield(total);
  return true;
}

AmountResult player_t::addResource(CostType type, int amount, bool force) {
  if (type == COST_SHIELD) return {addShieldTime(amount), 0};
  require(type == COST_GOLD || type == COST_ELIXIR || type == COST_DARKELIXIR, "addResource:unknown type");
  return addStored(type, amount, force, false);
}

objData player_t::createNewBuildingData(int id, const BuildingRow& row, std::optional<int> goodsId) {
  return {.id = id, .buildingId = row.id, .goodsId = goodsId};
}

void player_t::cleanDataForHome() {
  cleanVillageData();
  playerSex_ = playerCurExp_ = playerCups_ = gem_ = shieldTime_ = clanId_ = clanIcon_ = 0;
  clanName_.clear();
  isLeader_ = false;
}

void player_t::cleanVillageData() {
  builderAmount_ = builderFree_ = maxPopulation_ = usedPopulation_ = trainPopulation_ = 0;
  buyShieldInfo.clear();
  cleanDataForBattle();
  static_cast<PlayerBag&>(*this) = {};
  static_cast<PlayerStars&>(*this) = {};
}

}  // namespace stockade
