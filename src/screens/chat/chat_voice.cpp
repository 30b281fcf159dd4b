/*
 * Records voice messages and plays received ones for the open chat screen, along two paths chosen
 * by g_is_android. A held button starts the microphone; the release takes the samples, writes them
 * to a file as AMR, uploads it and passes the file's name to the screen's sendContent. A tap on a
 * row plays the file from disk or downloads it first. Off Android the playing message is known by
 * its file name, because table rows are remade while it sounds, and update(), called regularly by
 * the screen, ends recordings and playback. Background music is off while either runs, so the
 * paths that end one turn it on again.
 */
#include "screens/chat/chat_voice.h"

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "config/text.h"
#include "engine/controls/table_view.h"
#include "engine/device/voice_device.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "platform/storage/files.h"
#include "platform/voice_codec.h"
#include "screens/chat/chat_row.h"
#include "screens/chat/chat_screen.h"
#include "session/chat/voice.h"
#include "session/player/player.h"
#include "widgets/dialogs/tips.h"
#include "widgets/kit.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// The idle scale. A press multiplies it by itself, so the button goes from 0.8 to 0.64.
constexpr double kButtonScale = 0.8;
constexpr double kHitAcross = 1.5;
constexpr double kHitUp = 2;
// 64 << 10 is 65536 bytes, the limit given to readWholeFile when a voice file is read for playing.
constexpr std::size_t kLargestVoiceFile = 64 << 10;
// A microphone that has given nothing but digital silence for this long is muted.
constexpr double kMutedAfter = 1;

// The error_code overload reports a failure instead of throwing, so a file that is missing or
// cannot be removed ends quietly here.
void deleteFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

double steadyNow() { return gameClock().steadySeconds(); }

// Files of dropped messages that waited for their playing to end.
std::vector<std::string> g_delVoiceFileCache;

}  // namespace

// The one phone keeps its voice files, and the desktop has none.
void delVoiceAudioFile(const chatData& message) {
  if (!message.voice || g_is_android || g_is_windows) return;
  const std::optional<std::string> path = voice::voicePath(message.voice->fileName);
  if (!path) return;
  const ui_chat_t* chat = ui_chat_t::instance.get();
  // The file of the message that plays now is queued instead of removed. deleteWaitingFiles()
  // takes it at the next update() or when the chat closes.
  if (chat && chat->voice().playing() == message.voice->fileName) {
    g_delVoiceFileCache.push_back(*path);
  } else {
    deleteFile(*path);
  }
}

// Calls do not nest: one call with true undoes any number with false. Turning on respects the
// audio switches, so music that is switched off stays paused and effects stay at 0.
void setGameBackgroundMusic(bool on) {
  if (!on) {
    audio::pauseBackgroundMusic();
    audio::setEffectsVolume(0);
    return;
  }
  if (audio::SwitchBackGround) audio::resumeBackgroundMusic();
  audio::setEffectsVolume(audio::SwitchEffect ? audio::kEffectsVolume : 0);
}

ChatVoice::ChatVoice(ui_chat_t& screen) : screen_(screen) {}

ChatVoice::~ChatVoice() = default;

void ChatVoice::createVoiceBtn(Node& inputBar, double x) {
  // No button is made here without a microphone, so voiceBtn_ may stay null and the touch code
  // checks it.
  if (g_is_windows || !voiceDevice().hasMicrophone()) return;
  makeButton(inputBar, x);
}

void ChatVoice::createVoiceBtnForAndroid(Node& inputBar, double x) {
  // Kept because the recording's ticks run as an action on this node. The old button is removed
  // first, so a second call still leaves one button.
  inputBar_ = &inputBar;
  if (voiceBtn_) voiceBtn_->remove();
  makeButton(inputBar, x);
}

