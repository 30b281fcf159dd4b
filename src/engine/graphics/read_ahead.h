// Reads image files on a thread of its own, one after another, so that a page is in memory before it is first drawn.
// Decoding a large page takes tens of milliseconds, which the frame that first shows it could not spare.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/graphics/image.h"

struct SDL_Thread;

namespace stockade {

class ReadAhead {
  struct Budget;

 public:
  // One file on its way. Whoever comes to it first reads it: the thread, or a draw that cannot wait for its turn.
  // Only its holders keep it: the thread works on what lies behind it, so a file let go is let go at once, even while
  // the thread reads it.
  class Pending {
   public:
    explicit Pending(std::filesystem::path file) : job_(std::make_shared<Job>(std::move(file), nullptr)) {}

    // The image, or none when the file cannot be read. Reads it here if the thread has not begun it, else waits for the
    // thread. Only once.
    std::optional<Image> take() { return job_->take(); }
    // Whether the thread has read it, so that take() would not wait.
    bool isRead() { return job_->isRead(); }
    // Reads it on this thread in the reader's place, if the thread has not begun it, and else waits for the thread; it
    // is then read as the thread would have left it, for take() and for the budget.
    void readHere() { job_->readHere(); }

   private:
    friend class ReadAhead;

    Pending(std::filesystem::path file, std::shared_ptr<Budget> budget)
        : job_(std::make_shared<Job>(std::move(file), std::move(budget))) {}

    struct Job {
      Job(std::filesystem::path file, std::shared_ptr<Budget> budget)
          : file(std::move(file)), budget(std::move(budget)) {}
      ~Job();
      Job(const Job&) = delete;
      Job& operator=(const Job&) = delete;
      enum class State { Waiting, Reading, Read, Taken };

      std::optional<Image> take();
      bool isRead();
      // On the thread, or in its place. False when another had begun it or it was taken first.
      bool read();
      void readHere();

      // Gives back to the budget what the image held, once. Called with `mutex` held.
      void giveBack();

      const std::filesystem::path file;
      const std::shared_ptr<Budget> budget;
      std::size_t counted = 0;  // Bytes of the image that the budget holds for it.
      std::mutex mutex;
      std::condition_variable readDone;
      State state = State::Waiting;
      std::optional<Image> image;
    };

    std::shared_ptr<Job> job_;
  };

  // The thread reads on while the images that it has read and that nobody has taken yet hold less than `mostWaiting`
  // bytes: pages are sent to the graphics card one a frame, and those read faster would pile up in memory meanwhile.
  // Reading a large page takes several frames, so it would only wait there, on top of its copy on the card: small pages
  // may queue up a little, a large one waits alone.
  static constexpr std::size_t kMostWaiting = std::size_t{4} << 20;
  explicit ReadAhead(std::size_t mostWaiting = kMostWaiting);
  // Waits for the file in hand, and leaves the rest.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The thread begins with the first file. It holds only a weak handle: a file that nobody holds any more is left.
  std::shared_ptr<Pending> add(std::filesystem::path file);
  // Whether files are waiting or in hand.
  bool isBusy();

 private:
  struct Budget {
    std::mutex mutex;
    std::condition_variable freed;
    std::size_t held = 0;
    bool stopping = false;
  };

  void work();
  // Until the images waiting hold less than the most, or the reader stops. False when it stops.
  bool waitForRoom();

  const std::size_t mostWaiting_;
  const std::shared_ptr<Budget> budget_ = std::make_shared<Budget>();
  std::mutex mutex_;
  std::condition_variable added_;
  std::deque<std::weak_ptr<Pending::Job>> queue_;
  bool inHand_ = false;
  bool stopping_ = false;
  // One of SDL's, which frees what SDL keeps for it, such as the text of the last error, when it ends.
  SDL_Thread* thread_ = nullptr;
};

}  // namespace stockade
