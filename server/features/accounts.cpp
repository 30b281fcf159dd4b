#include "server/features/accounts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "config/tables/chatter.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/text_tools.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/features/features.h"
#include "server/store/secrets.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr std::size_t kLongestText = 128;
constexpr int kGeneratedDigits = 10;
constexpr int kFailed = 1;
// It parts the channel from the name of a channel's account, so no own account may hold it.
constexpr char kChannelMark = '\n';
constexpr std::size_t kLongestChiefName = 8;
constexpr int kMale = 1;
constexpr int kNameTries = 20;
// The key of a limit that counts for all connections together.
const std::string kAllConnections;

bool isAcceptable(const std::string& text) { return !text.empty() && text.size() <= kLongestText; }

std::string hashOf(Exchange& exchange, const std::string& secret) {
  refuseUnless(isAcceptable(secret), "a secret is empty or too long");
  return exchange.secrets().hash(secret);
}

std::string channelAccountName(const LoginRequest& request) {
  return fmt::format("{}{}{}", request.platform, kChannelMark, request.account);
}

// Whether a password may be tried on this account from this connection now. Nothing is hashed when it may not, so
// that guessers spend none of the server's time.
bool mayTry(Exchange& exchange, const std::string& name) {
  return exchange.login().tries->wrongSecrets < Limits::kWrongSecretsPerConnection &&
         exchange.limits().wrongPasswords.allows(name, exchange.now());
}

