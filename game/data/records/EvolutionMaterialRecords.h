#pragma once
// Master records: Evolution materials ("evo_material_list"), the material item of
// each element and material level ("evo_material_element_mapping"), and the
// materials an evolution needs per rarity tier ("evo_material_requirements").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
#define MORVA_MEVOLUTIONMATERIAL_FIELDS(F, N)                                                                      \
    F(int32_t, sl, "sl", StackLimit)                                                                               \
    F(int32_t, emt, "emt", Tier)

MORVA_SIMPLE_RECORD(MEvolutionMaterial, MORVA_MEVOLUTIONMATERIAL_FIELDS, "evo_material_list")

class MEvolutionMaterialElementMapping : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEvolutionMaterialElementMapping, UlviBase::MBaseObject)

public:
    // Material level → material item id; kept when a refill has no "levels".
    objrt::Ref<UlviBase::form::UIntMap> levels;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override
    {
        return System::String::NewUtf8("evo_material_element_mapping");
    }
};

class MEvolutionMaterialRequirement : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MEvolutionMaterialRequirement, UlviBase::MBaseObject)

public:
    // Element (decimal text) → (material level → quantity).
    using ElementLevels =
        System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<UlviBase::form::IntMap>>;
    using Requirement = System::Collections::Generic::Dictionary<uint32_t, int32_t>;
    objrt::Ref<ElementLevels> element_levels;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // Entries that are no objects are skipped; kept when a refill has none.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("evo_material_requirements"); }

    // Material item id → quantity for the element: its material levels joined with
    // the element's mapping record. Null without levels for the element; an element
    // the record does not list raises KeyNotFoundException, two levels of one item
    // ArgumentException. Without a mapping record (or one without levels) no level
    // can be joined: the answer is empty.
    objrt::Ref<Requirement> GetEvolutionMaterialRequirement(int32_t elementMode);
};
}
