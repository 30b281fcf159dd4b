// A player's report to customer service.
#pragma once

#include <string>

namespace stockade {

// The signed address that carries it. The signature does not cover the report.
std::string problemReportUrl(const std::string& report, const std::string& contact);

}  // namespace stockade
