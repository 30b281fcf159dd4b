// What the benchmarks of the long lists share: a village whose pages have been read, the list's table found on its
// screen, and a steady scroll down the list and back, each frame split into the game's own work (actions, the table's
// refills, painting) and handing the picture to SDL.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/controls/table_view.h"
#include "engine/graphics/canvas.h"
#include "tools/drive/game_driver.h"

namespace stockade {

// Logged in on the late village, with every page the home reads ahead in memory.
std::unique_ptr<GameDriver> atHome(benchmark::State& state, const std::string& account);

// The first table under `root`, or null.
TableView* tableIn(Node& root);

// Draws the screen's first picture, so that what it reads on opening is not counted as scrolling.
double firstPicture(GameDriver& game);

struct ScrollFigures {
  double own = 0;
  std::vector<double> ownFrames;  // Whether the worst is one frame of many, or one of every few.
  // The same frames split by whether another program had the core during them.
  std::vector<double> ownFramesOnCore;
  std::vector<double> preempted;
  double handed = 0;
  int frames = 0;

  void report(benchmark::State& state) const;
};

// The list 40 points further in a frame, down to the 120th frame and back up again.
void scrollDownAndBack(GameDriver& game, TableView& table, ScrollFigures& figures);

// What a list screen costs: its opening with the first picture, averaged over the iterations, and its scroll.
struct ListFigures {
  double opening = 0;
  ScrollFigures scrolled;

  void report(benchmark::State& state) const;
};

// One iteration over a list screen: `open` makes it (timed with its first picture as the opening), its table must hold
// `rows` rows, and a frame of the scroll down and back is the iteration's time. The screen is removed after.
void openAndScroll(GameDriver& game, benchmark::State& state, ListFigures& figures, int rows, std::string_view what,
                   const std::function<Node*()>& open);

// One frame's own work, a function of its own so that a profiler can be told to count only it.
void scrolledFrame(GameDriver& game, TableView& table, double step, Canvas& canvas);

}  // namespace stockade
