/*
 * Checks the timing, reach and effects of skills and spells tick by tick. The fixture holds a
 * passive caster and a skill that tests reshape before calling use, which goes straight to the
 * avatar's skill manager; spells are instead dropped on the field as units. After that the clock
 * is advanced, and the outcome is read from hit points, positions, the callbacks the fixture
 * receives and the battle log. Times in the skill data are in milliseconds and a tick is 100 of
 * them.
 */
#include <gmock/gmock.h>

#include "logic/skills/skill_manager.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// The caster stands still and uses its skill only when a test says so.
class Skills : public testing::Test, public QuietView, public CLogicVillageListener {
 protected:
  Skills() {
    field.house({38, 30});  // Keeps the raid from ending.
    ArmyRow row = dummyRow();
    row.damage = 100;
    row.ground_targets = true;
    caster = &field.defender(row, {10, 10});
    // With its components off the caster neither moves nor attacks by itself, so whatever happens
    // stems from the test's own calls.
    for (const auto& component : caster->components()) component->SetEnable(false);
    caster->SetObjectStateListener(this);
    field.village().SetListener(this);
  }

  bool use(CLogicGameObject& target) {
    return field.avatar.GetSkillManager().UseSkill(skill.m_nSkillId, *caster, target, skill);
  }

  // A spell is a unit whose damage_type names the skill it casts. An interval of 300 puts its
  // pulses three ticks apart, so one that starts in tick 1 goes on in ticks 4 and 7.
  static ArmyRow spellRow(SkillId id, int pulses) {
    return {.type_id = ARMY_SPELL_START,
            .damage_type = id,
            .ground_targets = true,
            .damage_range = 2,
            .spell_tick = pulses,
            .spell_inteval = 300};
  }

  void OnUseSkill(int, int, int, const SkillData&, double time) override { flightTime = time; }
  void OnPosSkill(int, Point tile, const SkillData&) override { spellTiles.push_back(tile); }

  SkillData skill{.m_nSkillId = kSingleTargetSkill, .m_nCoolDownTime = 500};
  TestField field;
  CLogicCharacter* caster;
  double flightTime = -1;
  std::vector<Point> spellTiles;
};

TEST(CoolDown, RoundingUpKeepsTheRemainder) {
  // Anything below 100 becomes 100. From there on a remainder under 50 is dropped, 149 to 100,
  // while one of 50 or more is kept and a further 100 added, so 150 gives 250 and not 200.
  for (const auto& [time, rounded] :
       {std::pair{-5.0, 100.0}, {99, 100}, {149, 100}, {150, 250}, {850, 950}, {1049.5, 1000}}) {
    EXPECT_EQ(SkillDef::GetCoolDownTimeRounding(time), rounded);
  }
}

TEST_F(Skills, RepeatEveryElevenTicksWithAWindUpAndEveryFiveWithout) {
  CLogicCharacter& target = field.drop(dummyRow(), {11, 10});
  const auto uses = [&] {
    std::vector<int> ticks;
    // The use is tried before the tick runs, so a recorded number is the count of ticks that have
    // passed since the loop began.
    for (int tick = 0; tick < 15; ++tick, field.ticks(1)) {
      if (use(target)) ticks.push_back(tick);
    }
    return ticks;
  };
  EXPECT_THAT(uses(), ElementsAre(0, 5, 10));
  // The first round ended 5 ticks after its last use at 10, so the cool-down is over and the
  // second can start at 0. With the wind-up a cycle takes 5 + 5 ticks and one more for the change
  // between them.
  skill.m_nSingSpeed = 500;
  EXPECT_THAT(uses(), ElementsAre(0, 11));
}

TEST_F(Skills, TheCoolDownLeftStandsStillDuringTheWindUp) {
  const auto left = [&] { return field.avatar.GetSkillManager().GetSkillCooldownRemainTime(caster->GetId()); };
  EXPECT_EQ(left(), 0);
  skill.m_nSingSpeed = 200;
  use(field.drop(dummyRow(), {11, 10}));
  // A wind-up of 200 ends in the third tick, up to which the full 500 is reported. Each later tick
  // takes off 100: 300 after the fifth, nothing after the eighth.
  field.ticks(3);
  EXPECT_EQ(left(), 500);
  field.ticks(2);
  EXPECT_EQ(left(), 300);
  field.ticks(3);
  EXPECT_EQ(left(), 0);
}

