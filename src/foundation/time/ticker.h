// The fixed-step clock of a simulation. It counts frames, never real time, so that a battle runs
// the same on every machine and can be replayed.
#pragma once

#include <functional>
#include <vector>

namespace stockade {

// Something that a CTickerManager ticks.
class CTicker {
 public:
  virtual ~CTicker() = default;

  // Pure, so that a ticker without one does not compile (docs/simulation.md).
  virtual void Tick() = 0;
  // A second pass of the same logic tick, after every ticker's Tick.
  virtual void SubTick() {}

  // Asks for one extra Tick at the start of the next frame.
  void SetTickNext(bool tickNext) { tickNext_ = tickNext; }
  bool IsTickNext() const { return tickNext_; }

 private:
  bool tickNext_ = false;
};

// Tickers and deferred calls are walked by position over the live list: an entry added during a
// walk is reached in it, and removing an entry already reached skips the next one.
class CTickerManager {
 public:
  explicit CTickerManager(double framesPerTick) : timeStep_(framesPerTick) {}

  // The ticker is not owned. One that is added twice is ticked twice.
  void AddTicker(CTicker& ticker) { tickers_.push_back(&ticker); }
  void RemoveTicker(const CTicker& ticker);
  bool HasTicker(const CTicker& ticker) const;

  // Runs `call` at the start of the logic tick that is `ticks` after the latest one.
  void AddNextFun(double ticks, std::function<void()> call);

  // Counts one frame and runs the logic ticks that have come due.
  void TickWithTime();
  // Ticks every ticker once without counting anything.
  void Tick();

  int GetPassedTime() const { return ticksRun_; }  // In logic ticks.
  int GetTotalTime() const { return frames_; }     // In frames.
  double GetTimeStep() const { return timeStep_; }

 private:
  struct DeferredCall {
    double dueTick;
    std::function<void()> call;
  };

  void runDueCalls();

  double timeStep_;
  double carriedFrames_ = 0;
  int frames_ = 0;
  int ticksRun_ = 0;
  std::vector<CTicker*> tickers_;
  std::vector<DeferredCall> deferred_;
};

}  // namespace stockade
