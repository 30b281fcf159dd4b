// The clan panels that the ranking window borrows: a clan's member list and the clan search.
#include "screens/ranking/ranking_host.h"

namespace stockade {

Ref<Node> openMemberList(Size size) { return make<Node>(size); }
void closeMemberList() {}
Ref<Node> openClanSearch(Size size, std::function<bool()> /*isShown*/) { return make<Node>(size); }
void setClanSearchVisible(Node* search, bool visible) {
  if (search) search->setVisible(visible);
}

}  // namespace stockade
