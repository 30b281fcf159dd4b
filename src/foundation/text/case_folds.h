// Letters' cases folded to one, so that names that differ only by their cases are found and counted as one.
#pragma once

#include <string>
#include <string_view>

namespace stockade {

// The text with each cased letter that has one fold of a single character folded to it, in every script that has
// cases: "Волк" and "волк", "Ωmega" and "ωmega", and "ꮎ" and "Ꮎ" read as one. A fold that would make one
// character several, as "ß" would make "ss", is left out, so that a name keeps its characters. Bytes that are no
// well-formed UTF-8 are kept as they stand.
std::string caseFolded(std::string_view text);

}  // namespace stockade
