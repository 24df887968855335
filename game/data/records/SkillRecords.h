#pragma once
// Master records: Skills, master skills and skill sub-groups.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MUnitMasterSkill : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitMasterSkill, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_master_skills"); }
};

class MSkillSubGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MSkillSubGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("skill_sub_group"); }
};

class MUnitSkillData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitSkillData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_skill_data"); }
};
}
