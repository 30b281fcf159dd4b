// The chat window's voice messages: the microphone button that records while held, and the playing of voice rows.
#pragma once

#include <optional>
#include <string>

#include "engine/nodes.h"
#include "session/chat/chat.h"
#include "widgets/navigation/to_social.h"

namespace stockade {

class ChatRow;
class ui_chat_t;

class ChatVoice {
 public:
  // Why a voice message on the device does not play. The tip shows the number, for the player to report.
  enum class VoiceError { kUnreadable = 1, kUndecodable = 2, kNoOutput = 3, kOutputRefused = 4 };

  static constexpr double kCancelSlide = 200;
  static constexpr double kPressDelay = 0.1;

  explicit ChatVoice(ui_chat_t& screen);
  ~ChatVoice();

  // Only where the machine has a microphone.
  void createVoiceBtn(Node& inputBar, double x);

  bool recording() const { return isStartRecord_; }
  // The file that plays, if any.
  const std::string& playing() const { return curPlayingVoiceContent_; }
  // Of the playback under way, or of the last one.
  double playedSeconds() const { return playedSeconds_; }

  // Every tenth of a second of the open screen: the meter, the limit and the end of a playback.
  void update();

  void voiceTouchBegan(Point at);
  void voiceTouchMoved(Point at);
  void voiceTouchEnded(Point at);

  void playVoiceRecord(ChatRow& row);
  void stopAudioPlayer();
  void playAudioFinish();
  void cellNodeCleanup(ChatRow& row);
  // Closing: a recording is dropped, a playback stops and an upload under way sends nothing.
  void purgeVoiceChat();

 private:
  void startRecording();
  void handleVoiceRecordEnd();
  void updateTouchMoveStatus(Point at);
  void upload(const std::string& fileName, int seconds);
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
};

// For a message that has left every list: its file goes now, or, while the chat plays it, once it no longer does.
void delVoiceAudioFile(const chatData& message);

// Off pauses the music and mutes the effects; on gives back what the player's switches allow.
void setGameBackgroundMusic(bool on);

}  // namespace stockade
