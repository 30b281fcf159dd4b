/*
 * Reads the sound table, where a row may leave out `sametime` and so has no limit on its plays.
 */
#include "config/tables/sounds.h"

#include "config/reading/table_file.h"

namespace stockade {

static void readFields(Fields& in, SoundRow& row) {
  in.need("id", row.id).need("type", row.type).need("name", row.name).maybe("sametime", row.sametime);
}

namespace config {

const Table<SoundRow>& sound_effect() {
  return cached([] { return readTable<SoundRow>("sound_effect_config"); });
}

}  // namespace config
}  // namespace stockade
