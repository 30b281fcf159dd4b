#include "platform/net/frames.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr std::size_t kLengthBytes = 4;
// Once a large frame has been read, the room that it took is given back.
constexpr std::size_t kKeptRoom = 64 * 1024;

std::atomic<std::size_t> bytesFromTheSystem = 0;

bool withinLimits(std::size_t length) { return length >= kMinFramePayload && length <= kMaxFramePayload; }

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

bool isTheSystems(std::size_t capacity) { return capacity >= pageSize(); }

// The capacity that a block of at least `size` bytes has: whole pages where it is the system's.
std::size_t capacityFor(std::size_t size) {
  return isTheSystems(size) ? (size + pageSize() - 1) / pageSize() * pageSize() : size;
}

// The most capacity that a buffer of `capacity` may take by growing at most `growth`.
std::size_t mostCapacityWithin(std::size_t capacity, std::size_t growth) {
  const std::size_t limit = growth > SIZE_MAX - capacity ? SIZE_MAX : capacity + growth;
  if (!isTheSystems(limit)) return limit;
  return std::max(capacity, limit / pageSize() * pageSize());
}

std::uint8_t* takeBlock(std::size_t capacity) {
  if (!isTheSystems(capacity)) return static_cast<std::uint8_t*>(::operator new(capacity));
  void* block = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  bytesFromTheSystem.fetch_add(capacity, std::memory_order_relaxed);
  return static_cast<std::uint8_t*>(block);
}

void giveBack(std::uint8_t* block, std::size_t capacity) {
  if (!block) return;
  if (!isTheSystems(capacity)) return ::operator delete(block);
  ::munmap(block, capacity);
  bytesFromTheSystem.fetch_sub(capacity, std::memory_order_relaxed);
}

}  // namespace

PageBuffer::PageBuffer(const PageBuffer& other) { append(other.bytes()); }

PageBuffer::~PageBuffer() { giveBack(data_, capacity_); }

std::size_t PageBuffer::fromTheSystem() { return bytesFromTheSystem.load(std::memory_order_relaxed); }

std::size_t PageBuffer::fromTheSystemAt() { return pageSize(); }

void PageBuffer::reserve(std::size_t wanted) {
  if (wanted <= capacity_) return;
  const std::size_t capacity = capacityFor(wanted);
  if (isTheSystems(capacity_)) {
    // The system moves the pages themselves, where it cannot grow the block in place: nothing is copied.
    void* moved = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    bytesFromTheSystem.fetch_add(capacity - capacity_, std::memory_order_relaxed);
    data_ = static_cast<std::uint8_t*>(moved);
    capacity_ = capacity;
    return;
  }
  std::uint8_t* const block = takeBlock(capacity);
  if (size_ > 0) std::memcpy(block, data_, size_);
  giveBack(std::exchange(data_, block), std::exchange(capacity_, capacity));
}

void PageBuffer::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (size_ + bytes.size() > capacity_) reserve(std::max(size_ + bytes.size(), 2 * capacity_));
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void PageBuffer::dropFront(std::size_t count) {
  if (count == 0) return;
  std::memmove(data_, data_ + count, size_ - count);
  size_ -= count;
}

void appendFrame(std::vector<std::uint8_t>& stream, std::span<const std::uint8_t> payload) {
  require(withinLimits(payload.size()), "a packet of {} bytes does not fit a frame", payload.size());
  for (const int shift : {24, 16, 8, 0}) stream.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
  stream.insert(stream.end(), payload.begin(), payload.end());
}

std::size_t FrameSplitter::takes(std::size_t growth) const {
  return std::max(spare(), mostCapacityWithin(buffer_.capacity(), growth) - pending());
}

void appendFrame(PageBuffer& stream, std::span<const std::uint8_t> payload) {
  require(withinLimits(payload.size()), "a packet of {} bytes does not fit a frame", payload.size());
  std::array<std::uint8_t, kLengthBytes> length{};
  for (std::size_t at = 0; at < kLengthBytes; ++at)
    length[at] = static_cast<std::uint8_t>(payload.size() >> (24 - 8 * at));
  stream.append(length);
  stream.append(payload);
}

void FrameSplitter::feed(std::span<const std::uint8_t> bytes, std::size_t growth) {
  if (broken_) return;
  buffer_.dropFront(std::exchange(consumed_, 0));
  const std::size_t capacity = buffer_.capacity();
  if (buffer_.size() + bytes.size() > capacity) {
    // Doubling, as the buffer would by itself, so that a large frame is not copied at every piece; but no further
    // than it is let.
    const std::size_t needed = buffer_.size() + bytes.size();
    std::size_t wanted = std::max(needed, 2 * capacity);
    // Nor past the end of the frame that it reads: what it holds grows with what has come of the frame, and its
    // claimed length reserves nothing by itself.
    if (const std::optional<Head> reading = head())
      wanted = std::min(wanted, std::max(needed, kLengthBytes + reading->length));
    // Whole pages within what it may grow to, and never less than it needs.
    const std::size_t most = mostCapacityWithin(capacity, growth);
    buffer_.reserve(capacityFor(std::min(wanted, most)) <= most ? std::min(wanted, most) : std::max(needed, most));
  }
  buffer_.append(bytes);
}

std::optional<FrameSplitter::Head> FrameSplitter::head() const {
  constexpr std::size_t kIdBytes = 2;
  const auto unread = buffer_.bytes().subspan(consumed_);
  if (unread.size() < kLengthBytes + kIdBytes) return std::nullopt;
  Head head;
  for (const std::uint8_t byte : unread.first(kLengthBytes)) head.length = head.length << 8 | byte;
  if (head.length < kIdBytes) return std::nullopt;
  head.id = static_cast<std::uint16_t>(unread[kLengthBytes] << 8 | unread[kLengthBytes + 1]);
  return head;
}

std::size_t FrameSplitter::wholeFrames(std::size_t most) const {
  auto unread = buffer_.bytes().subspan(consumed_);
  std::size_t count = 0;
  while (count < most && unread.size() >= kLengthBytes) {
    std::size_t length = 0;
    for (const std::uint8_t byte : unread.first(kLengthBytes)) length = length << 8 | byte;
    if (!withinLimits(length) || unread.size() < kLengthBytes + length) break;
    unread = unread.subspan(kLengthBytes + length);
    ++count;
  }
  return count;
}

std::optional<std::vector<std::uint8_t>> FrameSplitter::next() {
  const auto unread = buffer_.bytes().subspan(consumed_);
  if (unread.size() < kLengthBytes) return std::nullopt;
  std::size_t length = 0;
  for (const std::uint8_t byte : unread.first(kLengthBytes)) length = length << 8 | byte;
  broken_ = !withinLimits(length);
  if (broken_ || unread.size() < kLengthBytes + length) return std::nullopt;

  consumed_ += kLengthBytes + length;
  const auto payload = unread.subspan(kLengthBytes, length);
  std::vector<std::uint8_t> whole(payload.begin(), payload.end());
  if (consumed_ == buffer_.size() && buffer_.capacity() > kKeptRoom) {
    buffer_ = {};
    consumed_ = 0;
  }
  return whole;
}

}  // namespace stockade
