// The window: shows the board as large as fits, between black bars, and draws a canvas onto it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/canvas.h"
#include "engine/graphics/image.h"
#include "foundation/geometry.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace stockade {

class DrawingWarmUp;
class Texture;

class GameWindow {
 public:
  // Throws a ScriptError when no window can be opened.
  GameWindow(const std::string& title, Size size, bool offScreen);
  ~GameWindow();

  // In the units of mouse events, which on a dense display are larger than pixels.
  Size size() const;
  // Where the board lies, in pixels from the top left.
  Rect boardPixels() const;
  // Between the units of mouse events and points of the board.
  Point toBoard(Point inWindow) const;
  Point fromBoard(Point onBoard) const;

  // Before the picture, has the renderer meet ways of drawing of the game that it has not met yet, for about
  // `warmUpMilliseconds`.
  void draw(const Canvas& canvas, double warmUpMilliseconds = 0);
  // Whether the renderer has met every way of drawing of the game.
  bool hasTriedEveryWay() const;
  // The board as last drawn; valid until it is presented.
  Image readBoard() const;
  void present();

  SDL_Window* handle() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  // Its copy on the graphics card, made or brought up to date now.
  SDL_Texture* upload(Texture& texture);

 private:
  std::shared_ptr<void> video_;
  std::shared_ptr<SDL_Window> window_;
  std::shared_ptr<SDL_Renderer> renderer_;
  std::vector<int> quadIndices_;
  std::unique_ptr<DrawingWarmUp> warmUp_;

  // The picture of the last backdrop, and what it was drawn from.
  struct Backdrop;
  std::unique_ptr<Backdrop> backdrop_;

  // Each batch clipped to each of `parts` in turn, or to nothing more where there are none.
  void drawBatches(const Canvas& canvas, std::span<const Canvas::Batch> batches, std::span<const SDL_Rect> parts);
  // Whether the canvas's backdrop has a picture to be drawn from, which it makes once the backdrop has stayed the same
  // for a frame, so that panning the map costs nothing more. False where the backdrop is to be drawn as it stands.
  bool drawKeptBackdrop(const Canvas& canvas);
  // Gives a grey part the pixels of its whole from the card, where the whole has none left in memory.
  void readPartFromCard(Texture& part);
};

}  // namespace stockade
