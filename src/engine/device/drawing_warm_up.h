// Has the renderer make its code for each way of drawing that the game uses before a picture needs it. A software
// renderer compiles a variant of its code the first time it meets a combination of blend, target and kind of picture,
// which takes as long as a frame or two: a scene's first picture would wait for several of them at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace stockade {

class DrawingWarmUp {
 public:
  explicit DrawingWarmUp(const std::shared_ptr<SDL_Renderer>& renderer);

  // Tries the ways not tried yet for about `milliseconds`, and at least one. Each draws a clear pixel at the top left
  // of the window, which the clearing of the frame then paints over, or into a small picture of its own. Afterwards
  // the renderer draws into the window, unclipped, in the usual blend.
  void tryWaysFor(double milliseconds);
  bool isDone() const;
  static std::size_t wayCount();

 private:
  void tryWay(std::size_t way);

  SDL_Renderer* renderer_;
  std::vector<std::shared_ptr<SDL_Texture>> samples_;
  std::shared_ptr<SDL_Texture> picture_;
  std::size_t tried_ = 0;
};

}  // namespace stockade
