// The baked pictures, particles and sounds against the data that names them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/sounds.h"
#include "engine/nodes.h"
#include "foundation/platform_facts.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/widgets/baked_engine.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// Walks the tree depth first, a parent before its children. A node without steps is passed over,
// but its children are still searched, so a queue that only groups other nodes hides nothing.
void forEachTimeNode(const EffectNode& node, const std::function<void(const EffectNode&)>& visit) {
  if (!node.steps.empty()) visit(node);
  for (const EffectNode& child : node.children) forEachTimeNode(child, visit);
}

TEST(EffectContent, EveryEffectPassesTheCheckWithItsOwnSheetsAndNoPictureIsBlank) {
  const CapturedLog log;
  BakedEngine game;
  const resmng::SheetDescriptorCheck check;
  for (const auto& [name, effect] : config::effectDescriptors()) {
    SCOPED_TRACE(name);
    // Emptied for each effect, so that a sheet left by an earlier effect cannot hide a picture
    // missing from this one's own sheets. The start-up sheet goes too and has to be loaded again.
    engine().frames().clear();
    resmng::loadPlistRes(g_res_prefix + "ui/tips/tips_num.plist");  // Loaded at start-up.
    // The streamed message is evaluated only on failure, so the log needs its two lines only then.
    ASSERT_NO_THROW(config::parseEffectFile(0, name, effect)) << log.lines.end()[-2];
    forEachTimeNode(effect, [&](const EffectNode& node) {
      for (const AnimationStep& step : node.steps) {
        if (step.kind != StepKind::Frame || step.filename == "transparency.png") continue;
        EXPECT_GT(engine().frames().get(step.filename)->content.width, 3) << step.filename;
      }
    });
  }
}

TEST(EffectContent, EveryParticleFileThrowsParticles) {
  BakedEngine game;
  // Begins with a file added by hand; the set then keeps one entry for a file that several nodes
  // share.
  std::set<std::string> files{"res/particle/daily_shelling.plist"};
  for (const auto& [name, effect] : config::effectDescriptors()) {
    forEachTimeNode(effect, [&](const EffectNode& node) { files.insert(node.particle); });
  }
  // Nodes without particles put an empty name into the set, and no emitter can be made from it.
  files.erase("");
  for (const std::string& file : files) game.scene().add<ParticleEmitter>(file);

  engine().frames().loadAnimations("effects/gain_resource_effect.plist");
  const std::vector<std::string> animations{"gainGoldEff1", "gainGoldEff2", "gainElixirEff", "gainEnergyEff"};
  for (const std::string& name : animations) EXPECT_TRUE(engine().frames().animation(name)) << name;
  for (const char* file : {"effects/collectEffect_particle.plist", "effects/robEffect_particle.plist"}) {
    // These two emitters remove themselves when done, unlike those above, and so they are left out
    // of the final count. With 5 files the scene starts with 7 children and must end with 5.
    game.scene().add<ParticleEmitter>(file, 10, animations).setRemovesWhenDone(true);
  }

  game.frames(6);
  for (const auto& emitter : game.scene().children())
    EXPECT_GT(dynamic_cast<ParticleEmitter&>(*emitter).particleCount(), 0);
  game.frames(60);
  EXPECT_EQ(game.scene().children().size(), files.size());
}

TEST(SoundContent, EveryIdThatTheDataUsesHasARowOfItsGroup) {
  // An id of 0 means no sound and passes; a step without a sound is turned into 0 below for the
  // same reason.
  const auto expectRow = [](int id, audio::SoundGroup group) {
    if (id != 0) {
      EXPECT_EQ(config::sound_effect().at(id).type, group) << id;
    }
  };
  const auto expectRows = [&](const StepList& steps) {
    for (const AnimationStep& step : steps) expectRow(step.soundId.value_or(0), audio::EffectTypeBattle);
  };
  for (const auto& [name, effect] : config::effectDescriptors()) {
    forEachTimeNode(effect, [&](const EffectNode& node) { expectRows(node.steps); });
  }
  for (const auto& [name, model] : config::modelDescriptors()) {
    for (const auto& [key, steps] : model.lists) expectRows(steps);
  }
  for (const ArmyRow& row : config::army_config()) expectRow(row.die_sound_id, audio::EffectTypeBattle);
  for (const BuildingRow& row : config::buildings()) expectRow(row.selected_sound_id, audio::EffectTypeCommon);
}

// The first channel of a 16-bit wave file, from -1 to 1.
std::vector<double> samplesOf(const std::string& wave) {
  // The stride is two bytes for each channel: mono reads at 44, 46, 48, stereo at 44, 48, 52,
  // which skips the second channel.
  constexpr std::size_t kHeaderBytes = 44, kChannelsAt = 22;
  std::vector<double> samples;
  for (std::size_t at = kHeaderBytes; at < wave.size(); at += 2 * static_cast<std::size_t>(wave[kChannelsAt])) {
    std::int16_t sample = 0;
    std::memcpy(&sample, wave.data() + at, sizeof sample);
    samples.push_back(sample / 32768.0);
  }
  return samples;
}

TEST(SoundContent, EverySoundIsAudibleAndNeitherClipsNorClicks) {
  BakedEngine game;
  for (const SoundRow& row : config::sound_effect()) {
    SCOPED_TRACE(row.name);
    const bool music = row.type == audio::BackGroundType;
    const auto wave = engine().resources().read((music ? "audio/background/" : "audio/effect/") + row.name, ".wav");
    ASSERT_TRUE(wave);
    const std::vector<double> samples = samplesOf(*wave);
    const auto [low, high] = std::ranges::minmax(samples);
    // The peak is the larger distance from zero on either side: a low of -0.5 and a high of 0.3
    // give 0.5.
    EXPECT_THAT(std::max(-low, high), testing::AllOf(testing::Gt(0.08), testing::Lt(0.75)));

    // An effect comes out of silence and returns to it; music goes on with its own start.
    EXPECT_NEAR(samples.back(), music ? samples.front() : 0, music ? 0.01 : 0.001);
    // Music is exempt, since its last sample was compared with its first instead of with silence.
    EXPECT_TRUE(music || std::abs(samples.front()) < 0.001);
  }
}

}  // namespace
}  // namespace stockade
