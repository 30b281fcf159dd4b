/*
 * Describes an error together with the player it happened to, and passes it to the ErrorReportHost
 * listeners. The handler prints the error, has it logged, has the first one uploaded and has the
 * connection ended last. sendError can also be called alone, and then asks for the upload only.
 */
#include "foundation/diagnostics/error_reports.h"

#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"

namespace stockade {
namespace {

using Host = Listeners<ErrorReportHost>;

constexpr std::string_view kLabel = "SCRIPT ERROR";
constexpr std::string_view kRule = "----------------------------------------";

std::string identityLines() {
  const auto who = Host::ask({}, &ErrorReportHost::identity);
  return fmt::format("platform:{}, server:{}\nplayerName:{}, playerId:{}\n", CUR_GAME_PLATFORM, who.server,
                     who.playerName.value_or("nil"), who.playerId ? std::to_string(*who.playerId) : "nil");
}

// Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text is kept.
std::string afterLastSlash(const std::string& text) { return text.substr(text.rfind('/') + 1); }

// The frames that name a file, without its folders.
std::string stackLabelOf(const std::string& stackTrace) {
  std::vector<std::string> frames;
  for (const auto& line : tools::split(stackTrace, "\n")) {
    if (line.find('/') != std::string::npos) frames.push_back(afterLastSlash(line));
  }
  return fmt::to_string(fmt::join(frames, "\n"));
}

}  // namespace

void sendError(std::string_view errorText, const std::string& stackLabel) {
  Host::notify(&ErrorReportHost::uploadErrorReport, fmt::format("{}errorInfo:{}\n", identityLines(), errorText),
               stackLabel);
}

void GlobalErrorHandler::operator()(const std::string& message) { handle(message, takeErrorTrace()); }

void GlobalErrorHandler::handle(const std::string& message, const std::string& stackTrace) {
  cclog("{}\n{}: {}\n\n{}\n{}", kRule, kLabel, message, stackTrace, kRule);

  const std::string header = fmt::format("{}{}:{}\n", identityLines(), kLabel, afterLastSlash(message));
  const std::string stackLabel = stackLabelOf(stackTrace);
  Host::notify(&ErrorReportHost::appendToErrorLog, fmt::format("\n{}\n{}{}\n{}", kRule, header, stackLabel, kRule));
  // The flag is set before the upload, so another error raised during it is not uploaded as well.
  // Copies of this handler share the flag, but one made separately has its own.
  if (!std::exchange(*is_has_error, true)) sendError(header, stackLabel);
  Host::notify(&ErrorReportHost::loseConnection);
}

}  // namespace stockade