// A made-up quick account, as onAutoRegister names it.
bool isQuickAccount(std::string_view name) {
  return name.size() == kGeneratedDigits + 1 && name.front() == 'g' &&
         std::ranges::all_of(name.substr(1), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A late account is named after its account, unless that name was made up by the server or carries a channel's
// prefix: those take a made-up chief's name, as a new player's naming screen offers, and none that a player or one of
// the world's residents goes by, as the friend search finds both. The regional channels' names are spaced as the
// regional edition writes them.
std::string chiefNameOf(Exchange& exchange, const std::string& account, int sex) {
  const std::size_t mark = account.find(kChannelMark);
  if (mark == std::string::npos && !isQuickAccount(account)) {
    return isPlainFileName(account) && !exchange.store().playerNamed(account) ? account : "";
  }
  const std::string channel = mark == std::string::npos ? "" : account.substr(0, mark);
  const bool spaced = !channel.empty() && isRegionalChannel(toInteger(channel).value_or(0));
  Random random(std::random_device{}());
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = config::randomChiefName(sex == kMale, kLongestChiefName, spaced, random);
    if (!exchange.store().playerNamed(name) && !isResidentName(name)) return name;
  }
  return "";
}

Account authenticated(Exchange& exchange, const std::string& name, const std::string& password) {
  refuseUnless(mayTry(exchange, name), "too many wrong passwords");
  const std::optional<Account> account = exchange.store().account(name);
  if (account && exchange.secrets().matches(password, account->passwordHash)) return *account;
  // A refusal undoes the exchange, but not what it has counted.
  ++exchange.login().tries->wrongSecrets;
  if (account) exchange.limits().wrongPasswords.count(name, exchange.now());
  // No client can know a password to be wrong before it asks; the answer of the request's route tells the player.
  throw Refusal("wrong account or password", std::nullopt, RefusalKind::kTold);
}

void onRegister(Exchange& exchange, const RegisterRequest& request) {
  registerAccount(exchange, request.name, request.password, request.email);
  exchange.send(RegisterReply{FLAG_ACC_CREATE_SUCC});
}

void onAutoRegister(Exchange& exchange) {
  ConnectionTries& tries = *exchange.login().tries;
  refuseUnless(tries.quickAccounts < Limits::kQuickAccountsPerConnection &&
                   exchange.limits().quickAccounts.allows(kAllConnections, exchange.now()),
               "too many quick accounts");
  const auto [password, hash] = exchange.secrets().fresh(kFreshDigits);
  const AutoRegisterReply made{"g" + randomDigits(kGeneratedDigits), password};
  refuseUnless(!exchange.store().account(made.name), "the account exists");
  exchange.store().save(Account{made.name, hash});
  ++tries.quickAccounts;
  exchange.limits().quickAccounts.count(kAllConnections, exchange.now());
  exchange.send(made);
}

// There is no channel here to vouch for a session, so the first one that an account shows becomes its password.
Account channelAccount(Exchange& exchange, const LoginRequest& request) {
  refuseUnless(isAcceptable(request.account) && !request.session.empty(), "a channel login lacks its name or session");
  const std::string name = channelAccountName(request);
  if (!exchange.store().account(name)) {
    const Account made{name, hashOf(exchange, request.session)};
    exchange.store().save(made);
    return made;
  }
  return authenticated(exchange, name, request.session);
}

void onLogin(Exchange& exchange, const LoginRequest& request) {
  const Account account = request.password.empty() ? channelAccount(exchange, request)
                                                   : authenticated(exchange, request.account, request.password);
  // Neither a wrong password nor a village to be founded afresh: the player must hear that the record is damaged.
  if (exchange.store().isDamaged(account.playerId)) {
    exchange.send(KickoutPush{FLAG_RECORD_DAMAGED});
    return exchange.endConnection();
  }
  exchange.login().account = account.name;
  exchange.login().channel = request.platform;
  exchange.send(LoginReply{FLAG_LOGIN_SUCC});
}

void onSendAsk(Exchange& exchange, const SendAskRequest& request) {
  exchange.send(SendAskReply{exchange.store().account(request.name).value_or(Account{}).question});
}

// The reply cannot carry a password, and the client takes the shared one of its settings, so a reset sets that one.
// Wrong answers are limited by account, so that the question cannot be guessed.
void onResetPassword(Exchange& exchange, const GetPwdRequest& request) {
  std::optional<Account> account = exchange.store().account(request.account);
  refuseUnless(account && exchange.limits().wrongAnswers.allows(account->name, exchange.now()),
               "wrong account, or too many wrong answers");
  if (!exchange.secrets().matches(request.answer, account->answerHash)) {
    exchange.limits().wrongAnswers.count(account->name, exchange.now());
    throw Refusal("wrong answer");
  }
  account->passwordHash = hashOf(exchange, exchange.options().shared.RESET_PASSWORD);
  exchange.store().save(*account);
  exchange.send(GetPwdReply{});
}

void onSetDetails(Exchange& exchange, const SetAccInfoRequest& request) {
  Account account = authenticated(exchange, request.account, request.password);
  account.email = request.email;
  account.mobile = request.mobile;
  account.question = request.question;
  account.answerHash = request.answer.empty() ? "" : hashOf(exchange, request.answer);
  exchange.store().save(account);
  exchange.send(SetAccInfoReply{});
}

void onChangePassword(Exchange& exchange, const ModifyPwdRequest& request) {
  Account account = authenticated(exchange, request.name, request.oldPassword);
  account.passwordHash = hashOf(exchange, request.newPassword);
  exchange.store().save(account);
  exchange.send(ModifyPwdReply{});
}

// Each adds what its request's handler will check or hash, where the handler will get that far.
void checkPassword(Exchange& exchange, SecretWork& work, const std::string& name, const std::string& password) {
  const std::optional<Account> account = exchange.store().account(name);
  if (!account || !mayTry(exchange, name)) return;
  work.checks.emplace_back(password, account->passwordHash);
  work.account = name;
  work.guess = SecretWork::Guess::kPassword;
  work.isUrgent =
      exchange.login().tries->wrongSecrets == 0 && exchange.limits().wrongPasswords.isClear(name, exchange.now());
}

void addLoginWork(Exchange& exchange, SecretWork& work, const LoginRequest& request) {
  if (!request.password.empty()) return checkPassword(exchange, work, request.account, request.password);
  if (exchange.store().account(channelAccountName(request))) {
    checkPassword(exchange, work, channelAccountName(request), request.session);
  } else {
    work.hashes.push_back(request.session);
  }
}

void addResetWork(Exchange& exchange, SecretWork& work, const GetPwdRequest& request) {
  const std::optional<Account> account = exchange.store().account(request.account);
  if (!account || !exchange.limits().wrongAnswers.allows(account->name, exchange.now())) return;
  work.checks.emplace_back(request.answer, account->answerHash);
  work.hashes.push_back(exchange.options().shared.RESET_PASSWORD);
  work.account = account->name;
  work.guess = SecretWork::Guess::kAnswer;
  work.isUrgent = exchange.limits().wrongAnswers.isClear(account->name, exchange.now());
}

template <class Request>
void addWork(Exchange& exchange, SecretWork& work, const Packet& packet, auto add) {
  if (const std::optional<Request> request = decode<Request>(packet.body)) add(exchange, work, *request);
}

}  // namespace

