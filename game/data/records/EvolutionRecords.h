#pragma once
// Master records: Evolution and promotion of units.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MUnitEvo : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitEvo, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("evolution_data"); }
};

class MUnitPromoGrowth : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitPromoGrowth, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("promotion_growth"); }
};

class MUnitPromoMaterial : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitPromoMaterial, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("promotion_materials"); }
};

class MUnitPromoEvoMaterial : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitPromoEvoMaterial, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("promotion_evo_materials"); }
};
}
