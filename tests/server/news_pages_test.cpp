// The news page answers only an address signed with the key, over game, server, message type and time in that order.
#include "config/tables/activities.h"
#include "platform/device/digest.h"
#include "platform/net/http.h"
#include "platform/services/news_address.h"
#include "platform/settings.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using testing::HasSubstr;

class NewsPages : public ServedGame {
 protected:
  HttpResponse fetch(const std::string& url) {
    HttpResponse answer;
    http().send({url}, [&](const HttpResponse& response) { answer = response; });
    settle();
    return answer;
  }

  std::string base() { return server->servicesUrl() + "/news"; }
};

TEST_F(NewsPages, ASignedAddressGetsTheUpdateNotesAndAnyOtherIsTurnedDown) {
  const NewsQuery query{.gameId = settings().VERSION_CHECK_GAMEID, .serverId = -1, .time = 1'780'000'000};
  const HttpResponse page = fetch(signedNewsUrl(base(), query, settings().VERSION_CHECK_KEY));
  ASSERT_TRUE(page.ok());
  EXPECT_THAT(page.body, HasSubstr(config::updates().at(2).title));
  EXPECT_THAT(page.body, HasSubstr(config::updates().at(1).title));

  // The digest in the order of the query does not match.
  const std::string queryOrder = util::MD5String(
      fmt::format("{}{}{}{}{}", query.gameId, query.serverId, query.time, query.msgType, settings().VERSION_CHECK_KEY));
  EXPECT_EQ(fetch(fmt::format("{}?gameId={}&serverId=-1&time={}&msgType=1&sig={}", base(), query.gameId, query.time,
                              queryOrder))
                .status,
            403);
  EXPECT_EQ(fetch(signedNewsUrl(base(), query, "another key")).status, 403);
}

}  // namespace
}  // namespace stockade::server