SecretWork secretWorkOf(Exchange& exchange, const Packet& request) {
  SecretWork work{.cost = exchange.options().passwordCost};
  switch (request.id) {
    case C2S_LOGIN:
      addWork<LoginRequest>(exchange, work, request, addLoginWork);
      break;
    case C2S_REGISTER:
      addWork<RegisterRequest>(exchange, work, request, [](Exchange&, SecretWork& to, const RegisterRequest& given) {
        to.hashes.push_back(given.password);
      });
      break;
    case C2S_AUTO_REGISTER:
      work.fresh = 1;
      break;
    case C2S_GET_PWD:
      addWork<GetPwdRequest>(exchange, work, request, addResetWork);
      break;
    case C2S_SET_ACCINFO:
      addWork<SetAccInfoRequest>(exchange, work, request,
                                 [](Exchange& at, SecretWork& to, const SetAccInfoRequest& given) {
                                   checkPassword(at, to, given.account, given.password);
                                   if (!given.answer.empty()) to.hashes.push_back(given.answer);
                                 });
      break;
    case C2S_MODIFY_PWD:
      addWork<ModifyPwdRequest>(exchange, work, request,
                                [](Exchange& at, SecretWork& to, const ModifyPwdRequest& given) {
                                  checkPassword(at, to, given.name, given.oldPassword);
                                  to.hashes.push_back(given.newPassword);
                                });
      break;
    default:
      break;
  }
  return work;
}

void registerAccount(Exchange& exchange, const std::string& name, const std::string& password,
                     const std::string& email) {
  refuseUnless(isAcceptable(name) && name.find(kChannelMark) == std::string::npos, "no name for an account");
  declineUnless(!exchange.store().account(name), "the account exists", RegisterReply{FLAG_ACC_IS_EXISTED});
  exchange.store().save(Account{name, hashOf(exchange, password), email});
}

Player& createRole(Exchange& exchange, Preset preset) {
  Account account = exchange.store().account(exchange.login().account).value();
  refuseUnless(account.playerId == 0, "the account has a role");
  Player& player = exchange.addPlayer(presetPlayer(preset));
  if (preset != Preset::kStarter) player.profile.name = chiefNameOf(exchange, account.name, player.profile.sex);
  if (preset == Preset::kVeteran) settleVeteran(exchange, account, player);
  account.playerId = player.id;
  exchange.store().save(account);
  return player;
}

std::optional<Player> anyPlayer(Exchange& exchange, int id) {
  if (isRobot(id)) return robotWithId(id);
  const Player* stored = exchange.findPlayer(id);
  return stored ? std::optional(*stored) : std::nullopt;
}

Resident residentWithId(Exchange& exchange, int id) {
  if (const Player* player = exchange.findPlayer(id)) return residentOf(*player);
  return robotResident(id).value_or(Resident{.id = id});
}

void addAccountRoutes(Routes& routes) {
  routes.on(onRegister).openTo(Access::kAnyone).orElse(RegisterReply{FLAG_ACC_CREATE_FAIL});
  routes.on(C2S_AUTO_REGISTER, onAutoRegister).openTo(Access::kAnyone);
  routes.on(onLogin).openTo(Access::kAnyone).orElse(LoginReply{FLAG_LOGIN_FAIL});
  routes.on(onSendAsk).openTo(Access::kAnyone).orElse(SendAskReply{});
  routes.on(onResetPassword).openTo(Access::kAnyone).orElse(GetPwdReply{kFailed});
  routes.on(onSetDetails).openTo(Access::kAnyone).orElse(SetAccInfoReply{kFailed});
  routes.on(onChangePassword).openTo(Access::kAnyone).orElse(ModifyPwdReply{kFailed});
}

}  // namespace stockade::server
