// The chat window's voice messages: the microphone button that records while held, and the playing of voice rows.
// There are two ways of doing both, by the kind of phone that the game runs as. The one phone records straight into a
// file, waits a second, uploads it and sends its length as measured to the upload's answer; its playback is a voice
// row that shows the stop icon for the message's seconds, while the list holds still. The other measures what it
// heard, and plays as long as the sound lasts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/nodes.h"
#include "session/chat/chat.h"
#include "session/chat/voice.h"
#include "widgets/navigation/to_social.h"

namespace stockade {

class ChatRow;
class ui_chat_t;

class ChatVoice {
 public:
  // Why a voice message on the device does not play, for the log.
  enum class VoiceError { kUnreadable = 1, kUndecodable = 2, kNoOutput = 3, kOutputRefused = 4 };
  // The recorder's status for a playback that failed, which its tip shows whatever the cause.
  static constexpr int kPlaybackFailed = 10;

  static constexpr double kCancelSlide = 200;
  static constexpr double kPressDelay = 0.1;
  static constexpr double kTickSeconds = 1;         // Of a recording that counts itself down.
  static constexpr double kUploadDelay = 1;         // Between the end of such a recording and its upload.
  static constexpr double kPlayCheckSeconds = 0.1;  // Of the check that ends such a playback.

  explicit ChatVoice(ui_chat_t& screen);
  ~ChatVoice();

  // Only on a phone, and where the machine has a microphone.
  void createVoiceBtn(Node& inputBar, double x);
  // Replaces any microphone button by a new one.
  void createVoiceBtnForAndroid(Node& inputBar, double x);

  bool recording() const { return isStartRecord_; }
  // The file that plays, if any.
  const std::string& playing() const { return curPlayingVoiceContent_; }
  // Of the playback under way, or of the last one.
  double playedSeconds() const { return playedSeconds_; }
  // A playback of the one phone runs; the list holds still meanwhile.
  bool playingForAndroid() const { return refreshVoiceScheduler_.active(); }
  // Recorded, and waiting for its upload to begin.
  bool uploadWaiting() const { return refreshScheduler_.active(); }

  // Every tenth of a second of the open screen: the meter, the limit and the end of a playback.
  void update();

  void voiceTouchBegan(Point at);
  void voiceTouchMoved(Point at);
  void voiceTouchEnded(Point at);

  void playVoiceRecord(ChatRow& row);
  void stopAudioPlayer();
  void playAudioFinish();
  // A new row of the file that plays takes the playing look, and is the row that the playback's end reaches.
  void initVoiceStatus(ChatRow& row);
  void cellNodeCleanup(ChatRow& row);
  // The one phone's stop, before the tabs and the send button act: its playback ends, and the list takes touches.
  void stopPlayRecordForAndroid();
  // Closing: a recording is dropped, a playback stops and an upload under way, or waiting, sends nothing.
  void closeVoice();

 private:
  void makeButton(Node& inputBar, double x);
  void startRecording();
  void startRecordingForAndroid();
  // The recording's name with ".amr", on a tab that can take it.
  std::optional<std::string> getVoiceNameForAndroid();
  void recordTick();
  void handleVoiceRecordEnd();
  void handleVoiceRecordEndForAndroid();
  void updateTouchMoveStatus(Point at);
  void upload(const std::string& fileName, int seconds);
  // A recording of the one phone on its way: where it goes and when it began.
  struct AndroidUpload {
    std::string fileName;
    double started = 0;  // Wall seconds.
    bool reachedLimit = false;
    int channel = 0;
    std::optional<to::Chat::Partner> partner;
  };
  void uploadForAndroid(const AndroidUpload& upload);
  // `seconds` is the other phone's measure; the one phone sends what its upload measured.
  void doSendVoiceMsg(const std::string& fileName, int seconds, int channel,
                      const std::optional<to::Chat::Partner>& partner);
  void purgeVoiceChat();
  void playForAndroid(ChatRow& row);
  // Plays what the file holds, if it can; the one phone's player tells nothing of how it went.
  void startPlayRecord(const std::string& path);
  void startPlayCheck(double seconds);
  // A file that has just been fetched and is no voice goes again; one that was here already stays.
  void startPlaying(const std::string& path, bool downloaded);
  void failToPlay(VoiceError error);
  // The microphone gives only silence: the recording goes, and nothing is sent.
  void dropMutedRecording();
  void deleteWaitingFiles();

  ui_chat_t& screen_;
  Node* voiceBtn_ = nullptr;
  Timer pressTimer_;
  bool isStartRecord_ = false;
  bool isMoveTriggerCancel_ = false;
  double voiceStartY_ = 0;
  // Fixed when the recording starts.
  int channel_ = 0;
  std::optional<to::Chat::Partner> partner_;
  std::string fileName_;

  std::string curPlayingVoiceContent_;
  Weak<ChatRow> curPlayingTargetObj_;
  std::optional<double> playEndsAt_;  // On the steady clock, once the sound is under way.
  double playedSeconds_ = 0;

  // The one phone's.
  Node* inputBar_ = nullptr;
  Timer recordTicks_;            // A second's wait and a tick, again and again, on the input bar.
  Timer refreshScheduler_;       // The wait before the upload.
  Timer refreshVoiceScheduler_;  // The check that ends a playback.
  Weak<ChatRow> androidPlayingRow_;
  std::string androidFetching_;  // The file whose download the playing row waits for.
  // What the recorder had heard when a tab or the send button stopped it; the release still sends it.
  std::vector<std::int16_t> heardBeforeStop_;
  double startRecordTime_ = 0;                    // Wall seconds.
  int allRecordTime_ = voice::kLongestRecording;  // Seconds left.
  int allTime_ = 0;                               // To send; 0 before the upload's answer.
};

// For a message that has left every list: its file goes now, or, while the chat plays it, at the chat's next tenth of
// a second or its closing.
void delVoiceAudioFile(const chatData& message);

// Off pauses the music and mutes the effects; on gives back what the player's switches allow.
void setGameBackgroundMusic(bool on);

}  // namespace stockade
