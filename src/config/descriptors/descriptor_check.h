// The developer's check that finds a broken descriptor at start-up and not in a battle.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "config/descriptors/effect_descriptor.h"
#include "config/descriptors/model_descriptor.h"
#include "foundation/listener.h"

namespace stockade::config {

// The check is on for as long as one of these lives: start-up makes one when `g_isCheckEffect` is set. The layer that
// holds the sprite sheets supplies them.
class DescriptorCheck {
 public:
  DescriptorCheck() = default;
  DescriptorCheck(const DescriptorCheck&) = delete;
  DescriptorCheck& operator=(const DescriptorCheck&) = delete;
  virtual ~DescriptorCheck() = default;

  // Each name is checked once, whether it is an effect's or a model's.
  void check(int armyId, std::string_view name, const EffectDescriptor& effect);
  void check(int armyId, std::string_view name, const ModelDescriptor& model);

 private:
  virtual void loadPlistRes(const std::string& path) = 0;
  virtual void unloadPlistRes(const std::string& path) = 0;
  virtual bool hasFrame(const std::string& name) const = 0;

  void checkOnce(int armyId, std::string_view name, const std::vector<std::string>& sheets,
                 const std::function<void()>& walk);
  // False when the node is no container. What fails inside a container is a ScriptError.
  bool parseEffectNode(const EffectNode& node) const;
  void requireSteps(const StepList& steps, std::string_view container) const;
  bool passes(const AnimationStep& step) const;

  std::set<std::string> checked_;
  Subscription registration_ = Listeners<DescriptorCheck>::add(*this);
};

// Checks a descriptor that an army row names: every step needs a keep time, and every picture must be loaded. Does
// nothing while the check is off.
template <class Descriptor>
void parseEffectFile(int armyId, std::string_view name, const Descriptor& descriptor) {
  if (DescriptorCheck* check = Listeners<DescriptorCheck>::current()) check->check(armyId, name, descriptor);
}

// Whether the check walks the model list of that key: those of the four common actions.
bool isMapData(std::string_view key);

// The log line for a picture that no loaded sheet holds.
void logMissingPicture(std::string_view name);

}  // namespace stockade::config
