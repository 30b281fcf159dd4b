// A pop-up of the caller's own content and a picture button, which comes before every ordinary screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "widgets/bases/modal.h"

namespace stockade {

class ui_apply_layer_t final : public ui_layer_base_t {
 public:
  // The one opened last, until any of them goes.
  static inline Weak<ui_apply_layer_t> g_layer;

  ui_apply_layer_t(bool actionBar, Size size, std::string_view background, double cap,
                   std::vector<std::string> sheets = {});

  // In place of the content before it.
  void setContentNode(Ref<Node> content, std::optional<Point> at = {}, Point anchor = anchor::kCenter);
  // The button runs the callback and closes the pop-up.
  Button& addButton(std::function<void()> onTap, const Picture& face, std::optional<Point> at = {},
                    Point anchor = anchor::kCenter);
  // Of the newest button. A button is served at least as early as the screen that holds it, so it takes taps at once,
  // where a pop-up before every ordinary screen would otherwise keep its own button's taps until this raised it.
  void setButtonPriority(int priority);

 private:
  void onCleanup() override;

  std::vector<std::string> sheets_;
  Weak<Node> content_;
  Weak<Button> button_;
};

}  // namespace stockade
