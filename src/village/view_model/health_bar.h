// The bar of hit points over a unit or a building.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/node.h"

namespace stockade {

class ProgressBar;
struct BarLook;

// Anchored at the middle of its lower edge.
class HealthBar final : public Node {
 public:
  struct Fade {
    double delay;
    double seconds;
  };

  // Without a fade it stays. The bar fills the holder.
  HealthBar(Size size, std::string_view fill, std::optional<Fade> fade);
  // The bar stands in a larger holder with its lower left corner at the holder's origin.
  HealthBar(Size holder, Size bar, const BarLook& look, std::optional<Fade> fade);

  // Makes it opaque, and starts the wait before the fade anew.
  void show(double percent);
  double percent() const;
  const ProgressBar& bar() const { return bar_; }

 private:
  ProgressBar& bar_;
  std::optional<Fade> fade_;
};

}  // namespace stockade
