/*
 * Walks a parsed descriptor while its sprite sheets are loaded, since the picture lookup in
 * `passes` depends on them. Both `check` overloads go through `checkOnce`, so effects and models
 * share one set of names. Depth decides how a problem ends: a bad step or child node is logged and
 * then raised by `failInside`, while a root node of unknown type leaves only its log line.
 */
#include "config/descriptors/descriptor_check.h"

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"

namespace stockade::config {
namespace {

void logMissingKeepTime(std::string_view kind) { cclog("缺少keep_time.类型是:{}", kind); }

[[noreturn]] void failInside(std::string_view container) {
  cclog("下层错误，类型：{}", container);
  fail("broken step in a descriptor's {} node", container);
}

}  // namespace

void DescriptorCheck::check(int armyId, std::string_view name, const EffectDescriptor& effect) {
  checkOnce(armyId, name, effect.plist, [&] { parseEffectNode(effect); });
}

void DescriptorCheck::check(int armyId, std::string_view name, const ModelDescriptor& model) {
  checkOnce(armyId, name, model.plist, [&] {
    for (const auto& [key, steps] : model.lists) {
      if (isMapData(key)) requireSteps(steps, "map");
    }
  });
}

void DescriptorCheck::checkOnce(int armyId, std::string_view name, const std::vector<std::string>& sheets,
                                const std::function<void()>& walk) {
  // The name goes in before the walk, so a descriptor whose walk failed is not walked again.
  if (!checked_.emplace(name).second) return;
  cclog("解析id({})的特效配置文件:{}", armyId, name);
  for (const std::string& sheet : sheets) loadPlistRes(g_res_prefix + sheet);
  walk();
  for (const std::string& sheet : sheets) unloadPlistRes(g_res_prefix + sheet);
}

bool DescriptorCheck::parseEffectNode(const EffectNode& node) const {
  if (node.type != "group" && node.type != "queue" && node.type != "time") {
    // An unknown node type gets the same log line as a step without a keep time.
    logMissingKeepTime(node.type);
    return false;
  }
  for (const EffectNode& child : node.children) {
    if (!parseEffectNode(child)) failInside(node.type);
  }
  requireSteps(node.steps, node.type);
  return true;
}

void DescriptorCheck::requireSteps(const StepList& steps, std::string_view container) const {
  for (const AnimationStep& step : steps) {
    if (!passes(step)) failInside(container);
  }
}

bool DescriptorCheck::passes(const AnimationStep& step) const {
  // A keep time of 0 counts as present; only an absent one is refused.
  if (!step.keepTime) {
    logMissingKeepTime(nameOf(step.kind));
    return false;
  }
  if (step.kind == StepKind::Frame && !hasFrame(step.filename)) {
    logMissingPicture(step.filename);
    return false;
  }
  return true;
}

// Matches by substring: "move_225" is walked, "rest_180" is not.
bool isMapData(std::string_view key) {
  for (const char* action : {"attack", "move", "wait", "win"}) {
    for (const int facing : {180, 225, 270}) {
      if (key.find(fmt::format("{}_{}", action, facing)) != std::string_view::npos) return true;
    }
  }
  return false;
}

void logMissingPicture(std::string_view name) { cclog("资源缺少，查看配置和资源文件:{}", name); }

}  // namespace stockade::config
