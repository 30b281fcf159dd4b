// What the ranking window offers the lists on its tabs.
#pragma once

#include <functional>

#include "engine/nodes.h"

namespace stockade {

// The window's tabs, as the lists know them.
enum RankingTab : int { TAB_CLANS = 1, TAB_CUPS = 2, TAB_SEARCH = 3, TAB_SWORD = 4, TAB_PILLAGE = 5 };

class RankingHost {
 public:
  virtual ~RankingHost() = default;
  virtual RankingTab currentTab() const = 0;
  // A list that shows a clan's members in its place puts its back button where the clan tab stands.
  virtual void showClanTabButton(bool shown) = 0;
  virtual Point clanTabButtonAt() const = 0;
  // Puts a panel onto the window's node where the lists lie, as a player list does with a clan's members.
  virtual Node& addOverLists(Ref<Node> panel) = 0;
};

// A list's table: as wide as the list and at its top, 566 of its 584. The window's 86% of its 755, 649, would be taller
// than the whole parchment (612) that our wood leaves under the tabs; the table runs down instead to 32 above the
// parchment's lower edge, clear of its rim of 18.
inline constexpr double kTableShare = 0.97;
// Between the rows of a list.
inline constexpr double kRowGap = 5;

}  // namespace stockade

namespace stockade {

// An empty member list of that size, anchored at its lower left, which the clan view's reply fills. It becomes the one
// live member list; the caller removes it with closeMemberList.
Ref<Node> openMemberList(Size size);
void closeMemberList();

}  // namespace stockade

namespace stockade {

// The clan search, anchored at its lower left. `isShown` tells whether its tab is the current one; `onMembersShown`
// hears when a found clan's members take the search's place, and when they leave it; the back button from them stands
// at `backAt` meanwhile.
Ref<Node> openClanSearch(Size size, Point backAt, std::function<bool()> isShown,
                         std::function<void(bool shown)> onMembersShown);
// Hiding it also forgets its results and its typed text. Nothing for a null search.
void setClanSearchVisible(Node* search, bool visible);

}  // namespace stockade
