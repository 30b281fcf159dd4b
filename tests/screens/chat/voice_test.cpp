// Recording on the chat screen from a microphone that hears a file.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/device/voice_device.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "protocol/chat/chat_packets.h"
#include "screens/chat/chat_module.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/chat_voice.h"
#include "screens/chat/expression_picker.h"
#include "session/chat/voice.h"
#include "tests/support/engine/disk_microphone.h"
#include "tests/support/screens/test_home_scene.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

using namespace ::testing;

class Voice : public TestHomeScene {
 protected:
  Voice() {
    enterHome();
    module.store().cleanAllChatData();
    module.store().initChatData();
  }

  ui_chat_t& chat() { return *ui_chat_t::instance; }
  // The uploads of voice files, after all else that waits has been turned down.
  std::deque<ScriptedHttp::Exchange>& waiting() {
    auto& all = platform.http->waiting;
    while (!all.empty() && all.front().request.url.find("/voice/") == std::string::npos) platform.http->answer("", 404);
    return all;
  }
  Point mic() { return chat().exposed("voiceButton")->worldBounds().center(); }

  // Presses the microphone and holds it for as long on the wall clock, moving the finger up by `slide`.
  void record(std::chrono::milliseconds held, double slide = 0) {
    engine().input().press(mic());
    const auto until = std::chrono::steady_clock::now() + held;
    while (std::chrono::steady_clock::now() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    engine().input().move(mic() + Point{0, slide});
    frames(1);
    engine().input().release(mic() + Point{0, slide});
    frames(1);
  }

  // Presses the microphone and keeps it pressed until the recording ends by itself, looking at most so long on the
  // wall clock, a frame at each pause.
  void holdUntilTheRecordingEnds(std::chrono::seconds patience, std::chrono::milliseconds pause) {
    engine().input().press(mic());
    play(ChatVoice::kPressDelay * 2);
    ASSERT_TRUE(chat().voice().recording());
    const auto until = std::chrono::steady_clock::now() + patience;
    while (chat().voice().recording() && std::chrono::steady_clock::now() < until) {
      frames(1);
      std::this_thread::sleep_for(pause);
    }
    EXPECT_FALSE(chat().voice().recording());
  }

  DiskMicrophone microphone{10};
  ChatModule module;
  Tips tips;
};

TEST_F(Voice, WithoutAClanOrAPartnerNothingIsRecorded) {
  for (const auto& [channel, tip] :
       {std::pair{CLAN_CHAT, "noClanIdNoClanChat_tips"}, std::pair{PRIVATE_CHAT, "ui_chat_t_noPrivateChatObject"}}) {
    openScreen(to::Chat{.channel = channel});
    frames(2);
    tips.shown.clear();
    record(std::chrono::milliseconds(300));
    EXPECT_THAT(tips.shown, ElementsAre(text(tip)));
    EXPECT_THAT(waiting(), IsEmpty());
    chat().close();
    frames(2);
  }
}

TEST_F(Voice, ASlideOfMoreThanTwoHundredCancelsAndBackDisarms) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  engine().input().press(mic());
  frames(5);
  ASSERT_TRUE(chat().voice().recording());
  EXPECT_TRUE(shows("chat/speak_1.png") || shows("chat/speak_2.png"));
  const auto slide = [this](double up) {
    engine().input().move(mic() + Point{0, up});
    frames(1);
  };
  // Nor do the pictures open while it records.
  static_cast<Button*>(chat().exposed("expressionButton"))->tap();
  frames(1);
  EXPECT_FALSE(ui_expression_t::g_layer);
  slide(200);
  EXPECT_FALSE(shows("chat/cancel_1.png"));
  slide(201);
  EXPECT_TRUE(shows("chat/cancel_1.png"));
  EXPECT_TRUE(shows(text("ui_chat_t_voice_cancel_recorder2")));
  slide(150);
  slide(250);
  engine().input().release(mic() + Point{0, 250});
  frames(2);
  EXPECT_FALSE(chat().voice().recording());
  EXPECT_FALSE(shows("chat/cancel_1.png"));
  EXPECT_THAT(waiting(), IsEmpty());
  EXPECT_TRUE(chat().editBox().enabled());
}

