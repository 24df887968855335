#pragma once
// Master records: Gold conversion levels and draws.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MGoldConvLevelData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGoldConvLevelData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("gold_conversion_level"); }
};

class MGoldConvDrawData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MGoldConvDrawData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("gold_conversion_draw"); }
};
}
