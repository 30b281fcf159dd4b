/*
 * Keeps tables as vectors sorted by key, and turns values into two text forms and back. The
 * loadable form is written by recursion and read by a recursive descent that must use up the whole
 * text. The brace form is read character by character, with small stacks of pending operators and
 * keys. Both readers gather entries in a map before they build the table, and answer an absent
 * value for a text that they refuse. The level given to the last two functions picks the form.
 */
#include "foundation/serializable.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"

namespace stockade::serializable {
namespace {

// Deeper texts are refused, so that none can overflow the stack.
constexpr int kMaxDepth = 64;

// Collects entries in any order; the later of two with one key wins.
using Entries = std::map<Value, Value>;

// The map hands its keys over in ascending order, so set finds each place at the end and shifts
// nothing. Entries with an absent value are dropped there.
Table tableOf(Entries entries) {
  Table table;
  for (auto& [key, value] : entries) table.set(key, std::move(value));
  return table;
}

std::string quotedText(const std::string& text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '\r') {
      result += "\\r";
    } else if (c == '\0') {
      // Three digits in full, because the reader takes up to three: a zero byte followed by "7" is
      // written \0007 and read back as those two characters.
      result += "\\000";
    } else {
      if (c == '"' || c == '\\' || c == '\n') result += '\\';
      result += c;
    }
  }
  return result + '"';
}

// Every reading function answers an absent value for a text that it cannot read.
class LoadableReader {
 public:
  explicit LoadableReader(std::string_view text) : rest_(text) {}

  // Space may follow the value, but anything else spoils it: "1 2" reads as 1, leaves "2" over and
  // so gives an absent value.
  Value whole() {
    Value result = value(0);
    skipSpace();
    return rest_.empty() ? std::move(result) : Value();
  }

 private:
  // When nothing but space is left the search gives npos, which the minimum cuts to the length
  // that can be removed.
  void skipSpace() { rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t\r\n"), rest_.size())); }

  // Takes the token off only when it matches, so callers can try one alternative after another.
  // Leading space is gone either way.
  bool accept(std::string_view token) {
    skipSpace();
    if (!rest_.starts_with(token)) return false;
    rest_.remove_prefix(token.size());
    return true;
  }

  std::string_view takeWhile(std::string_view among, std::size_t atMost = std::string_view::npos) {
    const auto run = rest_.substr(0, std::min(rest_.find_first_not_of(among), atMost));
    rest_.remove_prefix(run.size());
    return run;
  }

  Value value(int depth) {
    if (accept("true")) return true;
    if (accept("false")) return false;
    if (accept("\"")) return text();
    // The outermost table is met at depth 0, so 64 tables may be nested and the 65th is refused.
    if (accept("{")) return depth < kMaxDepth ? table(depth + 1) : Value();
    // A number is an optional minus and digits; a plus belongs only to an exponent, which `toNumber` checks.
    const std::string_view number = takeWhile("0123456789+-.eE");
    if (number.starts_with('+')) return {};
    return toNumber(number);
  }

  // Starts behind the opening quote and ends at the first quote that has no backslash before it.
  Value text() {
    std::string result;
    for (bool escaped = false; !rest_.empty();) {
      if (const auto digits = escaped ? takeWhile("0123456789", 3) : std::string_view{}; !digits.empty()) {
        const int byte = *toInteger(digits);
        // Three digits can reach 999, which fits no byte.
        if (byte > 255) return {};
        result += static_cast<char>(byte);
        escaped = false;
        continue;
      }
      const char c = rest_.front();
      rest_.remove_prefix(1);
      if (std::exchange(escaped, false)) {
        if (c != '"' && c != '\\' && c != '\n' && c != 'r') return {};
        result += c == 'r' ? '\r' : c;
      } else if (c == '"') {
        return result;
      } else if (c == '\\') {
        escaped = true;
      } else {
        result += c;
      }
    }
    return {};
  }

  // A comma must follow the last entry too: "{[1]=2,}" is read, "{[1]=2}" is refused.
  Value table(int depth) {
    Entries entries;
    while (!accept("}")) {
      if (!accept("[")) return {};
      Value key = value(depth);
      if (key.absent() || !accept("]") || !accept("=")) return {};
      Value item = value(depth);
      if (item.absent() || !accept(",")) return {};
      entries.insert_or_assign(std::move(key), std::move(item));
    }
    return tableOf(std::move(entries));
  }

  std::string_view rest_;
};

// A key or value of the brace form: a text if it holds a quote, else a number or nothing.
Value braceScalar(const std::string& token) {
  // The token still carries its quotes here, so a quoted 7 stays a text while a bare 7 becomes a
  // number.
  if (token.find('"') != std::string::npos) return token.substr(1, token.size() - 2);
  return toNumber(token);
}

// Reads entries from `rest` up to the closing brace or its end.
Value readBraceTable(std::string_view& rest, int depth) {
  // The view is shared with the nested calls, so the outer loop goes on right behind the inner
  // closing brace. In "[1] = 5," the bracket is pushed, 1 gathers in the token and moves to the
  // keys at "]", "=" is pushed, 5 gathers, and the comma stores 5 under 1. Nothing but a comma
  // stores an entry.
  Entries entries;
  std::string operators;
  std::vector<std::string> keys;
  std::string token;
  Value nested;
  const auto popOperator = [&](char expected) {
    if (!operators.ends_with(expected)) return false;
    operators.pop_back();
    return true;
  };

  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == '}') break;
    switch (c) {
      case '[':
      case '=':
        operators += c;
        break;
      case '"': {
        const std::size_t close = rest.find('"');
        // This form has no escapes, so a text ends at the very next quote.
        if (close == std::string_view::npos) return {};
        token.append(1, c).append(rest.substr(0, close + 1));
        rest.remove_prefix(close + 1);
        break;
      }
      case ']':
        if (!popOperator('[')) return {};
        keys.push_back(std::exchange(token, {}));
        break;
      case ',': {
        if (!popOperator('=') || keys.empty()) return {};
        Value key = braceScalar(keys.back());
        keys.pop_back();
        if (key.absent()) return {};
        // A nested table goes before the token, and is taken out so that the next entry does not
        // inherit it.
        entries.insert_or_assign(std::move(key), nested.absent() ? braceScalar(token) : std::exchange(nested, {}));
        token.clear();
        break;
      }
      case '{':
        nested = depth < kMaxDepth ? readBraceTable(rest, depth + 1) : Value();
        // An empty table is not absent, so "{}" passes and a refused one stops the whole reading.
        if (nested.absent()) return {};
        break;
      case ' ':
        break;
      default:
        token += c;
    }
  }
  return tableOf(std::move(entries));
}

