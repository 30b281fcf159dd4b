#include "tools/drive/holdings.h"

#include <fmt/format.h>

#include <algorithm>

namespace stockade {

std::optional<std::string> chatFault(const Holdings& held, const Holdings& shown, int mostInList) {
  for (const auto& [channel, list] : shown.chat) {
    std::vector<Said> sorted = list;
    std::ranges::sort(sorted);
    if (const auto twice = std::ranges::adjacent_find(sorted); twice != sorted.end())
      return fmt::format("the message \"{}\" twice in channel {}", std::get<3>(*twice), channel);
  }
  for (const auto& [channel, list] : held.chat) {
    const auto found = shown.chat.find(channel);
    const std::vector<Said> now = found == shown.chat.end() ? std::vector<Said>{} : found->second;
    const bool full = std::ssize(now) >= mostInList;
    for (const Said& said : list) {
      if (full && std::get<2>(said) < std::get<2>(now.front())) continue;
      if (std::ranges::find(now, said) == now.end())
        return fmt::format("the message \"{}\" of player {} in channel {}", std::get<3>(said), std::get<1>(said),
                           channel);
    }
  }
  return std::nullopt;
}

}  // namespace stockade