// A blow that leaves behind something which goes on for three ticks.
class LingeringBlow final : public CLogicSkill {
 public:
  using CLogicSkill::CLogicSkill;

 private:
  // Counts one step a tick and does nothing else, so that how long it stays in the skill's list
  // depends on the 3 alone.
  struct Lingering final : CAttackAction {
    Lingering() : CAttackAction(3) {}
    void Tick() override { countStep(); }
  };
  void Excute(CLogicGameObject&, CLogicGameObject&) override { addAction(std::make_unique<Lingering>()); }
};

TEST_F(Skills, TellWhetherTheyAreReadyAndWhatTheirBlowsLeftBehind) {
  constexpr int kLingeringSkill = 99;
  const CLogicSkill* made = nullptr;
  field.avatar.GetSkillManager().RegisterSkill(kLingeringSkill, [&](CLogicAvatar& avatar, const SkillData& data) {
    auto skill = std::make_unique<LingeringBlow>(avatar, data);
    // The raw pointer just watches; the returned unique_ptr passes the ownership to the manager.
    // The local skill hides the fixture's member of the same name.
    made = skill.get();
    return skill;
  });
  skill = {.m_nSkillId = kLingeringSkill, .m_nCoolDownTime = 500, .m_nSingSpeed = 200};
  ASSERT_TRUE(use(field.drop(dummyRow(), {11, 10})));
  ASSERT_NE(made, nullptr);
  // IsCoolDown answers true when the skill is ready again, not while it is cooling down.
  EXPECT_FALSE(made->IsCoolDown());

  // The wind-up ends in the third tick with the blow; its lingering part counts three ticks from the next, and goes
  // on the tick after. The cool-down runs from the fourth tick for five.
  const struct {
    // Entry 0 is the state after the first tick, so the blow of the third tick shows up in entry
    // 2, and the skill is ready in entry 7, the eighth tick, which is 3 + 5.
    bool ready;
    int actions;
  } afterTick[] = {{false, 0}, {false, 0}, {false, 1}, {false, 1}, {false, 1},
                   {false, 1}, {false, 0}, {true, 0},  {true, 0}};
  for (std::size_t tick = 0; tick < std::size(afterTick); ++tick) {
    field.ticks(1);
    EXPECT_EQ(made->IsCoolDown(), afterTick[tick].ready) << "after tick " << tick;
    EXPECT_EQ(made->GetActionCount(), afterTick[tick].actions) << "after tick " << tick;
  }
}

TEST_F(Skills, AnUnknownSkillDoesNothingAndNoneIsRegisteredTwice) {
  skill.m_nSkillId = 0;
  EXPECT_FALSE(use(*caster));
  // The manager comes with the jump skill registered, so claiming its id again has to throw.
  EXPECT_THROW(field.avatar.GetSkillManager().RegisterSkill(kJumpSkill, {}), ScriptError);
}

TEST_F(Skills, ProjectilesFlyForTheirTimeAndOutliveTheirCaster) {
  const struct {
    SkillId id;
    double speed, time;
    int ticks;
  } cases[] = {{kSingleTargetSkill, 2, 1.5, 14},
               {kSingleTargetSkill, 99, 0.1, 1},
               {kAreaSkill, 2, 1.4, 15},
               {kAreaSkill, -2, 1.9, 20}};
  CLogicCharacter& target = field.drop(dummyRow(), {13, 10});
  const ArmyRow& row = caster->GetLogicData();
  for (const auto& each : cases) {
    // Each use kills its caster through m_bIsDelSelf, so every case needs a new one.
    caster = &field.defender(row, {10, 10});
    caster->SetObjectStateListener(this);
    skill = {.m_nSkillId = each.id, .m_nSpeed = each.speed, .m_bIsDelSelf = true};
    use(target);
    EXPECT_TRUE(isDead(*caster));
    EXPECT_DOUBLE_EQ(flightTime, each.time);
    // The target is 3 tiles away, so speed 2 gives 3 / 2 = 1.5 seconds, and a very fast shot still
    // takes one tick, 0.1. Watching for 25 ticks covers the longest flight, 20, so that no hit
    // spills over into the next case.
    EXPECT_THAT(field.ticksThatHit(target, 25), ElementsAre(each.ticks));
  }
}

TEST_F(Skills, ABomberWhoseTargetGoesDuringTheWindUpIsStillUsedUp) {
  skill.m_nSingSpeed = 300;
  skill.m_bIsDelSelf = true;
  CLogicCharacter& target = field.drop(dummyRow(), {11, 10});
  use(target);
  kill(target);
  // A wind-up of 300 ends in the fourth tick. The caster dies then although there is nobody left
  // to hit.
  EXPECT_EQ(field.ticksUntil([&] { return isDead(*caster); }), 4);
}

