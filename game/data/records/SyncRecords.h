/*
 * Reads and writes the sync list as two nested records. The outer one carries a version and the
 * list, and each entry carries an id, a quantity and a kind number. One field list per record
 * drives its members, its reading and its writing, so the three stay in step. The kind is stored
 * as a plain number and turned into the enum only when asked for.
 */
#pragma once
// Sync records: a version-stamped list of the player's holdings, each entry a kind,
// an id and a quantity. The list travels as an object keyed by position.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// The kind of a sync entry; the stored number is returned unchecked (6 has no name).
enum class SyncObjectType : int32_t
{
    None = 0,
    Gold = 1,
    PremiumCurrency = 2,
    SocialCurrency = 3,
    Unit = 4,
    Energy = 5,
    EvolutionMaterial = 7,
    ConsumableItem = 8,
    CraftMaterial = 9,
    Equipment = 10,
};

// The N entry has no accessor name, unlike the F entries: "t" is reached through get_ObjectType,
// which gives it its enum type. A new field added here is declared, read and written together.
#define MORVA_MSYNCOBJECT_FIELDS(F, N)                                                                             \
    F(uint32_t, i, "i", ID)                                                                                        \
    F(int32_t, q, "q", Quantity)                                                                                   \
    N(int32_t, t, "t")

class MSyncObject : public System::Object
{
    OBJRT_CLASS(MSyncObject, System::Object)

public:
    MORVA_FIELDS(MORVA_MSYNCOBJECT_FIELDS)

    void ctor() { System::Object::ctor(); }
    SyncObjectType get_ObjectType() { return static_cast<SyncObjectType>(t); }
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) { MORVA_READ_FIELDS(MORVA_MSYNCOBJECT_FIELDS) }
    virtual objrt::Ref<UlviBase::Dict> ToDict()
    {
        // Starts from an empty dictionary, since the base is System::Object and has no keys of its
        // own to add. The result holds just the keys of the field list.
        objrt::Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        MORVA_PUT_FIELDS(MORVA_MSYNCOBJECT_FIELDS)
        return dict;
    }
};

using SyncObjects = UlviBase::form::RecordList<MSyncObject>;

#define MORVA_MSYNCDATA_FIELDS(F, N)                                                                               \
    F(uint32_t, v, "v", Version)                                                                                   \
    F(objrt::Ref<SyncObjects>, d, "d", SyncObjects)

class MSyncData : public System::Object
{
    OBJRT_CLASS(MSyncData, System::Object)

public:
    MORVA_FIELDS(MORVA_MSYNCDATA_FIELDS)

    void ctor() { System::Object::ctor(); }
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) { MORVA_READ_FIELDS(MORVA_MSYNCDATA_FIELDS) }
    virtual objrt::Ref<UlviBase::Dict> ToDict()
    {
        objrt::Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        MORVA_PUT_FIELDS(MORVA_MSYNCDATA_FIELDS)
        return dict;
    }
};
}
