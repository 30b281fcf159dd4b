/*
 * Fills the last chosen server into the address patterns of the settings, anew at each call, so a
 * change of server takes effect at once.
 */
#include "platform/services/service_urls.h"

#include "foundation/text/text_format.h"
#include "platform/services/version2.h"
#include "platform/settings.h"

namespace stockade {
namespace {

// Needs a living Platform. Without a recorded server the number is Version2's kNoServer.
std::string forLastServer(const std::string& format) {
  return formatText(format, Version2::getVersionInstance().get_last_server());
}

}  // namespace

std::string get_downvoice_url() { return forLastServer(settings().VOICE_DOWN_URL); }
std::string get_uploadvoice_url() { return forLastServer(settings().VOICE_UPLOAD_URL); }
std::string get_download_url() { return forLastServer(settings().DOWNLOAD_URL); }
std::string upload_url() { return forLastServer(settings().UPLOAD_URL); }
std::string log_url() { return forLastServer(settings().LOG_URL); }

}  // namespace stockade
