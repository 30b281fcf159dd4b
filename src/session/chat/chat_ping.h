// The chat command "@@ping", which measures the way to the chat service and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// What to send in place of the command; absent for any other text.
std::optional<std::string> PackPing(std::string_view text);

// Replaces the content of the service's answer by the time it took, such as "0.25s". Leaves other messages alone.
void UnPackPing(std::string& content);

}  // namespace stockade
