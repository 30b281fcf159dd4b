// The table of one clan: a header row with the clan's details and buttons, then one row per member. The own-clan
// screen, the clan lists and the rankings show it in their own place; at most one exists at a time.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "engine/controls/table_view.h"
#include "engine/nodes.h"
#include "session/clan/clan.h"
#include "widgets/rows/top_rows.h"

namespace stockade {

// Anchored at its lower left. Filled by the clan view replies, or at once by a search result that carries its members.
class ui_top_clans_players_t final : public Node, private ClanListener {
 public:
  // The live list: set by whoever makes it, cleared by whoever removes it and by the list's own cleanup.
  static inline Weak<ui_top_clans_players_t> g_layer;
  // A shown member's id to the row that shows the member. The kick-out dialog enters the member it asks about.
  static inline std::map<int, int> kickOutList;

  // Removes the live list and empties the map, as every opener does when it closes the list.
  static void closeList();
  // For an opener that is going itself, with the list inside it: the list goes with it.
  static void forgetListInside(const Node& opener);

  // `ownClan` lists made by the own-clan screen take the replies about the own clan and its live news.
  ui_top_clans_players_t(Size size, std::optional<ClanDetails> clan, bool ownClan, TopRowHooks hooks = {});

  // Replaces the whole table. The members come in the order in which they are shown.
  void setTopPlayersTable(const ClanDetails& clan, bool isMyClan) override;
  // A member of the own clan joined (added at the end) or left (the row of `kickOutList`).
  void updataTableByIndex(bool adds, int row, const ClanMember& member);
  void SetShow(bool shown);

  int dataLen() const { return static_cast<int>(clan_ ? clan_->members.size() + 1 : 0); }
  const std::optional<ClanDetails>& clan() const { return clan_; }
  TableView* table() const { return table_.get(); }

  // Below this row count a new table cannot be dragged.
  static constexpr int minCellCanTouchMove_ = 8;

 private:
  void onMemberJoined(const ClanMember& member) override;
  void onMemberLeft(int playerId) override;
  void onCleanup() override;

  void createTopPlayersTable();
  void mapKickOutList();
  void fillCell(Node& cell, int index);
  void tableCellTouched(int index);
  Size cellSize(int index) const;

  std::optional<ClanDetails> clan_;
  std::vector<bool> knowsLeader_;  // By member: one who joined while the list is shown has no position text.
  bool isMyClan_ = false;
  bool ownClan_;
  bool bIsShow_ = true;
  TopRowHooks hooks_;
  Weak<TableView> table_;
  std::map<int, Weak<Node>> playersNode_;  // By row, as last built; a recycled cell drops out.
};

}  // namespace stockade
