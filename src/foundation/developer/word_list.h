// Makes the game's table of forbidden words from a plain list, such as a publisher hands in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stockade::KeywordConvert {

// Reads a list with one word on each line, and saves it. A file that cannot be read or written is a ScriptError.
void Load(const std::filesystem::path& list);

// Writes the table beside the list, named as the list up to its first dot, with ".json". The game makes the patterns
// when it loads the table.
void Save(const std::filesystem::path& list, const std::vector<std::string>& words);

}  // namespace stockade::KeywordConvert
