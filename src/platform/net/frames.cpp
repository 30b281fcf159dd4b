#include "platform/net/frames.h"

#include <algorithm>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr std::size_t kLengthBytes = 4;
// Once a large frame has been read, the room that it took is given back.
constexpr std::size_t kKeptRoom = 64 * 1024;

bool withinLimits(std::size_t length) { return length >= kMinFramePayload && length <= kMaxFramePayload; }

}  // namespace

void appendFrame(std::vector<std::uint8_t>& stream, std::span<const std::uint8_t> payload) {
  require(withinLimits(payload.size()), "a packet of {} bytes does not fit a frame", payload.size());
  for (const int shift : {24, 16, 8, 0}) stream.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
  stream.insert(stream.end(), payload.begin(), payload.end());
}

void FrameSplitter::feed(std::span<const std::uint8_t> bytes, std::size_t growth) {
  if (broken_) return;
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(std::exchange(consumed_, 0)));
  const std::size_t capacity = buffer_.capacity();
  if (buffer_.size() + bytes.size() > capacity) {
    // Doubling, as the buffer would by itself, so that a large frame is not copied at every piece; but no further
    // than it is let.
    const std::size_t wanted = std::max(buffer_.size() + bytes.size(), 2 * capacity);
    buffer_.reserve(capacity + std::min(wanted - capacity, growth));
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<FrameSplitter::Head> FrameSplitter::head() const {
  constexpr std::size_t kIdBytes = 2;
  const auto unread = std::span(buffer_).subspan(consumed_);
  if (unread.size() < kLengthBytes + kIdBytes) return std::nullopt;
  Head head;
  for (const std::uint8_t byte : unread.first(kLengthBytes)) head.length = head.length << 8 | byte;
  if (head.length < kIdBytes) return std::nullopt;
  head.id = static_cast<std::uint16_t>(unread[kLengthBytes] << 8 | unread[kLengthBytes + 1]);
  return head;
}

std::optional<std::vector<std::uint8_t>> FrameSplitter::next() {
  const auto unread = std::span(buffer_).subspan(consumed_);
  if (unread.size() < kLengthBytes) return std::nullopt;
  std::size_t length = 0;
  for (const std::uint8_t byte : unread.first(kLengthBytes)) length = length << 8 | byte;
  broken_ = !withinLimits(length);
  if (broken_ || unread.size() < kLengthBytes + length) return std::nullopt;

  consumed_ += kLengthBytes + length;
  const auto payload = unread.subspan(kLengthBytes, length);
  std::vector<std::uint8_t> whole(payload.begin(), payload.end());
  if (consumed_ == buffer_.size() && buffer_.capacity() > kKeptRoom) {
    release(buffer_);
    consumed_ = 0;
  }
  return whole;
}

}  // namespace stockade
