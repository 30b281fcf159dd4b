#include "session/chat/chat_ping.h"

#include <cmath>

#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"

namespace stockade {

// Timed by the steady clock, not by the processor time that the client has used: that hardly moves while the client
// waits for the answer, so the way there and back would come out near nothing.
std::optional<std::string> PackPing(std::string_view text) {
  if (text != "@@ping") return std::nullopt;
  return "@@ping=" + numberText(std::floor(gameClock().steadySeconds() * 1000));
}

void UnPackPing(std::string& content) {
  if (content.find("@#@pong=") == std::string::npos) return;
  if (const auto sentAt = toNumber(tools::split(content, "=")[1])) {
    content = numberText((gameClock().steadySeconds() * 1000 - *sentAt) / 1000) + "s";
  }
}

}  // namespace stockade
