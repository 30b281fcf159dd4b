#include "engine/device/audio.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "engine/device/sdl_handle.h"
#include "engine/resource_roots.h"
#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 1024;
constexpr int kChannels = 32;

int levelOf(double volume) { return static_cast<int>(volume * MIX_MAX_VOLUME); }

// While it lives, what is written to standard error goes to the log instead, a line at a time: the sound system's own
// complaints on a machine without a sound card are for the log file, not the player's terminal.
class StandardErrorToLog {
 public:
  StandardErrorToLog() : held_(std::tmpfile()), saved_(held_ ? ::dup(STDERR_FILENO) : -1) {
    std::fflush(stderr);
    if (saved_ >= 0 && ::dup2(::fileno(held_), STDERR_FILENO) < 0) restore();
  }
  ~StandardErrorToLog() {
    restore();
    if (!held_) return;
    std::rewind(held_);
    for (std::array<char, 512> line{}; std::fgets(line.data(), line.size(), held_);) {
      std::string_view text(line.data());
      if (text.ends_with('\n')) text.remove_suffix(1);
      if (!text.empty()) cclog("sound: {}", text);
    }
    std::fclose(held_);
  }
  StandardErrorToLog(const StandardErrorToLog&) = delete;
  StandardErrorToLog& operator=(const StandardErrorToLog&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(std::exchange(saved_, -1));
  }

  std::FILE* held_;
  int saved_;
};

}  // namespace

// The open sound device.
class Audio::Mixer {
 public:
  static std::unique_ptr<Mixer> open() {
    const StandardErrorToLog quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) == 0) return std::make_unique<Mixer>();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    cclog("No sound: {}", SDL_GetError());
    return nullptr;
  }

  Mixer() { Mix_AllocateChannels(kChannels); }
  ~Mixer() {
    music.reset();
    effects.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Mix_Chunk* effect(const fs::path& file) {
    const auto [place, isNew] = effects.try_emplace(file);
    if (isNew) place->second.reset(Mix_LoadWAV(file.c_str()));
    if (isNew && !place->second) cclog("Cannot read the sound {}: {}", file.string(), SDL_GetError());
    return place->second.get();
  }

  SdlHandle<Mix_Music, Mix_FreeMusic> music;
  std::map<fs::path, SdlHandle<Mix_Chunk, Mix_FreeChunk>> effects;
  std::array<int, kChannels> effectOnChannel{};
};

Audio::Audio(const ResourceRoots& roots, bool opensDevice)
    : roots_(roots), mixer_(opensDevice ? Mixer::open() : nullptr) {}

const std::optional<fs::path>& Audio::fileOf(std::string_view name) {
  auto place = files_.find(name);
  if (place == files_.end()) place = files_.emplace(std::string(name), roots_.find(name, ".wav")).first;
  if (!place->second) reportMissing("sound", name);
  return place->second;
}

Audio::~Audio() = default;

void Audio::playMusic(std::string_view name, bool loops) {
  const auto& file = fileOf(name);
  music_ = file ? std::string(name) : std::string();
  musicPaused_ = false;
  if (!mixer_) return;
  mixer_->music.reset(file ? Mix_LoadMUS(file->c_str()) : nullptr);
  if (mixer_->music) Mix_PlayMusic(mixer_->music.get(), loops ? -1 : 1);
}

void Audio::stopMusic() {
  music_.clear();
  if (mixer_) mixer_->music.reset();
}

void Audio::pauseMusic() {
  musicPaused_ = true;
  if (mixer_) Mix_PauseMusic();
}

void Audio::resumeMusic() {
  musicPaused_ = false;
  if (mixer_) Mix_ResumeMusic();
}

void Audio::setMusicVolume(double volume) {
  musicVolume_ = std::clamp(volume, 0.0, 1.0);
  if (mixer_) Mix_VolumeMusic(levelOf(musicVolume_));
}

int Audio::playEffect(std::string_view name, bool loops) {
  const auto& file = fileOf(name);
  if (!file) return 0;
  const int id = ++lastEffectId_;
  if (observer_) observer_(name);
  if (Mix_Chunk* effect = mixer_ ? mixer_->effect(*file) : nullptr) {
    // With every channel busy, one more sound would not be heard anyway.
    if (const int channel = Mix_PlayChannel(-1, effect, loops ? -1 : 0); channel >= 0) {
      mixer_->effectOnChannel[channel] = id;
    }
  }
  return id;
}

void Audio::stopEffect(int id) {
  for (int channel = 0; mixer_ && channel < kChannels; ++channel) {
    if (mixer_->effectOnChannel[channel] == id) Mix_HaltChannel(channel);
  }
}

void Audio::stopEffects() {
  if (mixer_) Mix_HaltChannel(-1);
}

void Audio::preloadEffect(std::string_view name) {
  if (const auto& file = fileOf(name); file && mixer_) mixer_->effect(*file);
}

void Audio::unloadEffect(std::string_view name) {
  // What was never asked for was never loaded.
  const auto place = files_.find(name);
  if (place != files_.end() && place->second && mixer_) mixer_->effects.erase(*place->second);
}

void Audio::setEffectsVolume(double volume) {
  effectsVolume_ = std::clamp(volume, 0.0, 1.0);
  if (mixer_) Mix_Volume(-1, levelOf(effectsVolume_));
}

}  // namespace stockade
