// The pushes that set the player's gems, resources, level and experience.
#include "protocol/account/login_packets.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

// Both copies must change together: on a visit, setRoleInfo copies global::gem_ back into the
// record, and an old value there would undo this push.
void onUpdateGem(const UpdateGemPush& push) { global::gem_ = g_mainPlayer.gem_ = push.total; }

void onGmUpdateResource(const GmUpdateResourcePush& push) {
  g_mainPlayer.AddResource(COST_GOLD, push.gold);
  g_mainPlayer.AddResource(COST_ELIXIR, push.elixir);
  g_mainPlayer.AddResource(COST_DARKELIXIR, push.darkElixir);
}

void onAddExpAndGem(const AddExpAndGemPush& push) {
  g_mainPlayer.gem_ = push.gems;
  // Without the effect the values apply at once, and a higher level can raise its prompts from
  // within this call.
  g_mainPlayer.setCurLevelAndExp(push.level, push.exp);
}

}  // namespace

void addPlayerHandlers(HandlerTable& table) {
  table.on(onUpdateGem);
  table.on(onGmUpdateResource);
  table.on(onAddExpAndGem);
}

}  // namespace stockade::gamesvr
