// The base of every modal screen and dialog, and the backdrops that darken the game behind them.
#pragma once

#include <functional>
#include <string_view>

#include "session/village/sub_screen.h"
#include "widgets/bases/layer_base.h"
#include "widgets/layout/panels.h"

namespace stockade {

struct ModalOptions {
  // Runs when the screen closes itself, and not when it is removed from outside.
  std::function<void()> onClose;
  // A touch that ends outside the screen's box closes it.
  bool closesOutside = false;
  bool maxAuthority = false;
  // The HUD slid its action bar away for this screen: it comes back when the screen goes.
  bool actionBar = false;
};

// Swallows every touch and the wheel. It covers the board until addWindow or centerAs gives it a box.
class ui_layer_base_t : public layer_base_t, private SubScreen {
 public:
  explicit ui_layer_base_t(ModalOptions options = {});

  // Runs the close callback and removes the screen. Does nothing the second time, or once the screen has gone.
  virtual void closeAndRemove();
  void close() { closeAndRemove(); }
  bool closed() const { return closed_; }
  // Closes for a screen that takes its place: the action bar and held achievement notices go on waiting.
  void handOver();

  void setTouchNotClose() { options_.closesOutside = false; }
  void setRestoresActionBar(bool restores) { options_.actionBar = restores; }
  // Achievement notices wait until this screen goes. addOpenLayer sets it.
  void setHoldsNotices(bool holds) { holdsNotices_ = holds; }

 protected:
  // Makes the screen a box of this size in the middle of the board, over a dim backdrop.
  void centerAs(Size size, bool dims = true);
  // The same, filled by the standard window, whose close button calls onCloseButton.
  Window& addWindow(Size size, std::string_view title = {}, WindowLook look = {}, bool dims = true);
  // As addWindow, for a window that leaves only a thin rim of the board: the screen takes the whole board and hides
  // what lies under it, since drawing the village and the HUD for that rim would cost more than the window itself.
  Window& addBoardWindow(Size size, std::string_view title = {}, WindowLook look = {});
  // Override it to ask the tutorial first.
  virtual void onCloseButton() { close(); }
  // Closes the full-size screen that was open before, and is closed by the next in turn.
  void becomeSubScreen();
  void closeForNextSubScreen() override;

  bool touchBegan(const Touch&) override { return true; }
  void touchEnded(const Touch& touch) override;
  bool wheelTurned(const Wheel&) override { return true; }
  // An override calls this one.
  void onCleanup() override;

 private:
  void checkAnchieve() const;

  ModalOptions options_;
  bool closed_ = false;
  bool holdsNotices_ = false;
  bool isSubScreen_ = false;
};

// The outermost modal screen that holds the node, or none.
ui_layer_base_t* enclosingScreen(Node& node);

// Shows the star pop-up of an achievement level that was reached while a screen was open.
class AchievementNoticeListener {
 public:
  virtual ~AchievementNoticeListener() = default;
  virtual void showHeldNotice(int achievementId) = 0;
};

// The chat screen listens as this while it is open, and shows the held notice itself when it hides.
class NoticeKeeper {
 public:
  virtual ~NoticeKeeper() = default;
};

inline constexpr int ui_gray_background_tag = 10001;
inline constexpr Color kBackdropColor{0, 0, 0, 128};

// Darkens the whole board from inside `parent`, wherever that stands now. It takes no touches.
Node& addGrayBackgroundToNode(Node& parent);

// A stack of backdrops over the current scene that swallow every touch. Only the newest shows.
void addGrayBackground(Color color = kBackdropColor);
void popGrayBackground();
void clearGrayBackgrounds();

}  // namespace stockade
