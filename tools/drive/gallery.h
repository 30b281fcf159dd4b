// A scene with every kind of node, for checking the engine by eye. It paints its own pictures.
#pragma once

#include "engine/nodes.h"

namespace stockade {

class Gallery final : public Scene {
 public:
  Gallery();

 private:
  void addPictures();
  void addTexts();
  void addControls();
  void addLists();
  void addMovingThings();
  // Shows what the last input did.
  void say(std::string_view text) { status_->setText(text); }

  FrameRef panel_;
  FrameRef badge_;
  Label* status_;
};

}  // namespace stockade
