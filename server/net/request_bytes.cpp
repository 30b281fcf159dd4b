/*
 * Bytes gather in a string until `reserveWhole` moves them into a mapped block, and from then on
 * each method branches on `block_`. While a block is held, a change of `size_` is matched in the
 * process-wide count. The destructor takes off what is left before unmapping.
 */
#include "server/net/request_bytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace stockade::server {
namespace {

std::atomic<std::size_t> bytesFromTheSystem = 0;

}  // namespace

RequestBytes::RequestBytes(RequestBytes&& other) noexcept { swap(other); }

// Taken by value, so the block held before is unmapped when `other` is destroyed.
RequestBytes& RequestBytes::operator=(RequestBytes other) noexcept {
  swap(other);
  return *this;
}

RequestBytes::~RequestBytes() {
  if (!block_) return;
  bytesFromTheSystem.fetch_sub(size_, std::memory_order_relaxed);
  ::munmap(block_, capacity_);
}

void RequestBytes::swap(RequestBytes& other) noexcept {
  small_.swap(other.small_);
  std::swap(block_, other.block_);
  std::swap(capacity_, other.capacity_);
  std::swap(size_, other.size_);
}

std::size_t RequestBytes::fromTheSystem() { return bytesFromTheSystem.load(std::memory_order_relaxed); }

void RequestBytes::reserveWhole(std::size_t whole) {
  // 131072 bytes get a block, 131071 stay in the string; `whole` must also exceed what is held, so
  // that the copy fits.
  if (block_ || whole < kFromTheSystemAt || whole <= small_.size()) return;
  // Pages that nothing is written to are never the process's, so the block costs what comes of the request.
  void* const block =
      ::mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  block_ = static_cast<char*>(block);
  capacity_ = whole;
  size_ = small_.size();
  std::memcpy(block_, small_.data(), size_);
  bytesFromTheSystem.fetch_add(size_, std::memory_order_relaxed);
  // Swapping with a temporary frees the string's storage, which clearing it may keep.
  std::string().swap(small_);
}

void RequestBytes::append(const char* bytes, std::size_t count) {
  if (!block_) {
    small_.append(bytes, count);
    return;
  }
  // With 200000 mapped and 199990 written, appending 50 copies 10 and drops the rest.
  count = std::min(count, capacity_ - size_);
  std::memcpy(block_ + size_, bytes, count);
  size_ += count;
  bytesFromTheSystem.fetch_add(count, std::memory_order_relaxed);
}

void RequestBytes::erase(std::size_t at, std::size_t count) {
  if (!block_) {
    small_.erase(at, count);
    return;
  }
  // Clamped first, so that `size_ - at` cannot wrap.
  at = std::min(at, size_);
  count = std::min(count, size_ - at);
  // The ranges may overlap: erasing 3 at 2 of 10 moves 5 bytes down from 5, leaving 7.
  std::memmove(block_ + at, block_ + at + count, size_ - at - count);
  shrinkTo(size_ - count);
}

void RequestBytes::shrinkTo(std::size_t size) {
  if (!block_) {
    if (size < small_.size()) small_.resize(size);
    return;
  }
  if (size >= size_) return;
  bytesFromTheSystem.fetch_sub(size_ - size, std::memory_order_relaxed);
  size_ = size;
}

}  // namespace stockade::server