TEST_F(Voice, TheMessageGoesWhereTheRecordingStartedAndOnlyOnceUploaded) {
  openScreen(to::Chat{.partner = to::Chat::Partner{31, "Bob"}});
  frames(2);
  record(std::chrono::milliseconds(1300));
  ASSERT_THAT(waiting(), SizeIs(1));
  EXPECT_THAT(waiting().front().request.url, HasSubstr("/voice/upload?fname=vemkVoiceChat%5F"));
  ASSERT_TRUE(waiting().front().request.body);
  EXPECT_THAT(*waiting().front().request.body, StartsWith("#!AMR\n"));
  static_cast<Button*>(chat().exposed("tab0"))->tap();
  frames(2);
  ASSERT_EQ(chat().shownChannel(), GLOBAL_CHAT);
  platform.http->answer("");
  frames(2);
  const auto sent = takeSent<PrivateChatRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_THAT(sent[0].content, MatchesRegex("<VoiceChatSec=[12]#>vemkVoiceChat_-?[0-9]+_2_[0-9]+_[0-9]{14}"));
  EXPECT_THAT(takeSent<ChatRequest>(), IsEmpty());
  ASSERT_TRUE(module.store().list(PRIVATE_CHAT).back()->voice);
  EXPECT_EQ(module.store().privateChatCount(), 0);

  // A failed upload sends nothing and says so.
  record(std::chrono::milliseconds(1300));
  ASSERT_THAT(waiting(), SizeIs(1));
  tips.shown.clear();
  platform.http->answer("", 500);
  frames(2);
  EXPECT_THAT(takeSent<ChatRequest>(), IsEmpty());
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voice_send_fail")));
}

// The screen goes while the finger is still on the microphone: the recording ends with it, and the finger's release
// reaches nothing of it.
TEST_F(Voice, AScreenClosedWhileRecordingLeavesTheMicrophoneShut) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  const Point at = mic();
  engine().input().press(at);
  play(ChatVoice::kPressDelay * 3);
  ASSERT_TRUE(voiceDevice().recording());
  chat().close();
  frames(2);
  EXPECT_FALSE(voiceDevice().recording());
  engine().input().move(at + Point{0, 10});
  engine().input().release(at + Point{0, 10});
  frames(2);
  EXPECT_THAT(waiting(), IsEmpty());
  EXPECT_FALSE(ui_chat_t::instance);
}

// A microphone that gives nothing but digital silence is muted: the recording goes, and the player is told.
TEST_F(Voice, AMutedMicrophoneRecordsNothing) {
  const DiskMicrophone muted(0);
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  holdUntilTheRecordingEnds(std::chrono::seconds(20), std::chrono::milliseconds(20));
  EXPECT_FALSE(voiceDevice().recording());
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voice_mutedTips")));
  EXPECT_FALSE(shows("chat/speak_1.png") || shows("chat/speak_2.png"));
  EXPECT_TRUE(chat().editBox().enabled());
  engine().input().release(mic());
  frames(2);
  EXPECT_THAT(waiting(), IsEmpty());
}

// A microphone that the sound system offers but that does not open records nothing, and says so.
TEST_F(Voice, AMicrophoneThatDoesNotOpenSaysTheRecordingFailed) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  const TempFolder nowhere;
  setenv("SDL_DISKAUDIOFILEIN", (nowhere.path() / "gone" / "heard.raw").c_str(), 1);
  tips.shown.clear();
  record(std::chrono::milliseconds(300));
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voiceRecord_fail")));
  EXPECT_FALSE(chat().voice().recording());
  EXPECT_TRUE(chat().editBox().enabled());
  EXPECT_THAT(waiting(), IsEmpty());
}

