#pragma once
// Master records: Monster AI rules, AI groups and special comparisons.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MMobSpecialComparison : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMobSpecialComparison, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("mob_special_comparison"); }
};

class MMobAI : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMobAI, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_ai"); }
};

class MAIGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MAIGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_ai_group"); }
};
}