void ChatVoice::makeButton(Node& inputBar, double x) {
  Ref<Sprite> face = sprite("chat/mic.png");
  face->setScale(kButtonScale);
  Node& button = inputBar.add(std::move(face), {x, inputBar.height() / 2});
  voiceBtn_ = &button;
  // Tests a box centred on the button, 1.5 times its width and 2 times its height. For a button of
  // 100 by 100 it takes x from -25 to 125 and y from -50 to 150. It works in the button's own
  // coordinates, so the hit box shrinks with the pressed scale.
  const auto isHit = [&button](Point world) {
    const Point local = button.toLocal(world);
    const Size size = button.size();
    return std::abs(local.x - size.width / 2) <= size.width * kHitAcross / 2 &&
           std::abs(local.y - size.height / 2) <= size.height * kHitUp / 2;
  };
  // A cancelled touch is handled like a lifted finger, so a recording is also ended when the touch
  // is taken away.
  button.onTouch({.began =
                      [this, isHit](const Touch& touch) {
                        if (!isHit(touch.at)) return false;
                        voiceTouchBegan(touch.at);
                        return true;
                      },
                  .moved = [this](const Touch& touch) { voiceTouchMoved(touch.at); },
                  .ended = [this](const Touch& touch) { voiceTouchEnded(touch.at); },
                  .cancelled = [this](const Touch& touch) { voiceTouchEnded(touch.at); },
                  .isControl = true});
  screen_.expose("voiceButton", button);
}

void ChatVoice::voiceTouchBegan(Point at) {
  // The height that later moves are measured from. The cancel flag is reset with it, or a slide
  // from the previous press would cancel this one.
  voiceStartY_ = at.y;
  isMoveTriggerCancel_ = false;
  if (voiceBtn_) voiceBtn_->setScale(kButtonScale * kButtonScale);
  // The press records once the finger has rested on the button for a moment.
  pressTimer_ = screen_.after(kPressDelay, [this] { g_is_android ? startRecordingForAndroid() : startRecording(); });
}

void ChatVoice::voiceTouchMoved(Point at) { updateTouchMoveStatus(at); }

void ChatVoice::voiceTouchEnded(Point at) {
  // Cancelled first, so a tap shorter than kPressDelay starts no recording. The end handlers then
  // find isStartRecord_ false and send nothing.
  pressTimer_.cancel();
  if (voiceBtn_) voiceBtn_->setScale(kButtonScale);
  // The release point counts as a last move, so a slide that no move event reported still cancels.
  updateTouchMoveStatus(at);
  if (g_is_android) return handleVoiceRecordEndForAndroid();
  screen_.showVoicePeakAni(0, 0, "");
  handleVoiceRecordEnd();
}

void ChatVoice::updateTouchMoveStatus(Point at) {
  if (!isStartRecord_) return;
  // Sliding back down below the limit clears the flag again, so what counts is where the finger is
  // at the end. The cancel picture is set just on crossing the limit; the next level reading
  // replaces it after a slide back.
  const bool cancels = at.y - voiceStartY_ > kCancelSlide;
  if (cancels && !isMoveTriggerCancel_) screen_.showVoicePeakAni(2, 0, text("ui_chat_t_voice_cancel_recorder2"));
  isMoveTriggerCancel_ = cancels;
}

void ChatVoice::startRecording() {
  if (isStartRecord_) return;
  const int channel = screen_.shownChannel();
  if (channel == PRIVATE_CHAT && !screen_.partner()) return showColorTips(text("ui_chat_t_noPrivateChatObject"));
  if (channel == CLAN_CHAT && global::g_mainPlayer.clanId_ == 0) {
    return showColorTips(text("noClanIdNoClanChat_tips"));
  }
  // Must come before the music is turned off below, because stopAudioPlayer() turns it on.
  stopAudioPlayer();
  if (!voiceDevice().startRecording()) return showColorTips(text("ui_chat_t_voiceRecord_fail"));
  // Where the message goes is settled now, whatever tab shows when it has been uploaded.
  channel_ = channel;
  partner_ = channel == PRIVATE_CHAT ? screen_.partner() : std::nullopt;
  fileName_ = voice::generateVoiceChatFileName(channel);
  // Set once the device has really started, so a refused start leaves no recording for the release
  // to finish.
  isStartRecord_ = true;
  screen_.editBox().setEnabled(false);
  setGameBackgroundMusic(false);
  screen_.showVoicePeakAni(1, 0, text("ui_chat_t_voice_cancel_recorder1"));
}

