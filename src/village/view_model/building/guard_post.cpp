/*
 * Puts a defence's figures on its site and passes each attack to the next of them in turn.
 * `createGuards` does nothing while any stand, so a change of row or mode shows only after
 * `cleanupGuards`.
 */
#include "village/view_model/building/guard_post.h"

#include "village/view_model/shown_village.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

constexpr int kGuardZ = 99;
constexpr int kOnlyInWar = 1;
constexpr int kOnlyInPeace = 2;

// A lone guard, or a fourth and later one, stands right at the row's offset; the second of three
// stands 15 to its right.
Point standOf(int guard, int count) {
  constexpr Point kStands[] = {{0, 15}, {15, 0}, {-15, 0}};
  return count > 1 && guard < std::ssize(kStands) ? kStands[guard] : Point{};
}

}  // namespace

GuardPost::GuardPost(const ShownBuilding& building) : building_(building) {}

GuardPost::~GuardPost() = default;

void GuardPost::createGuards() {
  const auto& post = building_.row.defender;
  if (!post || !m_tGuards.empty() || post->limit_env == (showsWar() ? kOnlyInPeace : kOnlyInWar)) return;
  for (int i = 0; i < post->count; ++i) {
    auto& guard = *m_tGuards.emplace_back(std::make_unique<vm_move_npc_t>(config::army_config().at(post->army)));
    guard.setPixelPosition(Point{post->offset_x, post->offset_y} + standOf(i, post->count));
    guard.AddToParent(building_.site, kGuardZ);
    if (building_.row.sub_type != MORTAR_TYPE) guard.rest(east_south);
  }
}

void GuardPost::cleanupGuards() { m_tGuards.clear(); }

void GuardPost::letGuardAttack(Point aimPixel) {
  if (m_tGuards.empty()) return;
  // Checked before use, since the turn outlives `cleanupGuards` and may point past a smaller new
  // crew.
  if (m_nAttackGuardIndex >= m_tGuards.size()) m_nAttackGuardIndex = 0;
  m_tGuards[m_nAttackGuardIndex++]->attack_by_position(building_.site.position(), aimPixel, true);
}

}  // namespace stockade