// A press held past thirty seconds ends the recording by itself, which then goes as thirty seconds; the release that
// follows sends nothing more. The microphone here hears faster than the clock.
TEST_F(Voice, ARecordingEndsByItselfAtThirtySeconds) {
  struct FastHearing {
    FastHearing() { setenv("SDL_DISKAUDIODELAY", "1", 1); }  // Milliseconds between two buffers of the file.
    ~FastHearing() { unsetenv("SDL_DISKAUDIODELAY"); }
  };
  const FastHearing fastHearing;
  const DiskMicrophone fast(2);
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  holdUntilTheRecordingEnds(std::chrono::seconds(30), std::chrono::milliseconds(10));
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voiceRecord_timeLimit")));
  EXPECT_FALSE(shows("chat/speak_1.png") || shows("chat/speak_2.png"));
  EXPECT_TRUE(chat().editBox().enabled());
  engine().input().release(mic());
  frames(2);
  ASSERT_THAT(waiting(), SizeIs(1));
  platform.http->answer("");
  frames(2);
  const auto sent = takeSent<ChatRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_THAT(sent[0].content, StartsWith("<VoiceChatSec=30#>vemkVoiceChat_"));
  EXPECT_THAT(waiting(), IsEmpty());
}

// The developers' desktop is no phone: it records nothing, whatever microphone it has, and plays no voice row.
TEST_F(Voice, TheDesktopHasNoMicrophoneButtonAndPlaysNoVoice) {
  const ScopedPlatformFacts desktop({.windows = true});
  module.store().selfInsertMsg(GLOBAL_CHAT, voice::voiceContent(1, "vemkVoiceChat_1_0_7_20260101000000"));
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  EXPECT_FALSE(chat().exposed("voiceButton"));
  tap("chat/play.png");
  frames(2);
  EXPECT_TRUE(chat().voice().playing().empty());
  EXPECT_FALSE(shows("chat/stop.png"));
  EXPECT_THAT(waiting(), IsEmpty());
}

// A failed upload is told, and its file goes, though the chat closed while it was on its way.
TEST_F(Voice, AnUploadThatFailsAfterTheChatClosedSaysSoAndDropsItsFile) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  record(std::chrono::milliseconds(1300));
  ASSERT_THAT(waiting(), SizeIs(1));
  const std::string url = waiting().front().request.url;
  const std::size_t from = url.find("fname=") + 6;
  std::string name = url.substr(from, url.find('&', from) - from);
  for (std::size_t at; (at = name.find('%')) != std::string::npos;) {
    name.replace(at, 3, 1, static_cast<char>(std::stoi(name.substr(at + 1, 2), nullptr, 16)));
  }
  const std::string recorded = voice::voicePath(name).value_or("");
  ASSERT_TRUE(std::filesystem::exists(recorded));
  chat().close();
  frames(2);
  tips.shown.clear();
  platform.http->answer("", 500);
  frames(2);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voice_send_fail")));
  EXPECT_FALSE(std::filesystem::exists(recorded));
  EXPECT_THAT(takeSent<ChatRequest>(), IsEmpty());
}

// The phone whose recorder writes a file of its own: a second's ticks count the recording down, its upload waits a
// second, and its length runs to the upload's answer.
class VoiceOnTheOnePhone : public Voice {
 protected:
  static std::string uploadedName(const std::string& url) {
    const std::size_t from = url.find("fname=") + 6;
    return url.substr(from, url.find('&', from) - from);
  }

  const ScopedPlatformFacts android_{{.android = true}};
};

TEST_F(VoiceOnTheOnePhone, ARecordingGoesASecondLaterWithItsLengthToTheAnswerAndPlaysForThatLong) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  const double pressed = gameClock().wallSeconds();
  record(std::chrono::milliseconds(1300));
  EXPECT_FALSE(chat().voice().recording());
  EXPECT_THAT(waiting(), IsEmpty());
  play(ChatVoice::kUploadDelay - 0.1);
  EXPECT_THAT(waiting(), IsEmpty());
  play(0.2);
  ASSERT_THAT(waiting(), SizeIs(1));
  EXPECT_THAT(uploadedName(waiting().front().request.url), MatchesRegex("vemkVoiceChat%5F.*%2Eamr"));
  play(3);
  const double answered = gameClock().wallSeconds();
  platform.http->answer("");
  frames(2);
  const auto sent = takeSent<ChatRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_THAT(sent[0].content, MatchesRegex("<VoiceChatSec=[0-9]+#>vemkVoiceChat_-?[0-9]+_0_[0-9]+_[0-9]{14}"));
  const int seconds = parseVoiceContent(sent[0].content)->seconds;
  EXPECT_LE(seconds, static_cast<int>(answered - pressed));
  EXPECT_GE(seconds, static_cast<int>(answered - pressed) - 1);

  // The own row names the file as it was written, and plays it for the seconds sent while the list holds still.
  ASSERT_TRUE(module.store().list(GLOBAL_CHAT).back()->voice);
  EXPECT_THAT(module.store().list(GLOBAL_CHAT).back()->voice->fileName, EndsWith(".amr"));
  frames(4);
  tips.shown.clear();
  tap("chat/play.png");
  frames(2);
  EXPECT_THAT(tips.shown, IsEmpty());
  EXPECT_TRUE(chat().voice().playingForAndroid());
  EXPECT_TRUE(shows("chat/stop.png") && !shows("chat/play.png"));
  EXPECT_FALSE(chat().table()->touchEnabled());
  play(seconds - 0.3);
  EXPECT_TRUE(shows("chat/stop.png"));
  play(0.4);
  EXPECT_FALSE(chat().voice().playingForAndroid());
  EXPECT_TRUE(shows("chat/play.png") && !shows("chat/stop.png"));
  EXPECT_TRUE(chat().table()->touchEnabled());
  EXPECT_THAT(tips.shown, IsEmpty());
}