// Applies the same two refusals as startRecording() and tells the player why; nullopt means that
// nothing may start. The suffix added here is cut off again in doSendVoiceMsg().
std::optional<std::string> ChatVoice::getVoiceNameForAndroid() {
  const int channel = screen_.shownChannel();
  if (channel == PRIVATE_CHAT && !screen_.partner()) {
    showColorTips(text("ui_chat_t_noPrivateChatObject"));
    return std::nullopt;
  }
  if (channel == CLAN_CHAT && global::g_mainPlayer.clanId_ == 0) {
    showColorTips(text("noClanIdNoClanChat_tips"));
    return std::nullopt;
  }
  return voice::generateVoiceChatFileName(channel) + std::string(voice::kAndroidSuffix);
}

void ChatVoice::startRecordingForAndroid() {
  // Unlike startRecording(), this refuses while a message plays instead of stopping it.
  if (isStartRecord_ || playingForAndroid()) return;
  std::optional<std::string> name = getVoiceNameForAndroid();
  if (!name) return;
  // Without a microphone there is no recorder, and nothing starts.
  if (!voiceDevice().startRecording()) return;
  channel_ = screen_.shownChannel();
  partner_ = channel_ == PRIVATE_CHAT ? screen_.partner() : std::nullopt;
  fileName_ = std::move(*name);
  isStartRecord_ = true;
  // Samples left from an earlier stop would otherwise be put in front of this recording.
  heardBeforeStop_.clear();
  setGameBackgroundMusic(false);
  screen_.editBox().setEnabled(false);
  // Wall time, because uploadForAndroid() works out the message's length from it.
  startRecordTime_ = gameClock().wallSeconds();
  screen_.showVoicePeakAni(1, 0, text("ui_chat_t_voice_cancel_recorder1"));
  // Counted down by one per tick. Reaching 0 ends the recording and also marks it as having
  // reached the limit.
  allRecordTime_ = voice::kLongestRecording;
  recordTicks_ = inputBar_->run(forever(sequence(delay(kTickSeconds), call([this] { recordTick(); }))));
}

void ChatVoice::recordTick() {
  --allRecordTime_;
  const int level = voiceDevice().level();
  // Skipped while a slide would cancel, so that the level does not paint over the cancel picture.
  if (!isMoveTriggerCancel_) screen_.showVoicePeakAni(1, level, text("ui_chat_t_voice_cancel_recorder1"));
  if (allRecordTime_ > 0) return;
  showColorTips(text("ui_chat_t_voiceRecord_timeLimit"));
  recordTicks_.cancel();
  screen_.showVoicePeakAni(0, 0, "");
  // The finger may still be down. Its later release calls this again, finds isStartRecord_ false
  // and sends nothing more.
  handleVoiceRecordEndForAndroid();
}

void ChatVoice::handleVoiceRecordEndForAndroid() {
  recordTicks_.cancel();
  screen_.showVoicePeakAni(0, 0, "");
  screen_.editBox().setEnabled(true);
  // stopPlayRecordForAndroid() may have closed the microphone during the press and put the samples
  // here. They come first, then what was heard since, and the exchange empties the store so that
  // they go out once.
  std::vector<std::int16_t> heard = std::exchange(heardBeforeStop_, {});
  const std::vector<std::int16_t> heardSince = voiceDevice().stopRecording();
  heard.insert(heard.end(), heardSince.begin(), heardSince.end());
  // A short tap also gets here; the steps above are run for it too, but there is nothing to write
  // or send.
  if (!isStartRecord_) return;
  isStartRecord_ = false;
  if (isMoveTriggerCancel_) {
    showColorTips(text("ui_chat_t_voice_send_fail"));
  } else {
    // The recorder writes what it heard into the file as it ends, up to the limit.
    heard.resize(std::min(heard.size(), static_cast<std::size_t>(voice::kLongestRecording * voice::kSampleRate)));
    // The tests run in this order so that no file is written when nothing was heard or the name
    // gives no path.
    const std::optional<std::string> path = voice::voicePath(fileName_);
    if (heard.empty() || !path || !writeWholeFile(*path, voice::encodeAmr(heard))) {
      showColorTips(text("ui_chat_t_voiceRecord_fail"));
    } else {
      // What goes is fixed now: another recording may start and end during the wait.
      refreshScheduler_ =
          screen_.after(kUploadDelay, [this, upload = AndroidUpload{fileName_, startRecordTime_, allRecordTime_ <= 0,
                                                                    channel_, partner_}] { uploadForAndroid(upload); });
    }
  }
  setGameBackgroundMusic(true);
}

