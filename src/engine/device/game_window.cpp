/*
 * Opens the window and its SDL renderer, converts between window and board coordinates, and paints
 * a Canvas batch by batch into the largest centred board that fits. draw() sends part textures
 * first, clears, lays down the backdrop, from a kept picture or as ordinary batches, and then the
 * rest, leaving out what a hidden area covers. Textures reach the card on demand through upload(),
 * which stores the SDL texture in the Texture itself and watches the renderer weakly, so that a
 * Texture may outlive the window. readBoard() reads back what was drawn and belongs before
 * present().
 */
#include "engine/device/game_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/device/drawing_warm_up.h"
#include "engine/device/sdl_handle.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/texture.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// drawBatches() hands the canvas's vertices to SDL through a cast, so Canvas::Vertex must keep
// SDL_Vertex's order of position, colour and texture coordinates as well as its size.
static_assert(sizeof(Canvas::Vertex) == sizeof(SDL_Vertex));

constexpr Size kSmallestWindow = kBoard * 0.375;
// The share of the desktop that a new window may cover.
constexpr double kDesktopShare = 0.92;

int whole(double number) { return static_cast<int>(std::lround(number)); }

// Rounds the edges, not the width and height, so that rectangles that touch still touch in pixels:
// from 0.4 to 1.6 becomes 0 to 2, and a neighbour that starts at 1.6 starts at 2.
SDL_Rect wholePixels(const Rect& rect) {
  return {whole(rect.x), whole(rect.y), whole(rect.right()) - whole(rect.x), whole(rect.top()) - whole(rect.y)};
}

SDL_BlendMode modeOf(Blend blend) {
  return blend == Blend::Normal     ? SDL_BLENDMODE_BLEND
         : blend == Blend::Additive ? SDL_BLENDMODE_ADD
                                    : SDL_BLENDMODE_NONE;
}

// The smaller of the two ratios makes the whole board fit, with bars left on the other axis. A
// side is at least 1, so toBoard() can divide by it even when the room is empty.
Rect letterbox(Size room) {
  const double scale = std::min(room.width / kBoard.width, room.height / kBoard.height);
  const Size board{std::max(1.0, std::round(kBoard.width * scale)), std::max(1.0, std::round(kBoard.height * scale))};
  return {std::floor((room.width - board.width) / 2), std::floor((room.height - board.height) / 2), board.width,
          board.height};
}

// Tests open one window after another, and the graphics driver is slow to load and leaks when it is unloaded.
void keepDriverLoaded() {
  // This extra count on the video subsystem is never given back, so a window's own
  // SDL_QuitSubSystem() does not bring it to zero. The static makes it happen once in the process.
  [[maybe_unused]] static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
}

Size fittedToDesktop(Size size) {
  SDL_Rect desktop{};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return size;
  // Never enlarges, and keeps the shape. A size of 1000 by 1000 on a usable desktop of 1920 by 800
  // is scaled by min(1, 1.92, 0.736) to 736 by 736.
  return size * std::min({1.0, desktop.w / size.width, kDesktopShare * desktop.h / size.height});
}

// A batch of the backdrop as it was drawn. The handle of the texture's copy on the card expires with that copy, so that
// a texture sent again, or another made where one was, never passes for the same.
struct DrawnBatch {
  // Only compared, never followed, since the Texture may be gone by the next frame.
  const Texture* texture;
  std::weak_ptr<void> onCard;
  Blend blend;
  Rect clip;
  int vertexCount;
};

// The board but for what is hidden, in up to four parts.
std::vector<SDL_Rect> aroundHidden(const SDL_Rect& board, const Rect& hidden) {
  // Only the whole pixels inside it are left out.
  const int left = static_cast<int>(std::ceil(hidden.x)), right = static_cast<int>(std::floor(hidden.right()));
  const int top = static_cast<int>(std::ceil(hidden.y)), bottom = static_cast<int>(std::floor(hidden.top()));
  if (right <= left || bottom <= top) return {board};
  std::vector<SDL_Rect> parts;
  // The strips above and below take the full width, and those at the sides only the height
  // between, so that none overlap and blended batches are not drawn twice. On a board of 100 by 80
  // with (10, 20) to (60, 50) hidden, they are 100 by 20, 100 by 30, 10 by 30 and 40 by 30. Empty
  // strips drop out at the intersection.
  for (const SDL_Rect& part :
       {SDL_Rect{0, 0, board.w, top}, SDL_Rect{0, bottom, board.w, board.h - bottom},
        SDL_Rect{0, top, left, bottom - top}, SDL_Rect{right, top, board.w - right, bottom - top}}) {
    SDL_Rect inside{};
    if (SDL_IntersectRect(&part, &board, &inside)) parts.push_back(inside);
  }
  return parts;
}