// A recording made during the wait of the one before goes as itself, after that one.
TEST_F(VoiceOnTheOnePhone, TwoRecordingsInOneWaitGoEachAsItself) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  record(std::chrono::milliseconds(1300));
  record(std::chrono::milliseconds(400));
  ASSERT_TRUE(chat().voice().uploadWaiting());
  play(ChatVoice::kUploadDelay + 0.2);
  ASSERT_THAT(waiting(), SizeIs(2));
  const std::string first = uploadedName(waiting()[0].request.url);
  const std::string second = uploadedName(waiting()[1].request.url);
  EXPECT_NE(first, second);
  platform.http->answer("");
  platform.http->answer("");
  frames(2);
  const auto sent = takeSent<ChatRequest>();
  ASSERT_THAT(sent, SizeIs(2));
  EXPECT_NE(sent[0].content, sent[1].content);
}

TEST_F(VoiceOnTheOnePhone, ACancelledReleaseSaysTheMessageDidNotGoAndUploadsNothing) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  tips.shown.clear();
  record(std::chrono::milliseconds(600), 250);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voice_send_fail")));
  play(ChatVoice::kUploadDelay + 1);
  EXPECT_THAT(waiting(), IsEmpty());
  EXPECT_TRUE(chat().editBox().enabled());
}

// Thirty ticks end a press that is still held; the release that follows does nothing more.
TEST_F(VoiceOnTheOnePhone, ThirtyTicksEndTheRecordingWhichGoesAsThirtySeconds) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  engine().input().press(mic());
  play(ChatVoice::kPressDelay * 2);
  ASSERT_TRUE(chat().voice().recording());
  for (int tick = 1; tick < voice::kLongestRecording; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    play(ChatVoice::kTickSeconds);
  }
  ASSERT_TRUE(chat().voice().recording());
  EXPECT_THAT(tips.shown, IsEmpty());
  play(ChatVoice::kTickSeconds);
  EXPECT_FALSE(chat().voice().recording());
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voiceRecord_timeLimit")));
  EXPECT_FALSE(shows("chat/speak_1.png") || shows("chat/speak_2.png"));
  engine().input().release(mic());
  play(ChatVoice::kUploadDelay + 0.1);
  ASSERT_THAT(waiting(), SizeIs(1));
  play(2);
  platform.http->answer("");
  frames(2);
  const auto sent = takeSent<ChatRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_THAT(sent[0].content, StartsWith("<VoiceChatSec=30#>vemkVoiceChat_"));
  EXPECT_THAT(waiting(), IsEmpty());
}

