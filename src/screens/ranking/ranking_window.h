// The ranking window: five tabs, each with its own list, made when the tab is first chosen and kept until the window
// closes. Each list is asked of the server, or read from the list cache, the first time its tab is chosen.
#pragma once

#include "screens/ranking/clan_ranking_list.h"
#include "screens/ranking/player_ranking_list.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/tabs.h"

namespace stockade {

class ui_top_t final : public ui_layer_base_t, public RankingHost {
 public:
  static inline Weak<ui_top_t> g_layer;

  // `setObjAttr` when the home HUD opened it and wants its action bar back.
  explicit ui_top_t(bool setObjAttr);

  void onTopClans() { select(TAB_CLANS); }
  void onTopPlayers() { select(TAB_CUPS); }
  void onSearchClans() { select(TAB_SEARCH); }
  void onTopSword() { select(TAB_SWORD); }
  void onTopPillage() { select(TAB_PILLAGE); }

  RankingTab currentTab() const override { return btnIndex_; }
  void showClanTabButton(bool shown) override;
  Point clanTabButtonAt() const override;
  Node& addOverLists(Ref<Node> panel) override;

  ui_top_players_t* playerList(int rankingType) const;
  ui_top_clans_t* clanList() const { return clans_.get(); }

 private:
  void select(RankingTab tab);
  void hideOthers(RankingTab tab);
  ui_top_players_t& ensurePlayerList(int rankingType, bool& made);
  void onCleanup() override;

  RankingTab btnIndex_ = TAB_SWORD;
  Window* window_;
  TabBar* tabs_;
  Rect area_;  // Where the lists lie, in the window's space.
  Weak<ui_top_clans_t> clans_;
  Weak<ui_top_players_t> cups_;
  Weak<ui_top_players_t> sword_;
  Weak<ui_top_players_t> pillage_;
  Weak<Node> search_;
};

}  // namespace stockade