// The whole pixels that the vertices reach.
SDL_Rect reachOf(std::span<const Canvas::Vertex> vertices) {
  // Needs at least one vertex.
  float left = vertices.front().x, right = left, top = vertices.front().y, bottom = top;
  for (const Canvas::Vertex& vertex : vertices) {
    left = std::min(left, vertex.x);
    right = std::max(right, vertex.x);
    top = std::min(top, vertex.y);
    bottom = std::max(bottom, vertex.y);
  }
  const int x = static_cast<int>(std::floor(left)), y = static_cast<int>(std::floor(top));
  return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

bool sameVertex(const Canvas::Vertex& a, const Canvas::Vertex& b) {
  return a.x == b.x && a.y == b.y && a.color == b.color && a.u == b.u && a.v == b.v;
}

}  // namespace

// What the last backdrop was made of, and a picture of it. drawKeptBackdrop() compares each frame
// with this record, and the picture is painted only once a frame matches the one before, so a
// backdrop that changes all the time costs no extra drawing.
struct GameWindow::Backdrop {
  std::vector<DrawnBatch> batches;
  std::vector<Canvas::Vertex> vertices;
  SDL_Rect board{};
  std::shared_ptr<SDL_Texture> picture;
  bool drawn = false;  // Whether the picture shows what `batches` and `vertices` describe.
};

GameWindow::GameWindow(const std::string& title, Size size, bool offScreen) {
  if (offScreen) {
    // The override keeps a driver named in the environment from opening a real window. Like the
    // other hints, it has to be set before the video subsystem starts.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL would otherwise also report each touch as a mouse event, and EventPump, which handles
  // fingers itself, would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open a window: {}", SDL_GetError());
  // The pointer is null, but a shared_ptr given a deleter runs it all the same, so this balances
  // the SDL_InitSubSystem() above.
  video_ = std::shared_ptr<void>(nullptr, [](void*) { SDL_QuitSubSystem(SDL_INIT_VIDEO); });

  if (offScreen) keepDriverLoaded();
  if (!offScreen) size = fittedToDesktop(size);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, whole(size.width),
                       whole(size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) fail("cannot open a window: {}", SDL_GetError());
  window_.reset(window, SDL_DestroyWindow);

  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) fail("cannot draw into the window: {}", SDL_GetError());
  // The owner that textures watch through weak pointers to learn whether the renderer still
  // exists.
  renderer_.reset(renderer, SDL_DestroyRenderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  warmUp_ = std::make_unique<DrawingWarmUp>(renderer_);
  if (!offScreen) SDL_SetWindowMinimumSize(window, whole(kSmallestWindow.width), whole(kSmallestWindow.height));
  // SDL may switch text input on when video starts; EventPump::followFocus() switches it on when
  // something takes text.
  SDL_StopTextInput();
}

// Defined here because Backdrop must be a complete type where its owner deletes it.
GameWindow::~GameWindow() = default;

// In the units of mouse events. On a high-density screen boardPixels() can count more: a window
// 800 wide may have 1600 pixels.
Size GameWindow::size() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(handle(), &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

Rect GameWindow::boardPixels() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer(), &width, &height);
  return letterbox({static_cast<double>(width), static_cast<double>(height)});
}

// Turns the position into fractions of the letterboxed board, with y flipped. A quarter of the way
// down the board gives 0.75 of its height; a point on the bars gives a fraction below 0 or above
// 1.
Point GameWindow::toBoard(Point inWindow) const {
  const Rect board = letterbox(size());
  return kBoard.at((inWindow.x - board.x) / board.width, 1 - (inWindow.y - board.y) / board.height);
}

Point GameWindow::fromBoard(Point onBoard) const {
  const Rect board = letterbox(size());
  return board.origin() + board.size().at(onBoard.x / kBoard.width, 1 - onBoard.y / kBoard.height);
}

