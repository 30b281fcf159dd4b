#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/text.h"
#include "session/player/rewards.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAreArray;

// The achievement rows and every reward that the player record books share one tip of what was gained.
TEST(Rewards, TheGainsTipNamesTheExperienceAndGemsThatCame) {
  const struct {
    int exp;
    int gems;
    std::vector<std::string> tips;
  } cases[] = {
      {40, 5, {text("ui_achievementsLayer_getRewards", 40, 5)}},
      {40, 0, {text("starMergeTipsEnd1", 40)}},
      {0, 5, {text("GAMEBUILDING_REMOVE_GET_GEM", 5)}},
      {0, 0, {}},
      {-3, -1, {}},
  };
  TestSession game;
  for (const auto& [exp, gems, tips] : cases) {
    showGainsTip(exp, gems);
    EXPECT_THAT(game.takeTips(), ElementsAreArray(tips)) << exp << " " << gems;
  }
}

}  // namespace
}  // namespace stockade
