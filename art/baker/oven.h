// Brings res/ up to date with a catalog.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "baker/catalog.h"

namespace stockade::art {

struct BakeOrder {
  std::filesystem::path output;
  // Finished products by the digest of their sources, shared between checkouts. Empty for none.
  std::filesystem::path cache;
  // The version of the code that all products pass through.
  std::string origin;
  // Only products whose name starts with one of these; empty for all, which also clears out what no source makes.
  std::vector<std::string> only;
  int threads = 1;
};

struct BakeReport {
  int baked = 0;
  int fromCache = 0;
  int unchanged = 0;
  std::vector<std::string> errors;
};

// A product that fails is reported and does not hold up the others.
BakeReport bake(const Catalog& catalog, const BakeOrder& order);

// Whether a name starts with one of the prefixes, or none is given.
bool isChosen(const std::string& name, const std::vector<std::string>& prefixes);

}  // namespace stockade::art
