/*
 * Fills, writes and registers the item group record and registers the item record. The group
 * cannot use one field list throughout, because its equipment map sits between two runs of plain
 * fields and is converted by its own helper. Reading and writing follow the same sequence: base
 * class, first run, map, second run. Registration follows the declaration order instead, which
 * differs in where _desc stands.
 */
#include "game/data/records/ItemRecords.h"

#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
namespace form = UlviBase::form;

void MItemMainGroup::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_A)
    form::ReadIntMap(info, "equipments", equipments);
    // Runs only after the map has converted. When an equipment count raises, "isc" and "iec" keep
    // their former values although the first run is already replaced.
    MORVA_READ_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_B)
}

Ref<Dict> MItemMainGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_A)
    form::Put(dict, "equipments", equipments);
    MORVA_PUT_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_B)
    return dict;
}

int32_t MItemMainGroup::GetEquipment(int32_t eId)
{
    int32_t count = 0;
    // The map stays null until a row brings "equipments", hence the check. For id 3 the key looked
    // up is the text "3".
    if (equipments)
        equipments->TryGetValue(String::NewUtf8(std::to_string(eId)), count);
    return count;
}
}

using namespace objrt::attrs;

// Names and numbers repeat the enum in the header by hand, so a new member has to be added in both
// places.
OBJRT_REGISTER(game::ItemGroupType, "", "ItemGroupType")
{
    c.Enum({{"ItemGroupTypeNone", 0},
            {"ItemGroupTypePotions", 1},
            {"ItemGroupTypeWeapon", 2},
            {"ItemGroupTypeArmour", 3},
            {"ItemGroupTypeAccessory", 4},
            {"ItemGroupTypeMaterial", 5},
            {"ItemGroupTypeStaminaPotion", 6}});
}

OBJRT_REGISTER(game::MItemMainGroup, "", "MItemMainGroup")
{
    using T = game::MItemMainGroup;
    // Uses the declared list, not the one FromDict reads by, so that reflection lists gt, r, sp,
    // _desc, equipments, isc, iec.
    MORVA_REGISTER_FIELDS(MORVA_MITEMMAINGROUP_DECLARED_A)
    c.Field("equipments", &T::equipments, Public);
    MORVA_REGISTER_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_B)
    c.Property("GroupType", &T::get_GroupType, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("GetEquipment", &T::GetEquipment, Public);
}

OBJRT_REGISTER(game::MItemMaterial, "", "MItemMaterial")
{
    MORVA_REGISTER_SIMPLE(game::MItemMaterial, MORVA_MITEMMATERIAL_FIELDS)
}
