#pragma once
// Master records: Evolution materials, their requirements and element mapping.
#include "game/base/Records.h"
#include "objrt/register.h"

namespace game
{
class MEvolutionMaterial : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEvolutionMaterial, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("evo_material_list"); }
};

class MEvolutionMaterialRequirement : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEvolutionMaterialRequirement, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("evo_material_requirements"); }
};

class MEvolutionMaterialElementMapping : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEvolutionMaterialElementMapping, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("evo_material_element_mapping"); }
};
}
