// The tips that answer result codes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace stockade {

struct ResultTip {
  int result = 0;
  std::string_view key;
};

// The text key listed for the result.
std::optional<std::string_view> resultTipKey(int result, std::span<const ResultTip> tips);

// A result that is not listed shows nothing.
void showResultTip(int result, std::span<const ResultTip> tips);

// For replies whose every result is listed: one that is not breaks the protocol, and is a ScriptError naming the reply
// and the result.
void requireResultTip(int result, std::span<const ResultTip> tips, std::string_view reply);

// For results that are positions in a list of texts, from 1. One outside the list shows nothing.
void showListedTip(int result, std::string_view listKey);

}  // namespace stockade
