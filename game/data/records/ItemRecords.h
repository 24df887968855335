/*
 * Declares the item group record, which carries a map of equipment counts among its plain fields,
 * and the item record, which is plain fields alone. The group splits its fields into a run before
 * the map and a run after it, and keeps the first run in two orders, one for declaring and one for
 * reading and writing. The item record gets its whole class from MORVA_SIMPLE_RECORD.
 */
#pragma once
// Master records: Item groups ("items_main_group") and items ("items_data").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// These numbers are what "gt" holds in the data, so renumbering a member changes the meaning of
// existing rows.
enum class ItemGroupType : int32_t
{
    ItemGroupTypeNone = 0,
    ItemGroupTypePotions = 1,
    ItemGroupTypeWeapon = 2,
    ItemGroupTypeArmour = 3,
    ItemGroupTypeAccessory = 4,
    ItemGroupTypeMaterial = 5,
    ItemGroupTypeStaminaPotion = 6,
};

// Declared gt, r, sp, _desc; read and written _desc first.
#define MORVA_MITEMMAINGROUP_DECLARED_A(F, N)                                                                      \
    N(int32_t, gt, "gt")                                                                                           \
    F(int32_t, r, "r", Rarity)                                                                                     \
    F(int32_t, sp, "sp", SellPrice)                                                                                \
    F(objrt::Ref<System::String>, _desc, "_desc", Description)

// Must hold the same four entries as the declared list, in this other order. An entry present only
// in the declared list would exist as a member but never be filled or written. N entries have no
// accessor name, which is why gt is reached through get_GroupType.
#define MORVA_MITEMMAINGROUP_FIELDS_A(F, N)                                                                        \
    F(objrt::Ref<System::String>, _desc, "_desc", Description)                                                     \
    N(int32_t, gt, "gt")                                                                                           \
    F(int32_t, r, "r", Rarity)                                                                                     \
    F(int32_t, sp, "sp", SellPrice)

// Kept apart from the first run because "equipments" comes between the two when the group is
// declared, read and written.
#define MORVA_MITEMMAINGROUP_FIELDS_B(F, N)                                                                        \
    F(int32_t, isc, "isc", StackCount)                                                                             \
    F(int32_t, iec, "iec", ItemEquipCount)

class MItemMainGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MItemMainGroup, UlviBase::MBaseObject)

public:
    // Declares gt, r, sp and _desc. The map and the second run must follow in this sequence to
    // keep the members in their declared order.
    MORVA_FIELDS(MORVA_MITEMMAINGROUP_DECLARED_A)
    // Equipment id (decimal text) → count; kept when a refill has no "equipments".
    objrt::Ref<UlviBase::form::IntMap> equipments;
    MORVA_FIELDS(MORVA_MITEMMAINGROUP_FIELDS_B)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("items_main_group"); }
    // Builds a new list on every call, so a caller may append to the result without affecting a
    // later one. MMasterLoot copies the entries of this list into its own.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override { return ThisRecordAlone(); }

    // The cast does not check the range: a stored 9 comes back as an ItemGroupType equal to no
    // named member, so a switch over the result needs a default.
    ItemGroupType get_GroupType() { return static_cast<ItemGroupType>(gt); }
    // The count stored under the id's decimal text; 0 without one.
    int32_t GetEquipment(int32_t eId);
};

// Item type codes of "t": 0 none, 1 potion, 2 material, 3 stamina and 4 pass
// consumable.
#define MORVA_MITEMMATERIAL_FIELDS(F, N)                                                                           \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                               \
    F(int32_t, t, "t", Type)                                                                                       \
    F(int32_t, r, "r", Rarity)                                                                                     \
    F(int32_t, sc, "sc", StackCount)                                                                               \
    F(int32_t, sp, "sp", SellPrice)

// Inherits the base behaviour for GetAllMetaObjects, which gives null here, not a list holding the
// item as the group does. Callers have to test the result.
MORVA_SIMPLE_RECORD(MItemMaterial, MORVA_MITEMMATERIAL_FIELDS, "items_data")
}
