/*
 * Passes session events to the chat store and answers the store's own requests through the map and
 * the land, so the store need not know either.
 */
#include "screens/chat/chat_module.h"

#include "screens/chat/chat_voice.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"

namespace stockade {

// store_ is declared before the subscriptions, so it is built before them and outlives them.
ChatModule::ChatModule()
    : chat_(Listeners<ChatListener>::add(*this)),
      reset_(Listeners<AccountResetListener>::add(*this)),
      home_(Listeners<HomeEntryListener>::add(*this)) {}

void ChatModule::onOwnHomeEntered() {
  // Cleared before the reading, so earlier chat does not mix with it.
  store_.cleanAllChatData();
  store_.initChatData();
}

void ChatModule::reloadClanTableView() { store_.reloadClanTableView(); }

Subscription ChatModule::addTicker(std::function<void()> tick, double seconds) {
  return CClientAvatar::Instance().GetSecTickMgr().AddTicker(std::move(tick), seconds);
}

bool ChatModule::ownHomeShown() const {
  const land_t* land = land_t::current();
  return land && land->isOwnHome() && !global::homeData.isOther;
}

void ChatModule::walkIntoCastle(int unit, int level) {
  // Without a home land the walk is skipped.
  if (land_t* land = land_t::homeLand()) land->housing().addSoldierToClan(unit, level);
}

}  // namespace stockade

namespace stockade {

void ChatModule::dropVoiceFile(const chatData& message) { delVoiceAudioFile(message); }

}  // namespace stockade
