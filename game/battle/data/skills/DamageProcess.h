#pragma once
// The part of a skill that hits: one target or several, the skill's share of the
// attacker's damage at its level cut into hits, a damage factor per formation
// row of the victims and the element of the hits. One use makes one attack
// record per target (taunting units first) and plays them side by side.
#include "api/Audio.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class OneAttack;

class DamageProcess : public SkillProcess
{
    OBJRT_CLASS(DamageProcess, SkillProcess)

public:
    using Shares = System::Collections::Generic::List<float>;
    using Hits = System::Collections::Generic::List<objrt::Ref<DamageData>>;
    using Attacks = System::Collections::Generic::List<objrt::Ref<OneAttack>>;

    objrt::Bool m_isMultiTarget;
    objrt::Ref<Shares> m_damageDistributeList;
    objrt::Ref<Shares> m_damageSpreadRatio;
    float m_incrementPerLevel;
    float m_baseDamagePercent;
    ELEMENT_TYPE m_elementType;
    objrt::Ref<Hits> m_damageDataList;
    objrt::Ref<VantaEngine::GameObject> m_impactEffect;
    objrt::Ref<VantaEngine::AudioClip> m_impactClip;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    bool get_isMultiTarget() { return m_isMultiTarget; }
    objrt::Ref<Hits> get_damageDataList() { return m_damageDataList; }
    objrt::Ref<Shares> get_damageSpreadRatio() { return m_damageSpreadRatio; }
    ELEMENT_TYPE get_elementType() { return m_elementType; }

    // Reads the five variables and builds the hits, each of share r x T x T / S
    // (T the damage share at the skill's level, S the sum of the hit shares).
    void parseData();
    // The units taunting the owner, else the record's targets.
    objrt::Ref<Targets> getTargetList(objrt::Ref<VantaEngine::GameObject> owner) override;
    // One attack record per target; none without a target.
    objrt::Ref<Attacks> getAttackList(objrt::Ref<VantaEngine::GameObject> owner);
    void setEffect(objrt::Ref<VantaEngine::GameObject> impactEffect, objrt::Ref<VantaEngine::AudioClip> impactClip);
    // Every attack played side by side, then the attacker's settlement of the
    // damage; none without a target.
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
};
}
