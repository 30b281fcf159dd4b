// The listeners that serve for the whole run.
#pragma once

#include <memory>

namespace stockade {

// They live while the result does, which must be within the lives of the session and the engine.
std::shared_ptr<void> startFeatures();

}  // namespace stockade
