// Texts that a player who means harm, or a broken client, may send for a name, a message or a file: each must be
// refused or shown as harmless text, and none may lead to a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stockade {

struct HostileText {
  std::string_view what;
  std::string text;
};

inline std::vector<HostileText> hostileTexts() {
  constexpr int kLongText = 10'000;
  constexpr int kMarks = 150;
  std::string heaped = "Zalgo";
  for (int mark = 0; mark < kMarks; ++mark) heaped += mark % 2 ? "\u0301" : "\u0489";
  return {
      {"format directives", "%s%n%x%99999d{}{0}{:>99999}"},
      {"a relative path", "../../etc/passwd"},
      {"an absolute path with a NUL", std::string("/etc/passwd\0.amr", 16)},
      {"ten thousand characters", std::string(kLongText, 'W')},
      {"malformed UTF-8",
       "A\x80\xBF"       // Lone continuation bytes.
       "\xC0\xAF"        // An overlong slash.
       "\xE0\x80\xAF"    // And one of three bytes.
       "\xED\xA0\x80"    // A surrogate.
       "\xF0\x9F\x98"},  // Cut short.
      {"right-to-left", "\u202E\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627\u200F!"},
      {"combining marks", heaped},
  };
}

}  // namespace stockade
