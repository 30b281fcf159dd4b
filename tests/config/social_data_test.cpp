// What the chat's and the invitations' data must meet in every edition: the shapes that packets and layouts count on.

#include <gmock/gmock.h>

#include "config/prepare.h"
#include "config/tables/social.h"
#include "config/text.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"

namespace stockade::config {
namespace {

class SocialData : public testing::TestWithParam<int> {
 protected:
  SocialData() { prepareForGame(); }

  ScopedPlatformFacts facts_{{.channel = GetParam()}};
};

INSTANTIATE_TEST_SUITE_P(Channel, SocialData, testing::Values(1, 7));

// A message row finds codes by the first one's length and its count of wide characters.
TEST_P(SocialData, ExpressionCodesShareOneLengthAndOneCountOfWideCharacters) {
  const std::vector<std::string>& codes = textList("ui_chat_expression");
  ASSERT_FALSE(codes.empty());
  const std::optional<tools::Utf8Length> model = tools::utfstrlen(codes.front());
  ASSERT_TRUE(model);
  for (const std::string& code : codes) {
    const std::optional<tools::Utf8Length> length = tools::utfstrlen(code);
    ASSERT_TRUE(length) << code;
    EXPECT_EQ(length->characters, model->characters) << code;
    EXPECT_EQ(length->wide, model->wide) << code;
  }
}

// The level rewards travel as four records with no count, and a claim carries its number of invitees in a byte.
TEST_P(SocialData, InvitationRewardsFitTheirPackets) {
  EXPECT_EQ(invitee_lvup_reward_config().size(), 4);
  ASSERT_GT(invitation_reward_config().size(), 0);
  for (const InvitationRewardRow& row : invitation_reward_config()) {
    EXPECT_GT(row.id, 0);
    EXPECT_LE(row.id, 127);
  }
  for (int result = 1; result <= 6; ++result) {
    EXPECT_TRUE(hasText(formatText("ui_recommended_t_fillInvitationCodeError%d", result))) << result;
  }
  EXPECT_TRUE(hasText("ui_recommended_t_shareContent"));
  EXPECT_TRUE(hasText("ui_recommended_t_shareContentNoUrl"));
}

}  // namespace
}  // namespace stockade::config
