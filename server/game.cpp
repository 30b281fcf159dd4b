/*
 * Serves requests, settles players who go and runs the tickers, each piece of work in an exchange
 * of its own that takes effect only by its commit. A request finds its route, passes the access
 * check and is attempted, and a refused one leaves the world and the login as they were. The
 * questions that prepare work for other threads open exchanges too, but never commit them. What
 * committed exchanges tell other players gathers in told_ until it is taken.
 */
#include "server/game.h"

#include <algorithm>
#include <iterator>

#include "config/edition.h"
#include "foundation/diagnostics/log.h"
#include "foundation/time/clock.h"
#include "protocol/account/login_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/settlement.h"
#include "server/net/step_times.h"

namespace stockade::server {
namespace {

// The client counts its timers in steps of a second, so it may see one end this much earlier.
constexpr double kClientLead = 2;

// Being logged in needs an account; any access beyond that needs a player as well.
bool hasAccess(const Login& login, Access access) {
  return access == Access::kAnyone || (access == Access::kLoggedIn ? !login.account.empty() : login.playerId != 0);
}

// A refusal can still carry an answer for the client, and without one the outcome has no packets
// at all.
Outcome refusedWith(std::string reason, const std::optional<Packet>& answer, RefusalKind kind = RefusalKind::kFault) {
  Outcome outcome{.refusal = std::move(reason), .refusalKind = kind};
  if (answer) outcome.answers.push_back(*answer);
  return outcome;
}

}  // namespace

Game::Game(const ServerOptions& options) : world_(options) {
  for (const int playerId : world_.store.raidingPlayers()) {
    // Only the player's id is known of such a login, which is enough for leave to settle the raid
    // in the ordinary way.
    Login lost{.playerId = playerId};
    leave(lost);
  }
  // The rankings, which an entry asks for, weigh every named player by the summary that the store keeps beside each
  // record, which its start made afresh from the records; neither is held for it.
  world_.store.forgetReadAtStart();
}

// Makes up to two attempts, then does what must follow whatever they gave: the route's work after
// a refusal and the player's coming online. The worked-out results are copied, since the second
// attempt and the follow-up may need them again.
Outcome Game::serve(Login& login, const Packet& request, const WorkedOut& worked) {
  const Route* route = allRoutes().find(request.id);
  if (!route) return {.refusal = "no such request"};
  if (!hasAccess(login, route->access)) {
    return {{encode(KickoutPush{FLAG_NOT_LOGIN})}, "not logged in", true};
  }
  if (refusedRequests.contains(request.id)) return refusedWith("as the test asked", route->failureFor(request.body));

  // A new login on the same connection ends the old one, whether or not it succeeds. The fight was of the battle that
  // the old one leaves.
  WorkedOut forRequest = worked;
  // The fight is taken out of forRequest as it is handed to leave, so the login itself does not
  // get a battle that is not its own.
  if (request.id == C2S_LOGIN) leave(login, std::exchange(forRequest.fought, std::nullopt));

  const double now = gameClock().wallSeconds();
  Outcome outcome = attempt(login, *route, request, now, forRequest);
  // A refused attempt has committed nothing, so the request can be tried again as if two seconds
  // later. For something that ends at 1000, a request at 998.5 is refused at first and then tried
  // as of 1000.5. A malformed request is not tried again, as it ends the connection.
  if (outcome.refusal && !outcome.endsConnection && route->access == Access::kInGame) {
    outcome = attempt(login, *route, request, now + kClientLead, std::move(forRequest));
  }
  // Any other request, even a refused one, clears what the last collecting left in the login.
  if (request.id != C2S_BUILDINGS_COLLECT_RESOURCE) login.collectedLast.reset();
  // The refused exchange was rolled back, so what must outlive the refusal is done in a new one.
  // Should that fail, it is only logged and the client still gets the refusal's answer.
  if (outcome.refusal && route->afterRefusal) {
    try {
      transact(login, [&](Exchange& exchange) { route->afterRefusal(exchange, request.body); },
               {.fought = worked.fought});
    } catch (const std::exception& error) {
      cclog("server: cannot follow up the refusal of request {:#06x}: {}", static_cast<int>(request.id), error.what());
    }
  }
  if (login.playerId != 0 && login.channel) world_.channels[login.playerId] = *login.channel;
  // The insert succeeds only for a player not yet online, so the watcher and the features are told
  // once and not at every request. It stands after the attempts because a login gets its player
  // there.
  if (login.playerId != 0 && world_.online.insert(login.playerId).second) {
    if (watch_) watch_(login.playerId, login.ends, true);
    announce(login, true);
  }
  return outcome;
}

// Works on the exchange's own login and copies nothing back until the commit is through. Whatever
// is thrown becomes a refused outcome, so serve can go on after it.
Outcome Game::attempt(Login& login, const Route& route, const Packet& request, double now, WorkedOut worked) {
  const config::ScopedDataChannel speaking(login.channel);
  try {
    Exchange exchange(world_, login, now, std::move(worked));
    // Returning before the commit drops whatever the handler did.
    if (!route.handle(exchange, request.body)) return {.refusal = "malformed", .endsConnection = true};
    Outcome outcome{exchange.commit()};
    outcome.endsConnection = exchange.endsConnection();
    // Taken only after the commit, so other players never hear of something that was rolled back.
    std::ranges::move(exchange.takeTold(), std::back_inserter(told_));
    login = std::move(exchange.login());
    return outcome;
  } catch (const Refusal& refusal) {
    // A refusal may bring its own answer; where it has none, the route's general failure answer
    // goes out.
    return refusedWith(refusal.what(), refusal.answer ? refusal.answer : route.failureFor(request.body), refusal.kind);
  } catch (const std::exception& error) {
    return refusedWith(error.what(), route.failureFor(request.body));
  }
}

// The guess begins as the last step, once the work is known, and each begin must be matched by one
// endWork with the same work, or the guess stays counted as under way.
SecretWork Game::secretWorkOf(const Login& login, const Packet& request) {
  try {
    Exchange exchange(world_, login, gameClock().wallSeconds());
    SecretWork work = server::secretWorkOf(exchange, request);  // Only reads, and is rolled back.
    if (UnderWay* limit = limitOf(work)) limit->begin(work.guessedAs());
    return work;
  } catch (const std::exception& error) {
    cclog("server: cannot tell what request {:#06x} will hash: {}", static_cast<int>(request.id), error.what());
    return {};
  }
}

std::optional<RefightWork> Game::refightWorkOf(const Login& login, const Packet& request) {
  if (login.account.empty()) return std::nullopt;
  // A login brings no log of its own; the battle to fight is the one that the connection's present
  // player leaves.
  if (request.id == C2S_LOGIN) return leftBattleOf(login);
  try {
    Exchange exchange(world_, login, gameClock().wallSeconds());
    return server::refightWorkOf(exchange, request);  // Only reads, and is rolled back.
  } catch (const std::exception& error) {
    cclog("server: cannot tell whether request {:#06x} brings a battle to fight: {}", static_cast<int>(request.id),
          error.what());
    return std::nullopt;
  }
}

LogStanding Game::logStandingOf(const Login& login, PacketId id) {
  if (login.playerId == 0) return {};
  try {
    Exchange exchange(world_, login, gameClock().wallSeconds());
    return server::logStandingOf(exchange, id);  // Only reads, and is rolled back.
  } catch (const std::exception& error) {
    cclog("server: cannot tell where the battle of player {} stands for its log: {}", login.playerId, error.what());
    return {};
  }
}

std::optional<RefightWork> Game::leftBattleOf(const Login& login) {
  if (login.playerId == 0) return std::nullopt;
  try {
    Exchange exchange(world_, login, gameClock().wallSeconds());
    return leftBattleWork(exchange, login.playerId);  // Only reads, and is rolled back.
  } catch (const std::exception& error) {
    cclog("server: cannot tell whether player {} left a battle to fight: {}", login.playerId, error.what());
    return std::nullopt;
  }
}

void Game::endWork(const SecretWork& work) {
  if (UnderWay* limit = limitOf(work)) limit->end(work.guessedAs());
}

// Null means that the work guesses at nothing, and secretWorkOf and endWork then both count
// nothing.
UnderWay* Game::limitOf(const SecretWork& work) {
  switch (work.guess) {
    case SecretWork::Guess::kPassword:
      return &world_.limits.passwords;
    case SecretWork::Guess::kAnswer:
      return &world_.limits.wrongAnswers;
    case SecretWork::Guess::kNone:
      break;
  }
  return nullptr;
}

// The login is emptied first, keeping only the connection's ends and tries, so a second call finds
// no player and does nothing. The player is out of the online set and the channels before the
// features hear of it, and the raid is settled last.
void Game::leave(Login& login, std::optional<Refought> fought) {
  const Login leaving = std::exchange(login, {.ends = login.ends, .tries = login.tries});
  if (leaving.playerId == 0) return;
  world_.online.erase(leaving.playerId);
  if (watch_) watch_(leaving.playerId, leaving.ends, false);
  world_.channels.erase(leaving.playerId);
  announce(leaving, false);
  try {
    transact(leaving, endRaid, {.fought = std::move(fought)});
  } catch (const std::exception& error) {
    cclog("server: cannot settle the raid of player {}: {}", leaving.playerId, error.what());
  }
}

void Game::announce(const Login& login, bool online) {
  // Each feature's work has a transaction of its own, so one that throws undoes nothing of the
  // others and does not stop them.
  for (const auto& work : allRoutes().presence()) {
    try {
      transact(login, [&](Exchange& exchange) { work(exchange, online); });
    } catch (const std::exception& error) {
      cclog("server: cannot tell that player {} {}: {}", login.playerId, online ? "came" : "went", error.what());
    }
  }
}

void Game::transact(const Login& login, const std::function<void(Exchange&)>& work, WorkedOut worked) {
  const config::ScopedDataChannel speaking(login.channel);
  Exchange exchange(world_, login, gameClock().wallSeconds(), std::move(worked));
  work(exchange);
  exchange.commit();
  std::ranges::move(exchange.takeTold(), std::back_inserter(told_));
}

// Runs as nobody's login and commits by itself, so the turns of a long walk that are done stay
// done even if a later one throws.
std::optional<int> Game::tickTurn(const std::function<void(Exchange&)>& work, std::optional<int> walkFrom) {
  const Login nobody;
  const config::ScopedDataChannel speaking(nobody.channel);
  Exchange exchange(world_, nobody, gameClock().wallSeconds());
  exchange.walkOnFrom(walkFrom);
  work(exchange);
  // A turn holds most just before its commit, with all that it lent: read there, as the loop's own readings, a tenth
  // of a second apart, fall between turns.
  noteAllocated();
  exchange.commit();
  std::ranges::move(exchange.takeTold(), std::back_inserter(told_));
  // A walk goes on only past where its last turn began, which it has reached by then.
  const std::optional<int> goesOn = exchange.walkGoesOnFrom();
  // Going on only past the last start ends the walk for certain. Begun at 40, a turn that would go
  // on from 75 returns 75, while one that names 40 again returns nothing.
  return goesOn && (!walkFrom || *goesOn > *walkFrom) ? goesOn : std::nullopt;
}

void Game::tick() {
  const std::vector<Ticker>& tickers = allRoutes().tickers();
  const double now = gameClock().wallSeconds();
  // Tickers not yet given a time get the present one, so at the first call all of them are due.
  nextTicks_.resize(tickers.size(), now);
  for (std::size_t index = 0; index < tickers.size(); ++index) {
    if (now < nextTicks_[index]) continue;
    // Set before the work, so a ticker that throws waits its whole period too. It counts from now,
    // so a late tick is not followed by extra ones to catch up.
    nextTicks_[index] = now + tickers[index].period;
    try {
      std::optional<int> walkFrom;
      do {
        walkFrom = tickTurn(tickers[index].work, walkFrom);
      } while (walkFrom);
    } catch (const std::exception& error) {
      cclog("server: a ticker fails: {}", error.what());
    }
  }
  // The two jobs are caught apart, so a failure to write back the players does not keep the
  // devices from being kept.
  if (now >= nextLetGo_) {
    nextLetGo_ = now + kLetGoEvery;
    try {
      world_.letGoOfIdlePlayers();
    } catch (const std::exception& error) {
      cclog("server: cannot write back the players that nobody plays: {}", error.what());
    }
    try {
      world_.keepChangedDevices();
    } catch (const std::exception& error) {
      cclog("server: cannot keep what changed of the known devices: {}", error.what());
    }
  }
}

}  // namespace stockade::server
