#pragma once
// Master records: Crafting and resource buildings.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MCraftingBuildingData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MCraftingBuildingData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("buildings_data"); }
};

class MCraftingBuilding : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MCraftingBuilding, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("buildings"); }
};

class MResourceBuilding : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MResourceBuilding, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("resource_buildings"); }
};

class MResourceBuildingsData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MResourceBuildingsData, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("resource_buildings_data"); }
};
}
