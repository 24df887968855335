#pragma once
// Master records: Parent zones.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MParentZone : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MParentZone, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("parent_zone"); }
};
}
