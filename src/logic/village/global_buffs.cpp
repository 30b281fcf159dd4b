/*
 * Applies side-wide buffs to the objects in a village and takes them back. A new buff is first
 * spread over those already present; the manager's enter and leave calls then keep it in step with
 * later arrivals and losses. Each buff records whom it has raised, which is what stops it from
 * raising an object twice or lowering one that it never reached. Removal walks the village once
 * more and ends with OnRelease.
 */
#include "logic/village/global_buffs.h"

#include <cmath>
#include <utility>

#include "foundation/constants/stars.h"
#include "logic/objects/game_object.h"
#include "logic/village.h"

namespace stockade {
namespace {

// The dead keep their damage, because their projectiles may still be in the air.
class CLogicGlobalAddDamage final : public CLogicGlobalBuff {
 public:
  using CLogicGlobalBuff::CLogicGlobalBuff;

  // Takes the damage back from living and dead alike, so the collected attributes must still exist
  // at this point. The exchange empties the list, and a second call would change nothing.
  void OnRelease() override {
    for (CObjAttribute* attribute : std::exchange(m_tAtts, {})) attribute->Direct_Increase_Mult(-value());
  }

 private:
  void raise(CLogicGameObject& object, CObjAttribute& attribute) override {
    CLogicGlobalBuff::raise(object, attribute);
    m_tAtts.push_back(&attribute);
  }
  // Empty on purpose: RemoveBuff sends the living through here before OnRelease, and lowering in
  // both places would take the value off twice.
  void lower(CLogicGameObject&, CObjAttribute&) override {}

  std::vector<CObjAttribute*> m_tAtts;
};

// Hit points keep their share of the maximum, rounded up each way.
class CLogicGlobalAddMaxHp final : public CLogicGlobalBuff {
 public:
  using CLogicGlobalBuff::CLogicGlobalBuff;

 private:
  void raise(CLogicGameObject& object, CObjAttribute& maxHp) override {
    rescale(object, maxHp, value());
    object.ChangeHp(maxHp.GetValue());
  }
  void lower(CLogicGameObject& object, CObjAttribute& maxHp) override { rescale(object, maxHp, -value()); }

