// The small texts by which the system's files of processes are named and read, made without a formatter or the heap,
// as every upload's check and every walk of the processes makes many.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace stockade::server {

// A short text made in place.
class ShortText {
 public:
  ShortText& operator<<(std::string_view part) {
    size_ += part.copy(text_.data() + size_, text_.size() - 1 - size_);
    return *this;
  }
  ShortText& operator<<(unsigned long number) {
    size_ = static_cast<std::size_t>(std::to_chars(text_.data() + size_, text_.data() + text_.size() - 1, number).ptr -
                                     text_.data());
    return *this;
  }
  std::string_view view() const { return {text_.data(), size_}; }
  const char* c_str() const { return text_.data(); }  // The array is zeroed, and its last byte is never written.

 private:
  std::array<char, 48> text_{};
  std::size_t size_ = 0;
};

// "/proc/1234/stat": a file of that process.
inline ShortText fileOfProcess(pid_t process, std::string_view file) {
  return ShortText() << "/proc/" << static_cast<unsigned long>(process) << "/" << file;
}

// The process or thread that a name of /proc names; absent for any other name.
inline std::optional<pid_t> processNamed(std::string_view name) {
  pid_t process = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return process;
}

// The next word of a line of a table, which the system lines up with spaces.
inline std::string_view nextWord(std::string_view& line) {
  const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
  const std::size_t end = std::min(line.find(' ', start), line.size());
  const std::string_view word = line.substr(start, end - start);
  line.remove_prefix(end);
  return word;
}

// The process that made this one, as its "stat" tells after the name in brackets, which may hold any byte; absent where
// it cannot be read.
std::optional<pid_t> parentOf(pid_t process);

}  // namespace stockade::server