// A playback holds the list still: a second tap does nothing, and a tab or the send button ends it.
TEST_F(VoiceOnTheOnePhone, ATapDuringAPlaybackDoesNothingAndATabEndsIt) {
  constexpr std::string_view kName = "vemkVoiceChat_1_0_7_20260101000000";
  ASSERT_TRUE(writeWholeFile(*voice::voicePath(std::string(kName) + ".amr"),
                             voice::encodeAmr(std::vector<std::int16_t>(voice::kSampleRate, 3000))));
  module.store().selfInsertMsg(GLOBAL_CHAT, voice::voiceContent(5, kName));
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  for (const std::string_view control : {"tab1", "sendButton"}) {
    SCOPED_TRACE(control);
    static_cast<Button*>(chat().exposed("tab0"))->tap();
    frames(2);
    tap("chat/play.png");
    frames(2);
    ASSERT_TRUE(chat().voice().playingForAndroid());
    tap("chat/stop.png");
    play(1);
    EXPECT_TRUE(chat().voice().playingForAndroid());
    EXPECT_TRUE(shows("chat/stop.png"));
    static_cast<Button*>(chat().exposed(control))->tap();
    frames(2);
    EXPECT_FALSE(chat().voice().playingForAndroid());
    EXPECT_FALSE(shows("chat/stop.png"));
  }
}

// A tab tapped during a recording is refused, but it ends what the microphone hears and gives the edit box back;
// the release then sends what was heard up to the tap.
TEST_F(VoiceOnTheOnePhone, ATabDuringARecordingStopsTheMicrophoneAndTheReleaseSendsIt) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  engine().input().press(mic());
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(chat().voice().recording());
  static_cast<Button*>(chat().exposed("tab1"))->tap();
  frames(2);
  EXPECT_EQ(chat().shownChannel(), GLOBAL_CHAT);
  EXPECT_FALSE(voiceDevice().recording());
  EXPECT_TRUE(chat().editBox().enabled());

  engine().input().release(mic());
  frames(1);
  EXPECT_FALSE(chat().voice().recording());
  play(ChatVoice::kUploadDelay + 0.1);
  EXPECT_THAT(waiting(), SizeIs(1));
}

// While a file is fetched, another row's tap takes over: the first row goes idle and its file's answer plays nothing.
TEST_F(VoiceOnTheOnePhone, ARowTappedWhileAnotherFetchesTakesOver) {
  for (const std::string_view name : {"vemkVoiceChat_1_0_7_20260101000000", "vemkVoiceChat_1_0_7_20260101000001"}) {
    module.store().selfInsertMsg(GLOBAL_CHAT, voice::voiceContent(2, name));
  }
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  const auto playButtons = [] {
    std::vector<Point> found;
    for (const Sighting& seen : lookAround()) {
      if (seen.name == "chat/play.png") found.push_back(seen.area.center());
    }
    return found;
  };
  const std::vector<Point> rows = playButtons();
  ASSERT_THAT(rows, SizeIs(2));
  for (const Point at : rows) {
    engine().input().tap(at);
    frames(2);
  }
  EXPECT_THAT(playButtons(), SizeIs(1));
  ASSERT_THAT(waiting(), SizeIs(2));
  const std::string speech = voice::encodeAmr(std::vector<std::int16_t>(voice::kSampleRate, 3000));
  platform.http->answer(speech);
  frames(2);
  EXPECT_FALSE(chat().voice().playingForAndroid());
  platform.http->answer(speech);
  frames(2);
  EXPECT_TRUE(chat().voice().playingForAndroid());
  EXPECT_THAT(playButtons(), SizeIs(1));
}

// A closed window sends nothing of a recording that waited for its upload, and the one phone keeps its files.
TEST_F(VoiceOnTheOnePhone, ClosingDuringTheWaitUploadsNothing) {
  openScreen(to::Chat{.channel = GLOBAL_CHAT});
  frames(2);
  record(std::chrono::milliseconds(1300));
  EXPECT_TRUE(chat().voice().uploadWaiting());
  chat().close();
  play(ChatVoice::kUploadDelay + 1);
  EXPECT_THAT(waiting(), IsEmpty());

  const std::string kept = *voice::voicePath("vemkVoiceChat_1_0_7_20260101000000.amr");
  ASSERT_TRUE(writeWholeFile(kept, "#!AMR\n"));
  chatData dropped;
  dropped.voice = VoiceContent{"vemkVoiceChat_1_0_7_20260101000000.amr", 1};
  delVoiceAudioFile(dropped);
  EXPECT_TRUE(std::filesystem::exists(kept));
}

// The player's own voice row, whose file is, or is not, on the device.
class VoicePlaying : public Voice {
 protected:
  static constexpr std::string_view kName = "vemkVoiceChat_1_0_7_20260101000000";

