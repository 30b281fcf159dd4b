// SVG files that hold many frames each; docs/art.md describes the form.
#pragma once

#include <filesystem>

#include "baker/catalog.h"

namespace stockade::art {

// Lists the frames of all .svg files below a folder. The definitions of those in its shared/ serve all the others.
// Throws std::runtime_error, naming the file.
void addSvgFrames(Catalog& catalog, const std::filesystem::path& folder);

}  // namespace stockade::art
