/*
 * Builds the names, chat texts, local paths and service addresses of voice messages. A recording's
 * name is made from the server, tab, player and local time, and voicePath gives a path only to
 * plain file names.
 */
#include "session/chat/voice.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/digest.h"
#include "platform/services/service_urls.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "session/player/player.h"

namespace stockade::voice {

std::string recordingName(int serverId, int channel, int playerId, std::int64_t time, int utcOffset) {
  // The offset in seconds is added first and the sum is split as if it were UTC, so the device's
  // own time zone plays no part. Time 0 with offset 3600 gives the stamp 19700101010000, whose 14
  // digits and closing zero fit the buffer.
  const std::time_t local = static_cast<std::time_t>(time + utcOffset);
  std::tm parts{};
  gmtime_r(&local, &parts);
  char stamp[16] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &parts);
  return fmt::format("vemkVoiceChat_{}_{}_{}_{}", serverId, channel, playerId, stamp);
}

std::string generateVoiceChatFileName(int channel) {
  const std::int64_t now = gameClock().now();
  return recordingName(Version2::getVersionInstance().get_last_server(), channel, global::g_mainPlayer.playerId_, now,
                       gameClock().utcOffset(now));
}

std::string voiceContent(int seconds, std::string_view fileName) {
  return fmt::format("<VoiceChatSec={}#>{}", seconds, fileName);
}

std::string voiceFolder() { return userFolders().documents + "voice/"; }

std::optional<std::string> voicePath(std::string_view fileName) {
  if (!isPlainFileName(fileName)) return std::nullopt;
  return voiceFolder() + std::string(fileName);
}

std::string generateDestUrl(bool isDownload, std::string_view filePath) {
  const std::size_t slash = filePath.rfind('/');
  const std::string_view name = slash == filePath.npos ? filePath : filePath.substr(slash + 1);
  // Read once, because the time in the address and the time under the digest must be the same
  // text.
  const std::string time = std::to_string(gameClock().now());
  return fmt::format("{}?fname={}&time={}&key={}", isDownload ? get_downvoice_url() : get_uploadvoice_url(),
                     urlencode(name), time, util::MD5String(settings().HTTPREQUEST_MD5 + time));
}

}  // namespace stockade::voice