  std::string path() const { return *voice::voicePath(kName); }
  static std::string speech() { return voice::encodeAmr(std::vector<std::int16_t>(voice::kSampleRate, 3000)); }
  // Taps the row's play button, and gives the tips that followed.
  std::vector<std::string> tapToPlay() {
    module.store().selfInsertMsg(GLOBAL_CHAT, voice::voiceContent(1, kName));
    openScreen(to::Chat{.channel = GLOBAL_CHAT});
    frames(2);
    tips.shown.clear();
    tap("chat/play.png");
    frames(2);
    return tips.shown;
  }
};

TEST_F(VoicePlaying, AMessageThatCannotBePlayedSaysWhy) {
  const std::string lostFolder = (std::filesystem::path(path()).parent_path() / "gone" / "played.raw").string();
  const struct {
    std::string_view cause;
    std::optional<std::string> onDevice;  // What the file holds, if it is there.
    std::optional<std::pair<std::string, int>> fetched;
    bool noOutput;
    std::string tip;
    bool fileStays;
  } causes[] = {
      {"the fetch fails", {}, std::pair{"", 404}, false, text("ui_chat_t_voice_down_fail"), false},
      {"what came is no voice",
       {},
       std::pair{"not a voice message", 200},
       false,
       text("ui_chat_t_voice_convert_amr_to_wav_fail"),
       false},
      {"what came is too large to be one",
       {},
       std::pair{std::string(80 << 10, 'x'), 200},
       false,
       text("ui_chat_t_voice_convert_amr_to_wav_fail"),
       false},
      {"the file cannot be read",
       std::string(80 << 10, 'x'),
       {},
       false,
       text("ui_chat_t_voice_error", ChatVoice::kPlaybackFailed),
       true},
      {"the file is no voice",
       "not a voice message",
       {},
       false,
       text("ui_chat_t_voice_error", ChatVoice::kPlaybackFailed),
       true},
      {"no output opens", speech(), {}, true, text("ui_chat_t_voice_error", ChatVoice::kPlaybackFailed), true},
  };
  for (const auto& cause : causes) {
    SCOPED_TRACE(cause.cause);
    std::filesystem::remove(path());
    if (cause.onDevice) {
      ASSERT_TRUE(writeWholeFile(path(), *cause.onDevice));
    }
    const DiskMicrophone microphone(1);
    if (cause.noOutput) {
      setenv("SDL_DISKAUDIOFILE", lostFolder.c_str(), 1);
      voiceDevice().closeSound();
    }
    std::vector<std::string> shown = tapToPlay();
    if (cause.fetched) {
      ASSERT_THAT(waiting(), SizeIs(1));
      EXPECT_THAT(waiting().front().request.url, HasSubstr("/voice/download?fname=vemkVoiceChat"));
      platform.http->answer(cause.fetched->first, cause.fetched->second);
      frames(2);
      shown = tips.shown;
    }
    EXPECT_THAT(shown, ElementsAre(cause.tip));
    EXPECT_TRUE(chat().voice().playing().empty());
    EXPECT_TRUE(shows("chat/play.png") && !shows("chat/stop.png"));
    EXPECT_EQ(std::filesystem::exists(path()), cause.fileStays);
    chat().close();
    frames(2);
    module.store().cleanAllChatData();
    module.store().initChatData();
  }
}

TEST_F(VoicePlaying, AFileOnTheDevicePlaysForItsLength) {
  ASSERT_TRUE(writeWholeFile(path(), speech()));
  EXPECT_THAT(tapToPlay(), IsEmpty());
  EXPECT_EQ(chat().voice().playing(), kName);
  EXPECT_NEAR(chat().voice().playedSeconds(), 1, 0.05);
  EXPECT_TRUE(shows("chat/stop.png"));
}

