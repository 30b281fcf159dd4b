// The microphone, and the voice that plays a recording back. Both work on speech at the voice files' rate.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace stockade {

class VoiceDevice {
 public:
  // Without `playsSound` a playback is silent but lasts as long.
  explicit VoiceDevice(bool playsSound);
  virtual ~VoiceDevice();
  VoiceDevice(const VoiceDevice&) = delete;
  VoiceDevice& operator=(const VoiceDevice&) = delete;

  // Whether the sound system offers a capture device at all.
  bool hasMicrophone();

  // False when no capture device opens.
  bool startRecording();
  bool recording() const { return capture_ != 0; }
  // Takes what the microphone has heard since the last call. Call it every frame while recording.
  void poll();
  // The loudness of what was heard last, 0 to 100.
  int level() const { return level_; }
  // Seconds heard so far.
  double recordedSeconds() const;
  // Ends the recording and hands over what was heard.
  std::vector<std::int16_t> stopRecording();

  // Whether all that the recording has heard so far is digital silence, as a muted microphone gives. A quiet room
  // still gives noise.
  bool hearsOnlySilence() const { return !heard_.empty() && loudest_ == 0; }

  // How a playback began. A device that plays no sound always plays.
  enum class Playback { kPlaying, kNoSoundSystem, kNoOutputDevice, kRefused };
  // Plays from now on; a playback that runs is replaced, also by one that does not begin.
  [[nodiscard]] virtual Playback play(const std::vector<std::int16_t>& samples);
  void stopPlaying();
  // Ends a recording and a playback and lets the sound system go; the next use opens it again, with the driver that
  // is chosen by then.
  void closeSound();

 private:
  bool openSound();

  bool playsSound_;
  bool soundOpen_ = false;
  std::uint32_t capture_ = 0;
  std::uint32_t output_ = 0;
  std::vector<std::int16_t> heard_;
  int level_ = 0;
  int loudest_ = 0;  // Since the recording began.
};

// The one of the client, opened on first use, unless another stands in its place.
VoiceDevice& voiceDevice();

// While it lives, `voiceDevice()` is the one given: a machine whose sound behaves otherwise.
class VoiceDeviceInPlace {
 public:
  explicit VoiceDeviceInPlace(VoiceDevice& device);
  ~VoiceDeviceInPlace();
  VoiceDeviceInPlace(const VoiceDeviceInPlace&) = delete;
  VoiceDeviceInPlace& operator=(const VoiceDeviceInPlace&) = delete;

 private:
  VoiceDevice* before_;
};

}  // namespace stockade
