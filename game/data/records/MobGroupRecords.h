#pragma once
// Master records: Mob groups, boss groups and dungeon battle groups.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MMobGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMobGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("mob_group"); }
};

class MBossGroup : public MMobGroup
{
    OBJRT_CLASS(MBossGroup, MMobGroup)

public:
    void ctor() { MMobGroup::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("boss_group"); }
};

class MDungeonBattleGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonBattleGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("dungeon_battle_group"); }
};

class MDungeonMobGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MDungeonMobGroup, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("mob_group_data"); }
};
}
