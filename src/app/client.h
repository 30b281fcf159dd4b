// The whole client: its layers in the order of their lives, and the steps that start it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/error_reporter.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "session/session.h"

namespace stockade {

// One may live at a time.
class Client final : WindowListener {
 public:
  enum class Display { Window, OffScreen };

  // Ends with the start-up scene waiting for the first frame.
  Client(Settings settings, Devices devices, Display display);
  ~Client();

  // Plays in real time, until the window is closed.
  void run();
  // For one who steps the engine: delivers what the network has brought, and runs the session's timers.
  void beforeFrame();

  Platform& platform() { return platform_; }

 private:
  void pre_main();
  void enterMain();
  void onRestored() override;

  Platform platform_;
  Subscription updatedData_;
  Session session_;
  Engine engine_;
  std::shared_ptr<void> features_;
  ErrorReporter errors_;
  Subscription window_;
};

}  // namespace stockade
