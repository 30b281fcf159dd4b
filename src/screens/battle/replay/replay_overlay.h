// A dim cover for a replay scene, with one plain button that starts the replay afresh without a curtain.
#pragma once

#include <memory>

#include "engine/graphics/sprite.h"

namespace stockade {

struct replayData;

class ui_replay_layer_t final : public ColorRect {
 public:
  explicit ui_replay_layer_t(std::shared_ptr<replayData> replay);
};

}  // namespace stockade
