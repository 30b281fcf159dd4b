#include "server/features/accounts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "config/tables/chatter.h"
#include "foundation/random.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/features/features.h"
#include "server/store/secrets.h"
#include "server/world/presets.h"

namespace stockade::server {
namespace {

constexpr std::size_t kLongestText = 128;
constexpr int kGeneratedDigits = 10;
constexpr int kFailed = 1;
// It parts the channel from the name of a channel's account, so no own account may hold it.
constexpr char kChannelMark = '\n';
constexpr int kRegionalChannel = 7;  // And 8: the channels of the regional edition.
constexpr std::size_t kLongestChiefName = 8;
constexpr int kMale = 1;
constexpr int kNameTries = 20;

bool isAcceptable(const std::string& text) { return !text.empty() && text.size() <= kLongestText; }

std::string hashOf(Exchange& exchange, const std::string& secret) {
  refuseUnless(isAcceptable(secret), "a secret is empty or too long");
  return hashSecret(secret, exchange.options().passwordCost);
}

// A made-up quick account, as onAutoRegister names it.
bool isQuickAccount(std::string_view name) {
  return name.size() == kGeneratedDigits + 1 && name.front() == 'g' &&
         std::ranges::all_of(name.substr(1), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A late account is named after its account, unless that name was made up by the server or carries a channel's
// prefix: those take a made-up chief's name, as a new player's naming screen offers. The regional channels' names
// are spaced as the regional edition writes them.
std::string chiefNameOf(Exchange& exchange, const std::string& account, int sex) {
  const std::size_t mark = account.find(kChannelMark);
  if (mark == std::string::npos && !isQuickAccount(account)) {
    return isPlainFileName(account) && !exchange.store().playerNamed(account) ? account : "";
  }
  const std::string channel = mark == std::string::npos ? "" : account.substr(0, mark);
  const bool spaced = channel == std::to_string(kRegionalChannel) || channel == std::to_string(kRegionalChannel + 1);
  Random random(std::random_device{}());
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = config::randomChiefName(sex == kMale, kLongestChiefName, spaced, random);
    if (!exchange.store().playerNamed(name)) return name;
  }
  return "";
}

Account authenticated(Exchange& exchange, const std::string& name, const std::string& password) {
  const std::optional<Account> account = exchange.store().account(name);
  refuseUnless(account && matchesHash(password, account->passwordHash), "wrong account or password");
  return *account;
}

void onRegister(Exchange& exchange, const RegisterRequest& request) {
  registerAccount(exchange, request.name, request.password, request.email);
  exchange.send(RegisterReply{FLAG_ACC_CREATE_SUCC});
}

void onAutoRegister(Exchange& exchange) {
  const AutoRegisterReply made{"g" + randomDigits(kGeneratedDigits), randomDigits(kGeneratedDigits)};
  registerAccount(exchange, made.name, made.password, "");
  exchange.send(made);
}

// There is no channel here to vouch for a session, so the first one that an account shows becomes its password.
Account channelAccount(Exchange& exchange, const LoginRequest& request) {
  refuseUnless(isAcceptable(request.account) && !request.session.empty(), "a channel login lacks its name or session");
  const std::string name = fmt::format("{}{}{}", request.platform, kChannelMark, request.account);
  if (!exchange.store().account(name)) {
    exchange.store().save(Account{name, hashSecret(request.session, exchange.options().passwordCost)});
  }
  return authenticated(exchange, name, request.session);
}

void onLogin(Exchange& exchange, const LoginRequest& request) {
  const Account account = request.password.empty() ? channelAccount(exchange, request)
                                                   : authenticated(exchange, request.account, request.password);
  exchange.login().account = account.name;
  exchange.send(LoginReply{FLAG_LOGIN_SUCC});
}

void onSendAsk(Exchange& exchange, const SendAskRequest& request) {
  exchange.send(SendAskReply{exchange.store().account(request.name).value_or(Account{}).question});
}

void onResetPassword(Exchange& exchange, const GetPwdRequest& request) {
  std::optional<Account> account = exchange.store().account(request.account);
  refuseUnless(account && matchesHash(request.answer, account->answerHash), "wrong account or answer");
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

}  // namespace

void registerAccount(Exchange& exchange, const std::string& name, const std::string& password,
                     const std::string& email) {
  refuseUnless(isAcceptable(name) && name.find(kChannelMark) == std::string::npos, "no name for an account");
  refuseUnless(!exchange.store().account(name), "the account exists", RegisterReply{FLAG_ACC_IS_EXISTED});
  exchange.store().save(Account{name, hashOf(exchange, password), email});
}

Player& createRole(Exchange& exchange, Preset preset) {
  Account account = exchange.store().account(exchange.login().account).value();
  refuseUnless(account.playerId == 0, "the account has a role");
  Player& player = exchange.addPlayer(presetPlayer(preset));
  if (preset == Preset::kLate) player.profile.name = chiefNameOf(exchange, account.name, player.profile.sex);
  account.playerId = player.id;
  exchange.store().save(account);
  return player;
}

std::optional<Player> anyPlayer(Exchange& exchange, int id) {
  const Player* stored = exchange.findPlayer(id);
  return stored ? *stored : robotWithId(id);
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
