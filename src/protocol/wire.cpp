#include "protocol/wire.h"

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"

namespace stockade {

void WireReader::check(bool condition) {
  if (condition) return;
  ok_ = false;
  rest_ = {};
}

std::uint32_t WireReader::take(std::size_t size) {
  check(size <= rest_.size());
  if (!ok_) return 0;
  std::uint32_t value = 0;
  for (const std::uint8_t byte : rest_.first(size)) value = value << 8 | byte;
  rest_ = rest_.subspan(size);
  return value;
}

void WireReader::text(std::string& text) {
  const std::size_t size = count16(0);
  check(size <= rest_.size());
  text.clear();
  if (!ok_) return;
  // A text is UTF-8 on the wire. Whatever a peer sent that is not becomes U+FFFD here, so that no side has to trust it.
  const auto* bytes = reinterpret_cast<const char*>(rest_.data());
  text = tools::validUtf8({bytes, size});
  rest_ = rest_.subspan(size);
}

void WireWriter::check(bool condition) { require(condition, "the record does not fit its packet's layout"); }

void WireWriter::put(std::uint32_t value, std::size_t size) {
  while (size-- > 0) body_.push_back(static_cast<std::uint8_t>(value >> (8 * size)));
}

void WireWriter::text(const std::string& text) {
  count16(text.size());
  body_.insert(body_.end(), text.begin(), text.end());
}

}  // namespace stockade
