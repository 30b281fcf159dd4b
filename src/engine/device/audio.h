// Music and sound effects. Without a sound device everything works, in silence.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

class ResourceRoots;

// Sounds are named by their path under a resource root, with any extension. Volumes run from 0 to 1.
class Audio {
 public:
  Audio(const ResourceRoots& roots, bool opensDevice);
  ~Audio();

  void playMusic(std::string_view name, bool loops = true);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  // The name that playMusic was given, or nothing after a stop.
  const std::string& music() const { return music_; }
  bool musicPlaying() const { return !music_.empty() && !musicPaused_; }
  double musicVolume() const { return musicVolume_; }
  void setMusicVolume(double volume);
  // Reads the music file ahead and keeps it, so that its first play starts without waiting for the disk.
  void preloadMusic(std::string_view name);

  // Returns an id for stopEffect, or 0 when there is no such sound.
  int playEffect(std::string_view name, bool loops = false);
  void stopEffect(int id);
  void stopEffects();
  void preloadEffect(std::string_view name);
  void unloadEffect(std::string_view name);
  double effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(double volume);

  // Hears of every effect that is played.
  void observeEffects(std::function<void(std::string_view name)> observer) { observer_ = std::move(observer); }
  // Looks for the files anew, as when the resource roots have changed, and lets go of the music read ahead.
  void forgetFiles();

 private:
  class Mixer;

  // Reports a sound that is missing each time it is asked for.
  const std::optional<std::filesystem::path>& fileOf(std::string_view name);

  const ResourceRoots& roots_;
  // Where each sound was found, so that a battle's many sounds do not each ask the file system.
  std::map<std::string, std::optional<std::filesystem::path>, std::less<>> files_;
  std::unique_ptr<Mixer> mixer_;
  std::string music_;
  bool musicPaused_ = false;
  double musicVolume_ = 1;
  double effectsVolume_ = 1;
  int lastEffectId_ = 0;
  std::function<void(std::string_view)> observer_;
};

}  // namespace stockade
