// A speech bubble that shows an attacker's message beside a point, for five seconds or until a touch elsewhere.
#pragma once

#include <string_view>

#include "widgets/bases/modal.h"

namespace stockade {

class ui_message_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_message_t> g_layer;

  // The point is given on the board, which decides the side that it opens to, and in the space of its future parent.
  // It takes the place of the bubble that shows.
  ui_message_t(std::string_view message, Point onBoard, Point inParent);
};

}  // namespace stockade
