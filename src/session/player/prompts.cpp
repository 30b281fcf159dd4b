/*
 * Decides which prompts a new level or building raises, and whether each is shown now or waits in
 * global::infoCache. A player level enters at noticeGamePrompt, which picks the milestones passed
 * since the stored level and hands each to onGamePrompt. That one filters out what was shown
 * before, reports the rest to the server and passes it on to be shown or queued. The stored
 * numbers keep a prompt from coming again after a restart, so they must be loaded before levels
 * are noticed.
 */
#include "session/player/prompts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/storage/key_value_store.h"
#include "protocol/account/profile_packets.h"
#include "session/listeners/hud.h"
#include "session/listeners/sub_screen.h"
#include "session/listeners/tutorial.h"
#include "session/listeners/village.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/repair_list.h"
#include "session/whereabouts.h"

namespace stockade {
namespace {

constexpr std::string_view kFieldKeyPrefix = "global.g_mainPlayer.";
constexpr std::string_view kStarHoleKey = "game_prompt_id_22";
constexpr int kStarHolePrompt = 22;

// By the spell factory's level, from 1.
constexpr std::array kSpellPrompts{28, 10, 11, 12};

// What a player level opens.
struct Milestone {
  int level;
  // Empty where the level opens only a star hole.
  std::optional<int> functionPrompt;
  bool opensStarHole = false;
};

// In ascending order, so that a jump over several levels raises the lower prompts first. Level 25
// has both kinds.
constexpr std::array<Milestone, 13> kMilestones{{{4, 15},
                                                 {6, 16},
                                                 {8, 26},
                                                 {11, 18},
                                                 {12, 19},
                                                 {15, 20},
                                                 {20, {}, true},
                                                 {25, 17, true},
                                                 {30, {}, true},
                                                 {35, {}, true},
                                                 {40, {}, true},
                                                 {45, {}, true},
                                                 {50, {}, true}}};

bool wasShownBefore(PromptType type, int level) {
  const auto levels = global::g_GameTips.find(type);
  return levels != global::g_GameTips.end() && levels->second.contains(level);
}

void showOrQueue(const PromptData& prompt) {
  HudListener* hud = Listeners<HudListener>::current();
  PromptListener* panels = Listeners<PromptListener>::current();
  // The null checks come first, since the later conditions call through panels. A player who has
  // not yet chosen a name gets no panel.
  const bool homeIsFree = hud && panels && global::isOwnHome() && !panels->isPanelOpen() && !global::nowSubLayer &&
                          !resmng::g_bind_name.empty();
  if (homeIsFree && !hud->holdsLevelUpEffect() && !hud->isAnimatingPower()) return panels->showPanel(prompt);
  // Queued before the held effect is played, so that the prompt is there when the celebration
  // shows the queue.
  PlayerPrompts::insertInfoPanelCache(prompt);
  // The celebration shows the queue when it ends.
  if (homeIsFree && hud->holdsLevelUpEffect()) hud->playHeldLevelUpEffect();
}

}  // namespace

bool hasCalledClanHero() {
  const auto heroes = Listeners<VillageListener>::ask({}, &VillageListener::friendHeroes);
  return std::ranges::any_of(heroes, [](const StandingHero& hero) { return hero.record.BelongType == HERO_CALL; });
}

// Only the clan hero's prompt can lapse while it waits: once such a hero stands in the village,
// there is nothing left to prompt for.
bool isStillDue(const PromptData& prompt) { return prompt.gamePromptId != kCallClanHeroPrompt || !hasCalledClanHero(); }

void StoredNumber::set(std::int64_t value) {
  value_ = value;
  LocalStorage::localStorageSetItem(std::string(kFieldKeyPrefix).append(field_), std::to_string(value));
}

void StoredNumber::load() {
  // The file may hold anything; this bound is far beyond every time and level.
  constexpr double kLargest = 1e15;
  const std::optional<double> stored = LocalStorage::localStorageGetNumber(std::string(kFieldKeyPrefix).append(field_));
  // Within the bound the cast cannot overflow, and a double holds each whole number exactly. A NaN
  // fails the comparison and so gives the fallback, as a missing value does.
  value_ = stored && std::abs(*stored) < kLargest ? static_cast<std::int64_t>(*stored) : fallback_;
}

void PlayerPrompts::loadPromptState() {
  // The keys do not name the player, so this must run after setBasicRoleInfo has opened that
  // player's store.
  for (StoredNumber* number :
       {&townhall_level, &max_army_producer_level, &spell_level, &player_level_for_prompt, &upgrade_army_type,
        &upgrade_army_level, &have_call_hero, &halo_prompt_time, &ExpOverTips}) {
    number->load();
  }
}

void PlayerPrompts::onGamePrompt(PromptType type, int level, std::optional<int> promptId) {
  if (!global::g_repairBuildingData.empty()) return;
  if (type == PROMPT_SPELL) {
    // The level indexes the table from 1, so level 2 gives prompt 10. Levels outside 1 to 4 raise
    // nothing.
    if (level < 1 || level > std::ssize(kSpellPrompts)) return;
    promptId = kSpellPrompts[level - 1];
  }
  // Star hole prompts all come with level 0, so a record by type and level could not tell them
  // apart. Their own stored level does that in noticeGamePrompt.
  if (type != PROMPT_GAME_CONTENT) {
    if (wasShownBefore(type, level)) return;
    resmng::sendGsData(gamesvr::packAddGameTips(type, level));
  }
  if (type == PROMPT_BUILDING) {
    // The stored level only rises here, so a building prompt for the same or a lower level stops.
    if (townhall_level.get() >= level) return;
    townhall_level.set(level);
    promptId.reset();
  }
  if (guide::IsGuideOver()) showOrQueue({type, level, promptId});
}

void PlayerPrompts::insertInfoPanelCache(const PromptData& prompt) {
  // Compared by id alone: passing levels 20 and 25 in one jump raises prompt 22 twice, but the
  // queue holds it once.
  if (std::ranges::count(global::infoCache, prompt.gamePromptId, &PromptData::gamePromptId) == 0)
    global::infoCache.push_back(prompt);
}

// The levels between are stored at once: nothing reads the stored level while the prompts below are raised, so the
// store ends as a walk through each level would leave it.
// A store that has never held the star hole's level counts as level 0, so that the first hole's prompt can ever show.
void PlayerPrompts::noticeGamePrompt(int level) {
  const std::int64_t handled = player_level_for_prompt.get();
  // On a visit the level is that of the village's owner. Stored, a high one would hold back the
  // player's own prompts.
  if (!global::isOwnHome() || level <= handled) return;
  player_level_for_prompt.set(level);
  for (const Milestone& milestone : kMilestones) {
    // From a stored level of 5 to level 11, this raises 6, 8 and 11. It compares with the value
    // read before the new level was stored, or no milestone would pass.
    if (milestone.level <= handled || milestone.level > level) continue;
    if (milestone.functionPrompt) onGamePrompt(PROMPT_NEW_FUNCTION, milestone.level, milestone.functionPrompt);
    if (milestone.opensStarHole && LocalStorage::localStorageGetNumber(kStarHoleKey).value_or(0) < milestone.level) {
      LocalStorage::localStorageSetItem(kStarHoleKey, milestone.level);
      onGamePrompt(PROMPT_GAME_CONTENT, 0, kStarHolePrompt);
    }
  }
}

namespace gamesvr {

Packet packAddGameTips(int type, int level) { return encode(AddGameTipsRequest{{type, level}}); }

}  // namespace gamesvr
}  // namespace stockade
