/*
 * Turns result codes into tips, by a list of keys or by position in a list of texts. An unlisted
 * code is passed over in silence except by requireResultTip.
 */
#include "session/listeners/result_tips.h"

#include <algorithm>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "session/listeners/tips.h"

namespace stockade {

std::optional<std::string_view> resultTipKey(int result, std::span<const ResultTip> tips) {
  // If a result is listed twice, the first entry wins.
  const auto tip = std::ranges::find(tips, result, &ResultTip::result);
  if (tip == tips.end()) return std::nullopt;
  return tip->key;
}

void showResultTip(int result, std::span<const ResultTip> tips) {
  if (const std::optional<std::string_view> key = resultTipKey(result, tips)) showColorTips(text(*key));
}

void requireResultTip(int result, std::span<const ResultTip> tips, std::string_view reply) {
  const std::optional<std::string_view> key = resultTipKey(result, tips);
  // Has to precede the reading of *key, which is empty for an unlisted result.
  require(key, "unknown result {} of {}", result, reply);
  showColorTips(text(*key));
}

void showListedTip(int result, std::string_view listKey) {
  // A list of three texts accepts 1 to 3.
  if (result >= 1 && result <= std::ssize(textList(listKey))) showColorTips(textAt(listKey, result));
}

}  // namespace stockade
