// What has come of one HTTP request. A short one is the heap's; one whose heading gives it a length of
// `kFromTheSystemAt` or more takes a block of the system's of that length once the heading has come, which the system
// fills with pages only as its bytes are written: so the body is held once, never copied as it grows nor doubled in
// size, and its memory goes back to the system as the request ends, whatever the allocator's threshold.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace stockade::server {

class RequestBytes {
 public:
  static constexpr std::size_t kFromTheSystemAt = 128 << 10;

  RequestBytes() = default;
  RequestBytes(const RequestBytes&) = delete;
  RequestBytes(RequestBytes&& other) noexcept;
  RequestBytes& operator=(RequestBytes other) noexcept;
  ~RequestBytes();

  // What the blocks of every request of the process hold now, by the bytes written to them: the allocator counts
  // none of them.
  static std::size_t fromTheSystem();

  std::size_t size() const { return block_ ? size_ : small_.size(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return block_ ? block_ : small_.data(); }
  std::string_view view() const { return {data(), size()}; }
  std::size_t find(std::string_view wanted, std::size_t from = 0) const { return view().find(wanted, from); }

  // Makes room for the whole request at once, from the system where it is so long; never beyond what it holds.
  void reserveWhole(std::size_t whole);
  // Appends what fits the room made for the whole request, or anything while none was made.
  void append(const char* bytes, std::size_t count);
  void erase(std::size_t at, std::size_t count);
  void shrinkTo(std::size_t size);

 private:
  void swap(RequestBytes& other) noexcept;

  std::string small_;
  char* block_ = nullptr;
  std::size_t capacity_ = 0;  // Of the block,
  std::size_t size_ = 0;      // and what is written to it.
};

}  // namespace stockade::server
