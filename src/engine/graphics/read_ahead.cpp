#include "engine/graphics/read_ahead.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>
#include <sys/resource.h>

namespace stockade {

ReadAhead::Pending::Job::~Job() {
  const std::scoped_lock lock(mutex);
  giveBack();
}

void ReadAhead::Pending::Job::giveBack() {
  if (counted == 0) return;
  {
    const std::scoped_lock lock(budget->mutex);
    budget->held -= std::exchange(counted, 0);
  }
  budget->freed.notify_all();
}

std::optional<Image> ReadAhead::Pending::Job::take() {
  std::unique_lock lock(mutex);
  if (state == State::Waiting) {
    state = State::Taken;
    lock.unlock();
    return readImageFile(file);
  }
  readDone.wait(lock, [this] { return state != State::Reading; });
  state = State::Taken;
  giveBack();
  return std::exchange(image, std::nullopt);
}

bool ReadAhead::Pending::Job::isRead() {
  const std::scoped_lock lock(mutex);
  return state == State::Read;
}

bool ReadAhead::Pending::Job::read() {
  {
    const std::scoped_lock lock(mutex);
    if (state != State::Waiting) return false;
    state = State::Reading;
  }
  std::optional<Image> read = readImageFile(file);
  {
    const std::scoped_lock lock(mutex);
    image = std::move(read);
    state = State::Read;
    if (budget && image) {
      counted = image->pixels.size() * sizeof(Color);
      const std::scoped_lock held(budget->mutex);
      budget->held += counted;
    }
  }
  readDone.notify_all();
  return true;
}

void ReadAhead::Pending::Job::readHere() {
  if (read()) return;
  std::unique_lock lock(mutex);
  readDone.wait(lock, [this] { return state != State::Reading; });
}

ReadAhead::ReadAhead(std::size_t mostWaiting) : mostWaiting_(mostWaiting) {}

ReadAhead::~ReadAhead() {
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  {
    const std::scoped_lock lock(budget_->mutex);
    budget_->stopping = true;
  }
  added_.notify_all();
  budget_->freed.notify_all();
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

std::shared_ptr<ReadAhead::Pending> ReadAhead::add(std::filesystem::path file) {
  const std::shared_ptr<Pending> pending(new Pending(std::move(file), budget_));
  {
    const std::scoped_lock lock(mutex_);
    queue_.push_back(pending->job_);
  }
  if (!thread_) {
    // The decoders set themselves up on first use, which must not happen on two threads at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Pages are allocated on this thread and freed on the drawing one. Left to itself, the allocator raises the size
    // from which it maps memory apart to that of the largest page freed, and keeps smaller pages in the reader's own
    // arena after they were freed. A fixed size hands each page back to the system when it goes.
    constexpr int kMappedApartFrom = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedApartFrom);
    const auto run = [](void* reader) {
      static_cast<ReadAhead*>(reader)->work();
      return 0;
    };
    thread_ = SDL_CreateThread(run, "read ahead", this);
    // Without a thread, each page is read when it is drawn.
    if (!thread_) queue_.clear();
  }
  added_.notify_one();
  return pending;
}

bool ReadAhead::isBusy() {
  const std::scoped_lock lock(mutex_);
  while (!queue_.empty() && queue_.front().expired()) queue_.pop_front();
  return inHand_ || !queue_.empty();
}

bool ReadAhead::waitForRoom() {
  std::unique_lock lock(budget_->mutex);
  budget_->freed.wait(lock, [this] { return budget_->stopping || budget_->held < mostWaiting_; });
  return !budget_->stopping;
}

void ReadAhead::work() {
  // Frames come first: this thread only takes what they leave. On Linux the niceness is the calling thread's own.
  constexpr int kNiceness = 10;
  setpriority(PRIO_PROCESS, 0, kNiceness);
  std::unique_lock lock(mutex_);
  while (true) {
    added_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    lock.unlock();
    if (!waitForRoom()) return;
    lock.lock();
    if (queue_.empty()) continue;
    const std::shared_ptr<Pending::Job> next = queue_.front().lock();
    queue_.pop_front();
    if (!next) continue;
    inHand_ = true;
    lock.unlock();
    next->read();
    lock.lock();
    inHand_ = false;
  }
}

}  // namespace stockade
