/*
 * Joins a battle's sign, figures from its summary and a key into verify texts, without separators;
 * all three share the outcome digits, and the result text also counts the summary's lists.
 */
#include "protocol/battle/battle_result_packets.h"

#include <fmt/format.h>

namespace stockade {
namespace {

std::string outcomeDigits(const BattleSummary& summary) {
  // The :d makes the bool 1 or 0 instead of true or false: a win at 87 percent with 2 stars gives
  // 1872.
  return fmt::format("{:d}{}{}", summary.isWin, summary.percent, summary.stars);
}

}  // namespace

std::string resultVerifyText(const BattleSummary& summary, std::string_view sign, std::string_view verifyKey) {
  std::string text(sign);
  // Only the sizes count, in this fixed order; an empty list still adds a 0.
  for (const std::size_t count :
       {summary.attackerUnits.size(), summary.defenderUnits.size(), summary.attackerHeroes.size(),
        summary.defenderHeroes.size(), summary.destroyedBuildings.size(), summary.removedBuildings.size(),
        summary.tombs.size(), summary.loot.size()}) {
    text += std::to_string(count);
  }
  return text.append(outcomeDigits(summary)).append(verifyKey);
}

// Takes the finished verify code as input, so that one has to be worked out first.
std::string extraCheckText(const BattleSummary& summary, std::string_view sign, std::string_view verifyCode,
                           std::string_view extraCheckKey) {
  return fmt::format("{}{}{}{}", sign, outcomeDigits(summary), verifyCode, extraCheckKey);
}

std::string interimVerifyText(const BattleSummary& summary, std::string_view sign, std::string_view verifyKey) {
  return fmt::format("{}{}{}", sign, outcomeDigits(summary), verifyKey);
}

}  // namespace stockade
