#pragma once
// Processes that restore or drain HP and MP: recovery, healing of statuses,
// HP and MP loss, HP and MP leech, gains on being hit and on attacking, and the
// shortening of the combo cool-down.
#include "game/base/CompositeTasks.h"
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
#define MORVA_PLAIN_PROCESS(Name)                                                                                      \
    class Name : public SkillProcess                                                                                   \
    {                                                                                                                  \
        OBJRT_CLASS(Name, SkillProcess)                                                                                \
                                                                                                                       \
    public:                                                                                                            \
        void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)                              \
        {                                                                                                              \
            SkillProcess::ctor(data, skillType, skillLevel);                                                           \
        }                                                                                                              \
    };
class LeechMPData;

#define MORVA_PROCESS_CTOR(Name)                                                                                       \
    OBJRT_CLASS(Name, SkillProcess)                                                                                    \
                                                                                                                       \
public:                                                                                                                \
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);                                 \
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;

// Heals HP and MP by a drawn amount in a range or a share of the maximum, at
// once or over turns.
class RecoverFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(RecoverFxProcess)
    int32_t m_turn;
    float m_minHP;
    float m_maxHP;
    float m_minMP;
    float m_maxMP;
    float m_hpPercent;
    float m_mpPercent;

    bool get_isHealling() { return m_minHP > 0.0f || m_maxHP > 0.0f || m_hpPercent > 0.0f; }
    void parseData();
    // The heal effect, the number and the gain of one instant heal.
    objrt::Ref<UlviBase::ParallelTasks> hpGainTask(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Ref<UlviBase::ParallelTasks> mpGainTask(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Coro hpGainFlow(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Coro mpGainFlow(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
};

// Lifts the named debuffs and statuses.
class HealStatusFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(HealStatusFxProcess)
    struct Statics
    {
        objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>> s_statusKeys;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<HealStatusFxProcess>(); }
    objrt::Coro removeDebuffFlow(objrt::Ref<VantaEngine::GameObject> target);
};

// Takes flat HP and MP plus shares of their maximums from the targets, on one
// roll of its chance.
class ReduceHpMpFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(ReduceHpMpFxProcess)
    float m_hpPercent;
    float m_mpPercent;
    float m_hpAmount;
    float m_mpAmount;
    float m_chance;

    void parseData();
    objrt::Ref<UlviBase::Task> hpReduceTask(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Ref<UlviBase::Task> mpReduceTask(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Coro hpReduceFlow(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
    objrt::Coro mpReduceFlow(objrt::Ref<VantaEngine::GameObject> target, int32_t amount);
};

// A share of the damage dealt comes back as HP.
class LeechHpFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(LeechHpFxProcess)
    int32_t m_turn;
    float m_hpPercent;
    float m_chance;

    void parseData();
    objrt::Coro applyLeechFlow(objrt::Ref<Targets> targetList);
};

// Flat HP and MP gained when hit.
class HpMpOnHitFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(HpMpOnHitFxProcess)
    int32_t m_turn;
    float m_hpAmoumt;
    float m_mpAmount;
    float m_chance;

    void parseData();
};

// Flat HP and MP gained with each attack.
class HpMpOnAttackFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(HpMpOnAttackFxProcess)
    int32_t m_turn;
    float m_hpAmoumt;
    float m_mpAmount;
    float m_chance;

    void parseData();
};

// Burns the victims' MP and gives the striker a share of it.
class LeechMpFxProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(LeechMpFxProcess)
    int32_t m_turn;
    objrt::Ref<LeechMPData> m_data;
    float m_chance;

    void parseData();
    objrt::Coro applyLeechFlow(objrt::Ref<Targets> targetList);
};

// A lasting cut of the combo cool-down.
class ReduceComboCooldownFXProcess : public SkillProcess
{
    MORVA_PROCESS_CTOR(ReduceComboCooldownFXProcess)
    float m_value;

    void parseData();
    objrt::Coro applyFlow(objrt::Ref<Targets> targetList);
};
#undef MORVA_PROCESS_CTOR
}
