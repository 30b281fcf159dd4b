// The strip near the top of the screen across which the server's announcements pass, one after the other, from right
// to left. They wait in global::marquee_msgs until a home scene has stood for eight seconds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "screens/home/home_listeners.h"
#include "session/account/profile.h"

namespace stockade {

// It belongs to the scene that ran when it was made, above everything opened in that scene.
class ui_marquee_layer_t final : public Node {
 public:
  static constexpr Size kStrip{707, 45};
  static constexpr double timeRatio_ = 15;  // The seconds in which a text moves by the strip's width.

  static ui_marquee_layer_t& ins();
  // Null until made, and again once its scene has gone.
  static ui_marquee_layer_t* instance() { return instance_.get(); }
  static void purge() { instance_.reset(); }

  // Queues the text, if any, and starts the queue when the home allows.
  void insertStr(std::optional<std::string> text = {});
  // Sends the text on its way at once, behind those that are on theirs, so that several pass together.
  void insertStr2(const std::string& text);
  // The right end of the rightmost text on its way, or the strip's left edge when none is.
  double getAllMarqueeMaxX() const;
  // Sends numbered texts two seconds apart, for looking at the strip.
  void reActionTest();

  // Use ins().
  ui_marquee_layer_t();

  bool isExpanded() const { return isexpanded_; }
  bool isShrinking() const { return isshrinking_; }
  Label* nowMarqueeLabel() const { return nowMarqueeLabel_.get(); }

 private:
  void startText();
  void onTextEnd();
  Label& sendOnItsWay(const std::string& words, double fromX, std::function<void()> arrived);
  void onCleanup() override;

  static inline Weak<ui_marquee_layer_t> instance_;
  NineSlice* strip_;
  bool isexpanded_ = false;
  bool isshrinking_ = false;
  Weak<Label> nowMarqueeLabel_;
  std::vector<Weak<Label>> together_;  // Those of insertStr2.
};

// Hands what is queued to the marquee, whatever scene is shown.
class MarqueeFeed final : MarqueeListener, HomeEntryListener {
 private:
  void onMarqueeQueued() override;
  void onHomeLoaded() override;

  Subscription queued_ = Listeners<MarqueeListener>::add(*this);
  Subscription loaded_ = Listeners<HomeEntryListener>::add(*this);
};

}  // namespace stockade
