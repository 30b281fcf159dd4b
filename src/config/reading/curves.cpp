/*
 * Replaces the shorthands in a JSON tree by plain values for one row of an entry. expand and
 * evaluate call each other down the tree: a leaf is returned as it is, a shorthand goes to its own
 * method, and any other list or record is rebuilt from its expanded children. Edition, step and
 * count stay fixed for the whole walk, so nested shorthands all see the same row.
 */
#include "config/reading/curves.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "config/reading/fields.h"

namespace stockade::config {
namespace {

class CurveReader {
 public:
  CurveReader(Edition edition, int step, int count) : edition_(edition), step_(step), count_(count) {}

  Json expand(const Json& value) const {
    if (value.children.empty()) return value;
    Json result = evaluate(value);
    // The result has to keep the member's own name. Without this line a "name" made of an "en" and
    // a "vi" text would come out under the key "en" or "vi".
    result.key = value.key;
    return result;
  }

 private:
  Json evaluate(const Json& value) const {
    if (value.find("$each")) return listed(value);
    if (value.find("$from")) return progression(value);
    if (value.find("$text")) return filledText(value);
    // Just these two members and no other make a pair of languages; a record with a third one is
    // kept as a record.
    if (value.children.size() == 2 && value.find("en") && value.find("vi")) {
      return expand(*value.find(languageOf(edition_)));
    }
    Json result;
    result.kind = value.kind;
    result.children.reserve(value.children.size());
    for (const Json& child : value.children) {
      result.children.push_back(
          within(child.key.empty() ? "item" : std::string_view(child.key), [&] { return expand(child); }));
    }
    return result;
  }

  // A list shorter than the entry repeats its last value: with 3 values for 5 rows, steps 2, 3 and
  // 4 all take the third. A longer list is an error, as its tail would never be used.
  Json listed(const Json& curve) const {
    Fields in(curve);
    const Json* each = in.take("$each");
    in.rejectUnread();
    const int size = each ? static_cast<int>(each->items().size()) : 0;
    if (size == 0 || size > count_) throw DataError(fmt::format("$each: expected 1 to {} values", count_));
    return expand(each->children[static_cast<std::size_t>(std::min(step_, size - 1))]);
  }

  Json progression(const Json& curve) const {
    double value = 0;
    std::optional<double> plus, times, round;
    Fields in(curve);
    in.need("$from", value).maybe("$plus", plus).maybe("$times", times).maybe("$round", round).rejectUnread();
    if (round && *round <= 0) throw DataError("$round: expected a number above 0");

    // Multiplied out step by step, since pow() may differ between machines and the battle depends on these numbers.
    for (int i = 0; times && i < step_; ++i) value *= *times;
    // Growth comes first and the sum after it: from 100, times 1.5, plus 10 gives 225 + 20 = 245
    // at step 2, and a round of 50 makes it 250. With neither $plus nor $times the value rises by
    // 1 a row; with $times alone nothing is added.
    value += plus.value_or(times ? 0 : 1) * step_;
    if (round) value = std::floor(value / *round + 0.5) * *round;

    // So that 0.1 + 0.2 gives the same number as a written 0.3.
    constexpr double kDecimals = 1e6;
    Json result;
    result.kind = Json::Kind::Number;
    result.number = std::round(value * kDecimals) / kDecimals;
    return result;
  }

  Json filledText(const Json& curve) const {
    Fields in(curve);
    const Json* form = in.take("$text");
    const Json* with = in.take("$with");
    in.rejectUnread();
    Json result = form ? expand(*form) : Json{};
    if (result.kind != Json::Kind::Text) result.reject("a text");

    std::size_t used = 0;
    for (std::size_t at = result.text.find('#'); at != std::string::npos; at = result.text.find('#', at)) {
      if (with && used == with->items().size()) throw DataError("$with: fewer values than the text has #");
      // Each # takes the next value of $with, which may itself be a curve. Without $with it
      // becomes the row's number counted from 1, so step 0 writes 1.
      const double number = with ? decoded<double>(expand(with->children[used++])) : step_ + 1;
      // "#'" is an amount that a player reads, with its thousands grouped as the edition writes them.
      const bool grouped = result.text.compare(at, 2, "#'") == 0;
      const std::string written = grouped ? groupedAmount(number) : fmt::format("{}", number);
      result.text.replace(at, grouped ? 2 : 1, written);
      // Goes on behind the inserted text, so that what was just written is not searched again.
      at += written.size();
    }
    return result;
  }

  std::string groupedAmount(double number) const {
    if (number != std::floor(number)) throw DataError("#' takes a whole number");
    std::string digits = fmt::format("{}", std::abs(number));
    const char* mark = edition_ == Edition::Regional ? "." : ",";
    // Works from the right, so the places still to come do not shift: 1234567 becomes 1234,567 and
    // then 1,234,567. The sign is left off until the end, or it would count as a digit.
    for (std::size_t end = digits.size(); end > 3; end -= 3) digits.insert(end - 3, mark);
    return number < 0 ? "-" + digits : digits;
  }

  Edition edition_;
  int step_;
  int count_;
};

}  // namespace

Json expand(const Json& value, Edition edition, int step, int count) {
  return CurveReader(edition, step, count).expand(value);
}

}  // namespace stockade::config
