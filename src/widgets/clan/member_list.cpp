#include "widgets/clan/member_list.h"

#include "foundation/diagnostics/log.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::string_view kBannerSheet = "ui/top_logo/top_logo.plist";
constexpr std::string_view kHeaderFrame = "top_logo/clan_banner2.png";
constexpr std::string_view kRowFrame = "top/behind_three_bg.png";
constexpr double kRowGap = 5;
// Down to the parchment's rim. The share that a table leaves above itself is room for its screen's tabs, and ours stand
// on the wood above the parchment: in the clan screen the list is 554 high, and 0.86 of it would leave 78 of bare
// parchment over the header, while 0.86 of the window's own height (634 of 737) would be taller than the parchment
// (594).
constexpr double kTableShare = 0.97;

}  // namespace

void ui_top_clans_players_t::closeList() {
  g_layer.remove();
  g_layer = nullptr;
  kickOutList.clear();
}

void ui_top_clans_players_t::forgetListInside(const Node& opener) {
  if (!g_layer || !g_layer->isInside(opener)) return;
  g_layer = nullptr;
  kickOutList.clear();
}

ui_top_clans_players_t::ui_top_clans_players_t(Size size, std::optional<ClanDetails> clan, bool ownClan,
                                               TopRowHooks hooks)
    : Node(size), ownClan_(ownClan), hooks_(std::move(hooks)) {
  resmng::holdPlistRes(*this, {kBannerSheet});
  keep(Listeners<ClanListener>::add(*this));
  if (clan) setTopPlayersTable(*clan, ownClan);
}

// A reply about the own clan is for a list of the own-clan screen; any list takes a viewed clan.
void ui_top_clans_players_t::setTopPlayersTable(const ClanDetails& clan, bool isMyClan) {
  if (isMyClan && !ownClan_) return;
  clan_ = clan;
  isMyClan_ = isMyClan;
  knowsLeader_.assign(clan.members.size(), true);
  createTopPlayersTable();
}

Size ui_top_clans_players_t::cellSize(int index) const {
  const double height = index == 0 ? Picture(kHeaderFrame).size().height : Picture(kRowFrame).size().height + kRowGap;
  return {width(), height};
}

void ui_top_clans_players_t::createTopPlayersTable() {
  mapKickOutList();
  table_.remove();
  playersNode_.clear();
  const TableOptions options{.count = dataLen(),
                             .sizeAt = [this](int index) { return cellSize(index); },
                             .fill = [this](Node& cell, int index) { fillCell(cell, index); },
                             .tapped = [this](int index) { tableCellTouched(index); }};
  // The header sits at the top of the list's place, right under whatever tabs its screen has, as the ranking does.
  const Size view{width(), height() * kTableShare};
  table_ = add(make<TableView>(view, options), Point{0, height() - view.height});
  table_->setDragEnabled(dataLen() >= minCellCanTouchMove_);
  table_->setVisible(bIsShow_);
}

void ui_top_clans_players_t::mapKickOutList() {
  kickOutList.clear();
  if (!clan_) return;
  for (int member = 0; member < std::ssize(clan_->members); ++member) {
    kickOutList[clan_->members[member].playerId] = member + 1;
  }
}

void ui_top_clans_players_t::fillCell(Node& cell, int index) {
  cell.removeChildren();
  const TopRowKind kind = isMyClan_ ? MY_CLAN_TOP_PLAYERS : OTHER_CLAN_TOP_PLAYERS;
  const Size rowSize{cell.width(), index == 0 ? cell.height() : Picture(kRowFrame).size().height};
  TopRowRecord record = headerRecord(*clan_, kind);
  if (index > 0) {
    const ClanMember& member = clan_->members.at(index - 1);
    record = memberRecord(member, *clan_, kind, knowsLeader_.at(index - 1));
    kickOutList[member.playerId] = index;
  }
  Node& row = cell.add(make<ui_top_players_node_t>(std::move(record), index, rowSize, TOP_LIST_BY_KIND, hooks_),
                       cell.size().center() + Point{0, index == 0 ? 0 : kRowGap / 2});
  playersNode_[index] = &row;
}

void ui_top_clans_players_t::tableCellTouched(int index) {
  if (!table_ || table_->lastTouchEnd().y < 0 || index == 0 || !clan_ || index > std::ssize(clan_->members)) return;
  const ClanMember& member = clan_->members.at(index - 1);
  if (member.playerId == g_mainPlayer.playerId_) return;
  // The pop-up's arrow points at the visit icon of the row, if the row is still the one that was touched.
  Point at = table_->toWorld(table_->lastTouchEnd());
  if (const auto row = playersNode_.find(index); row != playersNode_.end() && row->second) {
    if (const auto* shown = dynamic_cast<const ui_top_players_node_t*>(row->second.get());
        shown && shown->ccSprVisit_) {
      at = shown->ccSprVisit_->toWorld(shown->ccSprVisit_->size().center());
    }
  }
  showScreen(to::PlayerActions{.playerId = member.playerId,
                               .playerName = member.playerName,
                               .clanId = clan_->clanId,
                               .at = at,
                               .type = isMyClan_ ? MY_CLAN_TOP_PLAYERS : OTHER_CLAN_TOP_PLAYERS,
                               .leaderId = clan_->leaderId,
                               .index = index});
}

void ui_top_clans_players_t::updataTableByIndex(bool adds, int row, const ClanMember& member) {
  if (!clan_ || !table_) return;
  if (adds) {
    clan_->members.push_back(member);
    knowsLeader_.push_back(false);
  } else {
    if (row < 1 || row > std::ssize(clan_->members)) return;
    clan_->members.erase(clan_->members.begin() + row - 1);
    knowsLeader_.erase(knowsLeader_.begin() + row - 1);
  }
  table_->reload(dataLen());
  mapKickOutList();
  table_->setDragEnabled(table_->content().height() > table_->height());
}

void ui_top_clans_players_t::onMemberJoined(const ClanMember& member) {
  if (ownClan_ && isMyClan_) updataTableByIndex(true, 0, member);
}

void ui_top_clans_players_t::onMemberLeft(int playerId) {
  if (!ownClan_ || !isMyClan_) return;
  // A notice may name one whom the list never showed, as when it crossed the reply that filled the list: the other
  // changes of the same notice still count.
  const auto found = kickOutList.find(playerId);
  if (found == kickOutList.end()) return cclog("no row for the member {} who left", playerId);
  updataTableByIndex(false, found->second, {});
}

void ui_top_clans_players_t::SetShow(bool shown) {
  bIsShow_ = shown;
  setVisible(shown);
  if (table_) table_->setVisible(shown);
}

void ui_top_clans_players_t::onCleanup() {
  if (g_layer.get() == this) g_layer = nullptr;
  Node::onCleanup();
}

}  // namespace stockade
