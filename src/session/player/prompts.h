// Game prompts: the panels that announce, once, what a new level has opened.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "foundation/constants/progress.h"
#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

struct PromptData {
  PromptType type{};
  int level = 0;
  std::optional<int> gamePromptId;  // The row of game_prompt; a building prompt has none.

  bool operator==(const PromptData&) const = default;
};

// The row of game_prompt that asks for a clanmate's hero to be called: on joining a clan, or once the one called has
// left the village.
inline constexpr int kCallClanHeroPrompt = 23;

// Whether a clanmate's hero stands in the player's village.
bool hasCalledClanHero();

// Whether a prompt still tells the truth when its turn in the queue comes: one that asks for a clan hero no longer
// does once a hero has been called, as may happen while it waits behind other panels, a raid or a new login.
bool isStillDue(const PromptData& prompt);

class PromptListener {
 public:
  virtual ~PromptListener() = default;
  virtual bool isPanelOpen() const = 0;
  virtual void showPanel(const PromptData& prompt) = 0;
  // Shows the first of global::infoCache, if there is one.
  virtual void showNextInfo() = 0;
};

namespace global {

// Prompts that wait for the home screen to be free. Those that have been shown stay, where they keep their like out,
// until all have been; the index counts them. Both belong to one player.
inline auto& infoCache = perPlayer<std::deque<PromptData>>();
inline auto& infoCacheIndex = perPlayer<std::size_t>();
// By prompt type, the levels that the server knows to have been shown.
inline auto& g_GameTips = perRun<std::map<int, std::set<int>>>();

}  // namespace global

// A number that the player's store keeps between runs.
class StoredNumber {
 public:
  // `field` ends the key; `fallback` stands in for a value that was never stored.
  constexpr StoredNumber(std::string_view field, int fallback) : field_(field), fallback_(fallback) {}

  std::int64_t get() const { return value_; }
  void set(std::int64_t value);
  void load();

 private:
  std::string_view field_;
  int fallback_;
  std::int64_t value_ = 0;
};

class PlayerPrompts {
 public:
  // What has last been announced.
  StoredNumber townhall_level{"townhall_level", 1};
  StoredNumber max_army_producer_level{"max_army_producer_level", 1};
  StoredNumber spell_level{"spell_level", 1};
  StoredNumber player_level_for_prompt{"player_level_for_prompt", 0};
  StoredNumber upgrade_army_type{"upgrade_army_type", 0};  // The research that runs, or 0.
  StoredNumber upgrade_army_level{"upgrade_army_level", 0};
  StoredNumber have_call_hero{"have_call_hero", 0};
  StoredNumber halo_prompt_time{"halo_prompt_time", 0};  // Of the last free-wish reminder.
  StoredNumber ExpOverTips{"ExpOverTips", 0};            // 1 once the end of a VIP trial has been announced.

  // Shows the prompt, or queues it while the home screen is busy. A spell prompt chooses its own id.
  void onGamePrompt(PromptType type, int level, std::optional<int> promptId = {});
  static void insertInfoPanelCache(const PromptData& prompt);
  // Raises the prompts of every player level up to this one that has not had them.
  void noticeGamePrompt(int level);

 protected:
  void loadPromptState();
};

namespace gamesvr {

// Tells the server that the prompt of this type and level has been shown.
Packet packAddGameTips(int type, int level);

}  // namespace gamesvr
}  // namespace stockade
