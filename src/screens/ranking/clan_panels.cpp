// The clan panels that the ranking window borrows: a clan's member list and the clan search.
#include "screens/ranking/ranking_host.h"
#include "widgets/clan/clan_lists.h"
#include "widgets/clan/member_list.h"

namespace stockade {

// Closes the list opened before, so that g_layer can pass to the new one. The caller receives the
// list and has to add it to its own tree.
Ref<Node> openMemberList(Size size) {
  ui_top_clans_players_t::closeList();
  const Ref<ui_top_clans_players_t> list = make<ui_top_clans_players_t>(size, std::nullopt, false);
  ui_top_clans_players_t::g_layer = list.get();
  return list;
}

void closeMemberList() { ui_top_clans_players_t::closeList(); }

// Both callbacks are handed over to the panel, which is ready before g_layer points at it.
Ref<Node> openClanSearch(Size size, Point backAt, std::function<bool()> isShown,
                         std::function<void(bool shown)> onMembersShown) {
  Ref<ui_search_clans_t> search = make<ui_search_clans_t>(size, std::move(isShown));
  search->onMembersShown(std::move(onMembersShown));
  search->setBackButtonAt(backAt);
  ui_search_clans_t::g_layer = search.get();
  return search;
}

// Accepts a plain node: for null, or a node of another type, the cast gives null and nothing
// happens.
void setClanSearchVisible(Node* search, bool visible) {
  if (auto* panel = dynamic_cast<ui_search_clans_t*>(search)) panel->setSearchVisible(visible);
}

}  // namespace stockade
