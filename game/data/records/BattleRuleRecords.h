/*
 * Declares four plain record classes by handing a field list and a table name to
 * MORVA_SIMPLE_RECORD, so no class here has hand-written code. Each entry of a list gives a
 * member's type, its name, its dictionary key and its property name. One list serves all uses of a
 * record's fields, which keeps them in step: a new value needs one new entry and nothing else
 * here.
 */
#pragma once
// Master records: Battle rules: placement bonuses ("battle_placement_bonus", the
// one registered table), battle constants, attack types and hidden bonuses. Floats
// are converted from any number or numeric text.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// The key is separate text, although it is spelled like the member: changing it changes which
// entry of the data is looked up. Lines ending in a backslash are joined before comments are
// recognised, so a double-slash comment inside the list would swallow the entries after it.
#define MORVA_MBATTLEPLACEMENTBONUS_FIELDS(F, N)                                                                   \
    F(float, atk, "atk", Attack)                                                                                   \
    F(float, def, "def", Defence)                                                                                  \
    F(float, rec, "rec", Recovery)
// The list is passed by name alone and expanded inside the macro, so it has to be defined above
// this line.
MORVA_SIMPLE_RECORD(MBattlePlacementBonus, MORVA_MBATTLEPLACEMENTBONUS_FIELDS, "battle_placement_bonus")

#define MORVA_MBATTLECONFIG_FIELDS(F, N)                                                                           \
    F(float, mdgm, "mdgm", MinDamage)                                                                              \
    F(float, arpr, "arpr", AttackFactor)                                                                           \
    F(float, cr, "cr", CriticalRate)                                                                               \
    F(float, dic, "dic", DamageIfCritical)                                                                         \
    F(float, haphg, "haphg", HealingAmountPerHealingGem)                                                           \
    F(float, uaphg, "uaphg", UltimateAmountPerHealingGem)
MORVA_SIMPLE_RECORD(MBattleConfig, MORVA_MBATTLECONFIG_FIELDS, "battle_configs")

#define MORVA_MATTACKTYPE_FIELDS(F, N)                                                                             \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(objrt::Ref<System::String>, _desc, "_desc", Description)
MORVA_SIMPLE_RECORD(MAttackType, MORVA_MATTACKTYPE_FIELDS, "attack_type")

#define MORVA_MBATTLEHIDDENBONUS_FIELDS(F, N)                                                                      \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(float, atk, "atk", Attack)                                                                                   \
    F(float, def, "def", Defence)                                                                                  \
    F(float, rec, "rec", Recovery)                                                                                 \
    F(float, hp, "hp", HP)
MORVA_SIMPLE_RECORD(MBattleHiddenBonus, MORVA_MBATTLEHIDDENBONUS_FIELDS, "battle_hidden_bonus")
}
