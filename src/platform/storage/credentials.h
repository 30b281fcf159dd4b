// The one place where the password of the remembered account is kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace stockade {

// As it stands it keeps the password for the run only.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Empty when there is none.
  virtual std::string password() { return password_; }
  // An empty password removes the entry.
  virtual void setPassword(const std::string& password) { password_ = password; }
  // Whether the keyring behind it failed, so that what it was given lasts for this run only.
  virtual bool failed() const { return false; }

 private:
  std::string password_;
};

// The names under which the two passwords are kept.
inline constexpr std::string_view kAccountPasswordEntry = "global.g_mainPlayer.userPwd_";
inline constexpr std::string_view kChannelPasswordEntry = "channel.account.password";

// The desktop's keyring, or memory when there is none. Each `profile` has an entry of its own, called `entry`.
std::shared_ptr<CredentialStore> makeKeyringStore(std::string profile, std::string_view entry = kAccountPasswordEntry);

CredentialStore& credentials();
// The password of the channel account that signed in last on this device.
CredentialStore& channelCredentials();

}  // namespace stockade
