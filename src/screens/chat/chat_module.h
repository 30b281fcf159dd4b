// The chat for the whole run: it takes every message that the session hands on into the store, reads the store at
// each entry into the player's own village, and gives the store the map's tickers.
#pragma once

#include "screens/home/home_listeners.h"
#include "session/chat/chat_store.h"
#include "session/state.h"

namespace stockade {

class ChatModule final : ChatListener, AccountResetListener, HomeEntryListener, ChatStoreHost {
 public:
  ChatModule();

  ChatStore& store() { return store_; }

 private:
  void recvChatMsg(const chatData& message) override { store_.recvChatMsg(message); }
  void onJoinClan() override { store_.onJoinClan(); }
  void onLeaveClan() override { store_.onLeaveClan(); }
  void reloadClanTableView() override;
  void onAccountReset() override { store_.onAccountReset(); }
  void onOwnHomeEntered() override;

  Subscription addTicker(std::function<void()> tick, double seconds) override;
  bool ownHomeShown() const override;
  void walkIntoCastle(int unit, int level) override;
  void dropVoiceFile(const chatData& message) override;

  ChatStore store_{*this};
  Subscription chat_;
  Subscription reset_;
  Subscription home_;
};

}  // namespace stockade
