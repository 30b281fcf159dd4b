// The latest chat message of another player, for about eight seconds, in a small panel at the foot of the home HUD.
// A tap opens the chat on the message's channel.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/controls/button.h"
#include "session/chat/chat.h"
#include "widgets/bases/home_hud.h"
#include "widgets/kit.h"

namespace stockade {

class ui_msg_t final : public Node {
 public:
  static constexpr Size kSize{419, 74};
  static constexpr int kKeptMessages = 4;
  static constexpr double kShownSeconds = 8;

  // Made in the HUD the first time; null without a HUD.
  static ui_msg_t* ins();
  static ui_msg_t* instance() { return instance_.get(); }
  static void purge() { instance_.reset(); }

  // Use ins().
  ui_msg_t();

  void showMsgLayer(const chatData& message);
  // True slides it below the screen, for the building's action bar; false brings it back.
  void setMsgLayerHide(bool hide);

  bool showsPanel() const { return static_cast<bool>(msgLayer_); }
  int messageNodes() const { return static_cast<int>(nodeList_.size()); }

 private:
  void createMsgInfo(Node& node, const chatData& message);
  // Returns whether the text took a second line.
  bool createPlainContent(Node& node, const chatData& message, const std::string& nameText, double textX);
  bool createContent(Node& node, const std::string& content, double textX);
  void resetAllPos();
  static double reckonedWidth(const std::string& name);
  void allIconAndLabRunAction();
  void onTap();
  void onCleanup() override;

  static inline Weak<ui_msg_t> instance_;
  chatData msg_;
  Weak<Node> msgLayer_;
  Weak<Node> window_;
  Weak<Button> tapArea_;
  std::deque<Weak<Node>> nodeList_;
  std::int64_t time_ = 0;
  Timer display_;
};

// Hands other players' messages to the ticker, and moves it for the action bar, whatever scene is shown.
class ChatTicker final : ChatListener, ChatTickerListener {
 private:
  void showMsgLayer(const chatData& message) override;
  void setMsgLayerHide(bool hide) override;

  Subscription chat_ = Listeners<ChatListener>::add(*this);
  Subscription hud_ = Listeners<ChatTickerListener>::add(*this);
};

}  // namespace stockade
