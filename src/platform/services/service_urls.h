// The addresses of the services that belong to the last chosen server.
#pragma once

#include <string>

namespace stockade {

std::string get_downvoice_url();
std::string get_uploadvoice_url();
std::string get_download_url();  // Photos.
std::string upload_url();        // Photos.
std::string log_url();

}  // namespace stockade
