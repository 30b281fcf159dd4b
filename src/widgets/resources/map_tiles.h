// A map background that is cut into tiles, and the loading of images in the background.
#pragma once

#include <functional>
#include <string>

namespace stockade::resmng {

struct AsynLoadRequest {
  std::string path;
  // The caller's own, handed back as they are.
  int number1 = 0;
  int number2 = 0;
  std::string text1;
  std::string text2;
};

using AsynLoadCallback = std::function<void(const AsynLoadRequest&)>;

// Loads the image during a later frame, then calls back.
void doAsynLoadRes(AsynLoadRequest request, AsynLoadCallback loaded);

struct TiledMap {
  int resId = 0;
  int cutW = 0;  // The size of one tile.
  int cutH = 0;
  int cutWNum = 0;  // Tiles across and down.
  int cutHNum = 0;
  int mapW = 0;
  int mapH = 0;

  // The highest column and row.
  int getMapCutMaxW() const { return cutWNum - 1; }
  int getMapCutMaxH() const { return cutHNum - 1; }

  std::string getMapMiniResPath(int column, int row) const;
  // Loads the tile at once and returns its path.
  std::string loadMapResUrl(int column, int row) const;
  // The request's numbers are the column and the row.
  void asynLoadMapResUrl(int column, int row, AsynLoadCallback loaded) const;
  void unLoadMapResUrl(int /*column*/, int /*row*/) const {}
};

}  // namespace stockade::resmng
