// The clock and the wait that every frame benchmark shares.
#pragma once

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace stockade {

inline double millisecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What a piece of work took by the clock, and whether the system gave its core to another program meanwhile: on a
// shared machine such a frame's time is mostly someone else's work.
struct OnCore {
  double ms = 0;
  bool preempted = false;
};

inline OnCore onCore(const auto& work) {
  rusage before{};
  getrusage(RUSAGE_THREAD, &before);
  const double ms = millisecondsOf(work);
  rusage after{};
  getrusage(RUSAGE_THREAD, &after);
  return {ms, after.ru_nivcsw != before.ru_nivcsw};
}

// The value below which `share` of them lie, such as 0.99 for 99 in 100.
inline double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// Reading a pixel waits until all has been drawn.
inline void finish(SDL_Renderer* renderer) {
  const SDL_Rect corner{0, 0, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, &pixel, sizeof pixel);
  SDL_RenderPresent(renderer);
}

}  // namespace stockade
