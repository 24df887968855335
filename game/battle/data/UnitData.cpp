// The definitions of the units that fight a battle: a player's unit (PlayerData)
// from its owned unit, a test description or a record, and a monster (MobData)
// from a quest's monster entry, a record or test base data.
#include "game/base/D.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitClassRecords.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Callers return right after this message and leave the definition without base and spec data, so
// it is their only sign of the failure.
void PlayerMetaDataMissing()
{
    D::Error(String::NewUtf8("[ERROR]PlayerData: meta data is null"), false);
}

void MobMetaDataMissing()
{
    D::Error(String::NewUtf8("[ERROR]MobData; meta data is null"), false);
}

// A record of the master-data manager, null without a manager or a record.
template <class T> Ref<T> DefinitionRecord(int64_t id, const Ref<String>& table)
{
    // The manager is fetched on each call and nothing is cached, so a growth or modifier is a
    // fresh table lookup every time it is asked for.
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    return manager->GetMetaObject(id, table).template As<T>();
}

// One class growth of the owned unit's class record, or of the record of the
// definition's class; 1.0 without a record.
float ClassGrowth(PlayerData& data, float (MUnitClass::*growth)())
{
    Ref<MUnitClass> record = nullptr;
    // An owned unit decides alone: if its class record is null the result is 1.0, and classType is
    // not tried as a second source.
    if (data.m_unit)
        record = data.m_unit->GetUnitClassType();
    else
        record = DefinitionRecord<MUnitClass>(static_cast<int32_t>(data.classType), OBJRT_STR("class_type_data"));
    // The fallback is a real growth, not a neutral value. The primary statistics have no growth in
    // their own base data, so at level 10 with modifiers adding up to 1.5 a missing class record
    // still yields 10 x 1.0 x 1.5 = 15 points.
    return record ? ((*record).*growth)() : 1.0f;
}
}

// Writes into the skill objects of the current spec, not into copies, so any other definition
// holding the same spec sees these levels too. It has to run after m_playerSpecData is set;
// without a spec it does nothing.
void PlayerData::WriteSkillLevels(int32_t triggered, int32_t buff, int32_t passive1, int32_t passive2)
{
    Ref<PlayerSpecData> spec = m_playerSpecData;
    if (!spec)
        return;
    if (spec->m_triggeredSkillData)
        spec->m_triggeredSkillData->set_level(triggered);
    if (spec->m_passiveBuffData)
        spec->m_passiveBuffData->set_level(buff);
    Ref<PlayerSpecData::Skills> passives = spec->m_passiveSkillDataList;
    // The position in the list tells the two passives apart. A missing first passive is kept as a
    // null entry, so the second still sits at index 1 and gets passive2. Entries past the second
    // keep their level.
    for (int32_t i = 0; passives && i < passives->get_Count() && i < 2; ++i)
        if (Ref<SkillData> skill = passives->get_Item(i))
            skill->set_level(i == 0 ? passive1 : passive2);
}

void PlayerData::ctor(Ref<Unit> unit)
{
    UnitData::ctor();
    // Each step passes a null on, so a missing unit, record or base data all end in the one check
    // below.
    Ref<MPlayerUnitData> meta = unit ? unit->getMetaUnitData() : nullptr;
    Ref<PlayerBaseData> base = meta ? meta->get_baseData() : nullptr;
    if (!base)
    {
        PlayerMetaDataMissing();
        return;
    }
    // Base and spec data are taken by reference from the record's data, not copied for this unit.
    m_unitBaseData = base->m_unitBaseData;
    m_playerSpecData = base->m_playerSpecData;
    level = unit->GetCurrentLevel();
    rarity = unit->rarity;
    promotionRank = unit->rank;
    // Comes after the spec is assigned, as the levels are written through it.
    WriteSkillLevels(unit->m_triggeredSkillLevel, unit->m_passiveBuffLevel, unit->m_passiveSkill1Level,
                     unit->m_passiveSkill2Level);
    // A unit without equipment gets no process list at all, rather than an empty one.
    if (MorvaUtility::isEmpty(unit->equipments))
        return;
    m_equipmentProcessList = objrt::New<Processes>();
    for (auto entry : *unit->equipments)
    {
        // Each piece of equipment adds three processes in a fixed order, so two pieces make six
        // entries, grouped by piece.
        m_equipmentProcessList->Add(objrt::New<BuffFxProcess>(entry.value));
        m_equipmentProcessList->Add(objrt::New<StatusFxProcess>(entry.value));
        m_equipmentProcessList->Add(objrt::New<StatusResistanceFxProcess>(entry.value));
    }
}

