#pragma once
// What a kind of monster brings into battle from its record: base statistics
// (UnitBaseData) and its skills, passive buff, AI rules and the units its skills
// can revive (MobSpecData), kept together in MobBaseData and shared by every
// monster of that kind.
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"

namespace game
{
class MobUnit;

class MobSpecData : public System::Object
{
    OBJRT_CLASS(MobSpecData, System::Object)

public:
    using Skills = PlayerSpecData::Skills;
    using Rules = PlayerSpecData::Rules;
    using Ids = SkillBaseData::Ids;
    // Skill slots of a monster record.
    static constexpr int32_t kSkillCount = 5;

    objrt::Ref<Skills> m_passiveSkillDataList;
    objrt::Ref<SkillData> m_passiveBuffData;
    objrt::Ref<Rules> m_AIDataList;
    objrt::Ref<Ids> m_reviveIDList;

    void ctor() { System::Object::ctor(); }
    // Skills 1 to 5 (null where missing), the passive buff, the revive ids of
    // skills 1 to 5 in order (repeats kept) and the rules of the AI group.
    void ctor(objrt::Ref<MMobUnitData> data);

    objrt::Ref<Skills> get_passiveSkillDataList() { return m_passiveSkillDataList; }
    void set_passiveSkillDataList(objrt::Ref<Skills> value) { m_passiveSkillDataList = value; }
    objrt::Ref<SkillData> get_passiveBuffData() { return m_passiveBuffData; }
    void set_passiveBuffData(objrt::Ref<SkillData> value) { m_passiveBuffData = value; }
    objrt::Ref<Rules> get_AIDataList() { return m_AIDataList; }
    void set_AIDataList(objrt::Ref<Rules> value) { m_AIDataList = value; }
    objrt::Ref<Ids> get_reviveIDList() { return m_reviveIDList; }
};

class MobBaseData : public System::Object
{
    OBJRT_CLASS(MobBaseData, System::Object)

public:
    objrt::Ref<UnitBaseData> m_unitBaseData;
    objrt::Ref<MobSpecData> m_mobSpecData;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<MMobUnitData> data);
    objrt::Ref<UnitBaseData> get_unitBaseData() { return m_unitBaseData; }
    objrt::Ref<MobSpecData> get_mobSpecData() { return m_mobSpecData; }
};

// One monster entering a battle: its kind's base statistics and spec data.
class MobData : public UnitData
{
    OBJRT_CLASS(MobData, UnitData)

public:
    objrt::Ref<MobSpecData> m_mobSpecData;

    void ctor() { UnitData::ctor(); }
    // A quest's monster entry; nothing is set without the entry or its record.
    void ctor(objrt::Ref<MobUnit> unit);
    // A monster record; none logs "[ERROR]MobData; meta data is null" and sets
    // nothing.
    void ctor(objrt::Ref<MMobUnitData> metaData);
    // A test monster in a formation slot; no base data logs "[ERROR]MobData; meta
    // data is null" and sets nothing.
    void ctor(objrt::Ref<MobBaseData> data, int32_t formationID, MobType type);

    objrt::Ref<MobSpecData> get_mobSpecData() { return m_mobSpecData; }
    void set_mobSpecData(objrt::Ref<MobSpecData> value) { m_mobSpecData = value; }
    // The units the monster's skills can revive (beside the integer of UnitData);
    // none without spec data.
    objrt::Ref<MobSpecData::Ids> get_reviveUnitID()
    {
        return m_mobSpecData ? m_mobSpecData->m_reviveIDList : nullptr;
    }
};
}
