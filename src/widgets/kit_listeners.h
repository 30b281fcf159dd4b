// Answers the session's calls for tips, stock dialogs and reward shows.
#pragma once

#include <memory>

#include "foundation/listener.h"

namespace stockade {

// The application keeps one for as long as it has an engine.
class KitListeners {
 public:
  KitListeners();
  ~KitListeners();

 private:
  class Answers;
  std::unique_ptr<Answers> answers_;
};

}  // namespace stockade
