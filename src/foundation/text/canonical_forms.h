// Texts that Unicode takes for one, told apart by nothing a player sees: "é" as one character, or as "e" followed by
// its accent. Names are compared by this form, so that one name typed either way is one name.
#pragma once

#include <string>
#include <string_view>

namespace stockade {

// The text decomposed, each character into its base and marks, and each run of marks in their canonical order. Two
// texts are canonically equivalent where their forms are equal. Bytes that are no well-formed UTF-8 are kept as they
// stand.
std::string canonicalForm(std::string_view text);

}  // namespace stockade
