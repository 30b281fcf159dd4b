// The system mails: a new player's welcome, sent at every entry, and the claims of their rewards.
#include <algorithm>
#include <utility>

#include "config/text.h"
#include "protocol/mail/mail_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

constexpr int kGoldPurse = 1;
constexpr int kElixirFlask = 2;
constexpr int kWardCharm = 11;
constexpr int kStardust = 19;

// Written once for each player, the newest last, each a second apart so that their times differ.
std::vector<StoredMail> welcomeMails(int now) {
  return {
      {.time = now - 2, .mailType = MAIL_TYPE_NOTICE, .wording = "world_mail_welcome"},
      {.time = now - 1,
       .mailType = MAIL_TYPE_REWARD,
       .wording = "world_mail_builders_gift",
       .rewards = {{COST_GOLD, 500}, {COST_ELIXIR, 500}}},
      {.time = now,
       .mailType = MAIL_TYPE_REWARD,
       .wording = "world_mail_supplies",
       .rewards = {{COST_GEMS, 20}, {COST_EXP, 15}},
       .goods = {{kGoldPurse, 1}, {kElixirFlask, 1}, {kWardCharm, 1}, {kStardust, 2}}},
  };
}

GoodsList goodsOf(const StoredMail& mail) {
  GoodsList goods;
  for (const auto& [id, count] : mail.goods) goods.push_back({id, count});
  return goods;
}

SysMail wireOf(const StoredMail& mail) {
  SysMail wire{.msgTime = mail.time,
               .mailType = mail.mailType,
               .info = mail.wording.empty() ? mail.info : text(mail.wording),
               .goods_list = goodsOf(mail)};
  for (const auto& [type, count] : mail.rewards) wire.reward_list.push_back({type, count});
  wire.isNew = mail.seen ? 0 : 1;
  wire.got_reward = mail.claimed ? 1 : 0;
  return wire;
}

// Resources that do not fit are lost, as the client's own booking of them is capped too. Experience is told apart.
void grant(Player& player, const StoredMail& mail) {
  for (const auto& [type, count] : mail.rewards) {
    if (type == COST_EXP) {
      gainExperience(player, count);
    } else if (type == COST_GEMS || type == COST_GOLD || type == COST_ELIXIR || type == COST_DARKELIXIR) {
      gain(player, {static_cast<CostType>(type), count});
    }
  }
  addToBag(player, goodsOf(mail));
}

void onClaim(Exchange& exchange, const MailRewardRequest& request) {
  Player& player = exchange.player();
  const auto mail = std::ranges::find(player.mailbox.mails, request.msgTime, &StoredMail::time);
  const auto answer = [&](int result) { exchange.send(MailRewardReply{result, request.msgTime}); };
  if (mail == player.mailbox.mails.end() || mail->mailType != MAIL_TYPE_REWARD || mail->claimed) {
    return answer(FLAG_GET_MAIL_REWARD_FAIL);
  }
  if (!fitsInBag(player, goodsOf(*mail))) return answer(FLAG_GET_MAIL_REWARD_RESOURCE_SPACE_LIMIT);
  mail->claimed = true;
  grant(player, *mail);
  answer(FLAG_GET_MAIL_REWARD_SUCC);
}

}  // namespace

void pushMails(Exchange& exchange) {
  Mailbox& mailbox = exchange.player().mailbox;
  if (!std::exchange(mailbox.welcomed, true)) mailbox.mails = welcomeMails(exchange.now());
  SysMailPush push;
  // A mail is new until it has been sent once.
  for (StoredMail& mail : mailbox.mails) {
    push.mails.push_back(wireOf(mail));
    mail.seen = true;
  }
  exchange.send(push);
}

void addMailRoutes(Routes& routes) { routes.on(onClaim).orElse(MailRewardReply{FLAG_GET_MAIL_REWARD_FAIL}); }

}  // namespace stockade::server
