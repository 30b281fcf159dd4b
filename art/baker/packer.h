// Packs frames into the pages and the index of a sheet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "paint/bitmap.h"

namespace stockade::art {

// A frame with its transparent margins cut off.
struct Cutout {
  Bitmap bitmap;
  int left = 0, top = 0;
  int fullWidth = 0, fullHeight = 0;
  std::string group = {};  // Groups share no page.
};

Cutout cutOut(Bitmap whole, bool trim);

// The contents of the sheet's files, by their path in res/. Equal pictures share their place on a page.
std::map<std::string, std::string> packSheet(const std::string& name, double scale,
                                             const std::map<std::string, Cutout>& frames);

}  // namespace stockade::art
