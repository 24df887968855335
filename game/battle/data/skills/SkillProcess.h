#pragma once
// The base of every skill process: the process record, the level and kind of the
// owning skill, and the point of an attack at which the process acts. It picks
// the default targets, makes no task of its own, and reads and applies the turn
// counts and stat buffs the buff-like processes share.
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
enum class Skill_Type : int32_t
{
    TRIGGERED = 0,
    PASSIVE = 1,
    BUFF = 2,
};

enum class SkillCastPoint : int32_t
{
    NONE = 0,
    ENTER_BATTLE = 1,
    ON_STRIKE = 2,
    PRE_ATTACK = 3,
    POST_ATTACK = 4,
};

class SkillProcess : public System::Object
{
    OBJRT_CLASS(SkillProcess, System::Object)

public:
    using Targets = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Records = OverTimeEffectData::Records;
    // A stat key to its records, keys in the order first added.
    using BuffMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Records>>;
    // The target type of the processes a unit applies to itself.
    static constexpr int32_t kSelfTarget = 0x10000;
    // The entry of the buff-like processes' turn count.
    static constexpr int32_t kTurnColumn = 8;
    // The stat pairs a buff process reads.
    static constexpr int32_t kBuffPairs = 4;

    struct Statics
    {
        // Stat key to its case in `applyBuff`, built on first use.
        objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>> s_buffKeys;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SkillProcess>(); }

    objrt::Ref<ProcessData> m_processData;
    int32_t m_skillLevel;
    Skill_Type m_skillType;
    SkillCastPoint m_castPoint;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);

    objrt::Ref<ProcessData> get_data() { return m_processData; }
    Skill_Type get_skillType() { return m_skillType; }
    SkillCastPoint get_castPoint() { return m_castPoint; }

    // The units the process affects when the owner uses it: the battle unit
    // handler's choice for the record's target type, knocked-out units left out.
    virtual objrt::Ref<Targets> getTargetList(objrt::Ref<VantaEngine::GameObject> owner);
    virtual void runProcess(objrt::Ref<Targets>, objrt::Ref<VantaEngine::GameObject>) {}
    // The unstarted task of one use of the process by the owner; none here.
    virtual objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject>) { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateTask(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<Targets>)
    {
        return nullptr;
    }

    // Waits one frame and ends.
    objrt::Coro emptyFlow();
    // The turn count "base;increment" at entry `col` for the process's level, or
    // -1 with an error line when it is missing or malformed.
    int32_t parseTurnData(int32_t skillLevel, int32_t col);
    // Up to `buffCount` stat pairs (key, "base;increment" in percent) from entry 0
    // on; a malformed pair is skipped with a warning, a short list stops at its
    // end.
    objrt::Ref<BuffMap> parseBuffData(int32_t buffCount, int32_t skillLevel, int32_t turn, bool isPercent, bool isStack);
    // Applies every list of the map to every target on its first step, then
    // waits one frame.
    objrt::Coro applyBuffFlow(objrt::Ref<BuffMap> buffMap, objrt::Ref<Targets> targetList);
    void applyBuffs(objrt::Ref<BuffMap> buffMap, objrt::Ref<Targets> targetList);
    // Hands the list to the attribute the key names and refreshes the unit's
    // status icons; an unknown key changes no attribute.
    void applyBuff(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<System::String> buffType,
                   objrt::Ref<Records> buffList);

protected:
    // A record aimed at the owner alone, for the processes built without one.
    void MakeSelfRecord();
    // Entry `index` of the variable list, or null past its end.
    objrt::Ref<System::String> Variable(int32_t index);
    int32_t VariableCount();
};
}
