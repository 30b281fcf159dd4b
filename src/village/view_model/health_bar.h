// The bar of hit points over a unit or a building.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/node.h"

namespace stockade {

class ProgressBar;

// Anchored at the middle of its lower edge.
class HealthBar final : public Node {
 public:
  struct Fade {
    double delay;
    double seconds;
  };

  // Without a fade it stays.
  HealthBar(Size size, std::string_view fill, std::optional<Fade> fade);

  // Makes it opaque, and starts the wait before the fade anew.
  void show(double percent);
  double percent() const;

 private:
  ProgressBar& bar_;
  std::optional<Fade> fade_;
};

}  // namespace stockade
