// The claims of the system mails between the real session and the local server, and from a client that claims as ours
// never would.
#include <gmock/gmock.h>

#include "config/tables/goods.h"
#include "config/text.h"
#include "protocol/account/login_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/mail/mail_packets.h"
#include "server/player/purse.h"
#include "session/mail/inbox.h"
#include "session/player/bag.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kFiller = 110;  // Goods that fill the bag, of which the mails hold none.

// A bag of as many full stacks as it can hold.
void fillBag(Player& player) {
  player.bag = {{kFiller, static_cast<int>(BagReply::kMaxStacks) * config::goods_config().at(kFiller).overlay_num}};
}

class Mails : public ServedGame {
 protected:
  // The last welcome mail, which holds goods.
  static const StoredMail& withGoods(const Player& player) { return player.mailbox.mails.back(); }
};

// The game turns down a claim whose goods the bag cannot take before it marks or pays anything, and the player is told
// why: the mail stays to be claimed on both sides, and pays whole once there is room.
TEST_F(Mails, AClaimIntoAFullBagIsTurnedDownOnBothSidesUntilThereIsRoom) {
  begin(Preset::kStarter, fillBag);
  send(gamesvr::packageRequestBag());
  ASSERT_EQ(std::ssize(global::g_mainPlayer.bag_), global::g_mainPlayer.bag_max_);
  const Player before = ann();
  ASSERT_FALSE(withGoods(before).goods.empty());
  const int time = withGoods(before).time;
  game.takeTips();

  send(gamesvr::packGetMailReward(time));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("get_failure") + text("activation_code_backpack_is_full")));
  EXPECT_THAT(game.takeErrors(), IsEmpty());
  EXPECT_EQ(global::inBox.back().got_reward, 0);
  EXPECT_TRUE(ann() == before);

  server->edit("ann", [](Player& player) { player.bag.clear(); });
  send(gamesvr::packageRequestBag());
  const int gems = global::g_mainPlayer.gem_;
  send(gamesvr::packGetMailReward(time));
  EXPECT_THAT(game.takeErrors(), IsEmpty());
  EXPECT_EQ(global::inBox.back().got_reward, 1);
  EXPECT_TRUE(withGoods(ann()).claimed);
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(before, COST_GEMS) + 20);
  EXPECT_EQ(global::g_mainPlayer.gem_, gems + 20);
  for (const auto& [goodsId, count] : withGoods(before).goods) {
    EXPECT_EQ(countInBag(ann(), goodsId), count);
    EXPECT_EQ(global::g_mainPlayer.getBagItemsFromId(goodsId), count);
  }
}

// Claims that come in a burst, on two connections of the account, into a full bag and then into an empty one: each is
// answered, none into the full bag pays, and the mail pays once.
TEST_F(Mails, ARawBurstOfClaimsPaysAMailOnce) {
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  RawClient first(server->port(), [this] { server->poll(); });
  first.enter("ann");
  ASSERT_TRUE(first.await<EnterReply>());
  server->edit("ann", fillBag);
  const Player before = ann();
  const int time = withGoods(before).time;

  const auto burst = [&](RawClient& client, int claims) {
    std::vector<int> results;
    for (int i = 0; i < claims; ++i) {
      if (!client.sendAtOnce(MailRewardRequest{time})) return results;
    }
    for (int i = 0; i < claims; ++i) {
      const std::optional<MailRewardReply> reply = client.await<MailRewardReply>();
      if (!reply) break;
      EXPECT_EQ(reply->msgTime, time);
      results.push_back(reply->result);
    }
    return results;
  };
  EXPECT_THAT(burst(first, 3),
              ElementsAre(FLAG_GET_MAIL_REWARD_RESOURCE_SPACE_LIMIT, FLAG_GET_MAIL_REWARD_RESOURCE_SPACE_LIMIT,
                          FLAG_GET_MAIL_REWARD_RESOURCE_SPACE_LIMIT));
  EXPECT_TRUE(ann() == before);

  server->edit("ann", [](Player& player) { player.bag.clear(); });
  EXPECT_THAT(burst(first, 3),
              ElementsAre(FLAG_GET_MAIL_REWARD_SUCC, FLAG_GET_MAIL_REWARD_FAIL, FLAG_GET_MAIL_REWARD_FAIL));
  RawClient second(server->port(), [this] { server->poll(); });
  second.enter("ann");
  ASSERT_TRUE(second.await<EnterReply>());
  EXPECT_THAT(burst(second, 2), ElementsAre(FLAG_GET_MAIL_REWARD_FAIL, FLAG_GET_MAIL_REWARD_FAIL));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(before, COST_GEMS) + 20);
  for (const auto& [goodsId, count] : withGoods(before).goods) EXPECT_EQ(countInBag(ann(), goodsId), count);
  server->takeRefusals();  // The raw client asks to register, as a new player would.
}

}  // namespace
}  // namespace stockade::server
