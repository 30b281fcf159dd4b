// Voice messages: the names of their files, the chat text that carries one, and the signed addresses of the voice
// file service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stockade::voice {

inline constexpr int kLongestRecording = 30;  // Seconds.
// What the one phone's recordings end in, on the device and on the voice service; their messages name them without it.
inline constexpr std::string_view kAndroidSuffix = ".amr";

// "vemkVoiceChat_<server>_<tab>_<player>_<local time as %Y%m%d%H%M%S>".
std::string recordingName(int serverId, int channel, int playerId, std::int64_t time, int utcOffset);
// The name of a recording that starts now on that tab.
std::string generateVoiceChatFileName(int channel);

// "<VoiceChatSec=7#>name".
std::string voiceContent(int seconds, std::string_view fileName);

// Where the files of voice messages are kept, with its final "/".
std::string voiceFolder();
// Of a plain file name; absent for any other.
std::optional<std::string> voicePath(std::string_view fileName);

// "<base>?fname=<name>&time=<now>&key=<digest of the salt and the time>", the name being the last part of the path.
std::string generateDestUrl(bool isDownload, std::string_view filePath);

}  // namespace stockade::voice
