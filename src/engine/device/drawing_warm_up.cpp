#include "engine/device/drawing_warm_up.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace stockade {
namespace {

// Into the window, or into a picture that the window keeps, such as that of a backdrop or of a grey part's whole.
enum class Into { Window, Picture };

// The renderer tells apart pictures whose width or height is a power of two, so there is a small picture for each mix:
// both sides, neither, and one of them. Copies, and clipping, take the code of the same batch unclipped.
constexpr std::array<SDL_Point, 4> kSampleSides{{{2, 2}, {3, 3}, {2, 3}, {3, 2}}};
constexpr std::array kBlends{SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE};
constexpr SDL_Point kPictureSides{4, 4};

struct Way {
  Into into;
  std::optional<std::size_t> sample;  // Of kSampleSides; plain colour without one.
  SDL_BlendMode blend;
};

// In the order in which they are tried: those of the window, then those of the pictures that it keeps.
const std::vector<Way>& ways() {
  static const std::vector<Way> all = [] {
    std::vector<Way> made;
    const auto add = [&](Into into, std::optional<std::size_t> sample) {
      for (const SDL_BlendMode blend : kBlends) made.push_back({into, sample, blend});
    };
    add(Into::Window, std::nullopt);
    for (std::size_t sample = 0; sample < kSampleSides.size(); ++sample) add(Into::Window, sample);
    add(Into::Picture, std::nullopt);
    for (std::size_t sample = 0; sample < kSampleSides.size(); ++sample) add(Into::Picture, sample);
    return made;
  }();
  return all;
}

std::shared_ptr<SDL_Texture> texture(const std::shared_ptr<SDL_Renderer>& renderer, SDL_TextureAccess access,
                                     SDL_Point sides) {
  // A renderer frees its textures when it goes.
  return {SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, access, sides.x, sides.y),
          [owner = std::weak_ptr<SDL_Renderer>(renderer)](SDL_Texture* made) {
            if (made && !owner.expired()) SDL_DestroyTexture(made);
          }};
}

}  // namespace

DrawingWarmUp::DrawingWarmUp(const std::shared_ptr<SDL_Renderer>& renderer) : renderer_(renderer.get()) {
  for (const SDL_Point sides : kSampleSides) samples_.push_back(texture(renderer, SDL_TEXTUREACCESS_STATIC, sides));
  picture_ = texture(renderer, SDL_TEXTUREACCESS_TARGET, kPictureSides);
}

std::size_t DrawingWarmUp::wayCount() { return ways().size(); }

bool DrawingWarmUp::isDone() const { return tried_ == ways().size(); }

void DrawingWarmUp::tryWaysFor(double milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  do {
    if (isDone()) return;
    tryWay(tried_++);
    // The renderer meets the way only when the batch is sent.
    SDL_RenderFlush(renderer_);
  } while (Clock::now() < end);
}

void DrawingWarmUp::tryWay(std::size_t index) {
  const Way& way = ways()[index];
  SDL_Texture* texture = way.sample ? samples_[*way.sample].get() : nullptr;
  if (way.sample && !texture) return;
  if (way.into == Into::Picture && (!picture_ || SDL_SetRenderTarget(renderer_, picture_.get()) != 0)) return;

  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, way.blend);
  if (texture) SDL_SetTextureBlendMode(texture, way.blend);
  constexpr SDL_Color kClear{0, 0, 0, 0};
  const std::array<SDL_Vertex, 4> corners{SDL_Vertex{{0, 0}, kClear, {0, 0}}, SDL_Vertex{{1, 0}, kClear, {1, 0}},
                                          SDL_Vertex{{1, 1}, kClear, {1, 1}}, SDL_Vertex{{0, 1}, kClear, {0, 1}}};
  constexpr std::array kTriangles{0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, corners.data(), corners.size(), kTriangles.data(), kTriangles.size());
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (way.into == Into::Picture) SDL_SetRenderTarget(renderer_, nullptr);
}

}  // namespace stockade
