/*
 * Parses simple XML into a tree of Markup nodes and writes such a tree back as text. The parser
 * goes through the text once, with `at_` as its only state: accept moves on only when the given
 * text comes next, and the other steps move through advanceTo, which fails when the end of the
 * text comes first. Nodes own their strings, so the source text is needed only while parsing.
 */
#include "baker/markup.h"

#include <algorithm>
#include <stdexcept>

namespace stockade::art {
namespace {

constexpr std::string_view kSpace = " \t\r\n";

class MarkupParser {
 public:
  explicit MarkupParser(std::string_view xml) : xml_(xml) {}

  Markup root() {
    do {
      // Stops in front of the bracket, so that skipRemark and element still see it.
      until("<");
    } while (skipRemark());
    return element();
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(1 + std::ranges::count(xml_.substr(0, at_), '\n')) + ": " + what);
  }

  bool accept(std::string_view text) {
    if (!xml_.substr(at_).starts_with(text)) return false;
    at_ += text.size();
    return true;
  }

  std::string advanceTo(size_t end) {
    // Fails before `at_` moves, so the message names the line where the search began.
    if (end == std::string_view::npos) fail("the file ends too early");
    const size_t start = std::exchange(at_, end);
    return std::string(xml_.substr(start, end - start));
  }

  std::string until(std::string_view text) { return advanceTo(xml_.find(text, at_)); }
  std::string word() { return advanceTo(xml_.find_first_of(" \t\r\n=/<>", at_)); }
  void skipSpace() { advanceTo(xml_.find_first_not_of(kSpace, at_)); }

  bool skipRemark() {
    const std::string_view end = accept("<!--") ? "-->" : accept("<?") ? "?>" : "";
    if (end.empty()) return false;
    until(end);
    return accept(end);
  }

  Markup element() {
    // The caller has left the opening bracket unread, both for the root and for children.
    accept("<");
    Markup node;
    node.tag = word();
    for (skipSpace(); !accept(">"); skipSpace()) {
      if (accept("/>")) return node;
      std::string name = word();
      const std::string_view quote = accept("=\"") ? "\"" : accept("='") ? "'" : "";
      if (quote.empty()) fail("a quoted value must follow \"" + name + "\" in <" + node.tag + ">");
      node.attributes.emplace_back(std::move(name), until(quote));
      accept(quote);
    }
    while (true) {
      // Text of nothing but white space is dropped; other text keeps the spaces around it.
      if (std::string text = until("<"); text.find_first_not_of(kSpace) != std::string::npos) {
        node.children.emplace_back().text = std::move(text);
      }
      if (accept("</")) break;
      if (!skipRemark()) node.children.push_back(element());
    }
    // The name must match exactly and be followed at once by the closing bracket.
    if (!accept(node.tag + ">")) fail("<" + node.tag + "> is not closed");
    return node;
  }

  std::string_view xml_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::string> Markup::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::string> Markup::take(std::string_view name) {
  auto value = attribute(name);
  // Removes all attributes of this name, while the value given is that of the first.
  std::erase_if(attributes, [&](const auto& entry) { return entry.first == name; });
  return value;
}

std::string Markup::str() const {
  if (tag.empty()) return text;
  std::string xml = "<" + tag;
  for (const auto& [key, value] : attributes) {
    // A value read from single quotes may hold double ones and goes back into single quotes. A
    // parsed value cannot hold both kinds, since it ends at the first quote of its own kind.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    xml += ' ' + key + '=' + quote + value + quote;
  }
  xml += '>';
  for (const Markup& child : children) xml += child.str();
  return xml + "</" + tag + '>';
}

Markup parseMarkup(std::string_view xml) { return MarkupParser(xml).root(); }

}  // namespace stockade::art
