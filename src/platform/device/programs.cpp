/*
 * Asks GLib's GIO which application handles the scheme of an address, and either launches it or
 * only tells that there is one.
 */
#include "platform/device/programs.h"

#include <gio/gio.h>

#include "foundation/diagnostics/log.h"

namespace stockade {

bool openWithDesktop(const std::string& address) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (error) {
    // The address itself may carry a signature, and is left out.
    cclog("the desktop opens no {} address: {}", address.substr(0, address.find(':')), error->message);
    g_error_free(error);
  }
  return opened;
}

bool desktopOpens(const std::string& address) {
  const std::string scheme = address.substr(0, address.find(':'));
  // Without a colon `find` gives npos and the scheme is the whole address, hence the equal sizes;
  // ":x" gives an empty scheme.
  if (scheme.empty() || scheme.size() == address.size()) return false;
  GAppInfo* application = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!application) return false;
  g_object_unref(application);
  return true;
}

}  // namespace stockade
