#include "platform/voice_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stockade::voice {
namespace {

std::vector<std::int16_t> tone(std::size_t samples) {
  std::vector<std::int16_t> wave(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    wave[i] =
        static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / kSampleRate));
  }
  return wave;
}

TEST(VoiceCodec, ARecordingComesBackAsLongAndAudible) {
  const std::string file = encodeAmr(tone(kSampleRate * 2 + 50));
  ASSERT_TRUE(file.starts_with("#!AMR\n"));
  EXPECT_EQ(file.size(), 6U + 101 * 32);  // 101 frames at the highest rate.

  const auto samples = decodeAmr(file);
  ASSERT_TRUE(samples);
  EXPECT_EQ(samples->size(), 101U * kFrameSamples);
  EXPECT_NEAR(secondsOf(samples->size()), 2.02, 1e-9);
  double energy = 0;
  for (const std::int16_t sample : *samples) energy += std::abs(sample);
  EXPECT_GT(energy / static_cast<double>(samples->size()), 1000);
}

TEST(VoiceCodec, OtherFilesAndCutFramesAreRefusedOrLeftOut) {
  EXPECT_FALSE(decodeAmr("RIFF....WAVE"));
  EXPECT_FALSE(decodeAmr(""));
  EXPECT_EQ(decodeAmr("#!AMR\n")->size(), 0U);

  std::string file = encodeAmr(tone(3 * kFrameSamples));
  file.resize(file.size() - 5);
  EXPECT_EQ(decodeAmr(file)->size(), 2U * kFrameSamples);
  // Frame types that hold no speech decode to a frame each, whatever follows.
  EXPECT_EQ(decodeAmr(std::string("#!AMR\n") + '\x7c' + '\x7c')->size(), 2U * kFrameSamples);
}

}  // namespace
}  // namespace stockade::voice
