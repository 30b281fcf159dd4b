// Panels with a table of clans. Touching a clan shows its member list in the table's place, with a back button. The
// join screen lists the joinable clans in one; the clan search adds a text field, a search button and a tip line, and
// serves the join screen and the ranking window alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls/table_view.h"
#include "engine/nodes.h"
#include "session/clan/clan.h"

namespace stockade {

class EditBox;
class EmptyNote;

// The sheets that the clan screens hold while they show: the ranking window's, with the clans' badges, the banners, the
// chat's and the page dots.
inline const std::vector<std::string_view> kClanScreenSheets{"ui/top/top.plist", "ui/clanIcon/clanIcon.plist",
                                                             "ui/top_logo/top_logo.plist", "ui/chat/new_chat_2.plist",
                                                             "ui/page_dot/page_dot.plist"};

// One clan of a list. A search result carries its members; a joinable clan does not.
struct ClanEntry {
  ClanSummary clan;
  std::optional<ClanDetails> details;
};

std::vector<ClanEntry> entriesOf(const std::vector<ClanSummary>& clans);
std::vector<ClanEntry> entriesOf(const std::vector<ClanDetails>& clans);

// Anchored at its lower left, as large as its host's area.
class ui_search_base_t : public Node {
 public:
  // The table takes `tableShare` of the height: at the bottom, under the controls of a panel that has them, else at
  // the top.
  ui_search_base_t(Size size, double tableShare, int minCellCanTouchMove);

  void createClanTable(std::vector<ClanEntry> list);
  // Hides or shows the table and the controls that go with it.
  virtual void setSearchVisible(bool visible);
  // Closes an opened member list; with `showAgain` the table returns.
  void onBack(bool showAgain);

  int count() const { return static_cast<int>(list_.size()); }
  TableView* table() const { return table_.get(); }
  // Whether a clan's member list is shown in the table's place.
  bool showsMembers() const { return back_->visible(); }
  // Told when a member list opens and when it closes, so that the ranking window can hide its clan-tab button.
  void onMembersShown(std::function<void(bool shown)> callback) { onMembersShown_ = std::move(callback); }
  // Puts the back button out of the panel's top left, where a host has room for it; a clan's members then take the
  // panel's whole place.
  void setBackButtonAt(Point at);

 protected:
  void onCleanup() override;

  Node* children_ = nullptr;

 private:
  void tableCellTouched(int index);
  void fillCell(Node& cell, int index);

  Size tableSize_;
  double cellHeight_;
  int minCellCanTouchMove_;
  std::vector<ClanEntry> list_;
  Weak<TableView> table_;
  Button* back_;
  bool backInPanel_ = true;
  std::function<void(bool)> onMembersShown_;
};

// The clan search. `isShown` tells whether the host shows the search now: results that come meanwhile are built
// hidden, and show when the player comes back.
class ui_search_clans_t final : public ui_search_base_t, private ClanListener {
 public:
  static inline Weak<ui_search_clans_t> g_layer;

  ui_search_clans_t(Size size, std::function<bool()> isShown);

  void setSearchResult(const std::vector<ClanDetails>& clans) override;
  void setSearchVisible(bool visible) override;
  void search();

  const std::optional<std::string>& searchLetters() const { return searchLetters_; }
  const std::string& tip() const;
  EditBox& field() const { return *field_; }

 private:
  void onCleanup() override;

  std::function<bool()> isShown_;
  std::optional<std::string> searchLetters_;
  EditBox* field_;
  Label* tip_;
  EmptyNote* nothingFound_;
};

}  // namespace stockade
