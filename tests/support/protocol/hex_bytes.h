// Bytes written out by hand, for holding a layout against its field table.
#pragma once

#include <string_view>

#include "protocol/packet.h"

namespace stockade {

// Pairs of hexadecimal digits, and text between single quotes: "0003 'Ann' ff". Blanks only help the reader.
WireBytes hexBytes(std::string_view text);

}  // namespace stockade
