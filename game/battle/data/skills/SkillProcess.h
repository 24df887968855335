#pragma once
// The base of every skill process: the process record, the level and kind of the
// owning skill, and the point of an attack at which the process acts. The default
// process makes no task.
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/data/SkillDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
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
    // The target type of the processes a unit applies to itself.
    static constexpr int32_t kSelfTarget = 0x10000;

    objrt::Ref<ProcessData> m_processData;
    int32_t m_skillLevel;
    Skill_Type m_skillType;
    SkillCastPoint m_castPoint;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);

    objrt::Ref<ProcessData> get_data() { return m_processData; }
    Skill_Type get_skillType() { return m_skillType; }
    SkillCastPoint get_castPoint() { return m_castPoint; }

    // The task of one use of the process by the owner; none here.
    virtual objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject>) { return nullptr; }

protected:
    // A record aimed at the owner alone, for the processes built without one.
    void MakeSelfRecord();
};
}
