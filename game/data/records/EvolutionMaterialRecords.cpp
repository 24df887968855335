/*
 * Reads and writes the evolution material records and works out which items an evolution needs. A
 * requirement record holds quantities by element and material level, while a mapping record, found
 * through the meta manager by element number, turns each level into an item id. The two are joined
 * anew on each request, so the mapping table must be filled before the question is asked. The
 * registrations at the end expose the classes to the object runtime.
 */
#include "game/data/records/EvolutionMaterialRecords.h"

#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
namespace form = UlviBase::form;

void MEvolutionMaterialElementMapping::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    form::ReadUIntMap(info, "levels", levels);
}

Ref<Dict> MEvolutionMaterialElementMapping::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    // Without a map the key is left out, whereas the requirement record below writes null for its
    // own.
    if (levels)
        form::Put(dict, "levels", levels);
    return dict;
}

void MEvolutionMaterialRequirement::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    Ref<Dict> source = form::ReadDict(info, "element_levels");
    if (!source)
        return;
    // A fresh map replaces the old one, so elements from an earlier fill are not merged in.
    Ref<ElementLevels> elements = objrt::New<ElementLevels>();
    element_levels = elements;
    for (auto element : *source)
    {
        Ref<Dict> levelsOfElement = element.value.As<Dict>();
        // A skipped element is missing from the map, so asking for it later raises
        // KeyNotFoundException.
        if (!levelsOfElement)
            continue;
        Ref<form::IntMap> quantities = objrt::New<form::IntMap>();
        for (auto level : *levelsOfElement)
            quantities->Add(level.key, form::ToInt32(level.value));
        elements->Add(element.key, quantities);
    }
}

Ref<Dict> MEvolutionMaterialRequirement::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "element_levels", element_levels);
    return dict;
}

Ref<MEvolutionMaterialRequirement::Requirement> MEvolutionMaterialRequirement::GetEvolutionMaterialRequirement(
    int32_t elementMode)
{
    if (!element_levels)
        return nullptr;
    // The keys are decimal text, so element 4 is looked up as "4".
    Ref<form::IntMap> quantities = element_levels->get_Item(String::NewUtf8(std::to_string(elementMode)));
    if (!quantities)
        return nullptr;
    // Created before the mapping is checked: an absent mapping gives an empty answer, not null.
    Ref<Requirement> result = objrt::New<Requirement>();
    Ref<MEvolutionMaterialElementMapping> mapping =
        GameUtility::GetMetaManager()
            ->GetMetaObject(elementMode, String::NewUtf8("evo_material_element_mapping"))
            .As<MEvolutionMaterialElementMapping>();
    if (!mapping || !mapping->levels)
        return result;
    // With quantities 1→2, 2→4 and items 1→1001, 2→1003, the answer is 1001→2, 1003→4. A level
    // without an item is dropped.
    for (auto level : *quantities)
    {
        uint32_t item = 0;
        if (mapping->levels->TryGetValue(level.key, item))
            result->Add(item, level.value);
    }
    return result;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MEvolutionMaterial, "", "MEvolutionMaterial")
{
    // Takes the same field list that declares the record, so a field added there is registered
    // too.
    MORVA_REGISTER_SIMPLE(game::MEvolutionMaterial, MORVA_MEVOLUTIONMATERIAL_FIELDS)
}

OBJRT_REGISTER(game::MEvolutionMaterialElementMapping, "", "MEvolutionMaterialElementMapping")
{
    using T = game::MEvolutionMaterialElementMapping;
    c.Field("levels", &T::levels, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
}

OBJRT_REGISTER(game::MEvolutionMaterialRequirement, "", "MEvolutionMaterialRequirement")
{
    using T = game::MEvolutionMaterialRequirement;
    c.Field("element_levels", &T::element_levels, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetEvolutionMaterialRequirement", &T::GetEvolutionMaterialRequirement, Public);
}
