/*
 * Checks Audio by asking SDL_mixer itself what is playing. The fixture writes a silent hum.wav
 * into a temporary folder that the resource roots point to, while the tests ask for "hum.mp3", so
 * a sound must be found under another ending than the one named. Each test chooses the audio
 * driver before it builds its Audio.
 */
#include "engine/device/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>

#include "engine/resource_roots.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {
namespace {

class AudioTest : public testing::Test {
 protected:
  // Four seconds of silence: 8 kHz, 8 bits, one channel.
  AudioTest() {
    using namespace std::string_view_literals;
    // The sv suffix keeps the header's zero bytes, at which a plain C string would end.
    std::ofstream(folder / "hum.wav", std::ios::binary)
        << "RIFF\x24\x80\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0data\0\x80\0\0"sv
        << std::string(0x8000, '\x80');
  }

  static void useDevice(const char* driver) {
    // Override priority makes this win over a driver set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  }

  // Declared before the roots, which are built from its path.
  TempFolder folder;
  ResourceRoots roots{{folder.path()}};
};

TEST_F(AudioTest, OverlapsEffectsAndPausesMusic) {
  useDevice("dummy");
  Audio audio(roots, true);
  const int first = audio.playEffect("hum.mp3", true);
  audio.playEffect("hum.mp3", true);
  // For channel -1 SDL_mixer returns how many channels are playing.
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio.stopEffect(first);
  EXPECT_EQ(Mix_Playing(-1), 1);

  audio.playMusic("hum.mp3");
  audio.pauseMusic();
  EXPECT_TRUE(Mix_PausedMusic());
  audio.playMusic("hum.mp3");
  EXPECT_TRUE(Mix_PlayingMusic() && !Mix_PausedMusic());
}

// Music read ahead plays from memory: with the files gone, only the music that was read ahead still starts.
TEST_F(AudioTest, MusicReadAheadPlaysWithoutWaitingForItsFile) {
  useDevice("dummy");
  std::filesystem::copy_file(folder / "hum.wav", folder / "drum.wav");
  Audio audio(roots, true);
  audio.preloadMusic("hum.mp3");
  // Reading the same music ahead twice must do no harm.
  audio.preloadMusic("hum.mp3");
  audio.playMusic("drum.mp3");
  ASSERT_TRUE(Mix_PlayingMusic());
  audio.stopMusic();
  std::filesystem::remove(folder / "hum.wav");
  std::filesystem::remove(folder / "drum.wav");

  audio.playMusic("drum.mp3");
  // Having been played once does not keep music in memory; only preloadMusic does.
  EXPECT_FALSE(Mix_PlayingMusic());
  audio.playMusic("hum.mp3");
  EXPECT_TRUE(Mix_PlayingMusic());
  audio.forgetFiles();  // What plays keeps what it is read from.
  EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(AudioTest, WorksWithoutADevice) {
  // No driver has this name, so no device opens, yet music counts as playing and effects still get
  // an id other than 0.
  useDevice("none at all");
  Audio audio(roots, true);
  audio.playMusic("hum.mp3");
  EXPECT_TRUE(audio.musicPlaying());
  EXPECT_NE(audio.playEffect("hum.mp3"), 0);
}

}  // namespace
}  // namespace stockade
