// One message of a chat table: how long ago it came, who sent it, and a bubble with what its kind shows and offers.
#pragma once

#include <string>
#include <vector>

#include "engine/nodes.h"
#include "session/chat/chat_store.h"

namespace stockade {

class ChatRow;

// What a row asks of the chat screen that shows it.
class ChatRowHost {
 public:
  virtual ~ChatRowHost() = default;
  // The guard before a row's action: true refuses it, while a recording runs; else a playing voice stops.
  virtual bool tryStopAudioPlayer() = 0;
  virtual bool recording() const = 0;
  virtual void openPlayerActions(const ChatRecord& record, Point world) = 0;
  virtual void openDonation(const ChatRecord& record, Point world) = 0;
  virtual void agreeToJoin(const ChatRecord& record) = 0;
  virtual void refuseToJoin(const ChatRecord& record) = 0;
  virtual void onCallPlayVoice(ChatRow& row) = 0;
  // A support request shown full: it leaves the list in a while, and a donation pop-up for it closes.
  virtual void requestFilled(const ChatRecord& record, int index) = 0;
  // Every new row that is shown.
  virtual void initVoiceStatus(ChatRow& row) = 0;
  virtual void rowGone(ChatRow& row) = 0;
};

// The codes that stand for pictures in a message, in the table's order, with their frames "expression/NN.png".
struct Expression {
  std::string code;
  std::string frame;
};
const std::vector<Expression>& chatExpressions();

// A row made to be shown acts when it is full; one made only to be measured never does, and its host may be absent.
class ChatRow final : public Node {
 public:
  static constexpr double kColumnGap = 20;
  static constexpr double kRowGap = 10;

  ChatRow(ChatRecord record, int index, double width, bool shown, ChatRowHost* host);

  const ChatRecord& record() const { return data_; }
  double realHeight() const { return realHeight_; }
  // The playing and the idle look of a voice row; nothing on another.
  void setAudionPlayStart();
  void setAudioPlayFinish();
  // The icon alone, before the playing look.
  void setPlayIcon(bool stop);

 private:
  struct Item {
    Ref<Node> node;
    double x = 0;
    double top = 0;  // Below the bubble's top.
  };

  bool own() const;
  void createHeadTimeLevel();
  void createPlayerName(std::optional<Color> color = {});
  void chatMsg();
  void createVoiceChatMsg();
  void createRequestSupport();
  void createAgreeInvate();
  void createSysMsg_1();
  void placeInBubble(Ref<Node> node, double x = 0);
  void msgSettle();
  void onCleanup() override;

  ChatRecord data_;
  int index_;
  double width_;
  bool isAddToParent_;
  ChatRowHost* host_;

  double headHeight_ = 0;
  double nameLineWidth_ = 0;  // The badge's and the name's.
  Size bubble_;
  double cursor_ = 0;  // Below the bubble's top, where the next line goes.
  std::vector<Item> items_;
  std::vector<std::pair<Ref<Node>, double>> head_;  // And its top below the row's top.
  Ref<Node> avatar_;
  std::vector<std::function<void(Node& bubble)>> afterSettle_;
  Sprite* playIcon_ = nullptr;
  Sprite* playingDot_ = nullptr;
  double realHeight_ = 0;
};

}  // namespace stockade
