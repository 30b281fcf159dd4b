// Blessings and lucky stars at work: each scales one attribute of a whole side, also of those who come later.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/objects/attribute.h"
#include "logic/village/roster.h"

namespace stockade {

class CLogicVillage;

struct BuffTerms {
  CampSelector side = ALL;
  double value = 0;              // 0.1 is a tenth more.
  std::optional<int> equipType;  // An EquipStarType that limits it to buildings, to troops and spells, or to heroes.
};

// Raises the attribute of each object that comes under it, and lowers it again when the object leaves.
class CLogicGlobalBuff {
 public:
  using AttributeOf = CObjAttribute* (CLogicGameObject::*)();

  CLogicGlobalBuff(AttributeOf attributeOf, BuffTerms terms) : attributeOf_(attributeOf), terms_(terms) {}
  virtual ~CLogicGlobalBuff() = default;

  CampSelector GetTargetType() const { return terms_.side; }
  std::optional<int> GetEquipType() const { return terms_.equipType; }
  bool reaches(const CLogicGameObject& object) const;

  void OnObjectEnter(CLogicGameObject& object);
  void OnObjectOut(CLogicGameObject& object);
  virtual void OnRelease() {}

 protected:
  virtual void raise(CLogicGameObject&, CObjAttribute& attribute) { attribute.Direct_Increase_Mult(terms_.value); }
  virtual void lower(CLogicGameObject&, CObjAttribute& attribute) { attribute.Direct_Increase_Mult(-terms_.value); }
  double value() const { return terms_.value; }

 private:
  AttributeOf attributeOf_;
  BuffTerms terms_;
  ById<CLogicGameObject> m_tObjs;
};

// Its kinds are the values of StarEffect.
class CLogicGlobalBuffManager {
 public:
  using CreateFunction = std::function<std::unique_ptr<CLogicGlobalBuff>(BuffTerms)>;

  explicit CLogicGlobalBuffManager(const CLogicVillage& village);

  void RegisterBuffCreateFunction(int kind, CreateFunction create);
  // Answers the buff's id. A ScriptError for an unknown kind.
  int CreateBuff(int kind, CampSelector side, double value, std::optional<int> equipType = {});
  void RemoveBuff(int id);

  // Buffs reach an object in the order in which they were made.
  void OnObjectEnter(CLogicGameObject& object);
  void OnObjectOut(CLogicGameObject& object);

 private:
  // Ids run on over every simulation of the run, the server's on its workers too, and are never given twice.
  static int GenBuffId() { return ++sId; }

  const CLogicVillage& village_;
  std::map<int, CreateFunction> m_tBuffFuns;
  std::map<int, std::unique_ptr<CLogicGlobalBuff>> m_tBuffs;
  static inline std::atomic<int> sId = 0;
};

}  // namespace stockade
