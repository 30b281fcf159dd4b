// The framing of packets on a stream: a big-endian 32-bit length, then that many bytes of payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace stockade {

inline constexpr std::size_t kMinFramePayload = 2;  // The packet id.
inline constexpr std::size_t kMaxFramePayload = 4 * 1024 * 1024;

// Empties `bytes` and gives back the memory that it took, which assigning {} or clearing does not.
inline void release(std::vector<std::uint8_t>& bytes) { std::vector<std::uint8_t>().swap(bytes); }

// Appends the frame of `payload` to `stream`. A payload outside the limits is a ScriptError.
void appendFrame(std::vector<std::uint8_t>& stream, std::span<const std::uint8_t> payload);

// Bytes in one block, which from a page on is taken straight from the system, in whole pages, grown by moving its
// pages and given straight back when let go, so that a buffer grown to a long frame and let go leaves nothing behind
// with the allocator, however often it happens, and many buffers that grow together leave no holes in the heap between
// them: what it holds is its capacity, to the page. Only one smaller than a page is the allocator's. The system hands
// pages out as they are first written, so a block holds the memory of the bytes written to it, not of its whole size.
class PageBuffer {
 public:
  PageBuffer() = default;
  PageBuffer(const PageBuffer& other);
  PageBuffer(PageBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PageBuffer& operator=(PageBuffer other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~PageBuffer();

  // What the blocks taken from the system hold now, of every buffer of the process together: the allocator does not
  // count them.
  static std::size_t fromTheSystem();
  // From this capacity on, a block is the system's.
  static std::size_t fromTheSystemAt();

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  // Moves what it holds to a block of at least this size, rounded up to whole pages where it is the system's.
  void reserve(std::size_t capacity);
  // Grows to fit, by doubling, so that many small appends are not each a move.
  void append(std::span<const std::uint8_t> bytes);
  void dropFront(std::size_t count);
  bool empty() const { return size_ == 0; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Appends the frame of `payload` to `stream`, as for a vector.
void appendFrame(PageBuffer& stream, std::span<const std::uint8_t> payload);

// Cuts a stream, fed in pieces of any size, into payloads.
class FrameSplitter {
 public:
  // Lets what it holds grow by at most `growth` for them, which must leave room for them all (see `takes`).
  void feed(std::span<const std::uint8_t> bytes, std::size_t growth = SIZE_MAX);

  // The next whole payload, if there is one.
  std::optional<std::vector<std::uint8_t>> next();

  // The length of the next frame and the packet id that opens its payload, once both have arrived: the most that the
  // frame will take is known before the rest of it is read.
  struct Head {
    std::size_t length = 0;
    std::uint16_t id = 0;
  };
  std::optional<Head> head() const;
  // How many whole frames wait to be taken, counted up to `most`.
  std::size_t wholeFrames(std::size_t most) const;

  // `next` met a length outside the limits. Nothing more can be read, and the connection should be closed.
  bool broken() const { return broken_; }
  // The memory that it holds, for a limit on what many streams may hold together.
  std::size_t held() const { return buffer_.capacity(); }
  // What it holds of frames under way: what has arrived and is not taken yet.
  std::size_t pending() const { return buffer_.size() - consumed_; }
  // What may be fed without its growing.
  std::size_t spare() const { return buffer_.capacity() - (buffer_.size() - consumed_); }
  // What may be fed while it grows by no more than `growth`, its blocks being whole pages from a page on.
  std::size_t takes(std::size_t growth) const;

 private:
  PageBuffer buffer_;
  std::size_t consumed_ = 0;
  bool broken_ = false;
};

}  // namespace stockade
