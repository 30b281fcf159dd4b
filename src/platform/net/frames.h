// The framing of packets on a stream: a big-endian 32-bit length, then that many bytes of payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stockade {

inline constexpr std::size_t kMinFramePayload = 2;  // The packet id.
inline constexpr std::size_t kMaxFramePayload = 4 * 1024 * 1024;

// Empties `bytes` and gives back the memory that it took, which assigning {} or clearing does not.
inline void release(std::vector<std::uint8_t>& bytes) { std::vector<std::uint8_t>().swap(bytes); }

// Appends the frame of `payload` to `stream`. A payload outside the limits is a ScriptError.
void appendFrame(std::vector<std::uint8_t>& stream, std::span<const std::uint8_t> payload);

// Cuts a stream, fed in pieces of any size, into payloads.
class FrameSplitter {
 public:
  // Lets what it holds grow by at most `growth` for them, which must leave room for them all (see `spare`).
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

  // `next` met a length outside the limits. Nothing more can be read, and the connection should be closed.
  bool broken() const { return broken_; }
  // The memory that it holds, for a limit on what many streams may hold together.
  std::size_t held() const { return buffer_.capacity(); }
  // What may be fed without its growing.
  std::size_t spare() const { return buffer_.capacity() - (buffer_.size() - consumed_); }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t consumed_ = 0;
  bool broken_ = false;
};

}  // namespace stockade
