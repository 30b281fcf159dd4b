// The texts that the player reads, in the running edition's wording. They come from the files of data/texts/.
// An unknown key is reported as missing and shown as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/text_format.h"

namespace stockade {

// The text as written, with any placeholders left in it.
std::string text(std::string_view key);

// The text with its placeholders filled.
template <class... Args>
std::string text(std::string_view key, const Args&... args) {
  return formatText(text(key), args...);
}

// The key of the text for a count: the key's singular form, the key followed by "_one", where the count is 1 and the
// tables give such a form; else the key itself. The other edition may give the same words in both forms.
std::string countedKey(std::string_view key, int count);

// The text for a count, by `countedKey`, with its placeholders filled.
template <class... Args>
std::string countedText(std::string_view key, int count, const Args&... args) {
  return text(countedKey(key, count), args...);
}

// The entries of a key that holds a list; none for an unknown key.
const std::vector<std::string>& textList(std::string_view key);

// One entry of a list, counted from 1.
std::string textAt(std::string_view key, int position);

template <class... Args>
std::string textAt(std::string_view key, int position, const Args&... args) {
  return formatText(textAt(key, position), args...);
}

// Whether a text or a list has that key. It reports nothing.
bool hasText(std::string_view key);

namespace config {

// Every key, sorted.
std::vector<std::string> textKeys();

}  // namespace config
}  // namespace stockade
