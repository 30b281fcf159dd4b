// Divining lucky stars: who may, what it costs and how it is paid. The screen pays before the server answers, and a
// refusal gives nothing back.
#pragma once

#include <optional>
#include <string_view>

#include "config/tables/stars.h"
#include "foundation/constants/economy.h"

namespace stockade::divination {

inline constexpr int kBoothPlaces = 16;
inline constexpr int kAdvancedPrice = 20;  // Gems.
inline constexpr int kAdvancedLevel = 4;   // The stargazer whom it stands for.
inline constexpr int kOneKeyPlayerLevel = 50;
inline constexpr int kTopStargazer = 5;  // The one who adds a star point.

// What a stargazer asks: gold when the row names a gold price, else gems.
struct StargazerPrice {
  bool gold = true;
  int amount = 0;
};
StargazerPrice priceOf(const StargazerRow& row);
// The player has a free divination left, or can pay this one.
bool canPay(int stargazer);

// The key of the tip that refuses it; none when it may go ahead.
std::optional<std::string_view> refuseStargazer(int stargazer);
std::optional<std::string_view> refuseAdvanced();
std::optional<std::string_view> refuseOneKey();

// Marks the divination as under way, sends it, or ends the tutorial's instead, and pays. Stargazer 5 adds a star
// point. The caller has checked it.
void divine(int stargazer);
void divineAdvanced();

enum class Tick { kStop, kWait, kDivined };
// One step of the repeated divination, with the highest open stargazer. It never shows a tip.
Tick oneKeyTick();

}  // namespace stockade::divination
