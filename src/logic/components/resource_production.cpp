/*
 * Raises the yield in the building's record second by second, and lowers it on a collect or a hit.
 * Tick gathers ticks into seconds; a full second first runs down the boost, then reports the icon,
 * then counts units unless the collector is full. Beside the yield, count_ holds the seconds and
 * units since the last collect, which Collect hands to its caller and starts again from 0.
 */
#include "logic/components/resource_production.h"

#include <algorithm>
#include <utility>

#include "logic/avatar.h"
#include "logic/components/loot.h"
#include "logic/village.h"

namespace stockade {
namespace {

constexpr double kIconDelay = 2;
// Shares of the capacity from which the icon shows.
constexpr double kOwnersThreshold = 0.01;
constexpr double kHelpersThreshold = 0.2;

}  // namespace

CLogicResProductionComponent::CLogicResProductionComponent(CLogicBuilding& owner)
    : CComponent(kResProductionComponent), m_oOwner(owner), record_(owner.GetServerData()) {
  RegisterMessage(&CLogicResProductionComponent::HandleTakenDamage);
}

CostType CLogicResProductionComponent::GetResType() const {
  return config::getCostTypeAndVal(m_oOwner.GetData().resource_per_hour).type;
}

int CLogicResProductionComponent::capacity() const {
  return m_oOwner.GetLogicData().resource_max.amountOf(GetResType()).value_or(0);
}

void CLogicResProductionComponent::Tick() {
  stepTimer_ += kTickSeconds;
  iconTimer_ += kTickSeconds;
  const bool mayShowIcon = iconTimer_ >= kIconDelay && !m_oOwner.GetAvatar().circumstances().isRepairRunning();
  m_oOwner.tell(&CObjectStateListener::OnSetCollectIconVisible, mayShowIcon);
  if (stepTimer_ >= 1) {
    // Taking 1 off instead of clearing the timer keeps the surplus: eleven tenths leave about 0.1
    // for the next second.
    stepTimer_ -= 1;
    produceForOneSecond();
  }
}

void CLogicResProductionComponent::produceForOneSecond() {
  // This comes before the return for a full collector, so a boost runs out there too. In the
  // second that ends a boost, the speed is already back at 1 when the units are counted.
  UpdateBoostTime(1);
  if (CanShowCollect()) {
    m_oOwner.tell(&CObjectStateListener::OnShowCollectIcon);
    m_oOwner.tell(&CObjectStateListener::refreshCapacityShow);
  }
  if (IsFull()) return;

  const int perHour = m_oOwner.GetLogicData().resource_per_hour.amountOf(GetResType()).value_or(0);
  // unitTimeOf would divide by 0 here. The second is kept, so ten of these and one at an unboosted
  // 3600 an hour make 11 units.
  if (perHour <= 0) {
    count_.unspent += 1;
    return;
  }
  record_.producted_resource += countOneSecond(count_, unitTimeOf(perHour, record_.boostSpeed_));
}

void CLogicResProductionComponent::UpdateBoostTime(double seconds) {
  if (!record_.isBoost_) return;
  record_.boostTime_ -= seconds;
  if (record_.boostTime_ > 0) return;
  record_.isBoost_ = false;
  // The count multiplies by this without looking at isBoost_.
  record_.boostSpeed_ = 1;
  record_.boostTime_ = 0;
  m_oOwner.tell(&CObjectStateListener::removeBoostEffect);
}

bool CLogicResProductionComponent::CanShowCollect() const {
  const double share = m_oOwner.GetAvatar().circumstances().isHelpingFriend() ? kHelpersThreshold : kOwnersThreshold;
  // A capacity of 1000 asks for 10 from the owner and 200 from a helper; on small collectors the
  // fixed minimum decides.
  return record_.producted_resource >= std::max<double>(capacity() * share, GAIN_GOLD_OIL_SHOW_MIN);
}

bool CLogicResProductionComponent::CanTouchCollect() const {
  const ResourceStock stock = m_oOwner.GetAvatar().GetVillage().GetResource(GetResType());
  return CanShowCollect() && stock.stored < stock.capacity;
}

CollectResult CLogicResProductionComponent::Collect() {
  if (m_oOwner.GetAvatar().circumstances().isRepairRunning()) {
    m_oOwner.tell(&CObjectStateListener::OnCollectRefusedForRepair);
    return {.producedTime = count_.spent};
  }
  // Both refusals leave count_ as it is, so the next collect reports these seconds again.
  if (record_.producted_resource < GAIN_GOLD_OIL_SELECT_MIN) return {.producedTime = count_.spent};

  CLogicVillage& village = m_oOwner.GetAvatar().GetVillage();
  const ResourceStock stock = village.GetResource(GetResType());
  // Stores that held more than they take would leave a room below 0, and a collect must never add to the yield.
  const int amount = std::clamp(stock.capacity - stock.stored, 0, record_.producted_resource);
  village.AddResource(GetResType(), record_.producted_resource);
  record_.producted_resource -= amount;
  const double producedTime = std::exchange(count_.spent, 0);
  const int made = std::exchange(count_.made, 0);
  m_oOwner.tell(&CObjectStateListener::refreshCapacityShow);
  return {true, amount, producedTime, made};
}

void CLogicResProductionComponent::SetCollectIconVisible(bool visible) {
  m_oOwner.tell(&CObjectStateListener::OnSetCollectIconVisible, visible);
  iconTimer_ = 0;
}

void CLogicResProductionComponent::HandleTakenDamage(const LogicMessage::TakenDamage& hit) {
  if (hit.damage < 0) return;
  // A hit robs from what earlier hits have left, not from the yield at the start.
  const int robbed = CalcRobbedAmount(record_.producted_resource, hit.damage, m_oOwner.GetHp());
  record_.producted_resource -= robbed;
  m_oOwner.RobbedResource(GetResType(), robbed);
}

}  // namespace stockade
