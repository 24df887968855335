#pragma once
// Master records: Loot lists.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MMasterLoot : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMasterLoot, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("master_loot_list"); }
};

class MItemLoot : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemLoot, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("loot_data"); }
};
}
