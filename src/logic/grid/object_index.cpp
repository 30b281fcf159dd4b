/*
 * Files each object in two sorted rows, one for its kind and one for OT_ALL, so a query reads a
 * single list per row.
 */
#include "logic/grid/object_index.h"

#include <algorithm>
#include <tuple>

#include "foundation/sorted.h"

namespace stockade {

ObjectIndex::ObjectIndex(int width, int height) : width_(width), height_(height) {
  rowsByKind_.fill(std::vector<Row>(height));
}

int ObjectIndex::add(GridCell tile, CLogicGameObject& object, int id, GridObjectKind kind) {
  const Entry entry{std::clamp(tile.x, 0, width_ - 1), id, ++lastReference_, &object};
  for (const GridObjectKind list : {kind, OT_ALL}) {
    // findIf stops at the first entry beyond the right edge, so a row must stay sorted by column.
    bininsert(rowsByKind_[list][std::clamp(tile.y, 0, height_ - 1)], entry,
              [](const Entry& a, const Entry& b) { return std::tie(a.column, a.id) < std::tie(b.column, b.id); });
  }
  return entry.reference;
}

void ObjectIndex::remove(GridCell tile, int reference, GridObjectKind kind) {
  for (const GridObjectKind list : {kind, OT_ALL}) {
    // Only this row is searched, so the tile must have the same y as when the object was added.
    std::erase_if(rowsByKind_[list][std::clamp(tile.y, 0, height_ - 1)],
                  [reference](const Entry& entry) { return entry.reference == reference; });
  }
}

std::vector<CLogicGameObject*> ObjectIndex::query(const TileBox& box, GridObjectKind kind) const {
  std::vector<CLogicGameObject*> found;
  findIf(box, kind, [&](CLogicGameObject* object) {
    found.push_back(object);
    // Answering false keeps findIf going to the end.
    return false;
  });
  return found;
}

}  // namespace stockade
