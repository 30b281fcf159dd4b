/*
 * Brings the player's state up to date on entering the own village, in three steps that the scene
 * calls in order. countNews turns the isNew marks of defences and mails into one count for the
 * player record. greetOwner takes the defences found there, tells the listeners, opens the screens
 * that are waiting and sends the requests. raisePrompts compares what stands on the land with what
 * g_mainPlayer noted earlier and prompts for the differences. Marks and one-time flags are cleared
 * as they are read, so repeating a step does not announce the same news again.
 */
#include "screens/home/arrival.h"

#include <algorithm>

#include "logic/village.h"
#include "platform/storage/key_value_store.h"
#include "screens/home/home_listeners.h"
#include "session/account/account.h"
#include "session/activities/activity_rewards.h"
#include "session/bag/goods.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/clan/clan.h"
#include "session/listeners/tutorial.h"
#include "session/mail/inbox.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/ranking/rank_rewards.h"
#include "session/shop/new_buildings.h"
#include "session/stars/star_requests.h"
#include "session/village/home.h"
#include "session/village/seals.h"
#include "village/ai/ai_base.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "widgets/bases/modal.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sound_player.h"

namespace stockade::arrival {
namespace {

using global::g_mainPlayer;

constexpr int kDefenceLogTab = 1;
constexpr double kMostUnread = 1e6;  // The store may hold anything.

// Rows of game_prompt.
constexpr int kResearchDonePrompt = 24;
constexpr int kTrainTroopsPrompt = 25;

void showHeldAchievement() {
  global::cache_achieve = false;
  // The exchange empties the cache before the listeners are told, so a notice is handed out once,
  // and a notice cached meanwhile is not wiped.
  if (const auto held = std::exchange(g_mainPlayer.tNewAchieveNoticeCache_, std::nullopt)) {
    Listeners<AchievementNoticeListener>::notify(&AchievementNoticeListener::showHeldNotice, *held);
  }
}

// At least 1.
int highestLevel(land_t& land, BuildingSubType subType) {
  // Without a building of the type the answer stays 1, so a noted level of 1 or more raises no
  // prompt.
  int level = 1;
  for (const obj_t* building : land.objects().getBuildingsByType(subType)) {
    level = std::max(level, building->configData->level);
  }
  return level;
}

void promptNewLevels(land_t& land) {
  if (const int level = highestLevel(land, TOWNHALL_TYPE); level > g_mainPlayer.townhall_level.get()) {
    g_mainPlayer.onGamePrompt(PROMPT_BUILDING, level);
  }
  if (const int level = highestLevel(land, BARRACKS_TYPE); level > g_mainPlayer.max_army_producer_level.get()) {
    // Noted along with the prompt, so a level is announced once. With 3 noted and barracks of
    // levels 3 and 5, the highest is 5: 5 is noted and the prompt gets 5 and 4. On the next entry
    // 5 > 5 fails.
    g_mainPlayer.max_army_producer_level.set(level);
    g_mainPlayer.onGamePrompt(PROMPT_ARMY, level, level - 1);
  }
  if (const int level = highestLevel(land, SPELLFACTORY_TYPE); level > g_mainPlayer.spell_level.get()) {
    g_mainPlayer.spell_level.set(level);
    g_mainPlayer.onGamePrompt(PROMPT_SPELL, level);
  }
  g_mainPlayer.noticeGamePrompt(g_mainPlayer.playerLv_);
}

void promptFinishedResearch() {
  const int type = static_cast<int>(g_mainPlayer.upgrade_army_type.get());
  const auto researched = global::homeData.armyLevel.find(type);
  // The noted level is the one to be surpassed: with 3 noted, an army still at 3 returns here and
  // keeps the note for a later entry, while 4 goes on to the prompt.
  if (researched == global::homeData.armyLevel.end() || researched->second <= g_mainPlayer.upgrade_army_level.get())
    return;
  g_mainPlayer.onGamePrompt(PROMPT_ARMY, config::getArmyConfig(type, researched->second).id, kResearchDonePrompt);
  g_mainPlayer.upgrade_army_type.set(0);
  g_mainPlayer.upgrade_army_level.set(0);
}

void promptCalledHeroGone(land_t& land) {
  const bool isThere = land.village().GetClanHero() != nullptr;
  // Only the change from present to absent prompts. The flag is rewritten below in either case, so
  // an absence is reported once, and a hero who is back arms it again.
  if (!isThere && g_mainPlayer.have_call_hero.get() == 1) {
    g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, 0, kCallClanHeroPrompt);
  }
  g_mainPlayer.have_call_hero.set(isThere);
}

void checkTrainArmyTips(land_t& land) {
  if (g_mainPlayer.maxPopulation_ == 0) g_mainPlayer.refreshNewCapacity();
  // Asks for one place more than the troops in training need: with 20 in training it asks for 21.
  // This stands before the flag is read, so full camps leave bCheckTrainArmyTips set for a later
  // entry.
  if (!g_mainPlayer.hasFreePlace(g_mainPlayer.trainPopulation_ + 1)) return;
  if (!std::exchange(global::bCheckTrainArmyTips, false)) return;
  for (const obj_t* barracks : land.objects().getBuildingsByType(BARRACKS_TYPE)) {
    // The first barracks in STATE_NORMAL gives the level and ends the search, so there is one
    // prompt at most. If none qualifies, the flag is spent all the same.
    if (barracks->ai()->state_ != STATE_NORMAL) continue;
    return g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, barracks->configData->level, kTrainTroopsPrompt);
  }
}

}  // namespace

