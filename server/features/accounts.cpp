#include "server/features/accounts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "config/tables/chatter.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/account_details.h"
#include "foundation/text/file_names.h"
#include "foundation/text/shown_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/features/features.h"
#include "server/features/typed_texts.h"
#include "server/store/known_devices.h"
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

bool isAcceptable(const std::string& text) { return !text.empty() && text.size() <= kLongestText; }

std::string hashOf(Exchange& exchange, const std::string& secret) {
  refuseUnless(isAcceptable(secret), "a secret is empty or too long");
  return exchange.secrets().hash(secret);
}

std::string channelAccountName(const LoginRequest& request) {
  return fmt::format("{}{}{}", request.platform, kChannelMark, request.account);
}

// Devices are known by a keyed hash of their id and the account, never by the id.
std::string sealOf(Exchange& exchange, const std::string& name, const std::string& device) {
  return deviceSeal(exchange.deviceKey(), name, device);
}

// The network that a stranger's check waits in line by.
std::string networkOf(Exchange& exchange) { return sourceOf(exchange.login().ends.client).networkName(); }

// Networks are kept for an account as devices are, by a keyed hash.
std::string networkSealOf(Exchange& exchange, const std::string& name) {
  return sealOf(exchange, name, networkOf(exchange));
}

std::string addressOf(Exchange& exchange) { return sourceOf(exchange.login().ends.client).addressName(); }

// And addresses likewise, by the seal's first digits.
std::string addressSealOf(Exchange& exchange, const std::string& name) {
  return sealOf(exchange, name, addressOf(exchange)).substr(0, KnownDevice::kAddressDigits);
}

// Known devices are kept in the store too, so that the owner is known after the server starts again, with the network
// and the address that each last logged in from.
void rememberDevice(Exchange& exchange, const std::string& name, const std::string& seal) {
  PasswordGuard& passwords = exchange.limits().passwords;
  passwords.right(name, seal, exchange.now(), networkSealOf(exchange, name), addressSealOf(exchange, name));
  KnownDevices::keep(exchange.store().database(), name, passwords.devicesOf(name));
}

// At one of the account's homes, the address itself that a known device last logged in from.
bool isAtOwnersAddress(Exchange& exchange, const std::string& name, bool isAtHome) {
  return isAtHome && exchange.limits().passwords.isOwnersAddressOf(name, addressSealOf(exchange, name));
}

// The connection's strangers are checked at the pace of the account's homes: it comes from a network that a device
// known to the account last logged in from, and from an address there that has not guessed at the account.
bool isAtHomeOf(Exchange& exchange, const std::string& name) {
  PasswordGuard& passwords = exchange.limits().passwords;
  return passwords.isHomeOf(name, networkSealOf(exchange, name)) &&
         !passwords.isGuessingAtHome(name, addressOf(exchange), exchange.now());
}

// What a stranger waits in line by: its address at the account's homes, and else its network.
std::string waitsBy(Exchange& exchange, bool isAtHome) { return isAtHome ? addressOf(exchange) : networkOf(exchange); }

// The owner's side of an account: a device that has logged in to it before, or the connection that is logged in to it.
// `device` is the sealed id.
bool isOwnersSide(Exchange& exchange, const std::string& name, const std::string& device) {
  return exchange.login().account == name || exchange.limits().passwords.knows(name, device);
}

bool hasTriesLeft(Exchange& exchange) {
  return exchange.login().tries->wrongSecrets < Limits::kWrongSecretsPerConnection;
}

// Whether a password may be tried on this account from this connection now. Nothing is hashed when it may not, so
// that guessers spend none of the server's time; the owner's side always may, within the connection's own limit.
bool mayTry(Exchange& exchange, const std::string& name, const std::string& device) {
  if (!hasTriesLeft(exchange)) return false;
  if (isOwnersSide(exchange, name, device)) return true;
  const bool isAtHome = isAtHomeOf(exchange, name);
  return exchange.limits().passwords.mayCheck(name, waitsBy(exchange, isAtHome), exchange.now(), isAtHome,
                                              isAtOwnersAddress(exchange, name, isAtHome),
                                              exchange.login().tries.get());
}