// A message that arrives during a playback rebuilds the rows; the rebuilt row of the file is the one that stops.
TEST_F(VoicePlaying, TheRowOfThePlayingFileFollowsARebuiltTable) {
  ASSERT_TRUE(writeWholeFile(path(), speech()));
  EXPECT_THAT(tapToPlay(), IsEmpty());
  module.store().recvChatMsg(
      {.channel = GLOBAL_CHAT, .msgTime = 100, .content = "meanwhile", .playerId = 31, .playerName = "Bob"});
  frames(4);
  ASSERT_TRUE(shows("meanwhile"));
  EXPECT_TRUE(shows("chat/stop.png"));
  play(2);
  EXPECT_TRUE(chat().voice().playing().empty());
  EXPECT_TRUE(shows("chat/play.png") && !shows("chat/stop.png"));
}

// A download that fails after the chat closed is told, and what it left goes.
TEST_F(VoicePlaying, ADownloadThatFailsAfterTheChatClosedSaysSo) {
  std::filesystem::remove(path());
  tapToPlay();
  ASSERT_THAT(waiting(), SizeIs(1));
  chat().close();
  frames(2);
  tips.shown.clear();
  platform.http->answer("", 404);
  frames(2);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_chat_t_voice_down_fail")));
  EXPECT_FALSE(std::filesystem::exists(path()));
}

// Only the other phone deletes the files of dropped messages, and the chat's next tenth of a second deletes one that
// waited for its playing, though it still plays.
TEST_F(VoicePlaying, ADroppedMessagesFileGoesWithinATenthOnlyOnTheOtherPhone) {
  ASSERT_TRUE(writeWholeFile(path(), speech()));
  EXPECT_THAT(tapToPlay(), IsEmpty());
  const chatData dropped = *module.store().list(GLOBAL_CHAT).back();
  delVoiceAudioFile(dropped);
  play(0.25);
  ASSERT_EQ(chat().voice().playing(), kName);
  EXPECT_FALSE(std::filesystem::exists(path()));
  chat().close();
  frames(2);

  for (const PlatformFacts facts : {PlatformFacts{.windows = true}, PlatformFacts{.android = true}}) {
    const ScopedPlatformFacts target(facts);
    ASSERT_TRUE(writeWholeFile(path(), speech()));
    delVoiceAudioFile(dropped);
    EXPECT_TRUE(std::filesystem::exists(path()));
  }
}

// Closing deletes what waited for the next tenth, on every phone: the facts change here between the queueing and the
// closing, the one way a test sees the queue left behind.
TEST_F(VoicePlaying, ClosingDeletesTheFilesThatWaitedOnEveryPhone) {
  for (const PlatformFacts facts : {PlatformFacts{}, PlatformFacts{.android = true}}) {
    ASSERT_TRUE(writeWholeFile(path(), speech()));
    EXPECT_THAT(tapToPlay(), IsEmpty());
    delVoiceAudioFile(*module.store().list(GLOBAL_CHAT).back());
    ASSERT_TRUE(std::filesystem::exists(path()));
    {
      const ScopedPlatformFacts closing(facts);
      chat().close();
    }
    EXPECT_FALSE(std::filesystem::exists(path())) << facts.android;
    frames(2);
  }
}

// An output that opens but takes no sound.
class RefusingOutput final : public VoiceDevice {
 public:
  RefusingOutput() : VoiceDevice(true) {}
  Playback play(const std::vector<std::int16_t>&) override { return Playback::kRefused; }
};

TEST_F(VoicePlaying, AnOutputThatRefusesTheSoundSaysSoAndTheFileStays) {
  ASSERT_TRUE(writeWholeFile(path(), speech()));
  RefusingOutput refusing;
  const VoiceDeviceInPlace inPlace(refusing);
  EXPECT_THAT(tapToPlay(), ElementsAre(text("ui_chat_t_voice_error", ChatVoice::kPlaybackFailed)));
  EXPECT_TRUE(chat().voice().playing().empty());
  EXPECT_TRUE(shows("chat/play.png") && !shows("chat/stop.png"));
  EXPECT_TRUE(std::filesystem::exists(path()));
  chat().close();
  frames(2);
}

// Another test may have opened the sound system on a driver that hears nothing.
TEST(DiskMicrophone, IsHeardThoughTheSoundSystemWasOpenedBefore) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  voiceDevice().hasMicrophone();
  const DiskMicrophone microphone(1);
  EXPECT_TRUE(voiceDevice().hasMicrophone());
  voiceDevice().closeSound();
}

}  // namespace
}  // namespace stockade