// The length sent runs from the recording's start to the upload's answer, the wait and the upload included.
void ChatVoice::uploadForAndroid(const AndroidUpload& upload) {
  // Read without a check because the same name already gave a path when the file was written.
  const std::string path = *voice::voicePath(upload.fileName);
  Version2::getVersionInstance().upload(
      voice::generateDestUrl(false, path), path, screen_.guard([this, upload](bool ok, const std::string&) {
        allRecordTime_ = voice::kLongestRecording;
        if (!ok) return showColorTips(text("ui_chat_t_voice_send_fail"));
        const double took = gameClock().wallSeconds() - upload.started;
        // Fractions are cut and the result is at least 1: an answer 7.6 seconds after the start
        // gives 7, and one after 0.4 seconds gives 1. A recording ended by the limit is given the
        // limit itself.
        allTime_ = upload.reachedLimit ? voice::kLongestRecording : std::max(1, static_cast<int>(took));
        // The 0 is not used on Android, where doSendVoiceMsg() takes the length from allTime_.
        doSendVoiceMsg(upload.fileName, 0, upload.channel, upload.partner);
      }));
}

void ChatVoice::doSendVoiceMsg(const std::string& fileName, int seconds, int channel,
                               const std::optional<to::Chat::Partner>& partner) {
  if (!g_is_android) return screen_.sendContent(voice::voiceContent(seconds, fileName), channel, partner);
  // Keeps what stands before the first dot: "clip.x" becomes "clip". Without a dot, find gives
  // npos and the whole name stays.
  const std::string name = fileName.substr(0, fileName.find('.'));
  if (name.empty()) return;
  // allTime_ serves one message: it is read, with 1 in place of 0, and then cleared.
  const int measured = allTime_ > 0 ? allTime_ : 1;
  allTime_ = 0;
  screen_.sendContent(voice::voiceContent(measured, name), channel, partner);
}

// The screen calls this every 0.1 seconds, but not while an Android message plays;
// startPlayCheck() ends that playback instead.
void ChatVoice::update() {
  if (isStartRecord_ && g_is_android) {
    // Its own ticks end it; the microphone is only heard here.
    voiceDevice().poll();
  } else if (isStartRecord_) {
    VoiceDevice& device = voiceDevice();
    // Polled before the level, the length and the silence are read, so that they take in the
    // newest sound.
    device.poll();
    if (!isMoveTriggerCancel_) screen_.showVoicePeakAni(1, device.level(), text("ui_chat_t_voice_cancel_recorder1"));
    // The wait keeps a quiet first moment from being taken for a muted microphone.
    if (device.recordedSeconds() >= kMutedAfter && device.hearsOnlySilence()) {
      dropMutedRecording();
    } else if (device.recordedSeconds() >= voice::kLongestRecording) {
      showColorTips(text("ui_chat_t_voiceRecord_timeLimit"));
      screen_.showVoicePeakAni(0, 0, "");
      handleVoiceRecordEnd();
    }
  }
  // playEndsAt_ is empty while a message is still being downloaded, so a slow download is not
  // ended here.
  if (playEndsAt_ && steadyNow() >= *playEndsAt_) playAudioFinish();
  deleteWaitingFiles();
}

void ChatVoice::dropMutedRecording() {
  showColorTips(text("ui_chat_t_voice_mutedTips"));
  // No message can be playing during a recording, so what this call does here is turn the music
  // back on.
  stopAudioPlayer();
  isStartRecord_ = false;
  // The samples returned are dropped: nothing is written or uploaded.
  voiceDevice().stopRecording();
  screen_.showVoicePeakAni(0, 0, "");
  screen_.editBox().setEnabled(true);
}

// A file that still plays goes as well: its sound was read whole before it began.
void ChatVoice::deleteWaitingFiles() {
  // The list is emptied as it is taken, so a path is tried once, whether or not its file could be
  // removed.
  for (const std::string& path : std::exchange(g_delVoiceFileCache, {})) deleteFile(path);
}

