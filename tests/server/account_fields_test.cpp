// The fields that an account keeps besides its name and password, held to the account forms' rules.
#include <tuple>
#include <variant>

#include "foundation/text/account_details.h"
#include "protocol/account/account_packets.h"
#include "server/game.h"
#include "server/store/store.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// The result of a refused change of details and of a refused password reset; a registration has
// its own code.
constexpr int kFailed = 1;

class AccountFields : public ServedGame {
 protected:
  RawClient stranger() {
    // The callback lets the server take its turns while the client waits for a reply. It holds the
    // fixture, so a client must not outlive the test.
    return RawClient(server->port(), [this] { server->poll(); });
  }

  std::optional<Account> stored(const std::string& name) {
    std::optional<Account> account;
    // The account is copied out, so it stays as it was at this moment whatever the server does
    // later. A name that nobody has gives an empty optional.
    server->editWorld([&](Exchange& exchange) { account = exchange.store().account(name); });
    return account;
  }
};

// An address of so many bytes, of the form that the forms take.
std::string emailOf(std::size_t bytes) {
  // The host takes 9 bytes, so a length of 255 gives 246 letters before it. Fewer than 9 bytes
  // must not be asked for, as the unsigned subtraction would wrap round.
  const std::string host = "@home.org";
  return std::string(bytes - host.size(), 'a') + host;
}

// The name is fixed and the password defaults to the one that the account is made with, so a case
// need write only the fields it is about.
SetAccInfoRequest details(std::string email, std::string mobile, std::string question, std::string answer,
                          std::string password = "secret") {
  return {"annabel", std::move(password), std::move(email), std::move(mobile), std::move(question), std::move(answer)};
}

