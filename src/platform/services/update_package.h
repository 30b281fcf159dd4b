// Unpacks a hot update, which may hold the game's data and resources and nothing else.
#pragma once

#include <filesystem>
#include <string_view>

namespace stockade {

// Makes `folder` hold exactly the files of the zip or tar archive `package`. Returns false, with a log line and
// without touching `folder`, when the archive is damaged, empty or too large, or when any entry is not a plain data
// file under data/, res/ or res_vietnam/.
bool unpackUpdate(std::string_view package, const std::filesystem::path& folder);

}  // namespace stockade
