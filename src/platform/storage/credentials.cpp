#include "platform/storage/credentials.h"

#include <libsecret/secret.h>

#include <atomic>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

const SecretSchema kSchema{"stockade.Account", SECRET_SCHEMA_NONE, {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

// A keyring that fails once, such as one with no session bus, fails for every account and every question alike, so
// the player is told once a run.
bool logFailure(GError* error) {
  if (!error) return false;
  static std::atomic<bool> told = false;
  if (!told.exchange(true))
    cclog("the password is kept for this run only, since the keyring failed: {}", error->message);
  g_error_free(error);
  return true;
}

// The keyring is asked once; from then on the copy in memory answers. An entry is found by its profile and shows its
// name as its label, so an entry kept before it had a name is still found, and is named when it is next written.
class KeyringStore final : public CredentialStore {
 public:
  KeyringStore(std::string profile, std::string_view entry) : profile_(std::move(profile)), entry_(entry) {}

  std::string password() override {
    if (!std::exchange(known_, true)) {
      GError* error = nullptr;
      gchar* stored = secret_password_lookup_sync(&kSchema, nullptr, &error, "profile", profile_.c_str(), nullptr);
      if (stored) CredentialStore::setPassword(stored);
      secret_password_free(stored);
      failed_ = logFailure(error) || failed_;
    }
    return CredentialStore::password();
  }

  void setPassword(const std::string& password) override {
    known_ = true;
    CredentialStore::setPassword(password);
    GError* error = nullptr;
    if (password.empty()) {
      secret_password_clear_sync(&kSchema, nullptr, &error, "profile", profile_.c_str(), nullptr);
    } else {
      secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, entry_.c_str(), password.c_str(), nullptr, &error,
                                 "profile", profile_.c_str(), nullptr);
    }
    failed_ = logFailure(error) || failed_;
  }

  bool failed() const override { return failed_; }

 private:
  std::string profile_;
  std::string entry_;
  bool known_ = false;
  bool failed_ = false;
};

}  // namespace

std::shared_ptr<CredentialStore> makeKeyringStore(std::string profile, std::string_view entry) {
  return std::make_shared<KeyringStore>(std::move(profile), entry);
}

}  // namespace stockade