TEST_F(AccountFields, EachFieldThatTheFormsRefuseIsRefusedWithItsReasonAndNothingIsKept) {
  server->addAccount("annabel", "secret", Preset::kStarter, "Annabel");
  {
    RawClient owner = stranger();
    // The account first gets good fields, so that a refused request has something it could wrongly
    // overwrite.
    owner.send(details("ann@home.org", "13800138000", "Pet", "Rex"));
    ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
  }
  const Account before = stored("annabel").value();
  // Digits throughout, so the length alone is at fault.
  const std::string huge(65'000, '7');
  // The reasons name both the field and the form. A reset refused with the details form's words
  // would therefore fail, though the rule is much the same.
  const std::string email = "an e-mail address that the account forms refuse";
  const std::string mobile = "a mobile number that the details form refuses";
  const std::string question = "a security question that the details form refuses";
  const std::string answer = "a security answer that the details form refuses";
  const std::string asked = "a security question that the lost-password form refuses";
  const std::string reset = "a security answer that the lost-password form refuses";
  // The request's type decides which reply is awaited. A row spoils one field and leaves the rest
  // acceptable; an empty e-mail or mobile number counts as acceptable. The mobile numbers with a
  // tab, letters or broken UTF-8 are 11 bytes long like a right one, so only their characters are
  // at fault. The row with the wrong password still expects the e-mail's reason, so the fields are
  // judged before the password.
  const struct Rule {
    std::string what;
    std::variant<RegisterRequest, SetAccInfoRequest, GetPwdRequest> request;
    std::string reason;
  } rules[]{
      {"a registration's e-mail of 64 KB", RegisterRequest{"newcomer", "secret", emailOf(65'000)}, email},
      {"a registration's e-mail past the longest address", RegisterRequest{"newcomer", "secret", emailOf(255)}, email},
      {"a registration's e-mail of no address", RegisterRequest{"newcomer", "secret", "newcomer at home"}, email},
      {"an e-mail of 64 KB", details(emailOf(65'000), "", "Pet", "Rex"), email},
      {"an e-mail past the longest address", details(emailOf(255), "", "Pet", "Rex"), email},
      {"an e-mail turned around", details("ann\u202E@home.org", "", "Pet", "Rex"), email},
      {"an e-mail of 64 KB with a wrong password", details(emailOf(65'000), "", "Pet", "Rex", "wrong"), email},
      {"a mobile number of 64 KB", details("", huge, "Pet", "Rex"), mobile},
      {"a mobile number of 12 digits", details("", "138001380001", "Pet", "Rex"), mobile},
      {"a mobile number with a tab", details("", "\t1380013800", "Pet", "Rex"), mobile},
      {"a mobile number of letters", details("", "138abcdefgh", "Pet", "Rex"), mobile},
      {"a mobile number of broken UTF-8", details("", "1380013\xFF\xFE\xFD\xFC", "Pet", "Rex"), mobile},
      {"a question of 64 KB", details("", "", std::string(65'000, 'q'), "Rex"), question},
      {"a question past its box", details("", "", std::string(kLongestSecurityText + 1, 'q'), "Rex"), question},
      {"a question with a sign", details("", "", "Pet?", "Rex"), question},
      {"a question turned around", details("", "", "Pet\u202E", "Rex"), question},
      {"no question", details("", "", "", "Rex"), question},
      {"an answer of 64 KB", details("", "", "Pet", std::string(65'000, 'a')), answer},
      {"an answer with a space", details("", "", "Pet", "Rex the dog"), answer},
      {"no answer", details("", "", "Pet", ""), answer},
      // A reset keeps nothing, but the lost-password form sends no other question and answer than the details form.
      {"a reset's question of 64 KB", GetPwdRequest{"annabel", std::string(65'000, 'q'), "Rex"}, asked},
      {"a reset's question past its box", GetPwdRequest{"annabel", std::string(kLongestAskedQuestion + 1, 'q'), "Rex"},
       asked},
      {"a reset's question with a sign", GetPwdRequest{"annabel", "Pet?", "Rex"}, asked},
      {"a reset's question turned around", GetPwdRequest{"annabel", "Pet\u202E", "Rex"}, asked},
      {"a reset with no question", GetPwdRequest{"annabel", "", "Rex"}, asked},
      {"a reset's answer of 64 KB", GetPwdRequest{"annabel", "Pet", std::string(65'000, 'a')}, reset},
      {"a reset's answer past its box", GetPwdRequest{"annabel", "Pet", std::string(kLongestSecurityText + 1, 'a')},
       reset},
      {"a reset's answer with a bell", GetPwdRequest{"annabel", "Pet", "Rex\a"}, reset},
      {"a reset with no answer", GetPwdRequest{"annabel", "Pet", ""}, reset},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    // A new connection for each case, so nothing carries over from the one refused before.
    RawClient peer = stranger();
    // Remembers where the log ends, so that only lines written for this case are searched and an
    // earlier line with the same reason cannot pass for it.
    const std::size_t logged = log.lines.size();
    if (const auto* registration = std::get_if<RegisterRequest>(&rule.request)) {
      peer.send(*registration);
      EXPECT_EQ(peer.await<RegisterReply>()->result, FLAG_ACC_CREATE_FAIL);
      // No account may come of it, which also keeps the name free for the next registration row.
      EXPECT_FALSE(stored(registration->name));
    } else if (const auto* resetting = std::get_if<GetPwdRequest>(&rule.request)) {
      peer.send(*resetting);
      EXPECT_EQ(peer.await<GetPwdReply>()->result, kFailed);
    } else {
      peer.send(std::get<SetAccInfoRequest>(rule.request));
      EXPECT_EQ(peer.await<SetAccInfoReply>()->result, kFailed);
      const Account after = stored("annabel").value();
      // The password's hash is compared too, because the request carries a password. Comparing
      // inside EXPECT_TRUE means that a failure prints the sizes below and not fields of 65,000
      // bytes.
      EXPECT_TRUE(std::tie(after.email, after.mobile, after.question, after.answerHash, after.passwordHash) ==
                  std::tie(before.email, before.mobile, before.question, before.answerHash, before.passwordHash))
          << "kept: an e-mail of " << after.email.size() << " bytes, a mobile number of " << after.mobile.size()
          << ", a question of " << after.question.size();
    }
    const std::vector<std::string> said(log.lines.begin() + static_cast<std::ptrdiff_t>(logged), log.lines.end());
    EXPECT_THAT(said, Contains(HasSubstr("is refused: " + rule.reason)));
    // Exactly one refusal for each case. Taking it empties the list for the next one.
    EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr(rule.reason)));
  }
  // None of the resets counted as a wrong answer: a stranger who answers rightly now resets the password.
  RawClient resetter = stranger();
  resetter.send(GetPwdRequest{"annabel", "Pet", "Rex"});
  EXPECT_EQ(resetter.await<GetPwdReply>()->result, 0);
}

// Every field at the most that the forms take is kept, and an account whose fields an older server kept longer still
// logs in and sets them again.
TEST_F(AccountFields, TheLongestFieldsThatTheFormsTakeAreKeptAndLongerOnesKeptBeforeStillLogIn) {
  RawClient newcomer = stranger();
  newcomer.send(RegisterRequest{"newcomer", "secret", emailOf(kLongestEmail)});
  ASSERT_EQ(newcomer.await<RegisterReply>()->result, FLAG_ACC_CREATE_SUCC);
  // The longest address is kept whole and not cut short.
  EXPECT_EQ(stored("newcomer").value().email, emailOf(kLongestEmail));

  server->addAccount("annabel", "secret", Preset::kStarter, "Annabel");
  // Written straight into the store, past the checks on requests, since no request could bring in
  // fields this long.
  server->editWorld([](Exchange& exchange) {
    Account account = exchange.store().account("annabel").value();
    account.email = emailOf(65'000);
    account.mobile = std::string(65'000, '1');
    account.question = std::string(65'000, 'q');
    exchange.store().save(account);
  });
  // Logging in must not hold the stored fields to the forms' rules, or the owner could never reach
  // the form that mends them.
  EXPECT_EQ(logIn("annabel"), FLAG_LOGIN_SUCC);
  {
    RawClient owner = stranger();
    owner.send(details("", "", "Pet", std::string(kLongestSecurityText, 'R')));
    // One good request is enough, though all three stored fields were too long.
    ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
    // The lost-password form's question box takes more than the details form's.
    owner.send(
        GetPwdRequest{"annabel", std::string(kLongestAskedQuestion, 'Q'), std::string(kLongestSecurityText, 'R')});
    // The question sent is not the one stored, yet the reset succeeds: the answer decides, and the
    // question only has to be one that the form takes.
    EXPECT_EQ(owner.await<GetPwdReply>()->result, 0);
  }
  // Apart from the empty one, each has 11 characters and reads as a number in C's notation, with a
  // sign and exponent, in hexadecimal or after a space. A tab in that place is refused in the test
  // above. The empty one must be kept as empty, although the account began with 65,000 digits.
  for (const std::string mobile : {"", "13800138000", "+1234567e10", "0x12345678F", " 1380013800"}) {
    SCOPED_TRACE(mobile);
    RawClient owner = stranger();
    const std::string question(kLongestSecurityText, 'Q');
    owner.send(details(emailOf(kLongestEmail), mobile, question, "Rex"));
    ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
    const Account kept = stored("annabel").value();
    // Compared with the very values sent, so a field that was trimmed or rewritten on its way to
    // the store fails.
    EXPECT_EQ(std::tie(kept.email, kept.mobile, kept.question),
              std::make_tuple(emailOf(kLongestEmail), mobile, question));
  }
  // Asked once at the end, since refusals pile up until taken: neither the registration, the
  // login, the reset nor any change of details may have left one.
  EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
}

}  // namespace
}  // namespace stockade::server
