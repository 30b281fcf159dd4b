/*
 * Maps preset names to their values and fills in the options for quick runs.
 */
#include "server/options.h"

namespace stockade::server {

// Case must match exactly; an unknown or empty name gives nullopt.
std::optional<Preset> presetNamed(std::string_view name) {
  if (name == "starter") return Preset::kStarter;
  if (name == "late") return Preset::kLate;
  if (name == "veteran") return Preset::kVeteran;
  return std::nullopt;
}

ServerOptions ServerOptions::quick(std::filesystem::path home, Preset preset) {
  // Cost 2 makes N 4 instead of 32768; the fields named must keep their declaration order.
  return {.home = std::move(home),
          .preset = preset,
          .passwordCost = 2,
          .waitsForDisk = false,
          .raidsByName = true,
          .seed = 1};
}

}  // namespace stockade::server
