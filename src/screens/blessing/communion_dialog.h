// The dialog of many communions at once, in steps of ten, paid in gems or in wish crystals.
#pragma once

#include "engine/text/label.h"
#include "widgets/bases/modal.h"

namespace stockade {

struct CommunionOffer {
  int leftTimes = 0;  // Wish crystals to spend; 0 asks for gems.
  int CommType = 0;   // A LadyCommType.
  int id = 0;         // The wish, 1 to 3.
  int resCount = 0;   // The gems held when it opened.
  int cost = 0;       // Gems of one communion.
};

class ui_mutil_communicate_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_mutil_communicate_t> g_layer;

  static constexpr int nCountsTimes = 10;
  // The count travels in 16 signed bits.
  static constexpr int kMostCommunions = 32767;

  explicit ui_mutil_communicate_t(CommunionOffer offer);

  // How many communions, and what they cost.
  int times() const;
  int cost() const;
  void plus();
  void minus();
  void confirm();

 private:
  void showCount();
  void onCleanup() override;
  int held() const;
  bool itemMode() const { return data_.leftTimes > 0; }

  CommunionOffer data_;
  int count_ = 1;
  int m_nMaxCount = 0;
  int m_nLessTenTimes = 0;
  Label* countLabel_ = nullptr;
  Label* costLabel_ = nullptr;
  Label* suffix_ = nullptr;
};

}  // namespace stockade
