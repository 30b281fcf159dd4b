// The clock and the wait that every frame benchmark shares.
#pragma once

#include <SDL.h>

#include <chrono>

namespace stockade {

inline double millisecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Reading a pixel waits until all has been drawn.
inline void finish(SDL_Renderer* renderer) {
  const SDL_Rect corner{0, 0, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, &pixel, sizeof pixel);
  SDL_RenderPresent(renderer);
}

}  // namespace stockade
