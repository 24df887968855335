#pragma once
// One attack played out: one attacker striking one target with one or more hits
// (OneAttack), each hit decided dodged, critical or normal, computed by the
// formula service and landed through the target's control, with the status
// triggers of both sides around it; and a combo of several units against a
// list of targets, one hit each, never dodged (OneComboAttack).
#include "api/Audio.h"
#include "api/GameObject.h"
#include "game/battle/data/DamageInfo.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleUnitData;
class BattleUnitControl;
class DamageProcess;

class OneAttack : public System::Object
{
    OBJRT_CLASS(OneAttack, System::Object)

public:
    using Hits = System::Collections::Generic::List<objrt::Ref<DamageData>>;

    objrt::Ref<Hits> m_damageList;
    objrt::Ref<VantaEngine::GameObject> m_attacker;
    objrt::Ref<VantaEngine::GameObject> m_target;
    ELEMENT_TYPE m_elementType;
    objrt::Bool m_isSkill;
    objrt::Ref<BattleUnitData> m_attackerData;
    objrt::Ref<BattleUnitData> m_targetData;
    objrt::Ref<BattleUnitControl> m_attackerControl;
    objrt::Ref<BattleUnitControl> m_targetControl;
    int32_t m_totalDamage;
    objrt::Ref<DamageProcess> m_skill;

    // One hit of the attacker's element.
    void ctor(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<VantaEngine::GameObject> target);
    // One hit of the given element.
    void ctor(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<VantaEngine::GameObject> target,
              ELEMENT_TYPE element);
    // The skill's hits, scaled by the target's row.
    void ctor(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<VantaEngine::GameObject> target,
              objrt::Ref<DamageProcess> skill);

    objrt::Ref<Hits> get_damageList() { return m_damageList; }
    objrt::Ref<VantaEngine::GameObject> get_attacker() { return m_attacker; }
    objrt::Ref<VantaEngine::GameObject> get_target() { return m_target; }
    int32_t get_totalDamage() { return m_totalDamage; }
    bool get_hasCritical();
    bool get_hasDamage();

    // Decides every hit, so that the outcome is known before any animation.
    void calculateDamage();
    void initDamageData(objrt::Ref<DamageData> data);
    void calculateBossFightDamage(bool isCritical);
    void initBossFightDamageData(objrt::Ref<DamageData> data, bool isCritical);
    // Lands one hit; false when it was dodged or undecided.
    bool singleDamage(objrt::Ref<DamageData> data, objrt::Ref<DamageInfo> info, float totalAttack, bool isLastDamage);
    // Plays the whole attack; a missing clip or effect is taken from the
    // attacker's collections.
    objrt::Coro playFlow(objrt::Ref<VantaEngine::AudioClip> clip, objrt::Ref<VantaEngine::GameObject> impactEffect);

private:
    // The sides and an empty hit list with room for `hits` hits.
    void Init(const objrt::Ref<VantaEngine::GameObject>& attacker, const objrt::Ref<VantaEngine::GameObject>& target,
              int32_t hits);
    void AddSingleHit(ELEMENT_TYPE element);
};

class OneComboAttack : public System::Object
{
    OBJRT_CLASS(OneComboAttack, System::Object)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Units> m_actionUnitList;
    objrt::Ref<Units> m_targetList;

    void ctor(objrt::Ref<Units> actionUnitList, objrt::Ref<Units> targetList);
    objrt::Ref<Units> get_actionUnitList() { return m_actionUnitList; }
    objrt::Ref<Units> get_targetList() { return m_targetList; }
    // The combo's single hit, its critical already rolled.
    objrt::Ref<DamageData> createDamageData();
    bool singleDamage(objrt::Ref<DamageData> data, objrt::Ref<DamageInfo> info, float totalAttack, bool isLastDamage);
    objrt::Coro playFlow(objrt::Ref<VantaEngine::AudioClip> clip);
};
}
