// The animations of one look of a figure, from data/models/. Descriptors live as long as the process.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/descriptors/step.h"

namespace stockade {

struct Json;

struct ModelDescriptor {
  // The list that every model has and starts on.
  static constexpr std::string_view kFirstList = "wait_180";

  std::vector<std::string> plist;  // Sheets under the resource root.
  // By action and drawn facing, such as "move_225". Every list begins with a Frame step.
  std::map<std::string, StepList, std::less<>> lists;
};

using ModelDescriptors = std::map<std::string, ModelDescriptor, std::less<>>;

// A figure faces one of six directions, but only the three to the left are drawn.
struct DrawnFacing {
  int degrees;
  bool mirrored;

  bool operator==(const DrawnFacing&) const = default;
};

constexpr DrawnFacing drawnFacing(int direction) {
  if (direction == 180 || direction == 225 || direction == 270) return {direction, false};
  return {direction == 45 ? 270 : direction == 90 ? 225 : 180, true};
}

namespace config {

const ModelDescriptors& modelDescriptors();

// By name, or by a key that ends in "/" and the name. A ScriptError when there is none.
const ModelDescriptor& modelDescriptor(std::string_view name);

// The models of one file.
ModelDescriptors readModelDescriptors(const Json& file);

}  // namespace config
}  // namespace stockade
