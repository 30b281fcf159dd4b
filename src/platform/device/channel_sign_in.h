// The channel's own sign-in on a desktop. A phone's channel SDK shows its login screen when the game opens it; a
// desktop has no SDK, so the game's own form asks the player for the channel account, and this answers the login
// callback as the SDK would. The name is remembered in the preferences, the password in the keyring.
#pragma once

#include <string>

namespace stockade {

struct ChannelAccount {
  std::string name;
  std::string password;
};

// Shows the form; answered by the login screens, which call `signInToChannel` or `cancelChannelSignIn` from it.
class ChannelSignInForm {
 public:
  virtual ~ChannelSignInForm() = default;
  // `remembered` holds what the last sign-in on this device used, or empty texts.
  virtual void askForChannelAccount(const ChannelAccount& remembered) = 0;
};

// What the form starts with.
ChannelAccount rememberedChannelAccount();

// Remembers the account and answers the channel login callback with it, in the next poll. An account whose name or
// password is empty is refused: it returns false and nothing is answered.
bool signInToChannel(const ChannelAccount& account);

// The player closed the form: the callback hears of a failed login, and the scene stays.
void cancelChannelSignIn();

// Asks the form, in the next poll, as a tap on the SDK's button would.
void openChannelSignIn();

}  // namespace stockade
