// As much XML as cutting SVG files into frames takes. Text and attribute values are passed through unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stockade::art {

// An element, or a run of text when `tag` is empty.
struct Markup {
  std::string tag;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Markup> children;

  std::optional<std::string> attribute(std::string_view name) const;
  // Removes the attribute and gives its value.
  std::optional<std::string> take(std::string_view name);
  std::string str() const;
};

// The root element. Throws std::runtime_error with the line of a mistake.
Markup parseMarkup(std::string_view xml);

}  // namespace stockade::art
