#include "engine/device/drawing_warm_up.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <vector>

namespace stockade {
namespace {

enum class Into { Window, Picture };
enum class Source { Plain, Image, Copy };

struct Way {
  Into into;
  Source source;
  std::size_t sample;  // Of kSampleSides, for Image and Copy.
  SDL_BlendMode blend;
  bool clipped;
};

// The renderer tells apart pictures whose width or height is a power of two, so there is one small picture for each
// mix: both sides, neither, and one of them. The first two are those of the early frames.
constexpr std::array<SDL_Point, 4> kSampleSides{{{2, 2}, {3, 3}, {2, 3}, {3, 2}}};
constexpr std::size_t kEarlySamples = 2;
constexpr std::array kBlends{SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE};
constexpr SDL_Point kPictureSides{4, 4};

// A batch is plain or from one of the samples; each in each blend, clipped or not.
void addBatches(std::vector<Way>& ways, Into into, bool plain, std::size_t firstSample, std::size_t endSample) {
  const auto add = [&](Source source, std::size_t sample) {
    for (const SDL_BlendMode blend : kBlends) {
      for (const bool clipped : {false, true}) ways.push_back({into, source, sample, blend, clipped});
    }
  };
  if (plain) add(Source::Plain, 0);
  for (std::size_t sample = firstSample; sample < endSample; ++sample) add(Source::Image, sample);
}

// Copies are opaque and unclipped: the window's of a kept backdrop, and a grey part's of its whole.
void addCopies(std::vector<Way>& ways, Into into) {
  for (std::size_t sample = 0; sample < kSampleSides.size(); ++sample) {
    ways.push_back({into, Source::Copy, sample, SDL_BLENDMODE_NONE, false});
  }
}

// In the order in which they are tried: those of the early frames, then those of a village's first pictures, then
// those of the pictures that the window keeps of a backdrop and of greyed parts.
const std::vector<Way>& ways() {
  static const std::vector<Way> all = [] {
    std::vector<Way> made;
    addBatches(made, Into::Window, true, 0, kEarlySamples);
    addBatches(made, Into::Window, false, kEarlySamples, kSampleSides.size());
    addCopies(made, Into::Window);
    addBatches(made, Into::Picture, true, 0, kSampleSides.size());
    addCopies(made, Into::Picture);
    return made;
  }();
  return all;
}

constexpr std::size_t kEarlyWays = (1 + kEarlySamples) * kBlends.size() * 2;

std::shared_ptr<SDL_Texture> texture(SDL_Renderer* renderer, SDL_TextureAccess access, SDL_Point sides,
                                     const std::shared_ptr<SDL_Renderer>& owner) {
  // A renderer frees its textures when it goes.
  return {SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, sides.x, sides.y),
          [owner = std::weak_ptr<SDL_Renderer>(owner)](SDL_Texture* made) {
            if (made && !owner.expired()) SDL_DestroyTexture(made);
          }};
}

}  // namespace

DrawingWarmUp::DrawingWarmUp(const std::shared_ptr<SDL_Renderer>& renderer) : renderer_(renderer.get()) {
  for (const SDL_Point sides : kSampleSides) {
    samples_.push_back(texture(renderer_, SDL_TEXTUREACCESS_STATIC, sides, renderer));
  }
  picture_ = texture(renderer_, SDL_TEXTUREACCESS_TARGET, kPictureSides, renderer);
}

std::size_t DrawingWarmUp::wayCount() { return ways().size(); }

bool DrawingWarmUp::isDone() const { return tried_ == ways().size(); }

void DrawingWarmUp::tryNextEarlyWay() {
  if (tried_ < kEarlyWays) tryWay(tried_++);
}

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
  SDL_Texture* texture = way.source == Source::Plain ? nullptr : samples_[way.sample].get();
  if (way.source != Source::Plain && !texture) return;
  if (way.into == Into::Picture && (!picture_ || SDL_SetRenderTarget(renderer_, picture_.get()) != 0)) return;

  const SDL_Rect pixel{0, 0, 1, 1};
  SDL_RenderSetClipRect(renderer_, way.clipped ? &pixel : nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, way.blend);
  if (texture) SDL_SetTextureBlendMode(texture, way.blend);
  if (way.source == Source::Copy) {
    SDL_RenderCopy(renderer_, texture, &pixel, &pixel);
  } else {
    constexpr SDL_Color kClear{0, 0, 0, 0};
    const std::array<SDL_Vertex, 4> corners{SDL_Vertex{{0, 0}, kClear, {0, 0}}, SDL_Vertex{{1, 0}, kClear, {1, 0}},
                                            SDL_Vertex{{1, 1}, kClear, {1, 1}}, SDL_Vertex{{0, 1}, kClear, {0, 1}}};
    constexpr std::array kTriangles{0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, corners.data(), corners.size(), kTriangles.data(), kTriangles.size());
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (way.into == Into::Picture) SDL_SetRenderTarget(renderer_, nullptr);
}

}  // namespace stockade