void ChatVoice::handleVoiceRecordEnd() {
  if (!isStartRecord_) return;
  isStartRecord_ = false;
  screen_.editBox().setEnabled(true);
  setGameBackgroundMusic(true);
  std::vector<std::int16_t> heard = voiceDevice().stopRecording();
  // Comes after the microphone, the edit box and the music have been put back, so a cancelled
  // recording leaves just its samples behind, which are dropped.
  if (isMoveTriggerCancel_) return;
  // The recorder keeps no more than the limit, whatever the microphone gave between two looks at it.
  heard.resize(std::min(heard.size(), static_cast<std::size_t>(voice::kLongestRecording * voice::kSampleRate)));
  // Rounded to the nearest second: 3.4 becomes 3 and 3.6 becomes 4. It is taken after the cut to
  // the limit, so it describes what the file holds.
  const auto seconds = static_cast<int>(std::lround(voice::secondsOf(heard.size())));
  const std::optional<std::string> path = voice::voicePath(fileName_);
  if (heard.empty() || !path || !writeWholeFile(*path, voice::encodeAmr(heard))) {
    return showColorTips(text("ui_chat_t_voiceRecord_fail"));
  }
  upload(fileName_, seconds);
}

// Only the sending needs the open chat; a failure is told, and its file goes, whether or not it is still open.
void ChatVoice::upload(const std::string& fileName, int seconds) {
  const std::string path = *voice::voicePath(fileName);
  // The channel and partner are copied into the callback, so a recording started during the upload
  // cannot redirect this message.
  Version2::getVersionInstance().upload(voice::generateDestUrl(false, path), path,
                                        [chat = Weak<ui_chat_t>(&screen_), path, fileName, seconds, channel = channel_,
                                         partner = partner_](bool ok, const std::string&) {
                                          if (!ok) {
                                            showColorTips(text("ui_chat_t_voice_send_fail"));
                                            return deleteFile(path);
                                          }
                                          if (ui_chat_t* open = chat.get())
                                            open->voice().doSendVoiceMsg(fileName, seconds, channel, partner);
                                        });
}

void ChatVoice::playVoiceRecord(ChatRow& row) {
  // The desktop has no voice.
  if (isStartRecord_ || !row.record()->voice || g_is_windows) return;
  if (g_is_android) return playForAndroid(row);
  const std::string fileName = row.record()->voice->fileName;
  if (!curPlayingVoiceContent_.empty()) {
    // Compared before stopAudioPlayer(), which clears the name. A second tap on the playing
    // message thus stops it, and a tap on another one goes on to play that.
    const bool same = curPlayingVoiceContent_ == fileName;
    stopAudioPlayer();
    if (same) return;
  }
  const std::optional<std::string> path = voice::voicePath(fileName);
  if (!path) return;
  // The row looks as if it plays, and the name is set, before any sound. A tap during the download
  // therefore counts as a stop.
  row.setAudionPlayStart();
  curPlayingVoiceContent_ = fileName;
  curPlayingTargetObj_ = &row;
  playedSeconds_ = 0;
  setGameBackgroundMusic(false);
  if (util::access(*path)) return startPlaying(*path, false);

  // As for an upload, only the playing needs the open chat.
  Version2::getVersionInstance().downloadVoice(
      voice::generateDestUrl(true, fileName), *path,
      [chat = Weak<ui_chat_t>(&screen_), fileName, path = *path](bool ok, const std::string&) {
        ChatVoice* open = chat ? &chat->voice() : nullptr;
        if (!ok) {
          showColorTips(text("ui_chat_t_voice_down_fail"));
          open ? open->playAudioFinish() : setGameBackgroundMusic(true);
          // A partial file left here would be found by the next tap and played instead of being
          // fetched again.
          return deleteFile(path);
        }
        // The player may have stopped this message or chosen another while it came. The file then
        // stays on disk for a later tap.
        if (open && open->curPlayingVoiceContent_ == fileName) open->startPlaying(path, true);
      });
}

