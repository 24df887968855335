#pragma once
// Master records: Battle placement bonuses.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MBattlePlacementBonus : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MBattlePlacementBonus, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("battle_placement_bonus"); }
};
}
