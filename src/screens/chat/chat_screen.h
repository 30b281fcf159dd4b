// The chat window: the world, the clan and private talk, each a table of the store's list, over an input bar that
// types, picks pictures, records voice and sends.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/controls/table_view.h"
#include "foundation/text/typed_texts.h"
#include "screens/chat/chat_row.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/tabs.h"
#include "widgets/navigation/to_social.h"

namespace stockade {

class ChatVoice;
class ui_expression_t;

class ui_chat_t final : public ui_layer_base_t, private ChatScreenHooks, public ChatRowHost, private NoticeKeeper {
 public:
  static inline Weak<ui_chat_t> instance;
  static constexpr std::size_t editBoxMaxLength = kLongestChatLine;  // Bytes.

  // With no tab, the one that has news: unread private messages, then clan notices, then where the last message
  // arrived while the chat was closed.
  ui_chat_t(ChatStore& store, std::optional<int> tab, std::optional<to::Chat::Partner> partner, std::string preset);
  ~ui_chat_t() override;

  int shownChannel() const override { return btnIndex_; }
  void enterPrivateChat(const to::Chat::Partner& partner);
  const std::string& chatContent() const { return chatContent_; }
  // As the expression picker and the voice do: the box shows it, and it is what goes out.
  void setChatContent(std::string content);
  EditBox& editBox() const { return *ccEditBoxMsg_; }
  TableView* table() const { return ccTableView_; }
  std::optional<to::Chat::Partner> partner() const { return privateChatData_; }
  ChatStore& store() const { return store_; }
  // What the table shows, oldest first: the store's own list of the shown tab, so that what the store changes in it
  // is what the next cell shows.
  const ChatList& shownRows() const { return *tableData_; }

  // Sends the typed text on the shown tab.
  void send();
  void sendContent(const std::string& content, int channel, std::optional<to::Chat::Partner> partner);
  // The recording meter: kind 1 with the level, 2 while a slide up would cancel, 0 to take it away.
  void showVoicePeakAni(int kind, int level, const std::string& hint);

  bool tryStopAudioPlayer() override;
  bool recording() const override;
  ChatVoice& voice() const { return *voice_; }

 private:
  void markNewMessages() override { hasNewMsg_ = true; }
  void tableDataRemoveOne(int place) override;
  void showTab(int channel) override;

  void openPlayerActions(const ChatRecord& record, Point world) override;
  void openDonation(const ChatRecord& record, Point world) override;
  void agreeToJoin(const ChatRecord& record) override;
  void refuseToJoin(const ChatRecord& record) override;
  void onCallPlayVoice(ChatRow& row) override;
  void requestFilled(const ChatRecord& record, int index) override;
  void initVoiceStatus(ChatRow& row) override;
  void rowGone(ChatRow& row) override;

  void onCloseButton() override;
  void onCleanup() override;

  bool mayChooseTab(int tab);
  void buildTab(int channel);
  void clearTab();
  void createInputBar();
  void addPrivateTitle();
  void addTable(double height);
  void noteIfQuiet();
  void addSwitchButton(std::function<void()> action);
  template <class Destination>
  void giveWayTo(const Destination& to);
  int placeOf(int index) const;
  const ChatRecord& recordAt(int index) const;
  double rowHeight(int index);
  void fillRow(Node& cell, int index);
  void detect();
  void onTextChanged(const std::string& typed);
  void toggleExpressions();

  ChatStore& store_;
  Window* window_ = nullptr;
  TabBar* tabs_ = nullptr;
  int btnIndex_ = GLOBAL_CHAT;
  static inline const ChatList kNoRows;
  const ChatList* tableData_ = &kNoRows;
  // The place that the store is about to drop while the table lets its cell go: until the store has dropped it, the
  // table's cells from there on are the list's next ones.
  std::optional<int> leaving_;
  // Per message, for this tab build. Keyed by the record, not by its time and sender: two messages that one player
  // sends within a second would share one height under that key, and the longer would be cut to the shorter's.
  std::map<ChatRecord, double> tCellNodeHeight;
  bool hasNewMsg_ = false;
  bool closing_ = false;
  std::optional<to::Chat::Partner> privateChatData_;
  std::string randomContent_;
  std::string chatContent_;
  EditBox* ccEditBoxMsg_ = nullptr;
  TableView* ccTableView_ = nullptr;
  Weak<Node> tabNodes_;  // The private title, the clan notice and the switch button of the shown tab.
  Weak<ui_expression_t> expressions_;
  Weak<Node> playerActions_;  // The pop-up of a row's sender, while it is open.
  Weak<Node> quietNote_;      // Over the clan's list while nothing has been said in it.
  Node* inputBar_ = nullptr;
  std::unique_ptr<ChatVoice> voice_;
  Weak<Node> meter_;
  Label* meterHint_ = nullptr;
  int preVoicePeakValue_ = 0;
  Subscription keepsNotices_;  // While open, an achievement's star notice waits for it to close.
};

}  // namespace stockade
