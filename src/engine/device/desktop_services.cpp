#include "engine/device/desktop_services.h"

#include <SDL.h>

#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "engine/graphics/image.h"
#include "foundation/diagnostics/log.h"
#include "platform/device/programs.h"

namespace stockade {

void DesktopServices::copyToClipboard(const std::string& text) { engine().setClipboardText(text); }

void DesktopServices::showMessageBox(const std::string& text, const std::string& title) {
  if (offScreen_ ||
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), engine().window().handle())) {
    cclog("{}: {}", title, text);
  }
}

// The desktop's own handler of the scheme, which says whether there is one: SDL hands the address to xdg-open from a
// process of its own, and reports success whatever became of it.
bool DesktopServices::openUrl(const std::string& url) { return !offScreen_ && openWithDesktop(url); }

bool DesktopServices::canOpenUrl(const std::string& url) { return !offScreen_ && desktopOpens(url); }

bool DesktopServices::saveSquarePicture(const std::string& source, const std::string& target, int side) {
  const std::optional<Image> image = readImageFile(source);
  return image && side > 0 && writeImageFile(squareThumbnail(*image, side), target);
}

bool DesktopServices::isPicture(const std::string& file) { return readImageFile(file).has_value(); }

}  // namespace stockade
