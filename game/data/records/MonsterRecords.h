/*
 * Declares the monster record on top of the common unit record, together with the field list from
 * which its members and their handling are generated. Filling the record and deriving battle data
 * are separate steps: FromDict sets the fields, and the first get_baseData or ToString call builds
 * the derived object. That object then outlives later reads, so code that refills a record and
 * wants newly built data has to call buildMobBaseData itself.
 */
#pragma once
// Master records: Monsters ("monster_data"), whose battle base data is built on
// first use and kept.
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// A forward declaration is enough because this header only names references to the class. Code
// that creates or looks into the object includes game/battle/data/MonsterDefinitions.h, as the
// .cpp does.
class MobBaseData;

// "or" is a keyword of C++: the member is `or_`, its key "or".
#define MORVA_MMOBUNITDATA_FIELDS(F, N)                                                                            \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                               \
    F(int32_t, el, "el", Element)                                                                                  \
    F(int32_t, br, "br", BaseRarity)                                                                               \
    F(int32_t, hp, "hp", HP)                                                                                       \
    F(int32_t, at, "at", Atk)                                                                                      \
    F(int32_t, df, "df", Def)                                                                                      \
    F(int32_t, dx, "dx", Dex)                                                                                      \
    F(int32_t, ha, "ha", HitAccuracy)                                                                              \
    F(int32_t, dg, "dg", Dodge)                                                                                    \
    F(int32_t, cc, "cc", CriticalChance)                                                                           \
    F(int32_t, cd, "cd", CriticalDamage)                                                                           \
    F(int32_t, pr, "pr", ResistPoison)                                                                             \
    F(int32_t, wr, "wr", ResistWeakness)                                                                           \
    F(int32_t, nr, "nr", ResistStun)                                                                               \
    F(int32_t, sr, "sr", ResistSilence)                                                                            \
    F(int32_t, ir, "ir", ResistInjury)                                                                             \
    F(int32_t, cr, "cr", ResistConfuse)                                                                            \
    F(int32_t, or_, "or", ResistSlow)                                                                              \
    F(int32_t, kr, "kr", ResistSickness)                                                                           \
    F(int32_t, dr, "dr", ResistBlind)                                                                              \
    F(int32_t, rr, "rr", ResistBurn)                                                                               \
    F(int32_t, tt, "tt", AttackType)                                                                               \
    F(float, ms, "ms", MoveSpeed)                                                                                  \
    F(int32_t, s1, "s1", Skill1)                                                                                   \
    F(int32_t, s2, "s2", Skill2)                                                                                   \
    F(int32_t, s3, "s3", Skill3)                                                                                   \
    F(int32_t, s4, "s4", Skill4)                                                                                   \
    F(int32_t, s5, "s5", Skill5)                                                                                   \
    F(int32_t, pb, "pb", PassiveBuff)                                                                              \
    F(int32_t, ai, "ai", AI)                                                                                       \
    N(objrt::Ref<System::String>, ad, "ad")

// Takes the display unit and level cap from MUnitData and adds the monster's own columns,
// resistances and five skill slots.
class MMobUnitData : public MUnitData
{
    OBJRT_CLASS(MMobUnitData, MUnitData)

public:
    // F entries carry a fourth argument, the property name, while N entries stop at the key.
    // m_mobBaseData stays outside the list, so it is neither read from nor written to a
    // dictionary.
    MORVA_FIELDS(MORVA_MMOBUNITDATA_FIELDS)
    objrt::Ref<MobBaseData> m_mobBaseData;

    // Sets nothing of its own, so a new record starts without base data.
    void ctor() { MUnitData::ctor(); }
    // Starts from the dictionary of MBaseObject and adds the listed fields to it; the derived
    // battle data is left out.
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // Leaves the battle base data as it was: a refill keeps the one built before.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // Replaces the "unit_data" that MUnitData returns; without this override monsters would report
    // the table of the playable units.
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_data"); }
    // "[MMobUnitData: Name=…, …, baseData=…, DisplayUnit=…]"; builds the base data.
    objrt::Ref<System::String> ToString() override;

    // Gives the same object on repeated calls until a rebuild. The new object is handed a
    // reference to this record, so fill the fields before the first call.
    objrt::Ref<MobBaseData> get_baseData();
    // Builds anew even when an object is kept. References handed out earlier go on pointing to the
    // former object, so callers that hold one must ask again.
    void buildMobBaseData();
};
}
