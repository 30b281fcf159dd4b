// A picture button that can cool down: it greys and takes no taps while a coloured copy of its picture sweeps back
// over it, clockwise from twelve o'clock, and comes live when the sweep is whole. It may carry a count in its corner.
// The sweep is all it shows of the time left, with no words: the food bar's four buttons are too small for a clock.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/controls/button.h"
#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

class ui_cd_button_t final : public Node {
 public:
  struct Look {
    std::string content;       // The picture.
    std::string background;    // Under it; none for a plain button.
    double pressScale = 0.85;  // Kept as given; the button shows no press.
  };

  // Without a cool-down time of its own, the button only cools down for the times that it is given.
  ui_cd_button_t(std::optional<double> cdSeconds, Look look, std::function<void()> onTap);

  // Starts a cool-down that has `percent` of its own time behind it already, and so runs for the rest of that time.
  // Does nothing while one runs.
  void setCdWithPercent(double percent);
  // The same, for this once with another time.
  void setCdWithTimeAndPercent(double seconds, double percent);
  // Ends a cool-down at once, and makes the button live even if its owner had disabled it.
  void clearCd();
  bool isOnCd() const { return onCd_; }

  // Greys the pictures exactly while it takes no taps. A cool-down and its overlays are left as they are.
  void setBtnEnabled(bool enabled);
  bool enabled() const { return item_->enabled(); }
  // A cool-down goes on while the button is hidden.
  void setBtnVisible(bool visible);
  // Every count is shown, 0 included.
  void updateCount(int count);

  void setContentSpritePos(Point at);
  void setBgSpritePos(Point at);

  Menu& menu() const { return *menu_; }
  Button& item() const { return *item_; }
  // The share of the cool-down that the sweep shows, or none.
  std::optional<double> sweepPercent() const;

 private:
  void startCd(double seconds, double percent);
  void endCd();
  Sprite& addOverlay(const Sprite& over);

  std::optional<double> cdSeconds_;
  Look look_;
  Menu* menu_ = nullptr;
  Button* item_ = nullptr;
  Sprite* content_ = nullptr;
  Sprite* background_ = nullptr;
  bool onCd_ = false;
  Weak<ProgressSprite> contentTimer_;
  Weak<ProgressSprite> bgTimer_;
  Label* count_ = nullptr;
  Weak<Node> countPlate_;
};

}  // namespace stockade
