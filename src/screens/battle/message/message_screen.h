// Where an attacker writes, or picks, a few words for the defender. The result screen sends them on its way home.
#pragma once

#include <optional>
#include <vector>

#include "engine/controls/edit_box.h"
#include "widgets/kit.h"

namespace stockade {

class ui_message_layer_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_message_layer_t> g_layer;

  ui_message_layer_t();

 private:
  void addPreset(Window& window, const std::string& preset);
  void togglePreset(Node& mark, const std::string& preset);
  void keepMessage();

  EditBox* ccTextField_;
  std::vector<Node*> marks_;
};

}  // namespace stockade
