#pragma once
// Master records: Unit statistics.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MUnit : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnit, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_stats"); }
};
}
