// The dialogs that ask a question with two buttons.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/progress.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/buttons.h"
#include "widgets/text/labels.h"

namespace stockade {

inline constexpr Size kDialogSize{512, 307.2};

// The room for text on a dialog's sheet, above its button.
Rect dialogTextArea(const Rect& sheet, const Node& button);

// Cancel on the left and OK on the right. Each callback runs at most once, and only from its own button; when the OK
// callback has run, the action bar stays away.
class TwoButtonDialog : public ui_layer_base_t {
 public:
  void setOkCallback(std::function<void()> callback) { onOk_ = std::move(callback); }
  void setCancelCallback(std::function<void()> callback) { onCancel_ = std::move(callback); }
  void setOkContent(std::string_view caption) { ok_->caption().setText(caption); }
  void setCancelContent(std::string_view caption) { cancel_->caption().setText(caption); }
  void setButtonPriority(int priority) { menu_->setTouchPriority(priority); }

  TextButton& okButton() const { return *ok_; }
  TextButton& cancelButton() const { return *cancel_; }

 protected:
  // What the tutorial is told.
  struct Reports {
    TargetObject object;
    TargetGuideEvent ok;
    TargetGuideEvent cancel;
  };

  TwoButtonDialog(bool actionBar, Reports reports);
  void addButtons(Size buttonSize, double bottom, double fontSize = 0);
  void reportOpening();

 private:
  void answer(bool ok);

  Reports reports_;
  std::function<void()> onOk_;
  std::function<void()> onCancel_;
  Menu* menu_ = nullptr;
  TextButton* ok_ = nullptr;
  TextButton* cancel_ = nullptr;
};

struct Question {
  std::string title;
  std::string content;
  std::function<void()> onOk;
  std::function<void()> onCancel;
  std::string ok;  // Empty for the usual captions.
  std::string cancel;
  bool actionBar = false;
  Size size = kDialogSize;
};

// The standard question. A new one removes the one that is open, without its callbacks.
class ui_okCancelLayer_t final : public TwoButtonDialog {
 public:
  static inline Weak<ui_okCancelLayer_t> g_layer;

  explicit ui_okCancelLayer_t(Question question = {});

  // The first call makes the title; later ones change only its text.
  void setTitle(std::string_view title);
  // Null until a title is set.
  Label* titleLabel() const { return title_; }
  void setContent(std::string_view content);
  // In place of the content: a line of three parts with the middle one in `accent`, its top at 70 % of the height, and
  // a fourth part under its middle. Either colour is black when not given.
  void setContentWithColor(const std::array<std::string, 4>& parts, std::optional<Color> color = {},
                           std::optional<Color> accent = {}, double size = 26);
  // Words it as the question whether to cancel the work on this building.
  void cancelUpgradeType(std::string_view buildingName);

 private:
  Window* window_;
  Label* title_ = nullptr;
  Weak<Node> content_;
};

// Shows the standard question over the current scene.
ui_okCancelLayer_t& ask(Question question);
// Inside the screen that holds `from`, centred on it and gone with it; over the scene when no screen holds it.
ui_okCancelLayer_t& askInside(Node& from, Question question);

// A lighter question without a title, of any size. Several may be open.
class ui_confirm_t final : public TwoButtonDialog {
 public:
  // One part of a styled content.
  struct Styled {
    std::string text;
    double size = kDefaultFontSize;
    Color color = COLOR_BLACK;
  };

  struct Look {
    Size size{460, 230};
    std::string_view bgResPng = "backpack_layer_bg2.png";
  };

  // The one opened last, until any of them goes: the end of an older one forgets it too.
  static inline Weak<ui_confirm_t> g_layer;

  ui_confirm_t(bool actionBar, Look look);
  explicit ui_confirm_t(bool actionBar = false) : ui_confirm_t(actionBar, Look()) {}

  // Centred at 75 % of the height, wrapped at 90 % of the width. The size and the colour count only the first time;
  // absent, they are a label's own, in the ink of text on parchment. White is outlined.
  void setContent(std::string_view content, double size = kDefaultFontSize, Color color = theme::kInk);
  // Left-aligned lines under the content, which moves up to make room; nothing without a content. Its size and colour
  // default as the content's.
  void setExtWarning(std::string_view warning, double size = kDefaultFontSize, Color color = theme::kInk);
  // Up to three parts, each made anew and none of them the content: the first two on one line at 70 % of the height,
  // centred together, the first and the third outlined in black, and the third under the line's middle.
  void setContentWithArray(const std::vector<Styled>& parts);
  // A size applies to both captions.
  void setButtonLabel(std::string_view caption, bool isOk, std::optional<double> size = {});

 private:
  void onCleanup() override;

  Label* content_ = nullptr;
  Label* warning_ = nullptr;
};

}  // namespace stockade
