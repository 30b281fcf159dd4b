// The mine cave: a full screen over the home that waits for the state of the player's mine, then shows its field, its
// friends' panel and the help; it also shows a friend's mine, chosen in that panel, and goes back to the player's own.
#pragma once

#include "engine/actions/timer.h"
#include "session/mine/mine.h"
#include "widgets/bases/modal.h"

namespace stockade {

class ui_mineheap_layer_t;
class ui_mine_friend_layer_t;

class ui_mine_layer_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_mine_layer_t> g_mineLayer;
  static constexpr double PT_TIMEOUT = 10;
  static constexpr double HELP_TV_WIDTH = 420;
  static constexpr double HELP_TV_HEIGHT = 480;

  // Null, with a tip, while the village is being repaired.
  static Ref<ui_mine_layer_t> onEnterMine();

  ui_mine_layer_t();

  void goToFriendMine(const mineFriend& visited);
  void goBackToMyMine();
  void resetPtRecvFlag() { mine::recvFlag_t = {}; }
  // Nothing: the hot bread's button follows its own cool-down.
  void setHotBreadEatable() {}

  bool built() const { return heapLayer_ != nullptr; }
  bool waitingShown() const { return loadingNode_ != nullptr; }
  ui_mineheap_layer_t* heapLayer() const { return heapLayer_; }
  ui_mine_friend_layer_t* friendLayer() const { return friendLayer_; }
  void openHelpMessage();

 private:
  void get_data_and_init();
  void checkRecv();
  void doLoading(double elapsed);
  void show_timeout();
  void init_ui();
  void onCleanup() override;

  Timer loadScheduler_;
  Timer ptScheduler_;
  int ticks_ = 0;
  Node* loadingNode_ = nullptr;
  Node* dim_ = nullptr;
  ui_mineheap_layer_t* heapLayer_ = nullptr;
  ui_mine_friend_layer_t* friendLayer_ = nullptr;
  Weak<Node> helpMsgNode_;
  Weak<Node> goBackBtn_;
};

}  // namespace stockade
