/*
 * Builds one route table from kFeatures at the first call, then shares it.
 */
#include "server/features/features.h"

namespace stockade::server {

const Routes& allRoutes() {
  static const Routes routes = [] {
    Routes filled;
    for (const auto addRoutes : kFeatures) addRoutes(filled);
    return filled;
  }();
  return routes;
}

}  // namespace stockade::server
