#pragma once
// Master records: VIP ranks and the VIP summon pools.
#include "game/base/Records.h"
#include "game/data/meta/MetaTable.h"
#include "objrt/register.h"

namespace game
{
class MVIPData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MVIPData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};

class MVIPGachaPool : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MVIPGachaPool, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("gacha_vip_pool"); }
};

class MVIPGachaFull : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MVIPGachaFull, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("gacha_vip_full"); }
};

// The table of the VIP summon pool.
class MVIPGachaPoolTable : public UlviBase::MetaTable<MVIPGachaPool>
{
    OBJRT_CLASS(MVIPGachaPoolTable, UlviBase::MetaTable<MVIPGachaPool>)

public:
    void ctor() { UlviBase::MetaTable<MVIPGachaPool>::ctor(); }
};
}
