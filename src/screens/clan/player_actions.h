// The pop-up of what can be done with another player, opened beside a touched row: visit the village or the clan,
// invite into the clan, chat, befriend, attack, kick out, hand over the lead, and details. At most one is open.
#pragma once

#include <vector>

#include "widgets/bases/modal.h"
#include "widgets/navigation/to_social.h"

namespace stockade {

class ui_visit_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_visit_t> g_layer;

  explicit ui_visit_t(to::PlayerActions player);

  // The keys of the buttons' texts, in their order.
  const std::vector<std::string>& buttonKeys() const { return keys_; }
  bool opensToTheLeft() const { return toTheLeft_; }
  double arrowShare() const { return arrowShare_; }

  void onVisitFriend();
  void specifiedAttack();

 private:
  void addButtons();
  void placeBeside(Point at);
  void onCleanup() override;

  to::PlayerActions data_;
  std::vector<std::string> keys_;
  bool toTheLeft_ = false;
  double arrowShare_ = 0.5;  // Where the arrow stands, up the popup's height.
};

namespace specified_attack {

// Gems: 5 for the first of the day, 5 more for each next one, at most 50.
int price(int usedToday);
// For a purchase beyond the day's free ones: 2 gems for each made today, and this one.
int extraPrice(int boughtToday);

// Goes on from the shield question: army, card or gems, the price, then the request. The own standing counts,
// also while another village is shown.
void proceed(int targetId);

}  // namespace specified_attack
}  // namespace stockade
