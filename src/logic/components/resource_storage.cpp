#include "logic/components/resource_storage.h"

#include <algorithm>
#include <array>

#include "logic/components/loot.h"

namespace stockade {
namespace {

constexpr std::array kStoredResources{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR};

}  // namespace

CLogicResStorageComponent::CLogicResStorageComponent(CLogicBuilding& owner)
    : CComponent(kResStorageComponent), m_oOwner(owner) {
  for (const CostType resource : kStoredResources) {
    if (rowCapacity(resource) == 0) continue;
    trueAmount_ = stored(resource) = std::min(stored(resource), GetMaxStore(resource));
  }
  RegisterMessage(&CLogicResStorageComponent::HandleTakenDamage);
}

int CLogicResStorageComponent::rowCapacity(CostType resource) const {
  return m_oOwner.GetLogicData().max_stored.amountOf(resource).value_or(0);
}

int& CLogicResStorageComponent::stored(CostType resource) const {
  objData& record = m_oOwner.GetServerData();
  if (resource == COST_GOLD) return record.gold_stored;
  if (resource == COST_ELIXIR) return record.elixir_stored;
  require(resource == COST_DARKELIXIR, "no building stores resource {}", static_cast<int>(resource));
  return record.dark_elixir_stored;
}

int CLogicResStorageComponent::AddResource(CostType resource, int amount) {
  const int capacity = GetMaxStore(resource);
  if (amount == 0 || capacity == 0) return amount;
  int& held = stored(resource);
  const int change = std::max(std::min(amount, std::max(capacity - held, 0)), -held);
  held += change;
  m_oOwner.OnResourceChange(resource, capacity, held);
  return amount - change;
}

void CLogicResStorageComponent::HandleTakenDamage(const LogicMessage::TakenDamage& hit) {
  if (hit.damage < 0) return;
  std::optional<int>& robbable = m_oOwner.GetServerData().robbe_resource;
  for (const CostType resource : kStoredResources) {
    if (rowCapacity(resource) == 0) continue;
    const int base = robbable.value_or(stored(resource));
    const int robbed = CalcRobbedAmount(base, hit.damage, m_oOwner.GetHp());
    m_oOwner.RobbedResource(resource, robbed);
    if (!robbable) {
      stored(resource) = base - robbed;
      continue;
    }
    // From here on the stored amount only sets the fill level that is shown; the loot comes from `robbable`. The
    // record keeps whole amounts, as the server sends them, so the fraction is cut off. Where the robbable remainder
    // is more than four times the true amount, the loss shown outgrows what is stored (100 stored, 1000 left to rob,
    // half the hit points taken: -1500), and a storage would show itself filled below empty: the fill stops at 0.
    *robbable -= robbed;
    const double shownLoss = trueAmount_ == 0 ? 0 : static_cast<double>(robbed) * *robbable / trueAmount_;
    stored(resource) = static_cast<int>(std::max(base - shownLoss, 0.0));
  }
}

}  // namespace stockade
