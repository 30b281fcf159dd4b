// Giving troops from the home camps to a clan mate's call: each press gives one unit at once, and the pop-up closes
// after the fifth or once the call is full.
#pragma once

#include <array>
#include <map>

#include "session/chat/chat_store.h"
#include "widgets/bases/modal.h"

namespace stockade {

class PlateButton;

class ui_donate_layer_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_donate_layer_t> g_layer;
  static constexpr int kMostDonations = 5;
  static constexpr int kTroopKinds = 10;

  // `at` is the donate button, on the board. An open pop-up makes way.
  ui_donate_layer_t(ChatRecord request, Point at);

  // Another donor has filled the call: the pop-up for it takes the new amounts, and closes when nothing is needed.
  static void updateAllData(const chatData& request);

  void onCallDonate(int unitType);
  int need() const { return nowNeed_; }

 private:
  struct TroopButton {
    PlateButton* button = nullptr;
    Label* given = nullptr;
    Label* left = nullptr;
    Sprite* icon = nullptr;
  };

  void addTroopButton(int unitType, Point at);
  void disable(int unitType);
  void checkAllBtnEnabled();
  int levelOf(int unitType) const;
  int spaceOf(int unitType) const;
  void onCleanup() override;

  ChatRecord data_;
  int nowNeed_ = 0;
  std::map<int, int> myDonateInfo_;
  std::array<TroopButton, kTroopKinds + 1> btnsTbl_{};
  Label* count_ = nullptr;
};

void showDonationPopup(const ChatRecord& request, Point at);

// The player's own donation as a message of the clan's, for the chat store to count on its call at once.
void recvDonateData(int requestId, int playerId, int unitType, int unitLevel, int donateCount, int space);

// Takes `count` units of the type out of the camps, in their order, and sends as many of their figures off the map.
void useArmyAtCamps(int unitType, int count, int space);

}  // namespace stockade
