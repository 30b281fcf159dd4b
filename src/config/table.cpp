/*
 * Looks keys up by binary search, which relies on their ascending order; a key's position is also
 * that of its row in Table.
 */
#include "config/table.h"

#include <algorithm>

#include "foundation/diagnostics/script_error.h"

namespace stockade {

int TableKeys::find(int key) const {
  const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
  // With keys 1, 3 and 7, a search for 4 stops at 7, which differs, and so gives -1.
  return found != keys_.end() && *found == key ? static_cast<int>(found - keys_.begin()) : -1;
}

int TableKeys::at(int key) const {
  const int position = find(key);
  if (position < 0) throw ScriptError(table_ + " has no row " + std::to_string(key));
  return position;
}

}  // namespace stockade
