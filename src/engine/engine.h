// The engine: the running scene, the frame loop, and the services that nodes reach through engine().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/scheduler.h"
#include "engine/device/audio.h"
#include "engine/graphics/frame_cache.h"
#include "engine/input/input.h"
#include "engine/resource_roots.h"
#include "engine/scene/node.h"

namespace stockade {

class Canvas;
class DesktopServices;
class Fonts;
class GameWindow;
struct Image;

struct EngineOptions {
  std::vector<std::filesystem::path> resourceRoots;
  // Off screen there is no sound either, and nothing is drawn until a shot is asked for.
  bool offScreen = true;
  std::string title = "Stockade";
  Size windowSize = kBoard;
};

// What happens to the window. Gaining or losing the focus is none of these.
class WindowListener {
 public:
  virtual void onMinimized() {}
  virtual void onRestored() {}

 protected:
  ~WindowListener() = default;
};

// At most one exists at a time.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();

  // The running scene; an empty one at first.
  Node& scene() const { return *scene_; }
  // At the end of the frame, the running scene exits and is cleaned up, and `scene` enters. Any node can be a scene.
  // One that is itself replaced before then is only cleaned up.
  void replaceScene(Ref<Node> scene);
  // The scene that will be running after this frame.
  Node& nextScene() const { return nextScene_ ? *nextScene_ : *scene_; }

  // One frame without drawing: actions, timers, the change of scene, and the freeing of removed nodes.
  void step();
  // Takes the window's input, steps and draws, 30 times a second, until the window is closed or quit is called.
  // `betweenFrames` is where sockets and downloads deliver.
  void run(const std::function<void()>& betweenFrames = {});
  void quit() { quitting_ = true; }
  std::uint64_t frameCount() const { return frameCount_; }
  // The seconds of all frames so far.
  double time() const { return static_cast<double>(frameCount_) * kFrameSeconds; }

  // Turns the scene into triangles.
  void paint(Canvas& canvas);
  // How many times the scene has been turned into triangles, so that what is drawn can tell one picture from the next.
  std::uint64_t paintCount() const { return paintCount_; }
  // Draws the scene and shows it in the window, and then sends the next page read ahead to the graphics card.
  void draw();
  // Draws the scene and reads the board back.
  Image shot();
  // Has the next picture first make the renderer ready for ways of drawing that it has not met yet, for a few
  // milliseconds: for a scene that stands while the next one is made, such as a loading scene or a closed curtain, so
  // that the next scene's first picture does not wait for the renderer. Never in a scene's own first picture.
  void prepareDrawing() { preparesDrawing_ = true; }
  // Whether a window shows the pictures: there is one, and it has been drawn lately. It is not while it is minimised,
  // or when only shots are taken.
  bool isDrawn() const;
  // Whether the renderer has met every way of drawing of the game, or nothing draws.
  bool isDrawingPrepared() const;
  // Whether the next picture is asked to prepare, and has something left to prepare.
  bool isPreparingDrawing() const { return preparesDrawing_ && !isDrawingPrepared(); }

  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  FrameCache& frames() { return frames_; }
  Audio& audio() { return audio_; }
  Fonts& fonts() { return *fonts_; }
  const ResourceRoots& resources() const { return roots_; }
  // Also empties the frame cache.
  void setResourceRoots(std::vector<std::filesystem::path> folders);
  // Opened on first use when off screen.
  GameWindow& window();

  std::string clipboardText() const;
  void setClipboardText(const std::string& text);

  // A number from `least` to `most`, for looks alone: the game's own generators never see it.
  double jitter(double least, double most);

 private:
  void changeScene();
  void render(double warmUpMilliseconds = 0);
  Size boardPixels() const;

  EngineOptions options_;
  ResourceRoots roots_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<DesktopServices> services_;
  FrameCache frames_;
  Audio audio_;
  Scheduler scheduler_;
  Input input_;
  Ref<Node> scene_;
  Ref<Node> nextScene_;
  std::string clipboard_;
  std::uint32_t jitterState_ = 1;
  std::uint64_t frameCount_ = 0;
  std::uint64_t paintCount_ = 0;
  std::uint64_t drawnAt_ = 0;  // The frame last drawn.
  bool preparesDrawing_ = false;
  bool sceneDrawn_ = false;  // Whether the running scene has had its first picture.
  bool quitting_ = false;
};

// Throws a ScriptError when there is none.
Engine& engine();
bool hasEngine();

}  // namespace stockade