// Builds the definition from a test description, which carries its own level, rank, rarity and
// skill levels and so needs no owned unit.
void PlayerData::ctor(Ref<PlayerDataStore> store, int32_t formationID)
{
    UnitData::ctor();
    Ref<MPlayerBaseDataContainer> container = store ? store->m_baseDataContainer : nullptr;
    Ref<PlayerBaseData> base = container ? container->m_baseData : nullptr;
    if (!base)
    {
        PlayerMetaDataMissing();
        return;
    }
    m_unitBaseData = base->m_unitBaseData;
    m_playerSpecData = base->m_playerSpecData;
    level = store->m_level;
    promotionRank = store->m_promotionRank;
    rarity = store->m_rarity;
    // Only the id is stored; the process for it is built by initFormationBuff.
    m_formationID = formationID;
    // The class is copied out of the spec because the growth lookup goes by classType when there
    // is no owned unit.
    if (m_playerSpecData)
        classType = m_playerSpecData->m_classType;
    WriteSkillLevels(store->m_triggerSkillLevel, store->m_passiveBuffLevel, store->m_passiveSkill1Level,
                     store->m_passiveSkill2Level);
}

// Takes only what the record defines. Rarity, rank and class are not assigned and the skill levels
// stay as the spec has them, so a caller wanting grown values sets these fields first.
void PlayerData::ctor(Ref<MPlayerUnitData> metaData)
{
    UnitData::ctor();
    Ref<PlayerBaseData> base = metaData ? metaData->get_baseData() : nullptr;
    if (!base)
    {
        PlayerMetaDataMissing();
        return;
    }
    m_unitBaseData = base->m_unitBaseData;
    m_playerSpecData = base->m_playerSpecData;
    // At level 0 the growth term vanishes whatever the class and modifiers are: 120 + 0 x 2.0 x
    // 1.5 = 120.
    level = 0;
}

// None of the constructors here calls this. It uses the formation id of the moment, so it must
// follow any change of the id, and every call replaces the previous process.
void PlayerData::initFormationBuff()
{
    m_formationProcess = objrt::New<BuffFxProcess>(m_formationID);
}

// The five growth methods differ only in the getter they hand to ClassGrowth, so source and
// fallback are the same for all primary statistics.
float PlayerData::getHPGrowth()
{
    return ClassGrowth(*this, &MUnitClass::get_HpGrowth);
}

float PlayerData::getAtkGrowth()
{
    return ClassGrowth(*this, &MUnitClass::get_AtkGrowth);
}

float PlayerData::getDefGrowth()
{
    return ClassGrowth(*this, &MUnitClass::get_DefGrowth);
}

float PlayerData::getDexGrowth()
{
    return ClassGrowth(*this, &MUnitClass::get_DexGrowth);
}

float PlayerData::getRecGrowth()
{
    return ClassGrowth(*this, &MUnitClass::get_RecGrowth);
}

float PlayerData::getRarityModifier()
{
    // The owned unit supplies the table, but the rarity asked for is this definition's own field,
    // so changing that field changes the result even with a unit set.
    if (m_unit)
        return m_unit->GetRarityModifier(rarity);
    Ref<MUnitEvo> record = DefinitionRecord<MUnitEvo>(rarity, OBJRT_STR("evolution_data"));
    return record ? record->get_StatMod() : 1.0f;
}

float PlayerData::getRankModifier()
{
    if (m_unit)
        return m_unit->GetRankModifier(promotionRank);
    Ref<MUnitPromoGrowth> record = DefinitionRecord<MUnitPromoGrowth>(promotionRank, OBJRT_STR("promotion_growth"));
    // This modifier is added to the rarity modifier, so when both records are missing the growth
    // is multiplied by 1.0 + 1.0 = 2, not by 1.
    return record ? record->get_GrowthMod() : 1.0f;
}

void MobData::ctor(Ref<MobUnit> unit)
{
    UnitData::ctor();
    Ref<MMobUnitData> meta = unit ? unit->getMetaMobData() : nullptr;
    Ref<MobBaseData> base = meta ? meta->get_baseData() : nullptr;
    // A monster entry without base data leaves the definition empty and gives no message, unlike
    // the two constructors below.
    if (!base)
        return;
    m_unitBaseData = base->m_unitBaseData;
    m_mobSpecData = base->m_mobSpecData;
}

// Sets neither formation id nor monster type; those come only with the constructor that takes them
// as arguments.
void MobData::ctor(Ref<MMobUnitData> metaData)
{
    UnitData::ctor();
    Ref<MobBaseData> base = metaData ? metaData->get_baseData() : nullptr;
    if (!base)
    {
        MobMetaDataMissing();
        return;
    }
    m_unitBaseData = base->m_unitBaseData;
    m_mobSpecData = base->m_mobSpecData;
}