// A new account of either kind, within the connection's own share and what its source may make.
bool mayMakeAccount(Exchange& exchange, int madeHere, int mostHere) {
  return madeHere < mostHere &&
         exchange.limits().newAccounts.allows(sourceOf(exchange.login().ends.client), exchange.now());
}

void countNewAccount(Exchange& exchange, int& madeHere) {
  ++madeHere;
  exchange.limits().newAccounts.count(sourceOf(exchange.login().ends.client), exchange.now());
}

// A made-up quick account, as onAutoRegister names it.
bool isQuickAccount(std::string_view name) {
  return name.size() == kGeneratedDigits + 1 && name.front() == 'g' &&
         std::ranges::all_of(name.substr(1), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A chief's name that the naming screen would allow, forbidden words and all, and that neither a player nor one of the
// world's residents goes by, as the friend search finds both.
bool isFreeChiefName(Exchange& exchange, const std::string& name) {
  // Held to the naming screen's rule, which counts no spaces between a regional name's parts, as the made-up names
  // and their numbering count them.
  return chiefNameFault(name) == NameFault::kNone && !hasForbiddenWord(name) && !exchange.store().playerNamed(name) &&
         !isResidentName(name);
}

// What follows the family name of a made-up name: "Dunhelma" and "Redhelma" share "helma" and read alike.
std::string_view givenNames(std::string_view name) {
  std::size_t family = 0;
  for (const std::string& last : config::name_config().lastname) {
    if (name.starts_with(last)) family = std::max(family, last.size());
  }
  return trimmed(name.substr(family));
}

// The given names of the chiefs that players go by.
std::set<std::string> givenNamesTaken(Exchange& exchange) {
  std::set<std::string> taken;
  for (const std::string& name : exchange.store().playerNames()) taken.emplace(givenNames(name));
  return taken;
}

// A veteran or late account is named after its account when that name is free; otherwise, and when the account's name
// was made up by the server or carries a channel's prefix, it takes a made-up chief's name, as a new player's naming
// screen offers, since it is never asked for one, and one whose given names no other player goes by while there are
// such. The regional channels' names are spaced as the regional edition writes them.
std::string chiefNameOf(Exchange& exchange, const std::string& account, int sex) {
  const std::size_t mark = account.find(kChannelMark);
  if (mark == std::string::npos && !isQuickAccount(account) && isPlainFileName(account) &&
      isFreeChiefName(exchange, account)) {
    return account;
  }
  const std::string channel = mark == std::string::npos ? "" : account.substr(0, mark);
  const bool spaced = !channel.empty() && isRegionalChannel(toInteger(channel).value_or(0));
  Random random(std::random_device{}());
  const std::set<std::string> taken = givenNamesTaken(exchange);
  std::string name;
  std::optional<std::string> alike;
  for (int tries = 0; tries < kNameTries; ++tries) {
    name = config::randomChiefName(sex == kMale, kLongestChiefName, spaced, random);
    if (!isFreeChiefName(exchange, name)) continue;
    if (!taken.contains(std::string(givenNames(name)))) return name;
    if (!alike) alike = name;
  }
  // The world's residents and the players may hold most of the names the lists make, and the draws then miss the few
  // left: each of the lists' names is looked at, from a random one on, before one alike is taken.
  const std::vector<std::string> every = config::everyChiefName(sex == kMale, kLongestChiefName, spaced);
  const std::size_t from =
      every.empty() ? 0 : static_cast<std::size_t>(random.between(0, static_cast<int>(every.size()) - 1));
  for (std::size_t i = 0; i < every.size(); ++i) {
    const std::string& each = every[(from + i) % every.size()];
    if (!isFreeChiefName(exchange, each)) continue;
    if (!taken.contains(std::string(givenNames(each)))) return each;
    if (!alike) alike = each;
  }
  if (alike) return *alike;
  // So many chiefs go by the made-up names that the last one takes a number, shortened to leave it room.
  for (int number = 2;; ++number) {
    const std::string numbered = config::numberedChiefName(name, number, kLongestChiefName, spaced);
    if (isFreeChiefName(exchange, numbered)) return numbered;
  }
}

// How a request answers a stranger whose check must wait for its turn.
enum class Waits {
  // As the route's failure, which counts as a wrong password of the connection.
  kRefused,
  // As a place in the line, which the client shows and asks again after: the check is not done, so the password is
  // neither wrong nor right, and asking again at the client's pace costs the connection none of its tries.
  kInLine,
};

// No client can know a password to be wrong, or the account to be guessed at, before it asks; the answer of the
// request's route tells the player.
Account authenticated(Exchange& exchange, const std::string& name, const std::string& password,
                      const std::string& deviceId = "", Waits waits = Waits::kRefused) {
  const std::string device = sealOf(exchange, name, deviceId);
  // A refusal undoes the exchange, but not what it has counted.
  ConnectionTries& tries = *exchange.login().tries;
  PasswordGuard& passwords = exchange.limits().passwords;
  if (passwords.knows(name, device)) {
    tries.ownersAccount = name;
    tries.ownersDevice = device;
  }
  if (!mayTry(exchange, name, device)) {
    constexpr const char* kWait = "too many wrong passwords of late: a stranger must wait";
    if (waits == Waits::kInLine && hasTriesLeft(exchange)) {
      // Our client asks again 5 s after it is told to wait: a connection that asks sooner asks as a guesser does, and
      // could ask as often as the loop answers. Its asks cost it its tries, and it its connection, as wrong passwords
      // do.
      const double now = exchange.now();
      if (tries.toldToWaitAt && now - *tries.toldToWaitAt < PasswordGuard::kSoonestAskAgain) {
        ++tries.wrongSecrets;
      } else {
        tries.toldToWaitAt = now;
      }
      // A stranger at one of the account's homes waits in its homes' line, by address.
      const bool isAtHome = isAtHomeOf(exchange, name);
      const int ahead = passwords.waitInLine(name, waitsBy(exchange, isAtHome), now, isAtHome,
                                             isAtOwnersAddress(exchange, name, isAtHome), exchange.login().tries);
      throw Refusal(kWait, encode(LoginReply{FLAG_ACC_IN_QUEUE, ahead}), RefusalKind::kTold);
    }
    ++tries.wrongSecrets;
    throw Refusal(kWait, std::nullopt, RefusalKind::kTold);
  }
  const std::optional<Account> account = exchange.store().account(name);
  const bool isStrangers = account && !isOwnersSide(exchange, name, device);
  const bool isAtHome = isStrangers && isAtHomeOf(exchange, name);
  const bool isOwnersAddress = isAtOwnersAddress(exchange, name, isAtHome);
  const bool isRight = account && exchange.secrets().matches(password, account->passwordHash);
  if (isStrangers) passwords.checked(name, waitsBy(exchange, isAtHome), !isRight, exchange.now(), isAtHome);
  if (isOwnersAddress) passwords.checkedAtOwnersAddress(name, tries);
  if (isRight) {
    if (!device.empty()) rememberDevice(exchange, name, device);
    passwords.loggedIn(name, exchange.now());
    return *account;
  }
  ++tries.wrongSecrets;
  if (account) {
    passwords.wrong(name, device, exchange.now(), isAtHome ? addressOf(exchange) : "", isOwnersAddress);
  }
  throw Refusal("wrong account or password", std::nullopt, RefusalKind::kTold);
}

bool mayRegister(Exchange& exchange) {
  return mayMakeAccount(exchange, exchange.login().tries->registrations, Limits::kRegistrationsPerConnection);
}

bool mayMakeQuickAccount(Exchange& exchange) {
  return mayMakeAccount(exchange, exchange.login().tries->quickAccounts, Limits::kQuickAccountsPerConnection);
}

bool mayMakeChannelAccount(Exchange& exchange) {
  return mayMakeAccount(exchange, exchange.login().tries->channelAccounts, Limits::kChannelAccountsPerConnection);
}

// A channel's name for its player, which others may come to see as an account's: clean text, as the client shows it.
bool isChannelName(const std::string& name) { return isAcceptable(name) && isCleanText(name); }

// The reason of the log for what a form would refuse of a name or a password; none where it takes it.
const char* credentialFault(CredentialFault fault, const char* ofLength, const char* ofCharacters) {
  switch (fault) {
    case CredentialFault::kLength:
      return ofLength;
    case CredentialFault::kCharacters:
      return ofCharacters;
    case CredentialFault::kNone:
      break;
  }
  return nullptr;
}

// What the change of password's form would refuse of the new password, as the words of the log tell it; none where it
// takes it. The old one is not held to it: an account kept from before may have a password that no form takes now.
const char* changeFault(const ModifyPwdRequest& request) {
  return credentialFault(changedPasswordFault(request.newPassword),
                         "a new password shorter or longer than the change of password's form takes",
                         "a new password that may hold only letters and digits");
}

// What the registration form would refuse of a new account, as the words of the log tell it; none where the form
// takes all of it. Only a new account is held to the form's shortest: those kept from before still log in.
const char* registrationFault(const RegisterRequest& request) {
  if (const char* fault = credentialFault(newCredentialFault(request.name),
                                          "an account's name shorter or longer than the registration form takes",
                                          "an account's name that may hold only letters and digits")) {
    return fault;
  }
  if (const char* fault = credentialFault(newCredentialFault(request.password),
                                          "a password shorter or longer than the registration form takes",
                                          "a password that may hold only letters and digits")) {
    return fault;
  }
  if (!isEmailField(request.email)) return "an e-mail address that the account forms refuse";
  return nullptr;
}

void onRegister(Exchange& exchange, const RegisterRequest& request) {
  refuseUnless(mayRegister(exchange), "too many new accounts");
  if (const char* fault = registrationFault(request)) throw Refusal(fault);
  registerAccount(exchange, request.name, request.password, request.email);
  countNewAccount(exchange, exchange.login().tries->registrations);
  exchange.send(RegisterReply{FLAG_ACC_CREATE_SUCC});
}

void onAutoRegister(Exchange& exchange) {
  refuseUnless(mayMakeQuickAccount(exchange), "too many quick accounts");
  const auto [password, hash] = exchange.secrets().fresh(kFreshDigits);
  const AutoRegisterReply made{"g" + randomDigits(kGeneratedDigits), password};
  refuseUnless(!exchange.store().account(made.name), "the account exists");
  exchange.store().save(Account{made.name, hash});
  countNewAccount(exchange, exchange.login().tries->quickAccounts);
  exchange.send(made);
}

// There is no channel here to vouch for a session, so the first one that an account shows becomes its password.
Account channelAccount(Exchange& exchange, const LoginRequest& request) {
  refuseUnless(isAcceptable(request.account) && !request.session.empty(), "a channel login lacks its name or session");
  const std::string name = channelAccountName(request);
  if (!exchange.store().account(name)) {
    // A first login makes an account, and is counted as registrations and quick accounts are.
    refuseUnless(isChannelName(request.account), "a channel's name for its player that is not clean text");
    refuseUnless(mayMakeChannelAccount(exchange), "too many new accounts");
    const Account made{name, hashOf(exchange, request.session)};
    exchange.store().save(made);
    countNewAccount(exchange, exchange.login().tries->channelAccounts);
    return made;
  }
  return authenticated(exchange, name, request.session, request.deviceId, Waits::kInLine);
}

void onLogin(Exchange& exchange, const LoginRequest& request) {
  const Account account = request.password.empty() ? channelAccount(exchange, request)
                                                   : authenticated(exchange, request.account, request.password,
                                                                   request.deviceId, Waits::kInLine);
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

// The reply cannot carry a password, and the client takes the shared one of its settings as the old password of the
// change that it asks for next. Were that the account's password, anyone could log in with it, so the account keeps
// its own and the shared one may stand for it in that change alone (`finishesReset`).
// Wrong answers of strangers are limited by account, so that the question cannot be guessed; the owner's side, a
// connection that is logged in to the account or whose login named a device known to it, is limited by connection
// alone, so that guessers cannot lock the owner out of the reset.
bool answersAsOwner(Exchange& exchange, const std::string& name) {
  const ConnectionTries& tries = *exchange.login().tries;
  return exchange.login().account == name ||
         (tries.ownersAccount == name && exchange.limits().passwords.knows(name, tries.ownersDevice));
}

bool mayAnswer(Exchange& exchange, const std::string& name) {
  return answersAsOwner(exchange, name) ? exchange.login().tries->wrongSecrets < Limits::kWrongSecretsPerConnection
                                        : exchange.limits().wrongAnswers.allows(name, exchange.now());
}

// What the lost-password form would refuse of a reset; none where it takes both. Such a reset is refused before its
// answer is hashed, and counts as no wrong answer.
const char* resetFault(const GetPwdRequest& request) {
  if (!isAskedQuestion(request.question)) return "a security question that the lost-password form refuses";
  if (!isSecurityText(request.answer)) return "a security answer that the lost-password form refuses";
  return nullptr;
}

void onResetPassword(Exchange& exchange, const GetPwdRequest& request) {
  if (const char* fault = resetFault(request)) throw Refusal(fault);
  const std::optional<Account> account = exchange.store().account(request.account);
  refuseUnless(account && mayAnswer(exchange, account->name), "wrong account, or too many wrong answers");
  if (!exchange.secrets().matches(request.answer, account->answerHash)) {
    ConnectionTries& tries = *exchange.login().tries;
    ++tries.wrongSecrets;
    if (answersAsOwner(exchange, account->name)) {
      exchange.limits().passwords.wrong(account->name, tries.ownersDevice, exchange.now());
    } else {
      exchange.limits().wrongAnswers.count(account->name, exchange.now());
    }
    throw Refusal("wrong answer");
  }
  std::map<std::string, PendingReset>& resets = exchange.limits().resets;
  std::erase_if(resets, [&](const auto& entry) { return entry.second.until <= exchange.now(); });
  resets[account->name] = {exchange.now() + PendingReset::kResetLasts, exchange.login().tries};
  exchange.send(GetPwdReply{});
}

// Whether a change of the password names the shared reset password for a reset that this connection may finish now:
// the one that answered the question, or any once that one has ended, as a player who typed slowly comes back on a
// new connection.
bool finishesReset(Exchange& exchange, const std::string& name, const std::string& oldPassword) {
  const std::map<std::string, PendingReset>& resets = exchange.limits().resets;
  const auto found = resets.find(name);
  if (found == resets.end() || oldPassword != exchange.options().shared.RESET_PASSWORD) return false;
  const std::shared_ptr<ConnectionTries> asker = found->second.asker.lock();
  return exchange.now() < found->second.until && (!asker || asker == exchange.login().tries);
}

// What the account forms would refuse of the details, the first field they would refuse; none where they take them all.
// The fields are held to them before the password is checked or the answer hashed, and an account whose fields an
// older server kept longer keeps them until it sets them again.
const char* detailsFault(const SetAccInfoRequest& request) {
  if (!isEmailField(request.email)) return "an e-mail address that the account forms refuse";
  if (!isMobileField(request.mobile)) return "a mobile number that the details form refuses";
  if (!isSecurityText(request.question)) return "a security question that the details form refuses";
  if (!isSecurityText(request.answer)) return "a security answer that the details form refuses";
  return nullptr;
}

void onSetDetails(Exchange& exchange, const SetAccInfoRequest& request) {
  if (const char* fault = detailsFault(request)) throw Refusal(fault);
  Account account = authenticated(exchange, request.account, request.password);
  account.email = request.email;
  account.mobile = request.mobile;
  account.question = request.question;
  account.answerHash = hashOf(exchange, request.answer);
  exchange.store().save(account);
  exchange.send(SetAccInfoReply{});
}

void onChangePassword(Exchange& exchange, const ModifyPwdRequest& request) {
  if (const char* fault = changeFault(request)) throw Refusal(fault);
  const bool isReset = finishesReset(exchange, request.name, request.oldPassword);
  Account account = isReset ? exchange.store().account(request.name).value()
                            : authenticated(exchange, request.name, request.oldPassword);
  account.passwordHash = hashOf(exchange, request.newPassword);
  exchange.store().save(account);
  if (isReset) exchange.limits().resets.erase(request.name);
  exchange.send(ModifyPwdReply{});
}

// Each adds what its request's handler will check or hash, where the handler will get that far.
// A stranger's check holds the account's one place for strangers until it is answered. It is urgent where nobody
// guesses at the account, and at the owner's own address where its connection has answered nothing wrong: what a
// guesser there has answered costs the guesser's own connections, not the next to ask, and that address's pace and
// line already hold its checks to one at a time, a few a minute.
void checkPassword(Exchange& exchange, SecretWork& work, const std::string& name, const std::string& password,
                   const std::string& deviceId = "") {
  const std::string device = sealOf(exchange, name, deviceId);
  const std::optional<Account> account = exchange.store().account(name);
  if (!account || !mayTry(exchange, name, device)) return;
  work.checks.emplace_back(password, account->passwordHash);
  work.account = name;
  const bool isOwners = isOwnersSide(exchange, name, device);
  const bool isAtHome = !isOwners && isAtHomeOf(exchange, name);
  work.guess = isOwners ? SecretWork::Guess::kNone : SecretWork::Guess::kPassword;
  PasswordGuard& passwords = exchange.limits().passwords;
  const bool goesFirst = isAtOwnersAddress(exchange, name, isAtHome);
  if (isAtHome) work.guessKey = goesFirst ? PasswordGuard::ownersAddressKey(name) : PasswordGuard::homeKey(name);
  // What the connection tries outlasts this look ahead, which is rolled back.
  if (goesFirst) exchange.login().tries->checkedAtOwnersAddressAs = passwords.nextPlaceAtOwnersAddress();
  work.isOwners = isOwners;
  work.isUrgent = isOwners || (exchange.login().tries->wrongSecrets == 0 &&
                               (goesFirst || passwords.isClear(name, exchange.now(), isAtHome)));
  if (const auto last = exchange.limits().passwords.lastLoginOf(name)) {
    work.sinceLogin = std::max(exchange.now() - *last, 0.0);
  }
}

void addLoginWork(Exchange& exchange, SecretWork& work, const LoginRequest& request) {
  if (!request.password.empty()) {
    return checkPassword(exchange, work, request.account, request.password, request.deviceId);
  }
  if (exchange.store().account(channelAccountName(request))) {
    checkPassword(exchange, work, channelAccountName(request), request.session, request.deviceId);
  } else if (isChannelName(request.account) && mayMakeChannelAccount(exchange)) {
    work.hashes.push_back(request.session);
  }
}

void addResetWork(Exchange& exchange, SecretWork& work, const GetPwdRequest& request) {
  if (resetFault(request)) return;
  const std::optional<Account> account = exchange.store().account(request.account);
  if (!account || !mayAnswer(exchange, account->name)) return;
  work.checks.emplace_back(request.answer, account->answerHash);
  work.account = account->name;
  const bool isOwners = answersAsOwner(exchange, account->name);
  work.guess = isOwners ? SecretWork::Guess::kNone : SecretWork::Guess::kAnswer;
  work.isOwners = isOwners;
  work.isUrgent = isOwners || exchange.limits().wrongAnswers.isClear(account->name, exchange.now());
}

template <class Request>
void addWork(Exchange& exchange, SecretWork& work, const Packet& packet, auto add) {
  if (const std::optional<Request> request = decode<Request>(packet.body)) add(exchange, work, *request);
}

// A chief that has played for a while has chosen a face of its own: the one that the fewest players show, the first of
// those.
std::string leastShownPhoto(Exchange& exchange) {
  const std::map<std::string, int> shown = exchange.store().photosShown();
  const auto timesShown = [&shown](std::string_view photo) {
    const auto found = shown.find(std::string(photo));
    return found == shown.end() ? 0 : found->second;
  };
  return std::string(*std::ranges::min_element(systemImageInfo, {}, timesShown));
}

}  // namespace

SecretWork secretWorkOf(Exchange& exchange, const Packet& request) {
  SecretWork work{.cost = exchange.options().passwordCost};
  switch (request.id) {
    case C2S_LOGIN:
      work.purpose = SecretWork::Purpose::kLogin;
      addWork<LoginRequest>(exchange, work, request, addLoginWork);
      break;
    case C2S_REGISTER:
      work.purpose = SecretWork::Purpose::kRegistration;
      // Only a registration that may make its account is hashed: one that its own rules refuse, such as a password
      // that no account may hold, or that names an account that exists, is answered as it is, and holds neither a
      // thread nor its request while a hash waits.
      addWork<RegisterRequest>(exchange, work, request, [](Exchange& at, SecretWork& to, const RegisterRequest& given) {
        if (mayRegister(at) && registrationFault(given) == nullptr && !at.store().account(given.name)) {
          to.hashes.push_back(given.password);
        }
      });
      break;
    case C2S_AUTO_REGISTER:
      work.purpose = SecretWork::Purpose::kRegistration;
      work.fresh = mayMakeQuickAccount(exchange) ? 1 : 0;
      break;
    case C2S_GET_PWD:
      work.purpose = SecretWork::Purpose::kReset;
      addWork<GetPwdRequest>(exchange, work, request, addResetWork);
      break;
    case C2S_SET_ACCINFO:
      addWork<SetAccInfoRequest>(exchange, work, request,
                                 [](Exchange& at, SecretWork& to, const SetAccInfoRequest& given) {
                                   if (detailsFault(given)) return;
                                   checkPassword(at, to, given.account, given.password);
                                   to.hashes.push_back(given.answer);
                                 });
      break;
    case C2S_MODIFY_PWD:
      addWork<ModifyPwdRequest>(exchange, work, request,
                                [](Exchange& at, SecretWork& to, const ModifyPwdRequest& given) {
                                  if (changeFault(given)) return;
                                  if (!finishesReset(at, given.name, given.oldPassword)) {
                                    checkPassword(at, to, given.name, given.oldPassword);
                                  }
                                  to.hashes.push_back(given.newPassword);
                                });
      break;
    default:
      break;
  }
  const bool makesAnAccount = request.id == C2S_REGISTER || request.id == C2S_AUTO_REGISTER ||
                              (request.id == C2S_LOGIN && work.account.empty());
  if (makesAnAccount && !work.empty()) {
    work.madeByNetwork =
        exchange.limits().newAccounts.madeByNetwork(sourceOf(exchange.login().ends.client), exchange.now());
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
  if (preset != Preset::kStarter) {
    player.profile.name = chiefNameOf(exchange, account.name, player.profile.sex);
    player.profile.photoName = leastShownPhoto(exchange);
  }
  if (preset == Preset::kVeteran) settleVeteran(exchange, account, player);
  if (preset == Preset::kLate) settleLate(exchange, player);
  account.playerId = player.id;
  exchange.store().save(account);
  return player;
}

std::optional<Player> anyPlayer(Exchange& exchange, int id) {
  if (isRobot(id)) return robotWithId(id);
  const Player* stored = exchange.findPlayer(id);
  return stored ? std::optional(*stored) : std::nullopt;
}

// Looked at, not lent: a clan's members and a search's clans are many, each read and let go in turn.
Resident residentWithId(Exchange& exchange, int id) {
  Player scratch;
  if (const Player* player = exchange.lookAtAsOfNow(id, scratch)) return residentOf(*player);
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
