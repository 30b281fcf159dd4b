// A reply that names goods which the tables lack is refused whole: the record is as it was before it came. A divined
// star without a row is not: the divination has happened, so it ends all the same (see the star replies' tests).
#include <climits>
#include <functional>
#include <tuple>

#include "protocol/activities/activity_reward_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/mail/mail_packets.h"
#include "session/activities/activity_rewards.h"
#include "session/mail/inbox.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

// The cases need this id to have no row in the goods table; a row under it would turn each refusal
// into a normal grant.
constexpr int kUnknownGoods = 9999;
// This one must have a row, so that the case with INT_MAX of it is refused for the amount and not
// for the id.
constexpr int kStarPoints = 19;
constexpr int kRandomBox = 20;

// The lambda tells encode which goods are a random box. Only kRandomBox is, so the reply for
// kUnknownGoods is encoded as one for goods that are no box.
Packet useReply(std::vector<DrawnResult> drawn, int goodsId = kRandomBox) {
  return encode(UseGoodsReply{FLAG_S2C_USE_GOODS_SUCC, goodsId, 1, 1, std::move(drawn)},
                [](int id) { return id == kRandomBox; });
}

struct Case {
  const char* name;
  // Sets up what the reply acts on. It runs before the first snapshot, so its own changes do not
  // count as the reply's.
  std::function<void(TestSession&)> before;
  Packet reply;
};

class UnknownIds : public AtHome {
 protected:
  // The tuple holds copies, so a later change to the player cannot alter an earlier snapshot. An
  // effect that is not listed here goes unnoticed by the comparison. Without a top-up activity an
  // empty tag map stands in.
  auto record() const {
    std::vector<int> claimed;
    for (const inBoxData& mail : global::inBox) claimed.push_back(mail.got_reward);
    const auto& recharge = global::tRechargeRewards;
    return std::tuple(g_mainPlayer.bag_, g_mainPlayer.usedPopulation_, gold(), elixir(), g_mainPlayer.gem_,
                      g_mainPlayer.DivineLock, g_mainPlayer.Stargazers, g_mainPlayer.getStarBooth().size(),
                      recharge ? recharge->getRewardTag : std::map<int, RewardTag>{}, claimed);
  }
};

TEST_F(UnknownIds, AReplyThatNamesWhatTheTablesLackChangesNothing) {
  // The elixir comes first in both draws: a handler that granted results as it read them would
  // leave 500 elixir behind before it met the bad goods.
  const auto holdBox = [](TestSession&) { g_mainPlayer.addBagItem(kRandomBox, 2); };
  const Case cases[] = {
      {"used goods without a row", holdBox, useReply({}, kUnknownGoods)},
      {"a box that drew goods without a row after elixir", holdBox,
       useReply({{DRAW_AMOUNT, RESOURCE_TYPE_ELIXIR_NUM, 0, 500},
                 {DRAW_OF_KIND, RESOURCE_TYPE_GOODS_NUM, kUnknownGoods, 1}})},
      {"a box that drew more goods than any bag holds", holdBox,
       useReply({{DRAW_AMOUNT, RESOURCE_TYPE_ELIXIR_NUM, 0, 500},
                 {DRAW_OF_KIND, RESOURCE_TYPE_GOODS_NUM, kStarPoints, INT_MAX}})},
      {"sold goods without a row", holdBox, encode(SellGoodsReply{FLAG_S2C_SELL_GOODS_SUCC, kUnknownGoods, 1})},
      {"a top-up tier of goods without a row",
       [](TestSession& game) {
         // Tier 500 is already reached and the reply names the same activity and tier, so the
         // goods alone stand in the way of the claim.
         game.receive(
             RechargeActivityPush{.activeId = 3, .tiers = {{500, {}, {{kUnknownGoods, 1}}}}, .reached = {500}});
       },
       encode(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, 3, 500})},
      {"a mail of goods without a row",
       [](TestSession& game) {
         // The 50 gold beside the unknown goods would show in the record if the mail were paid out
         // piece by piece.
         game.receive(SysMailPush{{{1, MAIL_TYPE_REWARD, "", {{COST_GOLD, 50}}, {{kUnknownGoods, 1}}}}});
       },
       encode(MailRewardReply{FLAG_GET_MAIL_REWARD_SUCC, 1})},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.name);
    bad.before(game);
    // The cases share one session and their setups add up, so each is compared with its own start
    // and not with a fresh player.
    const auto before = record();
    game.receive(bad.reply);
    EXPECT_THAT(game.takeErrors(), SizeIs(1));
    EXPECT_EQ(record(), before);
    game.takeTips();
  }
}

}  // namespace
}  // namespace stockade
