/*
 * Lets a few random soldiers of a camp each say a line, and takes the lines down together. The
 * countdown in `leftTime` is both the lines' lifetime and the lock: while it is set, no new round
 * begins.
 */
#include "village/view_model/building/camp_chatter.h"

#include <algorithm>

#include "config/tables/chatter.h"
#include "foundation/random.h"
#include "village/land/obj.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

constexpr double kTalkSeconds = 3;
constexpr int kMostSpeakers = 3;

bool coversAny(const Node& line, const std::vector<const Node*>& signs) {
  const Rect box = line.worldBounds();
  return std::ranges::any_of(signs, [&box](const Node* sign) { return sign->worldBounds().intersects(box); });
}

}  // namespace

void CampChatter::createSoldiersDlg(const obj_t& camp, const std::vector<const Node*>& signs) {
  if (leftTime) return;
  std::vector<int> typeOfEach;
  for (const auto& [type, units] : camp.npcs_) typeOfEach.insert(typeOfEach.end(), units.size(), type);
  if (typeOfEach.empty()) return;

  Random& random = sharedRandom();
  const int speakers = random.between(1, kMostSpeakers);
  for (int i = 0; i < speakers; ++i) {
    // The pick is weighted by numbers: five units of type 1 and two of type 3 give a list of
    // seven, and a pick of 6 means type 3. The speaker is that type's unit number `i`, not the
    // picked one, so no unit speaks twice in a round; with `i` at 2, type 3 has nobody left and
    // the turn is lost.
    const int pick = random.between(0, static_cast<int>(typeOfEach.size()) - 1);
    const int type = typeOfEach[static_cast<std::size_t>(pick)];
    const auto& units = camp.npcs_.at(type);
    const std::string* line = drawTalkLine(config::talk().army_home, type);
    if (!line || dlgLab_.contains(pick) || i >= std::ssize(units)) continue;
    vm_move_npc_t& speaker = std::next(units.begin(), i)->second->unitView();
    if (speaker.IsReleased()) continue;
    Node* said = speaker.sayInCamp(*line);
    if (said && coversAny(*said, signs)) {
      said->remove();
    } else if (said) {
      dlgLab_[pick] = *said;
    }
  }
  leftTime = kTalkSeconds;
}

void CampChatter::updateSoldiersDlg(double seconds) {
  if (!leftTime || (*leftTime -= seconds) > 0) return;
  leftTime.reset();
  for (auto& [pick, line] : std::exchange(dlgLab_, {})) line.remove();
}

}  // namespace stockade
