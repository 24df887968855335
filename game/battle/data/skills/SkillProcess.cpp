#include "game/battle/data/skills/SkillProcess.h"

#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/data/player/PlayerRecords.h"

namespace game
{
using objrt::Ref;

void SkillProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    System::Object::ctor();
    m_processData = data;
    m_skillType = skillType;
    m_skillLevel = skillLevel;
    m_castPoint = SkillCastPoint::PRE_ATTACK;
}

void SkillProcess::MakeSelfRecord()
{
    m_processData = objrt::New<ProcessData>();
    m_processData->set_TargetType(kSelfTarget);
}

void BuffFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
}

void BuffFxProcess::ctor(Ref<Equipment>)
{
    SkillProcess::ctor();
    MakeSelfRecord();
}

void BuffFxProcess::ctor(int32_t)
{
    SkillProcess::ctor();
    MakeSelfRecord();
}

void StatusFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
}

void StatusFxProcess::ctor(Ref<Equipment>)
{
    SkillProcess::ctor();
    MakeSelfRecord();
    m_skillType = Skill_Type::BUFF;
}

void StatusResistanceFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
}

void StatusResistanceFxProcess::ctor(Ref<Equipment>)
{
    SkillProcess::ctor();
    MakeSelfRecord();
}

void EnergyFieldFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    StatusFxProcess::ctor(data, skillType, skillLevel);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Skill_Type, "", "Skill_Type")
{
    c.Enum({{"TRIGGERED", 0}, {"PASSIVE", 1}, {"BUFF", 2}});
}

OBJRT_REGISTER(game::SkillCastPoint, "", "SkillCastPoint")
{
    c.Enum({{"NONE", 0}, {"ENTER_BATTLE", 1}, {"ON_STRIKE", 2}, {"PRE_ATTACK", 3}, {"POST_ATTACK", 4}});
}

OBJRT_REGISTER(game::SkillProcess, "", "SkillProcess")
{
    using T = game::SkillProcess;
    c.Field("m_processData", &T::m_processData, Private);
    c.Field("m_skillLevel", &T::m_skillLevel, Private);
    c.Field("m_skillType", &T::m_skillType, Private);
    c.Field("m_castPoint", &T::m_castPoint, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Property("data", &T::get_data, nullptr, Public);
    c.Property("skillType", &T::get_skillType, nullptr, Public);
    c.Property("castPoint", &T::get_castPoint, nullptr, Public);
    c.Method("genereateTask", &T::genereateTask, Public | Virtual);
}

OBJRT_REGISTER(game::BuffFxProcess, "", "BuffFxProcess")
{
    using T = game::BuffFxProcess;
    c.Field("m_turn", &T::m_turn, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public | Virtual);
}

OBJRT_REGISTER(game::StatusFxProcess, "", "StatusFxProcess")
{
    using T = game::StatusFxProcess;
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
    c.Method("parseData", &T::parseData, Public | Virtual);
}

OBJRT_REGISTER(game::StatusResistanceFxProcess, "", "StatusResistanceFxProcess")
{
    using T = game::StatusResistanceFxProcess;
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Equipment>)>(&T::ctor);
}

OBJRT_REGISTER(game::EnergyFieldFxProcess, "", "EnergyFieldFxProcess")
{
    using T = game::EnergyFieldFxProcess;
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::ProcessData>, game::Skill_Type, int32_t)>(&T::ctor);
}
