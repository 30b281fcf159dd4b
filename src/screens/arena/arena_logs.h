// The arena's battle logs: the strip of the newest lines along the bottom of the screen, the pop-up with the whole
// log, the words of a line, and the list of what each tier of ranks brings a day.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/table_view.h"
#include "screens/arena/arena_ladder.h"
#include "widgets/bases/modal.h"

namespace stockade {

// One piece of a log line, laid left to right.
struct LogPiece {
  enum Kind { kText, kName, kNumber };
  std::string text;
  Kind kind = kText;

  bool operator==(const LogPiece&) const = default;
};

// The words of a line as the player reads it on that page.
std::vector<LogPiece> getLabelCfg(const arenaLogData& line, ArenaPage page);

// A line with its replay link at the right end, which calls `replay` with the line's index.
struct LogLineLook {
  Size cell;
  bool separator = false;
  Point linkHitScale{3, 1};
};
Ref<Node> newBattlelogCellNode(const arenaLogData& line, ArenaPage page, const LogLineLook& look,
                               std::function<void(int challengeIndex)> replay);

// The strip shows as many of the newest lines as fit, newest on top, and cannot be dragged.
class ArenaLogStrip final : public Node {
 public:
  explicit ArenaLogStrip(std::function<void(int challengeIndex)> replay);

  // Hidden for an empty log.
  void updateBattleLogView(const std::vector<arenaLogData>& log, ArenaPage page);

 private:
  std::function<void(int)> replay_;
  std::vector<arenaLogData> log_;
  ArenaPage page_ = kChallengePage;
  Weak<Node> background_;
  TableView* table_ = nullptr;
};

// The pop-ups of the arena's one slot: windows that close on their close button and on a touch that ends outside
// them.
class ArenaPopup : public ui_layer_base_t {
 public:
  // `onDismiss` runs when the player closes it.
  ArenaPopup(Size size, std::string_view title, std::function<void()> onDismiss, bool dims);

  void closeAndRemove() override;
  // A touch taken from it outside its box closes it as one that ends there does.
  void touchCancelled(const Touch& touch) override { touchEnded(touch); }
  // Closes it as done, without what a dismissal does.
  void closeAsDone();
  // What lies within the frame's rim and under the title, in the pop-up's space.
  Rect body() const { return body_; }

 protected:
  // A dark well over the parchment, for the arena's light words, which stand on dark ground as on its strip.
  Node& addDarkWell(const Rect& area);

  Size size_;
  Rect body_;

 private:
  std::function<void()> onDismiss_;
};

// Every line of the shown log, newest on top; the count is that of its opening.
class MoreBattleLogPopup final : public ArenaPopup {
 public:
  MoreBattleLogPopup(std::vector<arenaLogData> log, ArenaPage page, std::function<void(int)> replay,
                     std::function<void()> onClose);

 private:
  // The lines of the log as it stands at the opening; each link asks for its replay.
  void createMoreBattleTable(std::vector<arenaLogData> log, ArenaPage page, std::function<void(int)> replay);
};

// What holding each tier of ranks brings a day, best tier first.
class RewardListPopup final : public ArenaPopup {
 public:
  explicit RewardListPopup(std::function<void()> onClose);

 private:
  void createGiftListTable();
};

// Of tier `type`: the ranks that it spans, then what they bring, one line each.
std::pair<std::string, std::string> getArenaRewardStr(int type);
// The height of tier `type`'s row, at least a base row: measured once and kept in arenaRankNodeHeight.
double getCellHeight(int type);
// By tier. The texts of the tables and the edition stand for the life of the program.
inline std::map<int, double> arenaRankNodeHeight;

}  // namespace stockade
