// Brings the server's word on help between friends to the buildings that it is about.
#pragma once

#include <deque>

#include "foundation/listener.h"
#include "session/friends/help.h"

namespace stockade {

class land_t;
class obj_t;

// Each map has one.
class FriendHelp final : public HelpListener {
 public:
  explicit FriendHelp(land_t& land);

  // The player has asked to remove a friend's obstacle. The replies name none, but come in the order of asking.
  void awaitAnswerFor(obj_t& obstacle) { unanswered_.push_back(&obstacle); }
  void onHelpRemoveAnswered(bool isAccepted) override;

  void toHelpRemove(int buildingId) override;
  std::optional<CostType> helpCollect(int buildingId) override;

 private:
  obj_t* ownBuilding(int id) const;

  land_t& land_;
  std::deque<obj_t*> unanswered_;
};

}  // namespace stockade
