#pragma once
// Master records: Loading screens ("loading_screen_data": the moment an entry
// belongs to, its priority and the unit it shows) and story dialogue lines
// ("npc_dialog": number, group, stage location, speaker, side and text key).
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// Stored numbers are returned unchecked.
enum class LoadingScreenType : int32_t
{
    None = 0,
    InTutorial = 1,
    MainGame = 2,
    FeaturedGacha = 3,
};

enum class NPCPosition : int32_t
{
    Left = 0,
    Right = 1,
};

#define MORVA_MLOADINGSCREENDATA_FIELDS(F, N)                                                                      \
    F(int32_t, lp, "lp", LoadingPriority)                                                                          \
    N(int32_t, lt, "lt")                                                                                           \
    F(uint32_t, ui, "ui", UnitId)

class MLoadingScreenData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLoadingScreenData, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MLOADINGSCREENDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MLOADINGSCREENDATA_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MLOADINGSCREENDATA_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("loading_screen_data"); }
    LoadingScreenType get_LoadingTrigger() { return static_cast<LoadingScreenType>(lt); }
};

// "di" is converted from any number or numeric text, "dg" and "dp" read strictly.
#define MORVA_MSTORYTELLINGDATA_FIELDS(F, N)                                                                       \
    F(int32_t, di, "di", DialogeId)                                                                                \
    F(int32_t, dg, "dg", DialogeGroup)                                                                             \
    F(uint32_t, dl, "dl", DialogLocationId)                                                                        \
    F(objrt::Ref<System::String>, dn, "dn", DialogNPC)                                                             \
    N(int32_t, dp, "dp")

class MStoryTellingData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MStoryTellingData, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MSTORYTELLINGDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MSTORYTELLINGDATA_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("npc_dialog"); }
    NPCPosition get_Position() { return static_cast<NPCPosition>(dp); }
    // "STORYDIALOGUE_STAGE_{dl}_{di}", the line number zero-filled to four digits.
    objrt::Ref<System::String> GetMTFKey();
};
}
