/*
 * Records speech and plays samples back through SDL's audio queues. While a capture device is
 * open, `poll` drains its queue into `heard_`, which supplies the recorded length and the finished
 * recording, and keeps the peaks for the meter. Capture and output are separate devices, each
 * marked as closed by 0, and they share one start of the audio subsystem, made on first use and
 * undone by `closeSound`.
 */
#include "engine/device/voice_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "platform/voice_codec.h"

namespace stockade {
namespace {

constexpr int kLongestRecordingSamples = voice::kSampleRate * 31;
constexpr int kBufferSamples = 512;

VoiceDevice* g_inPlace = nullptr;

// A voice message is one channel of 16-bit samples at the codec's own rate. Short buffers let the meter follow the
// voice and a release end the recording without a tail.
SDL_AudioSpec speechSpec() {
  // No callback is named, which is what lets SDL_DequeueAudio and SDL_QueueAudio work on the
  // devices opened with this.
  return {.freq = voice::kSampleRate, .format = AUDIO_S16SYS, .channels = 1, .samples = kBufferSamples};
}

}  // namespace

VoiceDevice::VoiceDevice(bool playsSound) : playsSound_(playsSound) {}

VoiceDevice::~VoiceDevice() { closeSound(); }

void VoiceDevice::closeSound() {
  if (capture_ != 0) SDL_CloseAudioDevice(capture_);
  if (output_ != 0) SDL_CloseAudioDevice(output_);
  // Comes after both devices are closed, and only for a start that succeeded, since SDL counts the
  // starts of a subsystem.
  if (soundOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  capture_ = output_ = 0;
  soundOpen_ = false;
  heard_.clear();
  level_ = loudest_ = 0;
}

bool VoiceDevice::openSound() {
  if (!soundOpen_) soundOpen_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return soundOpen_;
}

bool VoiceDevice::hasMicrophone() { return openSound() && SDL_GetNumAudioDevices(1) > 0; }

bool VoiceDevice::startRecording() {
  if (capture_ != 0 || !hasMicrophone()) return capture_ != 0;
  const SDL_AudioSpec wanted = speechSpec();
  SDL_AudioSpec obtained{};
  // With no changes allowed, SDL converts to the wanted format itself, so `poll` can count on
  // 16-bit mono.
  capture_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (capture_ == 0) {
    cclog("The microphone does not open: {}", SDL_GetError());
    return false;
  }
  heard_.clear();
  level_ = loudest_ = 0;
  SDL_PauseAudioDevice(capture_, 0);
  return true;
}

void VoiceDevice::poll() {
  if (capture_ == 0) return;
  std::int16_t part[kBufferSamples];
  int peak = 0;
  bool gotAny = false;
  while (const Uint32 bytes = SDL_DequeueAudio(capture_, part, sizeof part)) {
    const auto count = static_cast<std::size_t>(bytes / sizeof(std::int16_t));
    // Once the recording is full the room is 0: the queue is still emptied and the meter still
    // moves, but nothing more is kept.
    const std::size_t room = kLongestRecordingSamples - std::min<std::size_t>(heard_.size(), kLongestRecordingSamples);
    heard_.insert(heard_.end(), part, part + std::min(count, room));
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(part[i])));
    gotAny = true;
  }
  if (!gotAny) return;
  // A peak of 16384 gives 50. The lowest sample, -32768, is widened to int before `abs`, so it
  // fits and gives 100.
  level_ = peak * 100 / 32768;
  loudest_ = std::max(loudest_, peak);
}

double VoiceDevice::recordedSeconds() const { return voice::secondsOf(heard_.size()); }

std::vector<std::int16_t> VoiceDevice::stopRecording() {
  // Fetches what is still queued, which closing the device would discard.
  poll();
  if (capture_ != 0) SDL_CloseAudioDevice(capture_);
  capture_ = 0;
  level_ = 0;
  return std::exchange(heard_, {});
}

VoiceDevice::Playback VoiceDevice::play(const std::vector<std::int16_t>& samples) {
  stopPlaying();
  if (!playsSound_ || samples.empty()) return Playback::kPlaying;
  if (!openSound()) return Playback::kNoSoundSystem;
  const SDL_AudioSpec wanted = speechSpec();
  output_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (output_ == 0) {
    cclog("No voice output opens: {}", SDL_GetError());
    return Playback::kNoOutputDevice;
  }
  if (SDL_QueueAudio(output_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) != 0) {
    cclog("The voice output takes no sound: {}", SDL_GetError());
    stopPlaying();
    return Playback::kRefused;
  }
  SDL_PauseAudioDevice(output_, 0);
  return Playback::kPlaying;
}

VoiceDevice& voiceDevice() {
  if (g_inPlace) return *g_inPlace;
  static VoiceDevice device(true);
  return device;
}

VoiceDeviceInPlace::VoiceDeviceInPlace(VoiceDevice& device) : before_(std::exchange(g_inPlace, &device)) {}

VoiceDeviceInPlace::~VoiceDeviceInPlace() { g_inPlace = before_; }

void VoiceDevice::stopPlaying() {
  if (output_ != 0) SDL_CloseAudioDevice(output_);
  output_ = 0;
}

}  // namespace stockade
