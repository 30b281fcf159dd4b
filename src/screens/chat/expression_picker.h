// The pictures that a message can carry, thirty a page, over the chat's input bar. A choice adds the picture's code to
// the typed text; the picker stays open for more.
#pragma once

#include "widgets/bases/modal.h"

namespace stockade {

class ui_chat_t;

class ui_expression_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_expression_t> g_layer;
  static constexpr int kPerPage = 30;
  static constexpr int kColumns = 6;

  // Anchored at its lower left.
  explicit ui_expression_t(ui_chat_t& chat);

  int pageCount() const;
  // The code goes in unless the text is past the chat's limit already, so one picture may take it past; the next is
  // refused with a tip.
  void choose(int expression);

 private:
  void fillPage(Node& page, int index);
  void onCleanup() override;

  ui_chat_t& chat_;
};

}  // namespace stockade
