#pragma once
// Master records: Item groups and items.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MItemMainGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemMainGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("items_main_group"); }
};

class MItemMaterial : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemMaterial, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("items_data"); }
};
}
