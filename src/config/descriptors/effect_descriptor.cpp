/*
 * Turns the JSON of effects into node trees and keeps them by name. `readFields` reads what all
 * nodes share and then splits by type; `readEffectDescriptor` applies it to the root, adds the
 * flight settings and refuses members that nothing has read. Lookups first cut a key down to its
 * bare name.
 */
#include "config/descriptors/effect_descriptor.h"

#include "config/descriptors/step_reading.h"
#include "config/reading/data_files.h"

namespace stockade {

static void readFields(Fields& in, EffectNode& node) {
  in.need("type", node.type).maybe("plist", node.plist);
  // Any type but "time" is read as a container, even an unknown word; DescriptorCheck is what
  // reports those.
  if (node.type != "time") {
    in.maybe("children", node.children);
    return;
  }

  // Read as a list so that its length can be tested; without the member it stays 0, 0.
  std::vector<double> offset{0, 0};
  in.maybe("offset", offset).maybe("scale", node.scale).maybe("particle", node.particle);
  in.maybe("is_follow", node.isFollow).maybe("not_break", node.notBreak);
  if (offset.size() != 2) throw DataError("offset: expected x and y");
  node.offset = {offset[0], offset[1]};

  const Json* steps = in.take("steps");
  if (!steps) throw DataError("steps: missing");
  node.steps = within("steps", [&] { return config::readSteps(*steps); });
}

namespace config {

EffectDescriptor readEffectDescriptor(const Json& json) {
  EffectDescriptor effect;
  Fields in(json);
  readFields(in, effect);
  in.maybe("projectile_type", effect.projectileType).maybe("ToSelf", effect.toSelf);
  in.maybe("origin_len", effect.originLen).maybe("origin_x", effect.origin.x).maybe("origin_y", effect.origin.y);
  in.maybe("origin_height", effect.originHeight).maybe("origin_at_time", effect.originAtTime);
  // Has to follow the last `maybe`, or the fields read after it would be refused as unread.
  in.rejectUnread();
  if (effect.projectileType < PT_LINE || effect.projectileType > PT_LINK) throw DataError("projectile_type: unknown");
  return effect;
}

const std::map<std::string, EffectDescriptor, std::less<>>& effectDescriptors() {
  return cached([] {
    std::map<std::string, EffectDescriptor, std::less<>> effects;
    readDescriptorFiles("effects", [&](const Json& json) { effects[json.key] = readEffectDescriptor(json); });
    return effects;
  });
}

const EffectDescriptor& effectDescriptor(std::string_view name) {
  const auto& effects = effectDescriptors();
  const auto found = effects.find(bareDescriptorName(name));
  require(found != effects.end(), "no effect descriptor {}", name);
  return found->second;
}

}  // namespace config
}  // namespace stockade
