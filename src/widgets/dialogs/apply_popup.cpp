/*
 * Shows the caller's content and picture button over a stretched background. The sheets are loaded
 * before the background is made and given back at cleanup. New content replaces the old, while a
 * new button joins the earlier ones and takes over as the one whose priority can be set.
 */
#include "widgets/dialogs/apply_popup.h"

#include "widgets/controls/buttons.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"

namespace stockade {

ui_apply_layer_t::ui_apply_layer_t(bool actionBar, Size size, std::string_view background, double cap,
                                   std::vector<std::string> sheets)
    : ui_layer_base_t({.maxAuthority = true, .actionBar = actionBar}), sheets_(std::move(sheets)) {
  for (const std::string& sheet : sheets_) resmng::loadPlistRes(sheet);
  g_layer = this;
  centerAs(size);
  add(nineSlice(background, size, cap), size.center());
}

void ui_apply_layer_t::setContentNode(Ref<Node> content, std::optional<Point> at, Point anchor) {
  content_.remove();
  content_ = add(std::move(content), at.value_or(size().at(0.5, 0.73)), anchor);
}

Button& ui_apply_layer_t::addButton(std::function<void()> onTap, const Picture& face, std::optional<Point> at,
                                    Point anchor) {
  // Without a callback a tap just closes, and the action bar's setting stays as it was; with one,
  // the setting is turned off before the callback runs.
  const auto tapped = [this, onTap = std::move(onTap)] {
    if (onTap) {
      setRestoresActionBar(false);
      onTap();
    }
    close();
  };
  button_ = add(iconButton(face, tapped), at.value_or(size().at(0.5, 0.33)), anchor);
  return *button_;
}

void ui_apply_layer_t::setButtonPriority(int priority) {
  if (button_) button_->setTouchPriority(priority);
}

void ui_apply_layer_t::onCleanup() {
  g_layer.reset();
  ui_layer_base_t::onCleanup();
  for (const std::string& sheet : sheets_) resmng::unloadPlistRes(sheet);
}

}  // namespace stockade
