/*
 * Turns 8 kHz speech samples into AMR files and back through the opencore-amrnb codec. Encoding
 * cuts the samples into frames of 160 and appends each encoded frame after the magic; decoding
 * checks the magic, then walks the frames by the length that each header byte implies. Each call
 * makes its own codec state and releases it on return.
 */
#include "platform/voice_codec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>
#include <memory>

namespace stockade::voice {
namespace {

constexpr std::string_view kMagic = "#!AMR\n";
// The bytes of a frame, its header byte included, by the frame type that the header holds.
constexpr std::array<std::size_t, 16> kFrameBytes = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
// Must stay the largest entry of kFrameBytes: it sizes the buffer that a whole frame is copied
// into.
constexpr std::size_t kLargestFrame = 32;

struct EncoderExit {
  void operator()(void* state) const { Encoder_Interface_exit(state); }
};
struct DecoderExit {
  void operator()(void* state) const { Decoder_Interface_exit(state); }
};

}  // namespace

std::string encodeAmr(std::span<const std::int16_t> samples) {
  const std::unique_ptr<void, EncoderExit> encoder(Encoder_Interface_init(0));
  std::string file(kMagic);
  std::array<short, kFrameSamples> speech{};
  std::array<unsigned char, kLargestFrame + 1> frame{};
  for (std::size_t start = 0; start < samples.size(); start += kFrameSamples) {
    const auto part = samples.subspan(start, std::min<std::size_t>(kFrameSamples, samples.size() - start));
    // Cleared each round so that a short last part ends in silence, not in the previous frame's
    // samples: 400 samples make three frames, the last with 80 samples and 80 zeros.
    speech.fill(0);
    std::ranges::copy(part, speech.begin());
    const int bytes = Encoder_Interface_Encode(encoder.get(), MR122, speech.data(), frame.data(), 0);
    if (bytes > 0) file.append(reinterpret_cast<const char*>(frame.data()), static_cast<std::size_t>(bytes));
  }
  return file;
}

std::optional<std::vector<std::int16_t>> decodeAmr(std::string_view file) {
  if (!file.starts_with(kMagic)) return std::nullopt;
  file.remove_prefix(kMagic.size());
  const std::unique_ptr<void, DecoderExit> decoder(Decoder_Interface_init());
  std::vector<std::int16_t> samples;
  std::array<unsigned char, kLargestFrame> frame{};
  std::array<short, kFrameSamples> speech{};
  while (!file.empty()) {
    // Bits 3 to 6 of the header byte are the frame type: 0x3c gives 7, hence 32 bytes. No entry is
    // 0, so each round shortens the file and the loop ends.
    const std::size_t bytes = kFrameBytes[(static_cast<unsigned char>(file.front()) >> 3) & 0x0f];
    if (bytes > file.size()) break;
    frame.fill(0);
    std::copy_n(file.begin(), bytes, frame.begin());
    file.remove_prefix(bytes);
    Decoder_Interface_Decode(decoder.get(), frame.data(), speech.data(), 0);
    samples.insert(samples.end(), speech.begin(), speech.end());
  }
  return samples;
}

double secondsOf(std::size_t samples) { return static_cast<double>(samples) / kSampleRate; }

}  // namespace stockade::voice
