#include "app/error_reporter.h"

#include "platform/device/bridge.h"
#include "platform/services/service_urls.h"
#include "platform/services/version2.h"
#include "platform/storage/log_files.h"
#include "session/net/connection_events.h"
#include "session/player/player.h"

namespace stockade {

ErrorReporter::ErrorReporter() {
  outer_ = setErrorHandler([this, handle = GlobalErrorHandler()](const std::string& message) mutable {
    if (outer_) outer_(message);
    handle(message);
  });
}

ErrorReporter::~ErrorReporter() { setErrorHandler(std::move(outer_)); }

ErrorReportHost::Identity ErrorReporter::identity() const {
  // The player's record lives for the whole run, so from here on an error before login names its empty name and
  // id 0; "nil" stays for reports made with no handler installed.
  const player_t& player = global::g_mainPlayer;
  return {.server = Version2::getVersionInstance().get_last_server(),
          .playerName = player.playerName_,
          .playerId = player.playerId_};
}

void ErrorReporter::appendToErrorLog(const std::string& entry) { writeFile(entry); }

void ErrorReporter::uploadErrorReport(const std::string& text, const std::string& stackLabel) {
  util::umengLog(text, stackLabel, log_url());
}

void ErrorReporter::loseConnection() { gamesvr::onGsLost(gamesvr::LossCause::kScriptError); }

}  // namespace stockade
