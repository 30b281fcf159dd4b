#include "session/account/account.h"

#include <string_view>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/services/version2.h"
#include "platform/storage/credentials.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr std::string_view kNameKey = "global.g_mainPlayer.userName_";
// Where older versions kept the password: a preference of the name of its credential entry. It is only ever read, and
// then wiped.
constexpr std::string_view kOldPasswordKey = kAccountPasswordEntry;

constexpr std::size_t kShortestRemembered = 2;
// As registration allows.
constexpr std::size_t kLongestName = 16;

// One channel also keeps the name in a file of its own.
bool usesAccountFile() { return CUR_GAME_PLATFORM == 1; }
std::string accountFile() { return userFolders().writable + "lastUser.info"; }

void writeAccountFile(const std::string& name, const std::string& password) {
  removeFile(accountFile());
  if (name.size() >= kShortestRemembered && password.size() >= kShortestRemembered)
    writeWholeFile(accountFile(), name + "\n");
}

// Returns the name. Older versions wrote the password on a second line, which moves to the credential store.
std::string readAccountFile() {
  std::vector<std::string> lines = tools::split(readWholeFile(accountFile()).value_or(""), "\n");
  for (std::string& line : lines) {
    if (line.ends_with('\r')) line.pop_back();
  }
  // A damaged file would otherwise fill the login screen with its bytes.
  if (const std::string& name = lines[0]; name.size() > kLongestName || !tools::checkAccPwdValid(name)) {
    cclog("{} holds no account; it is forgotten", accountFile());
    removeFile(accountFile());
    return "";
  }
  if (lines.size() > 1 && !lines[1].empty()) {
    credentials().setPassword(lines[1]);
    writeWholeFile(accountFile(), lines[0] + "\n");
  }
  return lines[0];
}

void moveOldPasswordPreference() {
  const std::string password = preferences().get(kOldPasswordKey).value_or("");
  if (password.empty()) return;
  credentials().setPassword(password);
  preferences().remove(kOldPasswordKey);
  preferences().flush();
}

}  // namespace

bool isOwnAccountChannel() { return CUR_GAME_PLATFORM == 1 || CUR_GAME_PLATFORM == 10 || CUR_GAME_PLATFORM == 31; }

void synAccInfo(const std::string& name) {
  if (!name.empty()) resmng::g_morvo_username = resmng::g_acc = global::g_mainPlayer.userName_ = name;
}

void rememberAccount(const std::string& name, const std::string& password) {
  global::g_mainPlayer.userName_ = name;
  global::g_mainPlayer.userPwd_ = password;
  preferences().set(kNameKey, name);
  credentials().setPassword(password);
  preferences().flush();
  if (usesAccountFile()) writeAccountFile(name, password);
}

void restoreAccount() {
  moveOldPasswordPreference();
  const std::string nameInFile = usesAccountFile() ? readAccountFile() : "";

  player_t& player = global::g_mainPlayer;
  player.userPwd_ = credentials().password();
  player.userName_ =
      !nameInFile.empty() && !player.userPwd_.empty() ? nameInFile : preferences().get(kNameKey).value_or("");
  synAccInfo(player.userName_);
}

}  // namespace stockade
