/*
 * Plays the channel's login: a request asks the form in the next poll, and the form's outcome goes
 * to the game's openLogin callback in a poll after that outcome.
 */
#include "platform/device/channel_sign_in.h"

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "platform/device/bridge.h"
#include "platform/platform.h"
#include "platform/storage/credentials.h"
#include "platform/storage/key_value_store.h"

namespace stockade {
namespace {

constexpr std::string_view kNameKey = "channel.account.name";

void answer(bool result, const std::string& name, const std::string& password) {
  postToNextPoll([result, name, password] {
    // The callback is read when the poll runs, and copied so that it may replace its own
    // registration. Without one the answer is dropped.
    if (const auto callback = bridge().callbacks.openLogin) callback(result, name, password);
  });
}

}  // namespace

ChannelAccount rememberedChannelAccount() {
  return {preferences().get(kNameKey).value_or(""), channelCredentials().password()};
}

bool signInToChannel(const ChannelAccount& account) {
  // Refused before anything is stored, so the remembered account stays as it was.
  if (account.name.empty() || account.password.empty()) return false;
  preferences().set(kNameKey, account.name);
  preferences().flush();
  channelCredentials().setPassword(account.password);
  cclog("channel sign-in as {}", account.name);
  answer(true, account.name, account.password);
  return true;
}

void cancelChannelSignIn() { answer(false, "", ""); }

void openChannelSignIn() {
  postToNextPoll([] {
    // The account is read when the poll runs, so the form starts with what is remembered by then.
    Listeners<ChannelSignInForm>::notify(&ChannelSignInForm::askForChannelAccount, rememberedChannelAccount());
  });
}

}  // namespace stockade
