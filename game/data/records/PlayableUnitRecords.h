#pragma once
// Master records: Unit types: the common unit record and the playable units.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MUnitData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_data"); }
};

class MPlayerUnitData : public MUnitData
{
    OBJRT_CLASS(MPlayerUnitData, MUnitData)

public:
    void ctor() { MUnitData::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_data"); }
};
}