void ChatVoice::playForAndroid(ChatRow& row) {
  // A tap during playback is ignored here, so there is no stopping by a second tap as in
  // playVoiceRecord().
  if (playingForAndroid()) return;
  const std::string fileName = row.record()->voice->fileName;
  const std::optional<std::string> path = voice::voicePath(fileName);
  if (!path) return;
  // A row whose file was still on its way gives way to this one.
  if (ChatRow* waiting = androidPlayingRow_.get(); waiting && waiting != &row) waiting->setAudioPlayFinish();
  // Forgets an earlier download, whose answer then fails the name test below and changes nothing.
  androidFetching_.clear();
  row.setPlayIcon(true);
  androidPlayingRow_ = &row;
  const double seconds = row.record()->voice->seconds;
  if (util::access(*path)) {
    setGameBackgroundMusic(false);
    startPlayRecord(*path);
    row.setAudionPlayStart();
    // The table takes no touches until startPlayCheck() or stopPlayRecordForAndroid() gives them
    // back.
    if (TableView* table = screen_.table()) table->setTouchEnabled(false);
    return startPlayCheck(seconds);
  }
  androidFetching_ = fileName;
  Version2::getVersionInstance().downloadVoice(
      voice::generateDestUrl(true, fileName), *path,
      screen_.guard([this, fileName, path = *path, seconds](bool ok, const std::string&) {
        if (androidFetching_ != fileName) return;
        androidFetching_.clear();
        // The row may be gone by the time the answer comes, so it is looked up again and may be
        // null.
        ChatRow* shown = androidPlayingRow_.get();
        if (!ok) {
          // The row would keep its stop icon until the next stop; it says what went wrong instead.
          showColorTips(text("ui_chat_t_voice_down_fail"));
          if (shown) shown->setAudioPlayFinish();
          androidPlayingRow_ = nullptr;
          return;
        }
        if (shown) shown->setAudionPlayStart();
        setGameBackgroundMusic(false);
        // Started before the file is looked for, so the row and the music are put back after the
        // message's seconds even if the file is missing.
        startPlayCheck(seconds);
        if (!util::access(path)) return cclog("找不到，resPath，{},  voiceContent: {}", path, fileName);
        startPlayRecord(path);
        if (TableView* table = screen_.table()) table->setTouchEnabled(false);
      }));
}

void ChatVoice::startPlayRecord(const std::string& path) {
  // A failure to read, decode or play is just logged. The row is reset by the running check, not
  // from here.
  const std::optional<std::string> file = readWholeFile(path, kLargestVoiceFile);
  const std::optional<std::vector<std::int16_t>> samples = file ? voice::decodeAmr(*file) : std::nullopt;
  if (!samples || samples->empty() || voiceDevice().play(*samples) != VoiceDevice::Playback::kPlaying) {
    cclog("voice: {} does not play", path);
  }
}

// The playback lasts the message's seconds by the clock, whatever the sound does.
void ChatVoice::startPlayCheck(double seconds) {
  // One check runs at a time; an older one would end the new playback too early.
  refreshVoiceScheduler_.cancel();
  const double started = steadyNow();
  refreshVoiceScheduler_ = screen_.every(kPlayCheckSeconds, [this, started, seconds] {
    if (steadyNow() - started + kTimeSlack < seconds) return;
    if (ChatRow* row = androidPlayingRow_.get()) row->setAudioPlayFinish();
    setGameBackgroundMusic(true);
    if (TableView* table = screen_.table()) table->setTouchEnabled(true);
    refreshVoiceScheduler_.cancel();
    stopPlayRecordForAndroid();
  });
}

// Puts everything back, whether or not a message plays, so the screen can call it before a send or
// a tab change without asking first.
void ChatVoice::stopPlayRecordForAndroid() {
  setGameBackgroundMusic(true);
  if (TableView* table = screen_.table()) table->setTouchEnabled(true);
  screen_.editBox().setEnabled(true);
  refreshVoiceScheduler_.cancel();
  // The microphone closes here, and the recording's release sends what it had heard.
  if (voiceDevice().recording()) {
    std::vector<std::int16_t> heard = voiceDevice().stopRecording();
    heardBeforeStop_.insert(heardBeforeStop_.end(), heard.begin(), heard.end());
  }
  voiceDevice().stopPlaying();
  if (ChatRow* row = androidPlayingRow_.get()) row->setAudioPlayFinish();
  androidPlayingRow_ = nullptr;
  // With the name cleared, the answer of a download still under way is ignored.
  androidFetching_.clear();
}

