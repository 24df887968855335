#pragma once
// Master records: Unit classes and class types.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MClassType : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MClassType, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("class_type"); }
};

class MUnitClass : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitClass, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("class_type_data"); }
};
}
