// The desktop's dialog for choosing a picture, run beside the game.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stockade {

// As it stands there is no dialog, and it never answers.
class FileChooser {
 public:
  // Told the chosen file, or nothing when the player cancelled.
  using Done = std::function<void(const std::optional<std::string>& path)>;

  virtual ~FileChooser() = default;

  // Replaces a dialog that is still open.
  virtual void open(Done /*done*/) {}
  // Closes the dialog without an answer.
  virtual void close() {}
  virtual void poll() {}
};

std::shared_ptr<FileChooser> makeDesktopFileChooser();

}  // namespace stockade
