#include "tools/sight/flaws.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/nodes.h"
#include "engine/text/text_layout.h"

namespace stockade {
namespace {

using Kind = Flaw::Kind;

// Points that letters may stray over an edge, for outlines and rounding, before it shows.
constexpr double kSlack = 2;
// Of the text size, from the bottom of a line: where the letters' ink begins and ends, leaving out the line's gaps.
constexpr double kInkBottom = 0.1;
constexpr double kInkTop = 1.0;

bool isEmpty(const Rect& rect) { return rect.width <= 0 || rect.height <= 0; }

// Where the letters of a label lie, in world points; nothing for a text of blanks.
std::optional<Rect> inkOf(const Label& label) {
  const TextLayout& layout = label.layout();
  std::optional<Rect> ink;
  for (const TextLayout::Character& each : layout.characters) {
    if (each.glyph.advance <= 0 || each.code == U' ' || each.code == U'\n') continue;
    const Rect letter{each.at.x, each.at.y + kInkBottom * layout.textSize, each.glyph.advance * layout.textSize,
                      (kInkTop - kInkBottom) * layout.textSize};
    if (!ink) {
      ink = letter;
      continue;
    }
    const double right = std::max(ink->right(), letter.right());
    const double top = std::max(ink->top(), letter.top());
    ink->x = std::min(ink->x, letter.x);
    ink->y = std::min(ink->y, letter.y);
    ink->width = right - ink->x;
    ink->height = top - ink->y;
  }
  if (!ink) return std::nullopt;
  return label.toWorldTransform().apply(*ink);
}

bool reachesOut(const Rect& inner, const Rect& outer) {
  return inner.x < outer.x - kSlack || inner.y < outer.y - kSlack || inner.right() > outer.right() + kSlack ||
         inner.top() > outer.top() + kSlack;
}

// Inside, and not on an edge: a caption may stand on the rim of what it names.
bool liesWithin(Point point, const Rect& rect) {
  return point.x > rect.x && point.x < rect.right() && point.y > rect.y && point.y < rect.top();
}

bool covers(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.right() >= inner.right() && outer.top() >= inner.top();
}

// The button that a text lies in, or else the picture or panel that it is put on. A text in a node of its own beside
// a picture, as a speech bubble's is, has none.
const Node* holderOf(const Node& text) {
  for (const Node* at = text.parent(); at; at = at->parent()) {
    if (dynamic_cast<const Button*>(at) && at->width() >= 1 && at->height() >= 1) return at;
  }
  const Node* parent = text.parent();
  return dynamic_cast<const Sprite*>(parent) && parent->width() >= 1 && parent->height() >= 1 ? parent : nullptr;
}

// The list that cuts a text to its box, when the nearest node that clips the text is one. A strip that scrolls its
// words through a window, as a marquee or an edit box does, cuts them at its sides by its nature.
const Node* clippingListOf(const Node& text) {
  for (const Node* at = text.parent(); at; at = at->parent()) {
    if (at->clips()) return dynamic_cast<const ScrollView*>(at);
  }
  return nullptr;
}

// Letters cut off at a side of the box that clips them, while the text stands in it: a row's words that run past its
// list's edge. A row cut at the top or the bottom is only scrolled half out of sight.
bool cutAtASide(const Rect& ink, const Node& text, const Node& clipper) {
  const Rect box = clipper.worldBounds();
  const double middle = text.worldBounds().center().x;
  const bool standsIn = middle > box.x && middle < box.right() && ink.y < box.top() && ink.top() > box.y;
  return standsIn && (ink.x < box.x - kSlack || ink.right() > box.right() + kSlack);
}

bool looksLikeKey(std::string_view text, const FlawRules& rules) {
  if (text.find_first_of(" \n") != std::string_view::npos) return false;
  if (text.starts_with("ui_") || text.starts_with("chat_msg_")) return true;
  return text.find('_') != std::string_view::npos && rules.isTextKey(text);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An amount of a thousand or more written without the edition's mark between its groups of three: "6500 gold",
// "x1000". Digits that stand by letters (a name, a code), begin with a nought (a padded time or a phone number), or
// lie between dots, colons or dashes with digits beyond (a date, a clock, a version) are no amount.
bool showsUngroupedAmount(std::string_view text) {
  const auto markWithDigit = [&](std::size_t mark, std::size_t digit) {
    return (text[mark] == '.' || text[mark] == ':' || text[mark] == '-') && digit < text.size() && isDigit(text[digit]);
  };
  for (std::size_t begin = 0; begin < text.size();) {
    if (!isDigit(text[begin])) {
      ++begin;
      continue;
    }
    std::size_t end = begin;
    while (end < text.size() && isDigit(text[end])) ++end;
    const bool longEnough = end - begin >= 4 && text[begin] != '0';
    const bool byLetter = (begin > 0 && isLetter(text[begin - 1]) && text[begin - 1] != 'x') ||
                          (end < text.size() && isLetter(text[end]));
    const bool inSeries =
        (begin >= 2 && markWithDigit(begin - 1, begin - 2)) || (end + 1 < text.size() && markWithDigit(end, end + 1));
    if (longEnough && !byLetter && !inSeries) return true;
    begin = end;
  }
  return false;
}

struct Text {
  std::size_t order;  // In the sightings.
  const Sighting* seen;
  Rect ink;  // The part in sight.
  bool roams;
};

void lookAtTexts(const std::vector<Sighting>& seen, const FlawRules& rules, std::vector<Flaw>& flaws) {
  std::vector<Text> texts;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].kind != Sighting::Kind::Text) continue;
    const auto& label = dynamic_cast<const Label&>(*seen[i].node);
    if (looksLikeKey(label.text(), rules)) flaws.push_back({Kind::RawKey, label.text(), seen[i].area});
    if (!rules.roams(label) && showsUngroupedAmount(label.text())) {
      flaws.push_back({Kind::Ungrouped, label.text(), seen[i].area});
    }
    const std::optional<Rect> ink = inkOf(label);
    if (!ink) continue;
    // A caption beside a button or over a plate may be wider than it; one on it may not.
    const Node* holder = holderOf(label);
    const bool onHolder = holder && liesWithin(label.worldBounds().center(), holder->worldBounds());
    const Node* clipper = clippingListOf(label);
    if (reachesOut(*ink, label.worldBounds()) || (onHolder && reachesOut(*ink, holder->worldBounds())) ||
        (clipper && cutAtASide(*ink, label, *clipper))) {
      flaws.push_back({Kind::Overflow, label.text(), *ink});
    }
    const Rect inSight = intersection(*ink, seen[i].area);
    if (!isEmpty(inSight)) texts.push_back({i, &seen[i], inSight, rules.roams(label)});
  }

