#pragma once
// Master records: Equipment ("equipment_data"): name, kind, rarity, stack limit,
// sell price, the 32 bonuses it gives its wearer and a reroll chance. Bonuses are
// kept as the text they were given in: a plain bonus holds one decimal number, a
// status bonus "chance;value;turns". Whoever applies a bonus parses it.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// "t": 1 weapon, 2 armor, 3 accessory. "or" is a keyword of C++: the member is
// `or_`, its key "or".
#define MORVA_MITEMEQUIPMENT_FIELDS(F, N)                                                                              \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                    \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                                   \
    F(int32_t, t, "t", Type)                                                                                           \
    F(int32_t, r, "r", Rarity)                                                                                         \
    F(int32_t, sc, "sc", StackCount)                                                                                   \
    F(int32_t, sp, "sp", SellPrice)                                                                                    \
    F(objrt::Ref<System::String>, hp, "hp", HP)                                                                        \
    F(objrt::Ref<System::String>, at, "at", Atk)                                                                       \
    F(objrt::Ref<System::String>, df, "df", Def)                                                                       \
    F(objrt::Ref<System::String>, dx, "dx", Dex)                                                                       \
    F(objrt::Ref<System::String>, rc, "rc", Rec)                                                                       \
    MORVA_STAT_FIELDS(F)                                                                                               \
    F(objrt::Ref<System::String>, ct, "ct", ResistCripple)                                                             \
    F(objrt::Ref<System::String>, ar, "ar", AllResist)                                                                 \
    F(objrt::Ref<System::String>, pn, "pn", Poison)                                                                    \
    F(objrt::Ref<System::String>, ws, "ws", Weakness)                                                                  \
    F(objrt::Ref<System::String>, sn, "sn", Stun)                                                                      \
    F(objrt::Ref<System::String>, se, "se", Silence)                                                                   \
    F(objrt::Ref<System::String>, iy, "iy", Injury)                                                                    \
    F(objrt::Ref<System::String>, cn, "cn", Confuse)                                                                   \
    F(objrt::Ref<System::String>, sw, "sw", Slow)                                                                      \
    F(objrt::Ref<System::String>, ss, "ss", Sickness)                                                                  \
    F(objrt::Ref<System::String>, bd, "bd", Blind)                                                                     \
    F(objrt::Ref<System::String>, bn, "bn", Burn)                                                                      \
    F(objrt::Ref<System::String>, ce, "ce", Cripple)                                                                   \
    F(int32_t, re, "re", RerollChance)

MORVA_SIMPLE_RECORD(MItemEquipment, MORVA_MITEMEQUIPMENT_FIELDS, "equipment_data")
} // namespace game
