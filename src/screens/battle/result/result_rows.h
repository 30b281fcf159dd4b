// The middle of the result screen: the gold and elixir taken, trophies and experience of a battle, or its arena
// credits.
#pragma once

#include <array>

#include "session/battle/settlement.h"
#include "widgets/kit.h"

namespace stockade {

// As large as the board. Its numbers count up from 0.
class ResultRows final : public Node {
 public:
  explicit ResultRows(const settleData& result);

  // Counts on to the gold and elixir at this rate, with a badge beside the gold that names it. A rate of 1 is the
  // loot as it was taken.
  void ShowDoubleResource(double rate);

 private:
  void createCreditsCount(bool victory);
  // The lines that rule the rows, whatever their number; without their picture the screen is not made.
  void addLineArr();
  void createRobResource(const settleData& result);
  void addTrophies(const settleData& result);
  void addExperience(const settleData& result);

  // Each new row lies under the last, and what is added next goes into it.
  void beginRow(std::string_view nameKey, Ref<Node> symbol);
  Label& addNumber(std::string_view number);
  Label& addCounter(int amount, std::string format = "%'d");
  void addLost(std::size_t kind);
  void showLost(std::size_t kind);
  void addSealBonuses(const std::vector<std::optional<std::string>>& bonuses);

  double rowHeight_;
  double rowY_;
  // Gold, then elixir.
  std::array<int, 2> looted_;
  std::array<int, 2> shown_;
  std::array<Label*, 2> counters_{};
  std::array<int, 2> room_{};  // In the storages when the result opened.
  std::array<Label*, 2> lost_{};
  Weak<Node> offerBadge_;
};

}  // namespace stockade