// Returns the texture's copy on the card, making it or bringing it up to date first, or null if
// SDL cannot make one; the next call then tries again. An unedited copy is returned at once, so
// calling this for each batch costs little.
SDL_Texture* GameWindow::upload(Texture& texture) {
  const bool isThere = texture.onCard_ && !texture.uploadedTo_.expired();
  if (isThere && !texture.edited_) return static_cast<SDL_Texture*>(texture.onCard_.get());

  if (!isThere && texture.isPart()) readPartFromCard(texture);
  const Image& image = texture.pixels();
  if (!isThere) {
    // A renderer frees its textures when it goes, and a frame may outlive it.
    texture.uploadedTo_ = renderer_;
    texture.onCard_.reset(
        SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height),
        [owner = texture.uploadedTo_](SDL_Texture* made) {
          if (made && !owner.expired()) SDL_DestroyTexture(made);
        });
  }
  auto* onCard = static_cast<SDL_Texture*>(texture.onCard_.get());
  if (onCard && isThere) {
    // Only the rows that changed: a page of glyphs gains a few at a time.
    const SDL_Rect rows{0, texture.editedFrom_, image.width, texture.editedTo_ - texture.editedFrom_};
    // The end is exclusive: editedFrom_ 10 and editedTo_ 14 send four rows, 10 to 13.
    if (rows.h > 0) SDL_UpdateTexture(onCard, &rows, &image.at(0, rows.y), pitchOf(image));
  } else if (onCard) {
    SDL_UpdateTexture(onCard, nullptr, image.pixels.data(), pitchOf(image));
  }
  texture.edited_ = false;
  // Pixels that came from a file or from a whole are dropped once they are on the card. Others,
  // such as a page edited in memory, stay, as later edits are sent from them.
  if (onCard && (!texture.file_.empty() || texture.isPart())) texture.image_ = {};
  return onCard;
}

// Gives a part its pixels by drawing its area of the whole into a small target and reading that
// back, for when the whole has its pixels only on this renderer's card. Each early return leaves
// the part as it was, and upload() goes on to ask it for its pixels in the usual way.
void GameWindow::readPartFromCard(Texture& part) {
  Texture& whole = *part.whole_;
  if (!part.image_.pixels.empty() || !whole.image_.pixels.empty() || !whole.onCard_ ||
      whole.uploadedTo_.lock() != renderer_) {
    return;
  }
  auto* from = static_cast<SDL_Texture*>(whole.onCard_.get());
  int width = 0, height = 0;
  if (SDL_QueryTexture(from, nullptr, nullptr, &width, &height) != 0) return;
  const SDL_Rect wanted = wholePixels(part.part_);
  const SDL_Rect onWhole{0, 0, width, height};
  SDL_Rect shared{};
  if (!SDL_IntersectRect(&wanted, &onWhole, &shared)) return;
  const std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> copy(
      SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, shared.w, shared.h),
      SDL_DestroyTexture);
  if (!copy) return;
  // The renderer keeps the window's viewport and clip while it draws into another target, and gives them back after.
  if (SDL_SetRenderTarget(renderer(), copy.get()) != 0) return;
  Image pixels(shared.w, shared.h);
  // Copies colour and alpha as they are instead of blending them over the target. drawBatches()
  // sets the mode again before it draws with this texture.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  const SDL_Rect into{0, 0, shared.w, shared.h};
  const bool read =
      SDL_RenderCopy(renderer(), from, &shared, &into) == 0 &&
      SDL_RenderReadPixels(renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.pixels.data(), pitchOf(pixels)) == 0;
  SDL_SetRenderTarget(renderer(), nullptr);
  if (!read) return;
  // Placed where the part lies, so that what reaches past the whole stays clear.
  Image placed(wanted.w, wanted.h, Color{0, 0, 0, 0});
  for (int y = 0; y < shared.h; ++y) {
    // If the part starts at x = -2 and is 10 wide, the shared area starts at 0 and is 8 wide, so
    // its pixels go to columns 2 to 9 and columns 0 and 1 stay clear.
    std::copy_n(&pixels.at(0, y), shared.w, &placed.at(shared.x - wanted.x, shared.y - wanted.y + y));
  }
  part.setPart(placed, {0, 0, static_cast<double>(wanted.w), static_cast<double>(wanted.h)});
}

bool GameWindow::hasTriedEveryWay() const { return warmUp_->isDone(); }

