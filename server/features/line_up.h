// Setting a battle up: the village under attack, and what the attacker brings.
#pragma once

#include <vector>

#include "server/game/exchange.h"

namespace stockade::server {

// Ends the player's last battle, and gives the next one its attacker and its sign.
Raid beginRaid(Exchange& exchange);
// Keeps it, and sends what the client must have before the battle itself.
void openRaid(Exchange& exchange, const Raid& raid);

ReplaySide sideOf(const Player& player);
// Buildings keep their ids. A part of the gold and elixir can be robbed; dark elixir cannot, as no report has it.
BattleVillage battleVillageOf(const Player& defender);
std::vector<AttackUnit> armyOf(const Player& player);
// Those that are fit to fight, each with its seeds.
std::vector<tHero> heroesOf(const Player& player, Random& random);
// What counts in a battle of a player's lucky stars (those worn) and blessings (those whose tab the level opens). The
// client fights with them as given, and a replay of the battle has the same.
std::vector<tStar> wornStarsOf(const Player& player);
std::vector<int> blessingsOf(const Player& player);
BattleBonuses bonusesOf(const Player& attacker, const Player& defender);

}  // namespace stockade::server
