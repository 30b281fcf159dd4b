/*
 * Reads the drawn scene anew at each question, so an answer holds only for the moment it was
 * asked.
 */
#include "tests/support/widgets/test_stage.h"

#include <gtest/gtest.h>

#include "engine/graphics/image.h"
#include "tools/sight/sight.h"
#include "widgets/resources/sheets.h"

namespace stockade {

KitEngine::~KitEngine() { resmng::resetPlistCounts(); }

std::vector<std::string> KitEngine::texts() const {
  std::vector<std::string> shown;
  for (const Sighting& sighting : lookAround()) {
    if (sighting.kind == Sighting::Kind::Text) shown.push_back(sighting.name);
  }
  return shown;
}

Node* KitEngine::find(std::string_view textOrFrame) const {
  const std::optional<Sighting> found = lookFor(textOrFrame);
  return found ? found->node : nullptr;
}

void KitEngine::tap(std::string_view textOrFrame) {
  // The touch goes to the centre of the area found, not to its node. On a miss ASSERT_TRUE returns
  // from this method alone, so found is not read while empty, yet the calling test runs on.
  const std::optional<Sighting> found = lookFor(textOrFrame);
  ASSERT_TRUE(found) << "nothing shows \"" << textOrFrame << "\" among " << testing::PrintToString(texts());
  input().tap(found->area.center());
}

void KitEngine::shot(const std::filesystem::path& png) { EXPECT_TRUE(writeImageFile(engine().shot(), png)) << png; }

}  // namespace stockade