TEST_F(Skills, AnAreaBlowPassesOverThoseBeyondItsCap) {
  skill = {.m_nSkillId = kAreaSkill,
           .m_nDamageRadius = 2,
           .m_nSpace = 10,
           .m_nPreferredCharacterType = ARMY_GIANT,
           .m_nPreferredTargetDamageMod = 2};
  std::vector<CLogicCharacter*> units;
  // The cap of 10 is filled in order: 5 fits, 6 would make 11 and is passed over, the next 5 makes
  // exactly 10. The last unit takes no room but comes after the cap is reached. The hits cost 200,
  // as dummies are giants and the preferred type doubles the 100.
  for (const int space : {5, 6, 5, 0}) units.push_back(&field.drop(dummyRow(1000, space), {20, 20}));
  use(*units[0]);
  std::vector<double> hp;
  for (const CLogicCharacter* unit : units) hp.push_back(unit->GetHp());
  EXPECT_THAT(hp, ElementsAre(800, 1000, 800, 1000));
}

TEST_F(Skills, AnInstantBlowAmongBuildingsHitsItsTargetTwice) {
  skill = {.m_nSkillId = kAreaSkill, .m_nDamageRadius = 3};
  CLogicBuilding& target = field.house({20, 20});
  CLogicBuilding& neighbour = field.house({23, 20});
  // The caster must be an attacker here, since the blow is meant for buildings of the defending
  // side.
  caster = &field.drop(caster->GetLogicData(), {19, 20});
  use(target);
  // The target loses 100 as the one aimed at and 100 more as one of those in the radius; the
  // neighbour loses just the latter.
  EXPECT_EQ(target.GetHp(), 800);
  EXPECT_EQ(neighbour.GetHp(), 900);
}

TEST_F(Skills, AShellLandsWhereItWasAimedAndThrowsSmallUnitsBack) {
  skill = {.m_nSkillId = kAreaSkill, .m_nSpeed = -0.5, .m_nDamageRadius = 1, .m_bIsNotFollow = true};
  CLogicCharacter& runner = field.drop(dummyRow(), {43, 43});
  CLogicCharacter& onTheSpot = field.drop(dummyRow(), {43, 43});
  CLogicCharacter& atTheEdge = field.drop(dummyRow(), {43.75, 43});
  CLogicCharacter& heavy = field.drop(dummyRow(1000, 2), {43, 43});
  use(runner);
  // Moving the target while the shell is in the air is the point: the shell keeps to the old spot
  // and the runner stays unhurt.
  runner.SetGridPosition({30, 30});
  field.ticks(5);
  EXPECT_EQ(runner.GetHp(), 1000);
  // These positions count half tiles, so tile 43 is 86. The unit on the spot is pushed 2 along
  // both axes; the one at 87.5 goes along x alone, away from the blast, and ends at 88. A unit
  // that takes 2 housing space stays where it was.
  EXPECT_EQ(onTheSpot.GetSubGridPosition(), (Point{88, 88}));
  EXPECT_EQ(atTheEdge.GetSubGridPosition(), (Point{88, 86}));
  EXPECT_EQ(heavy.GetSubGridPosition(), (Point{86, 86}));
}

TEST_F(Skills, RandomStrikesFollowTheirPatternAndLogEvenTheirMisses) {
  ArmyRow row = spellRow(kRandomStrikesSkill, 3);
  row.damage = 100;
  row.spell_delay = 200;
  CLogicBuilding& house = field.house({21, 17});
  // The id 16385 has the sixth pattern, and -16382 the ninth.
  field.drop(row, {20.5, 20.5});
  // The delay of 200 puts the first strike in tick 3 and the others in 6 and 9. The one in tick 6
  // lands on {17, 21}, too far from the house to hurt it.
  EXPECT_THAT(field.ticksThatHit(house, 20), ElementsAre(3, 9));
  field.defender(row, {30, 30});
  field.ticks(20);
  EXPECT_THAT(spellTiles,
              ElementsAre(Point{19, 19}, Point{17, 21}, Point{21, 19}, Point{29, 29}, Point{27, 29}, Point{31, 31}));

  const std::vector<replayAction> strikes = field.logged(C2S_DAMAGE_TARGET);
  ASSERT_EQ(strikes.size(), 6u);
  EXPECT_EQ(strikes[0].targetsEffect, (TargetEffects{{house.GetId(), {19, 19, -100}}}));
  // A strike that hits nobody is still logged, with no targets, so the two spells leave 3 + 3
  // entries.
  EXPECT_TRUE(strikes[1].targetsEffect.empty());
}

