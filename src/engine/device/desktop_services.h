// What the platform layer needs of the window system.
#pragma once

#include "foundation/listener.h"
#include "platform/device/window_services.h"

namespace stockade {

// Serves the platform for as long as it lives. Off screen, a message box is only logged.
class DesktopServices final : public WindowServices {
 public:
  explicit DesktopServices(bool offScreen) : offScreen_(offScreen) {}

  void copyToClipboard(const std::string& text) override;
  void showMessageBox(const std::string& text, const std::string& title) override;
  bool saveSquarePicture(const std::string& source, const std::string& target, int side) override;
  bool isPicture(const std::string& file) override;
  // Off screen there is no desktop, and so no browser; nor is there one where the desktop names none.
  bool openUrl(const std::string& url) override;
  bool canOpenUrl(const std::string& url) override;

 private:
  bool offScreen_;
  Subscription subscription_ = Listeners<WindowServices>::add(*this);
};

}  // namespace stockade
