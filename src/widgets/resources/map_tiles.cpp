/*
 * Names a map's tiles by column and row, and loads them either at once or through the engine's
 * scheduler.
 */
#include "widgets/resources/map_tiles.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "widgets/resources/sheets.h"

namespace stockade::resmng {

void doAsynLoadRes(AsynLoadRequest request, AsynLoadCallback loaded) {
  // The closure owns the request and the callback, as the caller has returned by the time it runs.
  // Nothing here cancels it, so whatever the callback refers to must still be alive then.
  engine().scheduler().after(0, [request = std::move(request), loaded = std::move(loaded)] {
    loadImageRes(request.path);
    if (loaded) loaded(request);
  });
}

std::string TiledMap::getMapMiniResPath(int column, int row) const {
  return fmt::format("map/{}/mini/{}_{}.png", resId, column, row);
}

std::string TiledMap::loadMapResUrl(int column, int row) const {
  std::string path = getMapMiniResPath(column, row);
  loadImageRes(path);
  return path;
}

void TiledMap::asynLoadMapResUrl(int column, int row, AsynLoadCallback loaded) const {
  doAsynLoadRes({getMapMiniResPath(column, row), column, row, {}, {}}, std::move(loaded));
}

}  // namespace stockade::resmng