void ChatVoice::startPlaying(const std::string& path, bool downloaded) {
  const std::optional<std::string> file = readWholeFile(path, kLargestVoiceFile);
  std::optional<std::vector<std::int16_t>> samples = file ? voice::decodeAmr(*file) : std::nullopt;
  // A file that decodes to no samples is treated like one that does not decode.
  if (samples && samples->empty()) samples.reset();
  if (!samples && downloaded) {
    // What came is no voice: it goes, so that the next tap fetches it again.
    showColorTips(text("ui_chat_t_voice_convert_amr_to_wav_fail"));
    playAudioFinish();
    return deleteFile(path);
  }
  // The file is tested before the samples, since an unread file has no samples either and would be
  // reported as undecodable.
  if (!file) return failToPlay(VoiceError::kUnreadable);
  if (!samples) return failToPlay(VoiceError::kUndecodable);
  switch (voiceDevice().play(*samples)) {
    case VoiceDevice::Playback::kPlaying:
      break;
    case VoiceDevice::Playback::kNoSoundSystem:
    case VoiceDevice::Playback::kNoOutputDevice:
      return failToPlay(VoiceError::kNoOutput);
    case VoiceDevice::Playback::kRefused:
      return failToPlay(VoiceError::kOutputRefused);
  }
  // Taken from the decoded samples, not from the seconds stated in the message as on Android.
  // update() compares the resulting end time with the steady clock.
  playedSeconds_ = voice::secondsOf(samples->size());
  playEndsAt_ = steadyNow() + playedSeconds_;
}

void ChatVoice::failToPlay(VoiceError error) {
  cclog("a voice message does not play: cause {}", static_cast<int>(error));
  // The player gets one fixed code for all causes; the log line above holds the actual one.
  showColorTips(text("ui_chat_t_voice_error", kPlaybackFailed));
  // The row already has its playing look and the music is off, so a failure needs the same ending
  // as a finished message.
  playAudioFinish();
}

void ChatVoice::stopAudioPlayer() {
  if (!curPlayingVoiceContent_.empty()) {
    // Clearing the name also makes a pending download leave its file unplayed.
    curPlayingVoiceContent_.clear();
    voiceDevice().stopPlaying();
    playEndsAt_.reset();
    if (ChatRow* row = curPlayingTargetObj_.get()) row->setAudioPlayFinish();
    curPlayingTargetObj_ = nullptr;
  }
  // Runs even when nothing was playing, which dropMutedRecording() relies on.
  setGameBackgroundMusic(true);
}

void ChatVoice::playAudioFinish() {
  voiceDevice().stopPlaying();
  playEndsAt_.reset();
  if (ChatRow* row = curPlayingTargetObj_.get()) row->setAudioPlayFinish();
  curPlayingTargetObj_ = nullptr;
  curPlayingVoiceContent_.clear();
  setGameBackgroundMusic(true);
}

// A remade row whose file name matches takes over the playing look and becomes the row to reset at
// the end.
void ChatVoice::initVoiceStatus(ChatRow& row) {
  if (curPlayingVoiceContent_.empty() || !row.record()->voice ||
      row.record()->voice->fileName != curPlayingVoiceContent_) {
    return;
  }
  row.setAudionPlayStart();
  curPlayingTargetObj_ = &row;
}

void ChatVoice::cellNodeCleanup(ChatRow& row) {
  // The test matters when the table remakes rows: an old row that goes late must not clear the new
  // one that has taken its place. The sound plays on without a row.
  if (curPlayingTargetObj_.get() == &row) curPlayingTargetObj_ = nullptr;
}

void ChatVoice::closeVoice() {
  // An Android recording still waiting out kUploadDelay is dropped with the chat and is not
  // uploaded.
  refreshScheduler_.cancel();
  if (!g_is_android) return purgeVoiceChat();
  pressTimer_.cancel();
  recordTicks_.cancel();
  // Must come before stopPlayRecordForAndroid(), which would otherwise find the microphone open
  // and store its samples for sending.
  if (isStartRecord_) {
    isStartRecord_ = false;
    voiceDevice().stopRecording();
  }
  stopPlayRecordForAndroid();
  deleteWaitingFiles();
}

void ChatVoice::purgeVoiceChat() {
  pressTimer_.cancel();
  if (isStartRecord_) {
    isStartRecord_ = false;
    voiceDevice().stopRecording();
    setGameBackgroundMusic(true);
  }
  // Asked first, so that closing a silent chat leaves the music and effects as they are.
  if (!curPlayingVoiceContent_.empty()) stopAudioPlayer();
  // The last chance for the queued files, as the closed screen no longer calls update().
  deleteWaitingFiles();
}

}  // namespace stockade
