// Speech as the voice files hold it: AMR narrowband at 8000 samples a second, one channel, 20 ms a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stockade::voice {

inline constexpr int kSampleRate = 8000;
inline constexpr int kFrameSamples = 160;

// A whole file, header included. A last part shorter than a frame is padded with silence.
std::string encodeAmr(std::span<const std::int16_t> samples);
// Absent for what is not such a file. A cut last frame is left out.
std::optional<std::vector<std::int16_t>> decodeAmr(std::string_view file);
// Of a decoded recording.
double secondsOf(std::size_t samples);

}  // namespace stockade::voice
