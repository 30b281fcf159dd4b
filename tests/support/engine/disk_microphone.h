// Makes the sound system's microphone a file: a tone that lasts as long as asked, then silence. Sound that plays goes
// to a file beside it. The sound system, if an earlier test opened it with another driver, opens again on this one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "engine/device/voice_device.h"
#include "platform/storage/files.h"
#include "platform/voice_codec.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {

class DiskMicrophone {
 public:
  explicit DiskMicrophone(double seconds) {
    std::vector<std::int16_t> tone(static_cast<std::size_t>(seconds * voice::kSampleRate));
    for (std::size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<std::int16_t>(
          6000 * std::sin(2 * std::numbers::pi * 330 * static_cast<double>(i) / voice::kSampleRate));
    }
    writeWholeFile(folder_ / "heard.raw",
                   std::string_view(reinterpret_cast<const char*>(tone.data()), tone.size() * sizeof(std::int16_t)));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (folder_ / "heard.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ / "played.raw").c_str(), 1);
    voiceDevice().closeSound();
  }

 private:
  TempFolder folder_;
};

}  // namespace stockade
