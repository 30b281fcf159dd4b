// What a frame of many moving sprites costs, against handing SDL the same quads ready-made.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/device/game_window.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/texture.h"
#include "engine/nodes.h"
#include "tools/bench/timing.h"

namespace stockade {
namespace {

constexpr int kSprites = 1500;
constexpr int kSpriteSide = 48;

void sprites(benchmark::State& state) {
  Engine engine;
  GameWindow& window = engine.window();
  SDL_Renderer* renderer = window.renderer();
  const FrameRef frame = makeFrame("unit.png", Image(2 * kSpriteSide, 2 * kSpriteSide, {200, 120, 40, 200}), 2);
  std::vector<int> indices;
  for (int i = 0; i < kSprites; ++i) {
    const Point way{engine.jitter(-60, 60), engine.jitter(-60, 60)};
    const double seconds = engine.jitter(1, 3);
    // Each sprite goes out by its offset and back by the opposite one, so it circles its starting
    // place for ever without drifting away.
    engine.scene()
        .add(make<Sprite>(frame), kBoard.at(engine.jitter(0.1, 0.9), engine.jitter(0.1, 0.9)))
        .run(forever(sequence(moveBy(seconds, way), moveBy(seconds, -way))));
    // Two triangles share the diagonal from corner 0 to corner 2: sprite 1 gives 4, 5, 6 and 4, 6,
    // 7.
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(4 * i + corner);
  }

  Canvas canvas;
  // Uploaded before the loop, so that the bare draw isn't charged for it.
  SDL_Texture* texture = window.upload(*frame->texture);
  double own = 0, handedOver = 0, bare = 0;
  for (auto _ : state) {
    // Must come first, since both draws below use the canvas painted here.
    own += millisecondsOf([&] {
      engine.step();
      engine.paint(canvas);
    });
    handedOver += millisecondsOf([&] {
      window.draw(canvas);
      finish(renderer);
    });
    bare += millisecondsOf([&] {
      SDL_RenderClear(renderer);
      // The cast needs the canvas's vertices to be laid out as SDL_Vertex, and the fixed count
      // needs at least 6000 of them.
      SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(canvas.vertices().data()), 4 * kSprites,
                         indices.data(), static_cast<int>(indices.size()));
      finish(renderer);
    });
  }
  // The sums are divided by the iterations: 600 ms over 300 frames shows as 2.
  state.counters["own_ms"] = {own, benchmark::Counter::kAvgIterations};
  state.counters["frame_ms"] = {own + handedOver, benchmark::Counter::kAvgIterations};
  state.counters["bare_ms"] = {bare, benchmark::Counter::kAvgIterations};
}

BENCHMARK(sprites)->Name("Engine/sprites")->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stockade
