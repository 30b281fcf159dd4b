// The text forms that table fields use for lists and times: "[{22,15},{133,5}]", "{{2013,6,26},{23,59,0}}".
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace stockade::config {

// One brace group. It looks into the text that it was read from.
class ListGroup {
 public:
  explicit ListGroup(std::string_view commaList);

  std::size_t size() const { return items_.size(); }

  // Items count from 0. A word is as written, blanks included; a number may have blanks around it, and is absent when
  // the item is missing or is none.
  std::string_view word(std::size_t index) const;
  std::optional<double> number(std::size_t index) const;
  std::optional<int> integer(std::size_t index) const;

 private:
  std::vector<std::string_view> items_;
};

// Groups are parted by exactly "},{"; a text of two characters or fewer has none.
std::vector<ListGroup> readListText(std::string_view text);

// The numbers of "[1,0.2,2]"; none when the text is not such a list.
std::vector<double> readNumberList(std::string_view text);

}  // namespace stockade::config
