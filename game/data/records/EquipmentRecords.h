#pragma once
// Master records: Equipment.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MItemEquipment : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemEquipment, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("equipment_data"); }
};
}
