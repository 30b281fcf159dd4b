// Digests, as lower-case hexadecimal text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stockade {

namespace util {

std::string MD5String(std::string_view bytes);

}  // namespace util

std::string sha256Hex(std::string_view bytes);

// Of a file's bytes, read a piece at a time, so that a file of any length holds a piece of memory while it is read:
// the digest and how many bytes it covers. Absent where the file cannot be read to its end.
struct FileDigest {
  std::string hex;
  std::size_t bytes = 0;
};
std::optional<FileDigest> sha256OfFile(const std::filesystem::path& path);

}  // namespace stockade