TEST_F(Skills, HealingPulsesReachFriendsOnlyAndLogNothingForNobody) {
  ArmyRow row = spellRow(kHealingSkill, 3);
  row.damage = -100;
  CLogicCharacter& wounded = field.drop(dummyRow(), {11, 11});
  wounded.SetHp(850);
  caster->SetHp(1);
  field.drop(row, {10, 10});
  field.drop(row, {30, 30});
  // Two pulses change the hit points, 850 to 950 and then to the full 1000. The third in tick 7
  // has nothing left to heal but still finds the unit, which makes three log entries; the spell at
  // {30, 30} finds nobody and adds none.
  EXPECT_THAT(field.ticksThatHit(wounded, 20), ElementsAre(1, 4));
  EXPECT_EQ(wounded.GetHp(), 1000);
  EXPECT_EQ(caster->GetHp(), 1);
  EXPECT_EQ(field.logged(C2S_DAMAGE_TARGET).size(), 3u);
}

TEST_F(Skills, StrengthSpellsAddUpAndEachUndoesItsOwnAlsoOnTheDead) {
  ArmyRow row = spellRow(kStrengthSkill, 2);
  row.spell_damage_mod = 0.5;
  row.spell_speed_mod = 0.25;
  CLogicCharacter& troop = field.drop(meleeRow(), {30, 30});
  field.drop(row, {30, 30});
  // The field keeps its own copy of each dropped row, so changing it here does not touch the spell
  // already running.
  row.spell_tick = 9;
  row.spell_damage_mod = 0.25;
  field.drop(row, {30, 30});

  field.ticks(4);
  // The bonuses are added before they are applied: 100 * (1 + 0.5 + 0.25) = 175, not 187.5, and
  // the speed is 4 * 1.5 = 6. A spell's second pulse does not add its bonus again.
  EXPECT_EQ(troop.GetDamage()->GetValue(), 175);
  EXPECT_EQ(troop.GetSpeed()->GetValue(), 6);
  // The shorter spell had its last pulse in tick 4 and takes back its own half in tick 5, which
  // leaves the other's quarter.
  field.ticks(1);
  EXPECT_EQ(troop.GetDamage()->GetValue(), 125);
  kill(troop);
  // Tick 7 brings the longer spell's next pulse. It no longer finds the dead troop and logs the
  // bonus taken back as -0.25.
  field.ticks(2);
  EXPECT_EQ(troop.GetDamage()->GetValue(), 100);
  EXPECT_EQ(field.logged(C2S_DAMAGE_TARGET).back().targetsEffect.at(troop.GetId()).attack_mod, -0.25);

  // A strength spell needs both modifiers; without one its first pulse throws.
  row.spell_speed_mod.reset();
  field.drop(row, {30, 30});
  EXPECT_THROW(field.ticks(1), ScriptError);
}

// Each jump spell grants its own permission at a pulse that finds the unit and takes it back at the next that does not,
// or one tick after its last pulse.
TEST_F(Skills, JumpSpellsEachGrantTheirOwnPermissionAndTakeItBack) {
  ArmyRow row = spellRow(kJumpSkill, 1);
  CLogicCharacter& troop = field.drop(dummyRow(), {20, 20});
  field.drop(row, {20, 20});
  row.spell_tick = 3;
  field.drop(row, {20, 20});
  EXPECT_FALSE(troop.IsCanJump());
  field.ticks(1);
  EXPECT_TRUE(troop.IsCanJump());
  field.ticks(1);
  EXPECT_TRUE(troop.IsCanJump()) << "the longer spell still holds it";
  // The longer spell pulses in ticks 1, 4 and 7. The troop leaves after tick 2, so it keeps the
  // permission through tick 3 and loses it in tick 4.
  troop.SetGridPosition({40, 40});
  field.ticks(1);
  EXPECT_TRUE(troop.IsCanJump()) << "until its next pulse";
  field.ticks(1);
  EXPECT_FALSE(troop.IsCanJump());
  EXPECT_TRUE(field.logged(C2S_DAMAGE_TARGET).empty());
}

}  // namespace
}  // namespace stockade
