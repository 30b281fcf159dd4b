// Owners of SDL's objects, for the engine's own source files.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/graphics/image.h"

namespace stockade {

template <auto destroy>
struct SdlDeleter {
  void operator()(auto* object) const { destroy(object); }
};

template <typename T, auto destroy>
using SdlHandle = std::unique_ptr<T, SdlDeleter<destroy>>;

using SurfaceHandle = SdlHandle<SDL_Surface, SDL_FreeSurface>;

inline int pitchOf(const Image& image) { return image.width * static_cast<int>(sizeof(Color)); }

std::optional<Image> imageOf(SDL_Surface& surface);

}  // namespace stockade
