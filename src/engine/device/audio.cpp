/*
 * Plays music and effects through SDL_mixer. Audio keeps the state callers ask about, while Mixer
 * owns the open device and what is loaded for it. Without a device mixer_ is null, and calls still
 * update names, volumes, the pause flag and effect ids. Names become files through fileOf, which
 * remembers each answer until forgetFiles.
 */
#include "engine/device/audio.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/device/sdl_handle.h"
#include "engine/resource_roots.h"
#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;

constexpr int kSampleRate = 44100;
constexpr int kBufferSamples = 1024;
constexpr int kChannels = 32;

// Expects a volume already clamped to 0 to 1; 0.5 gives 64 of SDL_mixer's 128 steps.
int levelOf(double volume) { return static_cast<int>(volume * MIX_MAX_VOLUME); }

// While it lives, what is written to standard error goes to the log instead, a line at a time: the sound system's own
// complaints on a machine without a sound card are for the log file, not the player's terminal.
class StandardErrorToLog {
 public:
  StandardErrorToLog() : held_(std::tmpfile()), saved_(held_ ? ::dup(STDERR_FILENO) : -1) {
    // Sends text that is still buffered to the old target before the switch.
    std::fflush(stderr);
    if (saved_ >= 0 && ::dup2(::fileno(held_), STDERR_FILENO) < 0) restore();
  }
  ~StandardErrorToLog() {
    // Standard error is put back before the file is read, so nothing is added to it meanwhile. The
    // rewind is needed because the writes left the shared file position at the end.
    restore();
    if (!held_) return;
    std::rewind(held_);
    // A line longer than 511 characters reaches the log in several pieces.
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
  // Does nothing once saved_ is -1, so the destructor may call it after a failed switch. The flush
  // comes first, to get buffered text into the file.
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
    // Music and effects are freed by hand because the members would otherwise outlive the closing
    // of the device.
    dropMusic();
    effects.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Mix_Chunk* effect(const fs::path& file) {
    const auto [place, isNew] = effects.try_emplace(file);
    // A file that cannot be read keeps its empty entry, so it is tried and reported once, until
    // unloadEffect erases it.
    if (isNew) place->second.reset(Mix_LoadWAV(file.c_str()));
    if (isNew && !place->second) cclog("Cannot read the sound {}: {}", file.string(), SDL_GetError());
    return place->second.get();
  }

  // Music read ahead is played from memory; what plays keeps its bytes for as long as it is loaded.
  SdlHandle<Mix_Music, Mix_FreeMusic> loadMusic(const fs::path& file) {
    const auto held = heldMusic.find(file);
    if (held == heldMusic.end()) return SdlHandle<Mix_Music, Mix_FreeMusic>(Mix_LoadMUS(file.c_str()));
    // SDL reads from these bytes without copying them, so they must outlive the music. Replacing
    // them here is why playMusic calls dropMusic first.
    musicBytes = held->second;
    SDL_RWops* source = SDL_RWFromConstMem(musicBytes->data(), static_cast<int>(musicBytes->size()));
    return SdlHandle<Mix_Music, Mix_FreeMusic>(source ? Mix_LoadMUS_RW(source, 1) : nullptr);
  }

  void dropMusic() {
    // The music goes before the bytes it reads from.
    music.reset();
    musicBytes.reset();
  }

  void holdMusic(const fs::path& file) {
    if (heldMusic.contains(file)) return;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The upper limit is there because loadMusic passes the size on as an int. After a failure
    // nothing is held, and playMusic reads from the disk.
    if (!in || bytes.view().empty() || bytes.view().size() > std::numeric_limits<int>::max()) {
      cclog("Cannot read the music {} ahead", file.string());
      return;
    }
    heldMusic.emplace(file, std::make_shared<const std::string>(std::move(bytes).str()));
  }

  std::map<fs::path, std::shared_ptr<const std::string>> heldMusic;
  // Shared with heldMusic, so that forgetFiles can clear that map while this music plays on.
  std::shared_ptr<const std::string> musicBytes;
  SdlHandle<Mix_Music, Mix_FreeMusic> music;
  std::map<fs::path, SdlHandle<Mix_Chunk, Mix_FreeChunk>> effects;
  // The id last started on each channel. It stays after the sound ends, until the channel is used
  // again.
  std::array<int, kChannels> effectOnChannel{};
};

Audio::Audio(const ResourceRoots& roots, bool opensDevice)
    : roots_(roots), mixer_(opensDevice ? Mixer::open() : nullptr) {}

const std::optional<fs::path>& Audio::fileOf(std::string_view name) {
  auto place = files_.find(name);
  // A miss is stored too, which spares the next search but not the report. The returned reference
  // survives later insertions, as std::map does not move its entries.
  if (place == files_.end()) place = files_.emplace(std::string(name), roots_.find(name, ".wav")).first;
  if (!place->second) reportMissing("sound", name);
  return place->second;
}

Audio::~Audio() = default;

void Audio::playMusic(std::string_view name, bool loops) {
  const auto& file = fileOf(name);
  // A missing file clears the name, and the music that was playing stops all the same.
  music_ = file ? std::string(name) : std::string();
  musicPaused_ = false;
  if (!mixer_) return;
  mixer_->dropMusic();
  if (file) mixer_->music = mixer_->loadMusic(*file);
  if (mixer_->music) Mix_PlayMusic(mixer_->music.get(), loops ? -1 : 1);
}

void Audio::preloadMusic(std::string_view name) {
  if (const auto& file = fileOf(name); file && mixer_) mixer_->holdMusic(*file);
}

void Audio::forgetFiles() {
  files_.clear();
  if (mixer_) mixer_->heldMusic.clear();
}

void Audio::stopMusic() {
  music_.clear();
  if (mixer_) mixer_->dropMusic();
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
  // Ids start at 1, leaving 0 for a missing sound. One is given out, and the observer told, even
  // if no device or free channel plays the effect.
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
    // A channel taken over by a newer effect carries the newer id, so an old id cannot stop it.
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
  // Erasing frees the chunk, and SDL_mixer halts a channel that is still playing it.
  if (place != files_.end() && place->second && mixer_) mixer_->effects.erase(*place->second);
}

void Audio::setEffectsVolume(double volume) {
  effectsVolume_ = std::clamp(volume, 0.0, 1.0);
  if (mixer_) Mix_Volume(-1, levelOf(effectsVolume_));
}

}  // namespace stockade
