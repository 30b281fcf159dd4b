// The wall clock, the monotonic clock and the time zone, which tests and the driver replace.
#pragma once

#include <atomic>
#include <cstdint>

namespace stockade {

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since the epoch.
  virtual double wallSeconds() const = 0;
  // Seconds since an arbitrary start; never goes back.
  virtual double steadySeconds() const = 0;
  // Seconds by which local time is ahead of UTC at the moment `time`.
  virtual int utcOffset(std::int64_t time) const = 0;

  // Whole seconds since the epoch.
  std::int64_t now() const { return static_cast<std::int64_t>(wallSeconds()); }
};

// The clock in force: the system's, unless a VirtualClock exists.
const Clock& gameClock();

// A clock that moves only when told to. It is the game's clock for as long as it lives. Readable from any thread.
class VirtualClock final : public Clock {
 public:
  static constexpr std::int64_t kDefaultStart = 1'780'315'200;  // Monday 1 June 2026, noon UTC.

  explicit VirtualClock(std::int64_t start = kDefaultStart, int utcOffset = 0);
  ~VirtualClock() override;

  void advance(double seconds) { elapsed_ += seconds; }
  // Moves the wall clock alone, forwards or back, as a user who sets the date does.
  void setWallSeconds(double time) { start_ = time - elapsed_; }

  double wallSeconds() const override { return start_ + elapsed_; }
  double steadySeconds() const override { return elapsed_; }
  int utcOffset(std::int64_t) const override { return utcOffset_; }

 private:
  std::atomic<double> start_;
  std::atomic<double> elapsed_ = 0;
  int utcOffset_;
  const Clock* previous_;
};

// Whole seconds counted down by a timer of one second. A tick takes off one second, or what the clock has moved when
// that is more: the game makes up a few frames at most after a stall, so across a long one (a slow load, a device put
// to sleep) a one-second timer ticks fewer times than seconds go by. Taking off one a tick would then leave the count
// behind the deadline it stands for, showing time that is already gone, and ending after the server's end.
class SecondsCountDown {
 public:
  explicit SecondsCountDown(int seconds = 0);

  // One tick of the timer: the seconds left, below zero once the time is up.
  int tick();
  int left() const { return left_; }

 private:
  int left_;
  double end_;  // Steady seconds.
};

}  // namespace stockade
