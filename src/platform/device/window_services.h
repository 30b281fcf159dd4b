// What the platform needs of the window system. The engine listens through Listeners<WindowServices>.
#pragma once

#include <string>

namespace stockade {

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  virtual void copyToClipboard(const std::string& text) = 0;
  virtual void showMessageBox(const std::string& text, const std::string& title) = 0;

  // Saves the middle square of the picture `source`, `side` pixels wide, in the format of `target`'s extension
  // (".png" or ".jpg"). False when the source is no picture.
  virtual bool saveSquarePicture(const std::string& source, const std::string& target, int side) = 0;
  // Whether the file holds a picture that can be shown.
  virtual bool isPicture(const std::string& file) = 0;
  // Shows a web page in the desktop's browser. False when no browser answers.
  virtual bool openUrl(const std::string& /*url*/) { return false; }
  // Whether a browser would take the page, asked without starting one.
  virtual bool canOpenUrl(const std::string& /*url*/) { return false; }
};

// The engine tells these listeners of each file that is dropped on the window.
class FileDropListener {
 public:
  virtual ~FileDropListener() = default;

  virtual void onFileDropped(const std::string& path) = 0;
};

}  // namespace stockade
