#include "server/game/exchange.h"

#include <random>

#include "protocol/account/login_packets.h"
#include "protocol/arena/arena_packets.h"
#include "protocol/village/hero_packets.h"
#include "server/player/heroes.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/player/timers.h"
#include "server/store/known_devices.h"

namespace stockade::server {
namespace {

std::map<int, int> propertiesOf(const Player& player) {
  return {{PLAYER_PROPERTY_LEVEL, player.level},
          {PLAYER_PROPERTY_EXP, player.exp},
          {PLAYER_PROPERTY_HERO_ID, ownHero(player).rowId}};
}

}  // namespace

World::World(const ServerOptions& options)
    : options(options),
      store(options.home, options.waitsForDisk),
      random(options.seed.value_or(std::random_device()())),
      deviceKey(deviceKeyIn(options.home)) {
  KnownDevices::createTable(store.database());
  limits.passwords.readDevicesBy(
      [this](const std::string& account) { return KnownDevices::of(store.database(), account); });
}

void World::keepChangedDevices() {
  const auto changed = limits.passwords.takeChanged();
  if (changed.empty()) return;
  Database& database = store.database();
  database.begin();
  try {
    for (const auto& [account, devices] : changed) KnownDevices::keep(database, account, devices);
    database.commit();
  } catch (...) {
    database.rollBack();
    throw;
  }
}

int World::letGoOfIdlePlayers() {
  std::vector<int> idle;
  for (const auto& [id, player] : players) {
    if (!online.contains(id)) idle.push_back(id);
  }
  if (idle.empty()) return 0;
  // What only the timers changed goes to the store before the record goes, so that the one read again is the one let
  // go, to the last fraction of a coin.
  Database& database = store.database();
  database.begin();
  try {
    for (const int id : idle) {
      if (unsaved.contains(id)) store.save(players.at(id));
    }
    database.commit();
  } catch (...) {
    database.rollBack();
    throw;
  }
  for (const int id : idle) {
    players.erase(id);
    unsaved.erase(id);
    summaries.erase(id);
  }
  return static_cast<int>(idle.size());
}

Exchange::Exchange(World& world, Login login, double now, WorkedOut worked)
    : world_(world),
      login_(std::move(login)),
      now_(now),
      secrets_(world.options.passwordCost, std::move(worked.secrets), world.hashScratch),
      refought_(std::move(worked.fought)),
      unreadLog_(std::move(worked.unreadLog)) {
  store().database().begin();
}

// A record read here that is lent and changed only by its timers waits for the let-go, which writes it back first.
Exchange::~Exchange() {
  store().database().rollBack();
  for (const int id : readFromStore_) {
    if (id == login_.playerId || world_.online.contains(id) || world_.unsaved.contains(id)) continue;
    world_.players.erase(id);
    world_.summaries.erase(id);
  }
}

Player& Exchange::player() {
  Player* own = findPlayer(login_.playerId);
  refuseUnless(own, "the connection has no player");
  return *own;
}

std::optional<int> Exchange::channelOf(int playerId) const {
  const auto found = world_.channels.find(playerId);
  return found == world_.channels.end() ? std::nullopt : std::optional(found->second);
}

std::vector<int> Exchange::onlineStillToWalk() const {
  const std::set<int>& online = world_.online;
  return {walkFrom_ ? online.lower_bound(*walkFrom_) : online.begin(), online.end()};
}

bool Exchange::mayLendTo(int playerId) {
  if (loans_.contains(playerId) || std::ssize(loans_) < kMostLentInATurn) return true;
  walkGoesOnFrom_ = playerId;
  return false;
}

Player* Exchange::findPlayer(int id) {
  if (const auto loan = loans_.find(id); loan != loans_.end()) return &loan->second.working;
  if (!world_.players.contains(id)) {
    std::optional<Player> stored = store().player(id);
    if (!stored) return nullptr;
    world_.players[id] = std::move(*stored);
    readFromStore_.push_back(id);
  }
  Player player = world_.players[id];
  runTimers(player, now_);
  // The elements of a braced list are made in order: the lent copy before the player moves into the working one.
  return &loans_.emplace(id, Loan{player, std::move(player)}).first->second.working;
}

const Player* Exchange::lookAt(int id) {
  if (const auto loan = loans_.find(id); loan != loans_.end()) return &loan->second.working;
  return kept(id);
}

const Player* Exchange::lookAtAsOfNow(int id, Player& scratch) {
  if (const auto loan = loans_.find(id); loan != loans_.end()) return &loan->second.working;
  if (const auto held = world_.players.find(id); held != world_.players.end()) {
    scratch = held->second;
  } else if (std::optional<Player> stored = store().player(id)) {
    scratch = std::move(*stored);
  } else {
    return nullptr;
  }
  runTimers(scratch, now_);
  return &scratch;
}

std::optional<Summary> Exchange::summaryAt(int id) {
  if (const auto loan = loans_.find(id); loan != loans_.end()) return summaryOf(loan->second.working);
  if (const auto found = world_.summaries.find(id); found != world_.summaries.end()) return found->second;
  if (std::optional<Summary> stored = store().summary(id)) return stored;
  const Player* player = kept(id);
  return player ? std::optional(summaryOf(*player)) : std::nullopt;
}

// The store's summaries of those it keeps named; of those held, the summary of the record held, whose timers may have
// run past the store's, and of those lent, of the record as this exchange has made it.
std::vector<std::pair<int, Summary>> Exchange::namedSummaries() {
  std::vector<std::pair<int, Summary>> named = store().namedSummaries();
  for (auto& [id, summary] : named) {
    if (const auto loan = loans_.find(id); loan != loans_.end()) {
      summary = summaryOf(loan->second.working);
    } else if (const auto held = world_.summaries.find(id); held != world_.summaries.end()) {
      summary = held->second;
    }
  }
  return named;
}

const Player* Exchange::kept(int id) {
  if (const auto found = world_.players.find(id); found != world_.players.end()) return &found->second;
  std::optional<Player> stored = store().player(id);
  if (!stored) return nullptr;
  readFromStore_.push_back(id);
  return &(world_.players[id] = std::move(*stored));
}

int Exchange::powerOf(int id) {
  const Player& player = *lookAt(id);
  if (loans_.contains(id)) return server::powerOf(player);
  const std::optional<int> ranked = ranking().powerOf(id);
  return ranked ? *ranked : server::powerOf(player);
}

// The store's named players are those that it last kept with a name: what this exchange names is not theirs until
// it is committed. A ranking that let go of the best behind it and has since lost too many of those it held is made
// again.
PowerRanking& Exchange::ranking() {
  if (!world_.powers || world_.powers->isShort()) {
    PowerRanking made;
    for (const auto& [id, summary] : store().namedSummaries()) {
      const auto held = world_.summaries.find(id);
      made.set(id, held == world_.summaries.end() ? summary.power : held->second.power);
    }
    world_.powers = std::move(made);
  }
  return *world_.powers;
}

std::optional<int> Exchange::namedPowerOf(int id) {
  const std::optional<int> power = ranking().powerOf(id);
  const auto loan = loans_.find(id);
  return power && loan != loans_.end() ? server::powerOf(loan->second.working) : power;
}

int Exchange::namedAheadOf(const PowerStanding& standing) {
  const PowerRanking& named = ranking();
  int ahead = named.aheadOf(standing);
  // Those lent to this exchange stand where their records now put them.
  for (const auto& [id, loan] : loans_) {
    const std::optional<int> power = named.powerOf(id);
    if (id == standing.id || !power) continue;
    ahead -= PowerStanding{*power, id}.isAheadOf(standing);
    ahead += PowerStanding{server::powerOf(loan.working), id}.isAheadOf(standing);
  }
  return ahead;
}

int Exchange::namedCount() { return ranking().size(); }

Player& Exchange::addPlayer(Player player) {
  player.id = store().nextPlayerId();
  player.clock = now_;
  runTimers(player, now_);
  return loans_.emplace(player.id, Loan{{}, player}).first->second.working;
}

void Exchange::sendGems() {
  const int total = amountOf(player(), COST_GEMS);
  send(UpdateGemPush{.change = total - amountOf(loans_.at(login_.playerId).lent, COST_GEMS), .total = total});
}

void Exchange::announceExperience() {
  if (!loans_.contains(login_.playerId)) return;
  const std::map<int, int> properties = propertiesOf(player());
  const std::map<int, int> told = std::exchange(login_.toldProperties, properties);
  // On entering, the client is told in other ways.
  if (!told.empty() && told != properties) send(PlayerPropertiesPush{properties});
}

void Exchange::announcePower() {
  if (!loans_.contains(login_.playerId)) return;
  const int power = server::powerOf(player());
  if (std::exchange(login_.toldPower, power) != power) send(PlayerPowerPush{power});
}

void Exchange::tellOwnAnswers() {
  for (Packet& packet : std::exchange(answers_, {})) tell(login_.playerId, std::move(packet));
}

// Before the experience, whose first announcement marks a client that has entered and been told its day.
void Exchange::announceTasks() {
  const auto loan = loans_.find(login_.playerId);
  if (loan == loans_.end() || login_.toldProperties.empty()) return;
  if (auto news = taskNews(loan->second.lent.privileges, loan->second.working.privileges)) send(*news);
}

std::vector<Packet> Exchange::commit() {
  announceTasks();
  announceExperience();
  announcePower();
  // What only the timers changed need not be written: they would do the same again.
  std::set<int> saved;
  for (const auto& [id, loan] : loans_) {
    if (loan.working != loan.lent) {
      store().save(loan.working);
      saved.insert(id);
    }
  }
  store().database().commit();
  for (auto& [id, loan] : loans_) {
    if (saved.contains(id)) {
      world_.unsaved.erase(id);
    } else {
      world_.unsaved.insert(id);
    }
    Player& player = world_.players[id] = std::move(loan.working);
    const bool isNamed = !player.profile.name.empty() && !store().isDamaged(id);
    if (isNamed) {
      world_.summaries[id] = summaryOf(player);
    } else {
      world_.summaries.erase(id);
    }
    if (world_.powers) world_.powers->set(id, isNamed ? std::optional(world_.summaries.at(id).power) : std::nullopt);
  }
  return std::move(answers_);
}

}  // namespace stockade::server
