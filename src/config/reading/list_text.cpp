/*
 * Cuts list texts into pieces and turns the pieces into numbers. One splitter serves both levels:
 * readListText parts the groups with it, and ListGroup parts the items of a group. Groups only
 * view the source text, which must outlive them, while readNumberList returns numbers that stand
 * alone.
 */
#include "config/reading/list_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/text/text_tools.h"

namespace stockade::config {
namespace {

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// The delimiter must not be empty, or the loop would never end.
std::vector<std::string_view> pieces(std::string_view text, std::string_view delimiter) {
  std::vector<std::string_view> result;
  for (std::size_t end = 0; (end = text.find(delimiter)) != std::string_view::npos;) {
    result.push_back(text.substr(0, end));
    text.remove_prefix(end + delimiter.size());
  }
  result.push_back(text);
  return result;
}

}  // namespace

ListGroup::ListGroup(std::string_view commaList) : items_(pieces(commaList, ",")) {}

std::string_view ListGroup::word(std::size_t index) const { return index < size() ? items_[index] : ""; }

std::optional<double> ListGroup::number(std::size_t index) const { return toNumber(word(index)); }

std::optional<int> ListGroup::integer(std::size_t index) const {
  const std::optional<double> value = number(index);
  // The range is tested first because casting a double that int cannot hold is undefined. The cast
  // drops a fraction, so 2.7 gives 2.
  if (!value || std::abs(*value) > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*value);
}

std::vector<ListGroup> readListText(std::string_view text) {
  constexpr std::size_t kBrackets = 2;  // "[{" and "}]"
  if (text.size() <= kBrackets) return {};
  text.remove_prefix(kBrackets);
  // A text of three characters has only one left here, and removing more than is left would be
  // undefined.
  text.remove_suffix(std::min(kBrackets, text.size()));

  std::vector<ListGroup> groups;
  for (const std::string_view group : pieces(text, "},{")) groups.emplace_back(group);
  return groups;
}

std::vector<double> readNumberList(std::string_view text) {
  const std::size_t open = text.find('[');
  const std::size_t close = text.rfind(']');
  // A missing '[' is caught as well, since npos is greater than any position of ']'.
  if (close == std::string_view::npos || open > close) return {};

  const ListGroup items(text.substr(open + 1, close - open - 1));
  std::vector<double> numbers;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::optional<double> number = items.number(i);
    // One bad item voids the whole list, so that the remaining numbers never shift to other
    // positions.
    if (!number) return {};
    numbers.push_back(*number);
  }
  return numbers;
}

}  // namespace stockade::config
