#pragma once
// Master records: Dungeons.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MDungeonData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dungeon_stats"); }
};
}
