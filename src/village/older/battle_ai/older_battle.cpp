/*
 * Steps each AI once per frame, then the shots in flight, and last lets one AI from the queue
 * search. An AI that is waiting for its search does not think or act until it has had it.
 */
#include "village/older/battle_ai/older_battle.h"

#include <algorithm>

namespace stockade {

OlderBattle::OlderBattle(land_t& land, BattleWorld& world, double refindSeconds)
    : land_(land), world_(world), refindSeconds_(refindSeconds) {
  recorder_.startRecord(land);
}

void OlderBattle::update(double seconds) {
  land_.passedTime_ += seconds;
  if (land_.isStopAllAIs()) return;
  const bool refinds = refindSeconds_ > 0 && (sinceRefind_ += seconds) >= refindSeconds_;
  // The surplus is kept, so 6.1 seconds against a period of 6 leave 0.1 for the next.
  if (refinds) sinceRefind_ -= refindSeconds_;

  // Runs over a copy of the table, so a step that removes an object from the map cannot upset the
  // loop.
  for (const auto& [id, obj] : ObjTable(land_.objects().objs())) {
    auto* ai = obj->aiAs<ai_attacker_t>();
    if (!ai || obj->isGone()) continue;
    if (!ai->isFindingTarget_) {
      if (refinds && ai->searches()) {
        ai->isFindingTarget_ = true;
      } else {
        ai->thinkAndDo(seconds);
      }
    }
    // Also one that asked between frames, as a defence told to search does.
    if (ai->isFindingTarget_ && std::ranges::find(waiting_, ai) == waiting_.end()) waiting_.push_back(ai);
  }
  flyItems_.remove_if([](ai_fly_item_t& item) { return item.doMoving(); });
  serveOneSearch();
}

void OlderBattle::serveOneSearch() {
  std::erase_if(waiting_, [](const ai_attacker_t* ai) { return ai->self().isGone(); });
  if (waiting_.empty()) return;
  ai_attacker_t& ai = *waiting_.front();
  waiting_.pop_front();
  // Cleared before the search, so that a request made during it is not lost.
  ai.isFindingTarget_ = false;
  ai.findTarget();
}

}  // namespace stockade