  // The old maximum must be read before the multiplier changes it. With a value of 0.5, 33 of 100
  // become 49.5, so 50 of 150; going back, 33.3 becomes 34 of 100. Rounding up keeps a survivor
  // from landing on 0.
  static void rescale(CLogicGameObject& object, CObjAttribute& maxHp, double multiplier) {
    const double oldMax = maxHp.GetValue();
    maxHp.Direct_Increase_Mult(multiplier);
    // A trap's maximum is 0.
    if (oldMax != 0) object.SetHp(std::ceil(object.GetHp() * maxHp.GetValue() / oldMax));
  }
};

template <class Buff = CLogicGlobalBuff>
CLogicGlobalBuffManager::CreateFunction buffOn(CLogicGlobalBuff::AttributeOf attribute) {
  return [attribute](BuffTerms terms) { return std::make_unique<Buff>(attribute, terms); };
}

LogicObjectKind kindEquipped(int equipType) {
  switch (equipType) {
    case EQUIP_STAR_TYPE_BUILDING:
      return LOGICBUILDING;
    case EQUIP_STAR_TYPE_ARMY:
      return LOGICCHARACTER;
    case EQUIP_STAR_TYPE_HERO:
      return LOGICHERO;
    default:
      fail("unknown star equip type {}", equipType);
  }
}

}  // namespace

bool CLogicGlobalBuff::reaches(const CLogicGameObject& object) const {
  if (const std::optional<int> equipType = GetEquipType(); equipType && kindEquipped(*equipType) != object.kind()) {
    return false;
  }
  // Only the opposite side is shut out, so ALL lets both through.
  return GetTargetType() != (object.IsEnemy() ? FRIEND : ENEMY);
}

void CLogicGlobalBuff::OnObjectEnter(CLogicGameObject& object) {
  CObjAttribute* attribute = (object.*attributeOf_)();
  // An object without this attribute is not recorded, which lets OnObjectOut use the attribute
  // without a null check. The emplace fails for an id already held, and then nothing is raised.
  if (attribute && m_tObjs.emplace(object.GetId(), &object).second) raise(object, *attribute);
}

void CLogicGlobalBuff::OnObjectOut(CLogicGameObject& object) {
  const auto reached = m_tObjs.find(object.GetId());
  // The pointer is compared as well as the id, so a different object under the same id is not
  // lowered for a raise it never had.
  if (reached == m_tObjs.end() || reached->second != &object) return;
  m_tObjs.erase(reached);
  lower(object, *(object.*attributeOf_)());
}

CLogicGlobalBuffManager::CLogicGlobalBuffManager(const CLogicVillage& village) : village_(village) {
  // Damage and maximum hit points need handling of their own; the other three just scale the
  // attribute and scale it back.
  RegisterBuffCreateFunction(STAR_EFFECT_DAMAGE_VALUE, buffOn<CLogicGlobalAddDamage>(&CLogicGameObject::GetDamage));
  RegisterBuffCreateFunction(STAR_EFFECT_DEFENSE_VALUE, buffOn(&CLogicGameObject::GetDefense));
  RegisterBuffCreateFunction(STAR_EFFECT_HEALTH_POINT, buffOn<CLogicGlobalAddMaxHp>(&CLogicGameObject::GetMaxHp));
  RegisterBuffCreateFunction(STAR_EFFECT_DAMAGE_SPEED, buffOn(&CLogicGameObject::GetAttackSpeed));
  RegisterBuffCreateFunction(STAR_EFFECT_MOVE_SPEED, buffOn(&CLogicGameObject::GetSpeed));
}

void CLogicGlobalBuffManager::RegisterBuffCreateFunction(int kind, CreateFunction create) {
  require(m_tBuffFuns.emplace(kind, std::move(create)).second, "buff kind {} is registered twice", kind);
}

int CLogicGlobalBuffManager::CreateBuff(int kind, CampSelector side, double value, std::optional<int> equipType) {
  require(m_tBuffFuns.contains(kind), "unknown buff kind {}", kind);
  // The equip kind is checked before the buff is kept, so a refused one is not left in force to fail at every later
  // placement, nor refused only once something stands in its village.
  if (equipType) kindEquipped(*equipType);
  const int id = GenBuffId();
  CLogicGlobalBuff& buff = *(m_tBuffs[id] = m_tBuffFuns.at(kind)({side, value, equipType}));
  // This check is still needed after the choice of side: a walk over FRIEND also brings what has
  // no hit points, of either side.
  village_.ForEach(side, [&](CLogicGameObject& object) {
    if (buff.reaches(object)) buff.OnObjectEnter(object);
  });
  return id;
}

void CLogicGlobalBuffManager::RemoveBuff(int id) {
  // The buff leaves the manager before anyone is lowered, and the extracted entry keeps it alive
  // until the end. An unknown id is ignored.
  const auto entry = m_tBuffs.extract(id);
  if (!entry) return;
  CLogicGlobalBuff& buff = *entry.mapped();
  village_.ForEach(buff.GetTargetType(), [&](CLogicGameObject& object) { buff.OnObjectOut(object); });
  buff.OnRelease();
}

void CLogicGlobalBuffManager::OnObjectEnter(CLogicGameObject& object) {
  for (const auto& [id, buff] : m_tBuffs) {
    if (buff->reaches(object)) buff->OnObjectEnter(object);
  }
}

void CLogicGlobalBuffManager::OnObjectOut(CLogicGameObject& object) {
  // Asks every buff without testing reaches, since each knows from its own record whether it
  // raised this object.
  for (const auto& [id, buff] : m_tBuffs) buff->OnObjectOut(object);
}

}  // namespace stockade