std::vector<int> countNews() {
  // The mail badge of the HUD writes under this same key, so the two spellings must stay alike.
  const double leftUnread = LocalStorage::localStorageGetNumber("updateNewSysMailCountLabel").value_or(0);
  inbox::loadInvitations();

  std::vector<int> newDefences;
  for (int i = 0; i < std::ssize(global::battlelog); ++i) {
    // Indices are collected, not entries, so they hold only as long as battlelog keeps its order.
    if (std::exchange(global::battlelog[i].isNew, 0) == 1) newDefences.push_back(i);
  }
  int count = static_cast<int>(newDefences.size());
  for (inBoxData& mail : global::inBox) count += std::exchange(mail.isNew, 0) == 1;
  // New items replace the stored count and are not added to it: 2 defences and 3 mails give 5,
  // whatever was stored. With nothing new, a stored 4 gives 4 and a stored -3 gives 0. The clamp
  // comes before the cast, because converting a double beyond the range of int is undefined.
  g_mainPlayer.newSysMailCount_ = count > 0 ? count : static_cast<int>(std::clamp(leftUnread, 0.0, kMostUnread));
  return newDefences;
}

void greetOwner(const std::vector<int>& newDefences) {
  Listeners<HomeEntryListener>::notify(&HomeEntryListener::onOwnHomeEntered);
  Listeners<InboxListener>::notify(&InboxListener::updateNewSysMailCountLabel);
  shop::getNewBuildingsCount();
  audio::restoreSwitches();
  if (newDefences.empty()) {
    // Shown only when no defence report opens. Otherwise the notice stays in its cache, and
    // cache_achieve is left as it is.
    showHeldAchievement();
  } else {
    showScreen(to::NoticeBoard{.tab = kDefenceLogTab, .newDefences = newDefences});
  }
  // A running tutorial closes it with its story and opens it again at its own naming step. With no one logged in, as
  // in the developers' cases, there is no account to name.
  if (resmng::g_bind_name.empty() && g_mainPlayer.playerId_ > 0) showScreen(to::Naming{});

  using namespace gamesvr;
  // The castle keeps the troops that were given while the player was in a clan, also after leaving it, so it is asked
  // whatever the clan: else a new login would show it empty where the last run showed them.
  resmng::sendGsData(packSearchCastleArmy(g_mainPlayer.playerId_));
  for (const auto pack : {packageRequestBag, packRequestStarBooth, packRequestStarBag, packGetSwordActivityRank}) {
    resmng::sendGsData(pack());
  }
  // The flag is cleared as it is read, so the arena reopens for one entry only.
  if (std::exchange(global::isReopenArenaLayer, false)) showScreen(to::Arena{.actionBar = true, .afterBattle = true});
  for (const auto pack : {packAskSealInfo, packGetSwordRankRewardInfo, packGetLastWeekRobRankRewardPlayers}) {
    resmng::sendGsData(pack());
  }
}

void raisePrompts(land_t& land) {
  land.control().RefreshHeroStation();
  promptNewLevels(land);
  promptFinishedResearch();
  promptCalledHeroGone(land);
  checkTrainArmyTips(land);
}

}  // namespace stockade::arrival
