/*
 * Chains a new global error handler in front of the one in force, and answers the reporting code's
 * questions about player, log, upload and connection. The handler keeps a pointer to this object,
 * so the object must outlive its time in force.
 */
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
    // The earlier handler hears first; it is empty when none was installed.
    if (outer_) outer_(message);
    handle(message);
  });
}

// Must run before the members go, as the installed handler reads outer_.
ErrorReporter::~ErrorReporter() { setErrorHandler(std::move(outer_)); }

ErrorReportHost::Identity ErrorReporter::identity() const {
  const int server = Version2::getVersionInstance().get_last_server();
  if (!hasPlayer_) return {.server = server};
  const player_t& player = global::g_mainPlayer;
  return {.server = server, .playerName = player.playerName_, .playerId = player.playerId_};
}

void ErrorReporter::appendToErrorLog(const std::string& entry) { writeFile(entry); }

void ErrorReporter::uploadErrorReport(const std::string& text, const std::string& stackLabel) {
  util::umengLog(text, stackLabel, log_url());
}

void ErrorReporter::loseConnection() { gamesvr::onGsLost(gamesvr::LossCause::kScriptError); }

}  // namespace stockade
