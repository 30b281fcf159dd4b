// Names that players give themselves, and that other players see: checked once, here, by the naming screen and the
// server alike.
#pragma once

#include <string_view>

namespace stockade {

// Whether the name is well-formed UTF-8 with at least one visible character, and holds nothing that hides itself or
// turns the text around it: no control characters, no zero-width characters, no bidirectional controls such as a
// right-to-left override, no fillers. Spaces are allowed between visible characters.
bool isShowableName(std::string_view name);

}  // namespace stockade
