// A visual effect as a tree of timed steps, from data/effects/. Descriptors live as long as the process.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/descriptors/step.h"

namespace stockade {

struct Json;

// A "group" plays its children together, a "queue" one after the other, and a "time" node shows one sprite.
struct EffectNode {
  std::string type;
  std::vector<std::string> plist;  // Sheets under the resource root.
  std::vector<EffectNode> children;

  // The rest is a "time" node's.
  StepList steps;
  Point offset;  // Added to every position that the node takes.
  double scale = 1;
  bool isFollow = false;  // Without it the node keeps its first position and never turns.
  bool notBreak = false;  // Plays on when the projectile that carries it arrives.
  std::string particle;   // A trail's particle file under the resource root, or empty.
};

enum ProjectileType : int { PT_LINE = 1, PT_PARACURVE = 2, PT_LINK = 3 };

// The root node, and how the effect flies when it is an attack's.
struct EffectDescriptor : EffectNode {
  ProjectileType projectileType = PT_PARACURVE;
  double originLen = 30;  // Half the width of the rhombus whose edge is the muzzle. 0 also switches `origin` off.
  Point origin;           // Added to the muzzle.
  double originHeight = 0;
  double originAtTime = 0;  // Nominal seconds of the flight that are skipped.
  bool toSelf = false;      // Plays on the caster and does not fly.
};

namespace config {

const std::map<std::string, EffectDescriptor, std::less<>>& effectDescriptors();

// By name, or by a key that ends in "/" and the name. A ScriptError when there is none.
const EffectDescriptor& effectDescriptor(std::string_view name);

EffectDescriptor readEffectDescriptor(const Json& json);

}  // namespace config
}  // namespace stockade
