/*
 * Works out which part of a chat message fits the ticker's two lines and where expression codes
 * stand in it, keeping no state between calls. Before a text is split or searched it is made valid
 * UTF-8, and budgets and reported positions count whole characters, not bytes. splitPlainText
 * fills the first line with what the name leaves free, and the second goes on from the same
 * character.
 */
#include "screens/notices/ticker_text.h"

#include <algorithm>
#include <array>
#include <map>

#include "foundation/text/text_tools.h"

namespace stockade::ticker {

using tools::utf8Characters;
using tools::validUtf8;
namespace {

// The stated size must equal the number of entries: a larger one would pad the array with empty
// views, and isCommand would then match an empty message.
constexpr std::array<std::string_view, 21> kCommands{"@@addres",
                                                     "@@exit",
                                                     "@@gem",
                                                     "@@sys_mail",
                                                     "@@mar",
                                                     "@@bag",
                                                     "@@star",
                                                     "@@exp",
                                                     "@@exp2",
                                                     "@@exp3",
                                                     "@@exp4",
                                                     "@@vip",
                                                     "@@vip=1",
                                                     "@@vip=2",
                                                     "@@vip=3",
                                                     "@@vip=4",
                                                     "@@vip=5",
                                                     "@@elixir",
                                                     "@@server_max_load",
                                                     "@@ping",
                                                     "@@gg=tm_wob"};

constexpr int kFirstBudget = 11;
constexpr int kWithoutVipBonus = 2;
constexpr int kSecondBudget = 14;

int halfWidthCount(const std::vector<std::string>& all, std::size_t from, std::size_t to) {
  return static_cast<int>(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(from),
                                        all.begin() + static_cast<std::ptrdiff_t>(to),
                                        [](const std::string& each) { return !isFullWidth(each); }));
}

// A backslash counts, but is not drawn.
std::string joined(const std::vector<std::string>& all, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t index = from; index < to; ++index) {
    if (all[index] != "\\") text += all[index];
  }
  return text;
}

}  // namespace

bool isCommand(std::string_view content) { return std::ranges::find(kCommands, content) != kCommands.end(); }

std::vector<std::string> characters(std::string_view text) {
  const std::string valid = validUtf8(text);
  std::vector<std::string> all;
  for (const std::string_view each : utf8Characters(valid)) all.emplace_back(each);
  return all;
}

bool isFullWidth(std::string_view character) { return character.size() == 3; }

Lines splitPlainText(std::string_view content, int nameCharacters, bool hasVip) {
  const std::vector<std::string> all = characters(content);
  // With hasVip set and a name of 5, the budget is 11 + 0 - 5 = 6. Six half-width characters earn
  // 6 / 2 = 3 more, so the line takes 9; six full-width ones earn none, and it takes 6.
  const int budget = kFirstBudget + (hasVip ? 0 : kWithoutVipBonus) - nameCharacters;
  Lines lines;
  std::size_t at = 0;
  int halfCounted = 0;
  // A long name can use up the whole budget; the first line then stays empty and the text starts
  // on the second. The test also keeps a negative budget from turning into a huge size_t.
  if (budget > 0) {
    const std::size_t budgeted = std::min(all.size(), static_cast<std::size_t>(budget));
    halfCounted = halfWidthCount(all, 0, budgeted);
    const std::size_t end = std::min(all.size(), budgeted + static_cast<std::size_t>(halfCounted / 2));
    lines.first = joined(all, 0, end);
    at = end;
  }
  if (at >= all.size()) return lines;
  const std::size_t budgeted = std::min(all.size(), at + kSecondBudget);
  halfCounted += halfWidthCount(all, at, budgeted);
  const std::size_t end = std::min(all.size(), budgeted + static_cast<std::size_t>(halfCounted / 2));
  lines.second = joined(all, at, end);
  // The dots come on top of the budget; no character is dropped for them.
  if (end < all.size()) lines.second += "...";
  return lines;
}

std::vector<Occurrence> findExpressions(std::string_view content, const std::vector<std::string>& codes) {
  const std::string valid = validUtf8(content);
  std::map<std::size_t, int> byByte;
  for (int entry = 0; entry < std::ssize(codes); ++entry) {
    const std::string& code = codes[entry];
    // An empty code would be found at every byte and take places from later codes.
    if (code.empty()) continue;
    for (std::size_t at = valid.find(code); at != std::string::npos; at = valid.find(code, at + 1)) {
      // The map sorts the hits by byte, and try_emplace keeps the code that comes first in the
      // table: with "/a" before "/ab", the text "/ab" yields the entry of "/a".
      byByte.try_emplace(at, entry);
    }
  }
  std::vector<Occurrence> found;
  for (const auto& [byte, entry] : byByte) {
    // A hit behind two three-byte characters is at byte 6 but at character 2.
    const int character = static_cast<int>(utf8Characters(std::string_view(valid).substr(0, byte)).size());
    found.push_back({character, entry});
  }
  return found;
}

}  // namespace stockade::ticker
