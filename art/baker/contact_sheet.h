// Lays baked frames side by side with their names, to be judged by eye.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "paint/color.h"

namespace stockade::art {

struct ContactOptions {
  std::string match;  // A regular expression that frame names must contain.
  double zoom = 1;    // Pixels per point.
  int width = 1600;
  Rgba background = 0x7cb648;
};

// Gives the number of frames shown.
int writeContactSheet(const std::filesystem::path& res, const std::vector<std::string>& sheets,
                      const ContactOptions& options, const std::filesystem::path& png);

}  // namespace stockade::art