void GameWindow::draw(const Canvas& canvas, double warmUpMilliseconds) {
  const SDL_Rect board = wholePixels(boardPixels());
  if (warmUpMilliseconds > 0) warmUp_->tryWaysFor(warmUpMilliseconds);
  // Grey parts read from the card first, while the frame has drawn nothing yet to wait for.
  for (const Canvas::Batch& batch : canvas.batches()) {
    if (batch.texture && batch.texture->isPart()) upload(*batch.texture);
  }
  SDL_SetRenderDrawColor(renderer(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderSetClipRect(renderer(), nullptr);
  SDL_RenderClear(renderer());
  // From here on, positions and clips count from the board's corner, not the window's.
  SDL_RenderSetViewport(renderer(), &board);

  const std::span<const Canvas::Batch> batches = canvas.batches();
  // The number of batches that the picture stands for: the whole backdrop, or none when it has to
  // be drawn batch by batch.
  const std::size_t kept = drawKeptBackdrop(canvas) ? canvas.backdrop().size() : 0;
  // Batches before this index lie under the cover and are drawn only around it. With 5 kept and 8
  // hidden of 20, batches 5 to 7 go around it and 8 to 19 go everywhere; with 3 hidden, nothing is
  // left between and drawing goes on at 5.
  const std::size_t hidden = std::max(kept, std::min(canvas.hidden().batches, batches.size()));
  const std::vector<SDL_Rect> around = aroundHidden({0, 0, board.w, board.h}, canvas.hidden().pixels);
  if (kept > 0) {
    SDL_Texture* picture = backdrop_->picture.get();
    SDL_RenderSetClipRect(renderer(), nullptr);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    const SDL_Rect wholeBoard{0, 0, board.w, board.h};
    // If the cover hides only some of the backdrop's batches, the rest of them belong on top of
    // it, so the whole picture is needed.
    const bool beneath = canvas.hidden().batches >= kept;
    for (const SDL_Rect& part : beneath ? std::span<const SDL_Rect>(around) : std::span(&wholeBoard, 1)) {
      SDL_RenderCopy(renderer(), picture, &part, &part);
    }
  }
  drawBatches(canvas, batches.subspan(kept, hidden - kept), around);
  drawBatches(canvas, batches.subspan(hidden), {});
}

// Draws the batches in order, once for each part of the board, clipped to that part. An empty list
// of parts means the whole board.
void GameWindow::drawBatches(const Canvas& canvas, std::span<const Canvas::Batch> batches,
                             std::span<const SDL_Rect> parts) {
  const SDL_Rect board = wholePixels(boardPixels());
  const SDL_Rect wholeBoard{0, 0, board.w, board.h};
  const std::array whole{wholeBoard};
  if (parts.empty()) parts = whole;
  for (const Canvas::Batch& batch : batches) {
    SDL_Texture* texture = batch.texture ? upload(*batch.texture) : nullptr;
    // Without its texture the batch would come out as plain coloured quads, so it is left out.
    if (batch.texture && !texture) continue;
    if (texture) SDL_SetTextureBlendMode(texture, modeOf(batch.blend));
    const int indexCount = batch.vertexCount / 4 * 6;
    while (std::ssize(quadIndices_) < indexCount) {
      // Each four vertices form a quad of two triangles. The second quad gets 4, 5, 6 and 4, 5 +
      // 1, 7. Indices count from the batch's own first vertex, so one list, grown to the longest
      // batch so far, serves them all.
      const int first = static_cast<int>(quadIndices_.size()) / 6 * 4;
      quadIndices_.insert(quadIndices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    SDL_Rect batchClip = wholePixels(batch.clip);
    // Around a hidden area, only the parts that the batch reaches are drawn: most lie in one, or under the cover.
    if (parts.size() > 1) {
      const SDL_Rect reach = reachOf(canvas.vertices().subspan(batch.firstVertex, batch.vertexCount));
      if (!SDL_IntersectRect(&batchClip, &reach, &batchClip)) continue;
    }
    for (const SDL_Rect& part : parts) {
      SDL_Rect clip{};
      if (!SDL_IntersectRect(&batchClip, &part, &clip)) continue;
      // A clip of the whole board is the same as none, and setting none avoids needless clipping.
      SDL_RenderSetClipRect(renderer(), SDL_RectEquals(&clip, &wholeBoard) ? nullptr : &clip);
      SDL_RenderGeometry(renderer(), texture,
                         reinterpret_cast<const SDL_Vertex*>(&canvas.vertices()[batch.firstVertex]), batch.vertexCount,
                         quadIndices_.data(), indexCount);
    }
  }
}

// Returns whether the kept picture shows this frame's backdrop. A changed backdrop is only
// recorded and gives false; the next frame, if equal, paints the picture and gives true; later
// equal frames just reuse it.
bool GameWindow::drawKeptBackdrop(const Canvas& canvas) {
  const std::span<const Canvas::Batch> batches = canvas.backdrop();
  if (batches.empty()) return false;
  if (!backdrop_) backdrop_ = std::make_unique<Backdrop>();
  Backdrop& kept = *backdrop_;
  const SDL_Rect board = wholePixels(boardPixels());
  // The backdrop's batches come first in the canvas, so its vertices run from the start to the end
  // of its last batch.
  const std::span<const Canvas::Vertex> vertices =
      canvas.vertices().first(batches.back().firstVertex + batches.back().vertexCount);

  // The batch counts must be compared here, as the loop below indexes kept.batches with this
  // frame's indices.
  bool same = kept.board.w == board.w && kept.board.h == board.h && kept.batches.size() == batches.size() &&
              std::ranges::equal(vertices, kept.vertices, sameVertex);
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Canvas::Batch& batch = batches[i];
    // Read before upload(), which clears the flag.
    const bool edited = batch.texture && batch.texture->edited_;
    // Goes on even after a difference is found, so that the handles recorded below are those of
    // the current copies.
    if (batch.texture) upload(*batch.texture);
    if (!same) continue;
    const DrawnBatch& drawn = kept.batches[i];
    const std::shared_ptr<void> onCard = batch.texture ? batch.texture->onCard_ : nullptr;
    same = !edited && drawn.texture == batch.texture && drawn.onCard.lock() == onCard && drawn.blend == batch.blend &&
           drawn.clip == batch.clip && drawn.vertexCount == batch.vertexCount;
  }
  if (!same) {
    kept.board = board;
    kept.batches.clear();
    for (const Canvas::Batch& batch : batches) {
      kept.batches.push_back({batch.texture, batch.texture ? batch.texture->onCard_ : nullptr, batch.blend, batch.clip,
                              batch.vertexCount});
    }
    kept.vertices.assign(vertices.begin(), vertices.end());
    kept.drawn = false;
    return false;
  }

  // Until the painting succeeds `drawn` stays false, so a failure means ordinary drawing now and
  // another try next frame. A picture of the right size is painted over instead of being made
  // anew.
  if (!kept.drawn) {
    int width = 0, height = 0;
    if (!kept.picture || SDL_QueryTexture(kept.picture.get(), nullptr, nullptr, &width, &height) != 0 ||
        width != board.w || height != board.h) {
      kept.picture.reset(
          SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, board.w, board.h),
          [owner = std::weak_ptr<SDL_Renderer>(renderer_)](SDL_Texture* made) {
            if (made && !owner.expired()) SDL_DestroyTexture(made);
          });
    }
    // The renderer keeps the window's viewport and clip while it draws into another target, and gives them back after.
    if (!kept.picture || SDL_SetRenderTarget(renderer(), kept.picture.get()) != 0) return false;
    // Cleared as the window is, so that what the backdrop leaves open looks the same.
    SDL_SetRenderDrawColor(renderer(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer());
    // The whole backdrop, even under a cover, because the hidden area is not part of the
    // comparison and may change while the picture is kept.
    drawBatches(canvas, batches, {});
    SDL_SetRenderTarget(renderer(), nullptr);
    kept.drawn = true;
  }
  return true;
}

Image GameWindow::readBoard() const {
  const SDL_Rect board = wholePixels(boardPixels());
  Image image(board.w, board.h);
  if (SDL_RenderReadPixels(renderer(), &board, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), pitchOf(image)) != 0) {
    fail("cannot read the window: {}", SDL_GetError());
  }
  // The window's own alpha carries no meaning for the picture, so it is made opaque.
  for (Color& pixel : image.pixels) pixel.a = SDL_ALPHA_OPAQUE;
  return image;
}

// SDL does not promise that the drawn content survives this, so each frame is drawn in full again.
void GameWindow::present() { SDL_RenderPresent(renderer()); }

}  // namespace stockade
