#include "tests/fuzz/sample_bodies.h"

#include <cstddef>
#include <optional>

namespace stockade {
namespace {

// Less than the 256 elements that a 1 in the high byte of a count would ask for.
constexpr std::size_t kMostGrowth = 250;

// The length of the record that the bytes begin, if zeros can complete it.
std::optional<std::size_t> recordLength(const HandlerTable::Entry& reader, WireBytes bytes) {
  std::size_t low = 0;
  std::size_t high = bytes.size() + kMostGrowth;
  bytes.resize(high);
  if (!reader.accepts(bytes)) return std::nullopt;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (reader.accepts(WireView(bytes).first(middle))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

// Starts from zeros and keeps every change of one byte that makes the reader want more: a count, a length or a result
// code with fields behind it.
WireBytes sampleBody(const HandlerTable::Entry& reader) {
  WireBytes body(recordLength(reader, {}).value());
  for (std::size_t place = 0; place < body.size(); ++place) {
    for (const std::uint8_t value : {1, 2}) {
      WireBytes changed = body;
      changed[place] = value;
      const std::size_t length = recordLength(reader, changed).value_or(0);
      if (length <= body.size()) continue;
      body = changed;
      body.resize(length);
      break;
    }
  }
  return body;
}

}  // namespace stockade
