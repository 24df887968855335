#pragma once
// Master records: Monsters.
#include "game/base/Records.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "objrt/register.h"

namespace game
{
class MMobUnitData : public MUnitData
{
    OBJRT_CLASS(MMobUnitData, MUnitData)

public:
    void ctor() { MUnitData::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_data"); }
};
}
