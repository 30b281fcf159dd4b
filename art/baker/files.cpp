/*
 * Reads and writes files in one piece, lists them by extension and hashes bytes. Reading or
 * writing that fails throws an error that names the file.
 */
#include "baker/files.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace stockade::art {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  // An empty file sets the fail bit of `bytes`, which nothing looks at, so the result is an empty
  // string.
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // Flushing here brings out errors such as a full disk, which the stream's destructor would
  // swallow.
  if (!(out << bytes).flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<fs::path> filesBelow(const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Folders are listed in no particular order, so sorting makes runs repeatable.
  std::ranges::sort(files);
  return files;
}

std::string digestOf(std::string_view bytes) {
  // GLib allocates the text, so it is freed with g_free once it has been copied into the result.
  const std::unique_ptr<gchar, decltype(&g_free)> digest(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size()),
      g_free);
  return digest.get();
}

}  // namespace stockade::art