void MobData::ctor(Ref<MobBaseData> data, int32_t formationID, MobType type)
{
    UnitData::ctor();
    // Checked before anything is stored, so with null data the formation id and the type are
    // dropped as well.
    if (!data)
    {
        MobMetaDataMissing();
        return;
    }
    m_unitBaseData = data->m_unitBaseData;
    m_mobSpecData = data->m_mobSpecData;
    m_formationID = formationID;
    m_mobType = type;
}
}

using namespace objrt::attrs;

// Binds the members to the names under which the runtime knows them. The strings are separate from
// the C++ identifiers, so renaming a member does not change its registered name.
OBJRT_REGISTER(game::UnitData, "", "UnitData")
{
    using T = game::UnitData;
    c.Field("m_unit", &T::m_unit, Private);
    c.Field("m_formationID", &T::m_formationID, Private);
    c.Field("m_reviveUnitID", &T::m_reviveUnitID, Private);
    c.Field("m_unitBaseData", &T::m_unitBaseData, Private);
    c.Field("m_mobType", &T::m_mobType, Private);
    c.Ctor(&T::ctor);
    c.Property("unit", &T::get_unit, &T::set_unit, Public);
    c.Property("formationID", &T::get_formationID, &T::set_formationID, Public);
    c.Property("reviveUnitID", &T::get_reviveUnitID, &T::set_reviveUnitID, Public);
    c.Property("unitBaseData", &T::get_unitBaseData, &T::set_unitBaseData, Public);
    c.Property("mobType", &T::get_mobType, &T::set_mobType, Public);
    // A null setter makes the property read-only; this one and the two after it offer only a
    // getter.
    c.Property("elementType", &T::get_elementType, nullptr, Public);
    c.Property("attackType", &T::get_attackType, nullptr, Public);
    c.Property("assetID", &T::get_assetID, nullptr, Public);
}

OBJRT_REGISTER(game::PlayerDataStore, "", "PlayerDataStore")
{
    using T = game::PlayerDataStore;
    c.Serializable();
    c.Field("m_baseDataContainer", &T::m_baseDataContainer, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_rarity", &T::m_rarity, Public);
    c.Field("m_promotionRank", &T::m_promotionRank, Public);
    c.Field("m_triggerSkillLevel", &T::m_triggerSkillLevel, Public);
    c.Field("m_passiveSkill1Level", &T::m_passiveSkill1Level, Public);
    c.Field("m_passiveSkill2Level", &T::m_passiveSkill2Level, Public);
    c.Field("m_passiveBuffLevel", &T::m_passiveBuffLevel, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PlayerData, "", "PlayerData")
{
    using T = game::PlayerData;
    c.Field("m_playerSpecData", &T::m_playerSpecData, Private);
    c.Field("level", &T::level, Public);
    c.Field("rarity", &T::rarity, Public);
    c.Field("promotionRank", &T::promotionRank, Public);
    c.Field("classType", &T::classType, Public);
    c.Field("m_equipmentProcessList", &T::m_equipmentProcessList, Private);
    c.Field("m_formationProcess", &T::m_formationProcess, Private);
    // The constructor is overloaded, so &T::ctor alone would be ambiguous; the signature in the
    // angle brackets picks the overload. A new constructor needs a line of its own here.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::Unit>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::PlayerDataStore>, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MPlayerUnitData>)>(&T::ctor);
    c.Property("playerSpecData", &T::get_playerSpecData, &T::set_playerSpecData, Public);
    c.Property("equipmentProcessList", &T::get_equipmentProcessList, nullptr, Public);
    c.Property("formationProcess", &T::get_formationProcess, nullptr, Public);
    c.Method("initFormationBuff", &T::initFormationBuff, Public);
    c.Method("getHPGrowth", &T::getHPGrowth, Public);
    c.Method("getAtkGrowth", &T::getAtkGrowth, Public);
    c.Method("getDefGrowth", &T::getDefGrowth, Public);
    c.Method("getDexGrowth", &T::getDexGrowth, Public);
    c.Method("getRecGrowth", &T::getRecGrowth, Public);
    c.Method("getRarityModifier", &T::getRarityModifier, Public);
    c.Method("getRankModifier", &T::getRankModifier, Public);
}

OBJRT_REGISTER(game::MobData, "", "MobData")
{
    using T = game::MobData;
    c.Field("m_mobSpecData", &T::m_mobSpecData, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MobUnit>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MMobUnitData>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MobBaseData>, int32_t, game::MobType)>(&T::ctor);
    c.Property("mobSpecData", &T::get_mobSpecData, &T::set_mobSpecData, Public);
    // UnitData registers a property of the same name with a setter; here it is bound through
    // MobData and can only be read.
    c.Property("reviveUnitID", &T::get_reviveUnitID, nullptr, Public);
}