// Gives nothing for flags, tables and absent values; the caller skips such a key and writes nil
// for a flag.
std::optional<std::string> braceScalarText(const Value& value) {
  if (const auto number = value.number()) return numberText(*number);
  if (const auto text = value.text()) return '"' + *text + '"';
  return std::nullopt;
}

}  // namespace

Table::Table(std::initializer_list<Entry> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}

const Value& Table::operator[](const Value& key) const {
  // Static, so that the reference stays good after the call.
  static const Value kAbsent;
  const auto place = std::ranges::lower_bound(entries_, key, std::less<Value>{}, &Entry::first);
  return place != entries_.end() && place->first == key ? place->second : kAbsent;
}

void Table::set(Value key, Value value) {
  // NaN is neither less than nor equal to any number, so as a key it would break the order that
  // the binary search relies on. Keys that are no numbers pass this test as 0.
  require(!key.absent() && !std::isnan(key.number().value_or(0)), "a table key must have a value");
  const auto place = std::ranges::lower_bound(entries_, key, std::less<Value>{}, &Entry::first);
  if (place == entries_.end() || place->first != key) {
    if (!value.absent()) entries_.emplace(place, std::move(key), std::move(value));
  } else if (value.absent()) {
    entries_.erase(place);
  } else {
    place->second = std::move(value);
  }
}

// Counts all entries, not just those of the list: with the keys 1, 2 and "a" the new key is 4.
void Table::append(Value value) { set(size() + 1, std::move(value)); }

std::size_t Table::size() const { return entries_.size(); }
const Table::Entry* Table::begin() const { return entries_.data(); }
const Table::Entry* Table::end() const { return entries_.data() + entries_.size(); }

bool Table::operator==(const Table& other) const { return entries_ == other.entries_; }

std::optional<int> Value::integer() const {
  const auto real = number();
  // Negated so that NaN, which fails every such comparison, is refused as well; casting it or a
  // number too large would be undefined.
  if (!real || !(std::abs(*real) < 0x1p31)) return std::nullopt;
  return static_cast<int>(*real);
}

const Table& Value::table() const {
  // One lasting empty table lets lookups be chained through missing keys without a check at each
  // step.
  static const Table kEmpty;
  return isTable() ? std::get<Table>(content_) : kEmpty;
}

bool Value::operator<(const Value& other) const {
  // Kinds come in the order of the variant's alternatives, so reordering those would reorder the
  // keys of tables and the texts written from them.
  if (content_.index() != other.content_.index()) return content_.index() < other.content_.index();
  if (const auto* text = std::get_if<std::string>(&content_)) return *text < std::get<std::string>(other.content_);
  // Both sides are of one kind here, so the member of the pair that does not apply is empty on
  // both and the other decides.
  if (!isTable()) return std::pair(flag(), number()) < std::pair(other.flag(), other.number());

  const auto [mine, theirs] = std::ranges::mismatch(table(), other.table());
  // A table that is the beginning of a longer one comes first; two equal tables both end here and
  // give false.
  if (mine == table().end() || theirs == other.table().end()) return theirs != other.table().end();
  return mine->first == theirs->first ? mine->second < theirs->second : mine->first < theirs->first;
}

// Entries are written in key order, so equal tables give equal texts.
std::string serialize_2(const Value& value) {
  if (const auto flag = value.flag()) return *flag ? "true" : "false";
  if (const auto number = value.number()) return numberText(*number);
  if (const auto text = value.text()) return quotedText(*text);
  if (value.absent()) return {};

  std::string result = "{\n";
  for (const auto& [key, item] : value.table())
    result += fmt::format("[{}]={},\n", serialize_2(key), serialize_2(item));
  return result + '}';
}

Value unserialize_2(std::string_view text) { return LoadableReader(text).whole(); }

std::string sz_T2S(const Table& table) {
  std::string result = "{";
  for (const auto& [key, item] : table) {
    const auto keyText = braceScalarText(key);
    if (!keyText) continue;
    result += fmt::format("[{}] = {},", *keyText,
                          item.isTable() ? sz_T2S(item.table()) : braceScalarText(item).value_or("nil"));
  }
  return result + '}';
}

Value sz_S2T(std::string_view text) {
  // The outer brace is taken off here, which is why the depth starts at 1. Whatever follows its
  // closing partner is ignored.
  if (text.starts_with('{')) text.remove_prefix(1);
  return readBraceTable(text, 1);
}

std::string serialize(const Value& value, int level) {
  if (level != 1) return serialize_2(value);
  require(value.isTable(), "only a table has a brace form");
  return sz_T2S(value.table());
}

Value unserialize(std::string_view text, int level) { return level == 1 ? sz_S2T(text) : unserialize_2(text); }

}  // namespace stockade::serializable
