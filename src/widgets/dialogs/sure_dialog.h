// The dialog with one button, which shows a caption or a price.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "widgets/dialogs/questions.h"

namespace stockade {

struct SureOptions {
  std::string title;
  std::string content;
  std::string button;  // Empty for a dialog that will show a price.
  std::function<void()> onOk;
  std::function<void()> onClose;
  bool closeButton = true;
  bool actionBar = false;
  Size size = kDialogSize;
  Size buttonSize{150, 60};  // The green face's own size.
  double border = WindowLook().border;
};

// A new one removes the one that is open, without its close callback.
class ui_sureLayer_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_sureLayer_t> g_layer;

  explicit ui_sureLayer_t(SureOptions options = {});

  void setTitle(std::string_view title) { window_->title().setText(title); }
  void setContent(std::string_view content) { content_->setText(content); }
  // Sets the content anew in another style. An outlined content wraps as a plain one does, where it would otherwise run
  // out of the dialog's sides.
  void createContent(std::string_view content, double size, Color color, bool outlined);
  void setButtonContent(std::string_view caption);
  void setButtonPriority(int priority) { okButton_->setTouchPriority(priority); }

  // With the first, a true answer keeps the action bar away.
  void setOkCallbackKeepingBar(std::function<bool()> callback) { onOk_ = std::move(callback); }
  void setOkCallback(std::function<void()> callback);
  // Runs when the dialog closes other than by OK.
  void setCloseCallback(std::function<void()> callback) { onClose_ = std::move(callback); }

  // The digits and the ten-thousand word are always of this size.
  static constexpr double fontSize_ = 30;

  // Draws a price on any plate button, centred, in place of what it showed, and returns it. Only gems get an icon,
  // scaled when given a scale.
  static Node& setCostAndType(PlateButton& target, double fontSize, int price, CostType type = COST_GEMS,
                              std::optional<double> iconScale = {});
  Node& setCostAndType(int price, CostType type = COST_GEMS, std::optional<double> iconScale = {});
  // Asks for the price now and every second. When it changes, a content template is filled with it. Only once.
  void setCostAndTypeForTime(std::function<int()> price, CostType type = COST_GEMS,
                             std::optional<double> iconScale = {});
  void setContentTemplate(std::string format) { contentTemplate_ = std::move(format); }

  void onHandleOk();
  void closeAndRemove() override;

  Button& okButton() const { return *okButton_; }
  Button& closeButton() const { return window_->closeButton(); }
  Label& content() const { return *content_; }

 private:
  void onCloseButton() override;

  Window* window_;
  Label* content_;
  PlateButton* okButton_;
  std::function<bool()> onOk_;
  std::function<void()> onClose_;
  std::string contentTemplate_;
  Timer priceTimer_;
  bool answered_ = false;
};

// Shows that dialog over the current scene.
ui_sureLayer_t& tell(SureOptions options);

}  // namespace stockade
