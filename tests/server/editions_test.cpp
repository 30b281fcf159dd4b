// Players of both editions on one server: each reads the world's own words, the mails, the marquee and the residents'
// chat, in the language of the channel that its login named.
#include <tuple>

#include "config/edition.h"
#include "config/text.h"
#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/mail/mail_packets.h"
#include "server/store/chat_store.h"
#include "server/world/residents.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

constexpr int kStandardChannel = 1;
constexpr int kRegionalChannel = 7;

template <class... Args>
std::string textOf(int channel, std::string_view key, const Args&... args) {
  const config::ScopedDataChannel reading(channel);
  return text(key, args...);
}

std::string residentsFirstWords(int channel) {
  const config::ScopedDataChannel reading(channel);
  return textList(kResidentsFirstWords).front();
}

class Editions : public ServedGame {
 protected:
  RawClient player(const std::string& account, int channel) {
    RawClient client(server->port(), [this] { server->poll(); });
    client.enter(account, channel);
    return client;
  }
};

TEST_F(Editions, EachPlayerReadsTheWorldsWordsInTheEditionOfItsLogin) {
  ASSERT_NE(textOf(kStandardChannel, "world_mail_welcome"), textOf(kRegionalChannel, "world_mail_welcome"));
  server->addAccount("ann", "secret", Preset::kLate, "Ann");  // With a castle, to found a clan.
  RawClient ann = player("ann", kStandardChannel);
  server->takeRefusals();  // Of an account and a role that were there.
  RawClient bao = player("baolin", kRegionalChannel);

  // Ann comes back to her village, Bao is new.
  for (auto& [client, channel, greeting] : {std::tuple{&ann, kStandardChannel, "world_mail_walls_stood"},
                                            std::tuple{&bao, kRegionalChannel, "world_mail_welcome"}}) {
    SCOPED_TRACE(channel);
    const std::optional<SysMailPush> mails = client->await<SysMailPush>();
    ASSERT_TRUE(mails);
    ASSERT_FALSE(mails->mails.empty());
    EXPECT_EQ(mails->mails.front().info, textOf(channel, greeting));
    const std::optional<ChatPush> firstWords = client->await<ChatPush>();
    ASSERT_TRUE(firstWords);
    EXPECT_EQ(firstWords->content, residentsFirstWords(channel));
  }

  ann.send(CreateClanRequest{"Ravens", ClanSettings{1, " ", CLAN_JOIN_ANYONE, 0}});
  ASSERT_TRUE(ann.await<CreateClanReply>());
  for (auto& [client, channel] : {std::pair{&ann, kStandardChannel}, std::pair{&bao, kRegionalChannel}}) {
    SCOPED_TRACE(channel);
    const std::optional<MarqueeNoticePush> notice = client->await<MarqueeNoticePush>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, textOf(channel, "world_clan_founded", "Ravens", "Ann"));
  }
}

TEST(ResidentWords, ALineOfEitherEditionReadsInTheEditionInForceAndOtherWordsStand) {
  const std::string standard = residentsFirstWords(kStandardChannel);
  const std::string regional = residentsFirstWords(kRegionalChannel);
  const config::ScopedDataChannel reading(kRegionalChannel);
  EXPECT_EQ(residentWords(standard), regional);
  EXPECT_EQ(residentWords(regional), regional);
  EXPECT_EQ(residentWords("gg all"), "gg all");
}

}  // namespace
}  // namespace stockade::server
