// Whole files, and digests of their contents.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stockade::art {

// These throw std::runtime_error. Writing makes the folders that are missing.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// The files with this extension in and below a folder, sorted.
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder, std::string_view extension);

// SHA-256, in hexadecimal.
std::string digestOf(std::string_view bytes);

}  // namespace stockade::art
