#pragma once
// Master records: Unit levels and experience curves.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MUnitLevel : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitLevel, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_xp"); }
};

class MSpecialUnit : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MSpecialUnit, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("special_unit_xp"); }
};

class MUnitExp : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitExp, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_xp_data"); }
};
}
