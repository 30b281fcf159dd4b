// The names, texts and addresses of voice messages.
#include "session/chat/voice.h"

#include <gmock/gmock.h>

#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "platform/device/digest.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/chat/chat.h"
#include "tests/support/foundation/hostile_texts.h"
#include "tests/support/session/test_session.h"

namespace stockade::voice {
namespace {

using testing::MatchesRegex;

TEST(VoiceNames, ARecordingIsNamedByServerTabPlayerAndLocalTime) {
  // 1 June 2026, 12:00:05 UTC, seen two hours ahead.
  EXPECT_EQ(recordingName(3, 2, 77, 1'780'315'205, 7200), "vemkVoiceChat_3_2_77_20260601140005");
}

// The one phone's length runs to the upload's answer, past the recording's thirty seconds; the other's is what it
// heard, to the whole second.
TEST(VoiceNames, TheContentHoldsTheSecondsAsMeasured) {
  EXPECT_EQ(voiceContent(7, "v_1"), "<VoiceChatSec=7#>v_1");
  EXPECT_EQ(voiceContent(31, "v_1"), "<VoiceChatSec=31#>v_1");
  EXPECT_EQ(voiceContent(0, "v_1"), "<VoiceChatSec=0#>v_1");
}

class VoiceUrls : public testing::Test {
 protected:
  TestSession game;
};

TEST_F(VoiceUrls, TheAddressNamesTheLastPartAndIsSignedWithTheTime) {
  Version2::getVersionInstance().update_last_server(4);
  const std::string time = std::to_string(gameClock().now());
  const std::string key = util::MD5String(settings().HTTPREQUEST_MD5 + time);
  EXPECT_EQ(generateDestUrl(false, "/some/folder/v1"),
            formatText(settings().VOICE_UPLOAD_URL, 4) + "?fname=v1&time=" + time + "&key=" + key);
  EXPECT_THAT(generateDestUrl(true, "a b&c"), MatchesRegex(".*/4/voice/download\\?fname=a\\+b%26c&time=.*"));

  game.clock.advance(1);
  EXPECT_THAT(
      generateDestUrl(true, "v_1"),
      testing::EndsWith("&key=" + util::MD5String(settings().HTTPREQUEST_MD5 + std::to_string(gameClock().now()))));
}

TEST_F(VoiceUrls, OnlyPlainNamesHaveAPathInTheVoiceFolder) {
  EXPECT_EQ(voicePath("v_1"), voiceFolder() + "v_1");
  for (const char* name : {"", "../local_data.db", "/etc/passwd", "a/b"}) EXPECT_FALSE(voicePath(name)) << name;
}

// A peer's message names the file that the chat fetches and plays: none of these may name one at all.
TEST_F(VoiceUrls, APeersHostileFileNameIsNoVoiceMessage) {
  for (const auto& [what, hostile] : hostileTexts()) {
    EXPECT_FALSE(voicePath(hostile)) << what;
    EXPECT_FALSE(parseVoiceContent("<VoiceChatSec=3#>" + hostile)) << what;
  }
}

// The one phone's recordings end in ".amr" and its messages name them without it, and without any folder.
TEST(VoiceContents, OnTheOnePhoneANameTakesItsEndingAndLosesItsSlashes) {
  const struct {
    bool android;
    std::string_view content;
    std::optional<std::string> file;
  } cases[] = {
      {true, "<VoiceChatSec=7#>vemkVoiceChat_1_0_7_20260101000000", "vemkVoiceChat_1_0_7_20260101000000.amr"},
      {true, "<VoiceChatSec=3#>a/b/c", "abc.amr"},
      {true, "<VoiceChatSec=3#>../../x", std::nullopt},
      {false, "<VoiceChatSec=7#>vemkVoiceChat_1", "vemkVoiceChat_1"},
      {false, "<VoiceChatSec=3#>a/b/c", std::nullopt},
      {true, "<VoiceChatSec=x#>abc", std::nullopt},
  };
  for (const auto& [android, content, file] : cases) {
    const ScopedPlatformFacts facts({.android = android});
    const std::optional<VoiceContent> parsed = parseVoiceContent(content);
    EXPECT_EQ(parsed ? std::optional(parsed->fileName) : std::nullopt, file) << content;
  }
}

}  // namespace
}  // namespace stockade::voice