  for (auto below = texts.begin(); below != texts.end(); ++below) {
    for (auto above = below + 1; above != texts.end(); ++above) {
      if (below->seen->name == above->seen->name) continue;  // A shadow of its own.
      if (below->roams || above->roams) continue;
      const Rect both = intersection(below->ink, above->ink);
      if (both.width <= kSlack || both.height <= kSlack) continue;
      // A picture drawn over the lower text there, between them or over both, hides the overlap.
      const bool hidden = std::any_of(
          seen.begin() + static_cast<std::ptrdiff_t>(below->order) + 1, seen.end(),
          [&](const Sighting& each) { return each.kind == Sighting::Kind::Picture && covers(each.area, both); });
      if (!hidden) flaws.push_back({Kind::Overlap, below->seen->name + " | " + above->seen->name, both});
    }
  }
}

void lookAtPanes(const std::vector<Sighting>& seen, const FlawRules& rules, std::vector<Flaw>& flaws) {
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Sighting& pane = seen[i];
    if (pane.kind == Sighting::Kind::List) {
      // A row, or a word or a picture on the list that says why there is none.
      const bool holds = std::any_of(seen.begin(), seen.end(), [&](const Sighting& each) {
        if (each.kind == Sighting::Kind::List) return false;
        if (each.node != pane.node && each.node->isInside(*pane.node)) return true;
        // A picture that fills the list is its background; a smaller one shows what goes there.
        const bool isBackground = each.kind == Sighting::Kind::Picture && covers(each.area, pane.area);
        return each.kind != Sighting::Kind::Button && !isBackground && pane.area.contains(each.area.center());
      });
      if (!holds) flaws.push_back({Kind::EmptyPane, "list", pane.area});
    } else if (pane.kind == Sighting::Kind::Picture && std::ranges::count(rules.paneFrames, pane.name) > 0) {
      const bool holds = std::any_of(seen.begin() + static_cast<std::ptrdiff_t>(i) + 1, seen.end(),
                                     [&](const Sighting& each) { return pane.area.contains(each.area.center()); });
      if (!holds) flaws.push_back({Kind::EmptyPane, pane.name, pane.area});
    }
  }
}

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::Overflow:
      return "overflow";
    case Kind::Overlap:
      return "overlap";
    case Kind::RawKey:
      return "raw key";
    case Kind::EmptyPane:
      return "empty pane";
    case Kind::Ungrouped:
      return "ungrouped";
  }
  return "";
}

}  // namespace

std::vector<Flaw> findFlaws(const std::vector<Sighting>& seen, const FlawRules& rules) {
  std::vector<Flaw> flaws;
  lookAtTexts(seen, rules, flaws);
  lookAtPanes(seen, rules, flaws);
  return flaws;
}

std::vector<Flaw> findFlaws(const FlawRules& rules) { return findFlaws(lookAround(), rules); }

std::string describeFlaws(const std::vector<Flaw>& flaws) {
  using Json = nlohmann::ordered_json;
  Json all = Json::array();
  for (const Flaw& flaw : flaws) {
    const Rect& area = flaw.area;
    all.push_back({{"flaw", nameOf(flaw.kind)},
                   {"what", flaw.what},
                   {"rect",
                    {std::lround(area.x), std::lround(kBoard.height - area.top()), std::lround(area.width),
                     std::lround(area.height)}}});
  }
  return all.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace stockade
