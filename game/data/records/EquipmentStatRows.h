/*
 * Pairs a getter of the equipment record with its label keys and a percent flag, one row per stat,
 * so that a reader can walk one array instead of naming each stat. Array order is display order.
 * The rows hold no values: a reader calls the getter on the record at hand and gets the bonus as
 * raw text.
 */
#pragma once
// The equipment record's stat fields in the order the game shows them: each with the text
// key of its name (and of a second word, for the resistances) and whether its value is a
// percentage. The tooltips and the crafting screen's stat lines read it.
#include "game/data/records/EquipmentRecords.h"

namespace game
{
// One row of the table. The member pointer carries no record, so the same row serves every piece
// of equipment.
struct EquipmentStatRow
{
    // Called as (record.*value)() on a non-const record. The result may be null or empty text when
    // the record lacks the bonus, and a status bonus comes as "chance;value;turns", not as one
    // number.
    objrt::Ref<System::String> (MItemEquipment::*value)();
    const char* key;
    // Null when the name is a single word, so test it before looking up a text.
    const char* second;
    bool percent;
};

// A status key can serve twice: POISON_TEXT is the second word of the resistance row and the first
// key of the row for the status itself.
inline constexpr EquipmentStatRow kEquipmentStatRows[] = {
    {&MItemEquipment::get_HP, "HP_TEXT", nullptr, false},
    {&MItemEquipment::get_Atk, "ATK_TEXT", nullptr, false},
    {&MItemEquipment::get_Def, "DEF_TEXT", nullptr, false},
    {&MItemEquipment::get_Dex, "DEX_TEXT", nullptr, false},
    {&MItemEquipment::get_Rec, "REC_TEXT", nullptr, false},
    {&MItemEquipment::get_HitAccuracy, "ACC_TEXT", nullptr, true},
    {&MItemEquipment::get_Dodge, "DODGE_TEXT", nullptr, true},
    {&MItemEquipment::get_CriticalChance, "CRIT_CHANCE_TEXT", nullptr, true},
    {&MItemEquipment::get_CriticalDamage, "CRIT_DAMAGE_TEXT", nullptr, true},
    {&MItemEquipment::get_ResistPoison, "RESIST_TEXT", "POISON_TEXT", true},
    {&MItemEquipment::get_ResistWeakness, "RESIST_TEXT", "WEAKNESS_TEXT", true},
    {&MItemEquipment::get_ResistStun, "RESIST_TEXT", "STUN_TEXT", true},
    {&MItemEquipment::get_ResistSilence, "RESIST_TEXT", "SILENCE_TEXT", true},
    {&MItemEquipment::get_ResistInjury, "RESIST_TEXT", "INJURY_TEXT", true},
    {&MItemEquipment::get_ResistConfuse, "RESIST_TEXT", "CONFUSE_TEXT", true},
    {&MItemEquipment::get_ResistSlow, "RESIST_TEXT", "SLOW_TEXT", true},
    {&MItemEquipment::get_ResistSickness, "RESIST_TEXT", "SICKNESS_TEXT", true},
    {&MItemEquipment::get_ResistBlind, "RESIST_TEXT", "BLIND_TEXT", true},
    {&MItemEquipment::get_ResistBurn, "RESIST_TEXT", "BURN_TEXT", true},
    {&MItemEquipment::get_ResistCripple, "RESIST_TEXT", "CRIPPLE_TEXT", true},
    {&MItemEquipment::get_AllResist, "RESIST_TEXT", "ALL_TEXT", true},
    {&MItemEquipment::get_Poison, "POISON_TEXT", nullptr, true},
    {&MItemEquipment::get_Weakness, "WEAKNESS_TEXT", nullptr, true},
    {&MItemEquipment::get_Stun, "STUN_TEXT", nullptr, true},
    {&MItemEquipment::get_Silence, "SILENCE_TEXT", nullptr, true},
    {&MItemEquipment::get_Injury, "INJURY_TEXT", nullptr, true},
    {&MItemEquipment::get_Confuse, "CONFUSE_TEXT", nullptr, true},
    {&MItemEquipment::get_Slow, "SLOW_TEXT", nullptr, true},
    {&MItemEquipment::get_Sickness, "SICKNESS_TEXT", nullptr, true},
    {&MItemEquipment::get_Blind, "BLIND_TEXT", nullptr, true},
    {&MItemEquipment::get_Burn, "BURN_TEXT", nullptr, true},
    {&MItemEquipment::get_Cripple, "CRIPPLE_TEXT", nullptr, true},
};
} // namespace game
