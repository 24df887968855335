/*
 * Prepares a battle: it fills the lists of units on both sides and builds the tasks that load
 * their models, effects, sounds and terrain. A generateLoadingTask replaces the service's unit
 * lists, gathers one record per display unit from both sides, asks the asset services for tasks
 * and joins them through Finish. The tasks are handed to the caller, not started here, while the
 * unit lists stay in the service for its getters, so those are meaningful only after that call.
 * The test variants read their units from containers on the battle manager and return one flat
 * list.
 */
#include "game/content/BattleAssetLoadingServices.h"

#include "api/GameObject.h"
#include "api/TypedComponentLookup.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/ResourceService.h"
#include "game/content/SoundAssetService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
constexpr int32_t kModelOnly = static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB);
// Upper limit on the entries read from a test container's list, so the places run from 0 to 5.
constexpr int32_t kSlots = 6;

// Gives null when the game loader or its table manager does not exist yet, and also when the
// lookup throws a managed exception. An unknown id therefore cannot break off the building of the
// tasks.
Ref<UlviBase::MBaseObject> MetaObject(const char* table, int64_t id)
{
    Ref<UlviBase::MetaManager> manager =
        UlviBase::GameLoader::get_Instance() ? UlviBase::GameLoader::get_Instance()->get_MetaDataManager() : nullptr;
    if (!manager)
        return nullptr;
    try
    {
        return manager->GetMetaObject(id, String::NewUtf8(table));
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// The units of the player's arena formation, empty entries for ids without units.
Ref<BattleAssetLoadingService::Units> ArenaFormation(const Ref<GamePlayer>& player)
{
    Ref<BattleAssetLoadingService::Units> units = objrt::New<BattleAssetLoadingService::Units>();
    const int32_t index = player->pvp_curr_formation_id;
    // A formation index outside the list gives an empty list, not an exception.
    if (!player->pvp_formations || index < 0 || index >= player->pvp_formations->get_Count())
        return units;
    Ref<GamePlayer::IntList> ids = player->pvp_formations->get_Item(index);
    // An id below 1 still adds a null entry, because AddPlayerUnits takes the list index as the
    // formation place. Ids 12, 0, 7 give a unit, null and a unit, so the last one keeps place 2.
    for (int32_t i = 0; ids && i < ids->get_Count(); ++i)
        units->Add(ids->get_Item(i) < 1 ? nullptr : player->GetUnitByID(ids->get_Item(i)));
    return units;
}

Ref<BattleAssetLoadingService::Tasks> EffectSounds()
{
    return UlviBase::Service::Get<SoundAssetService>()->generateBattleEffectSoundTasks();
}

Ref<BattleAssetLoadingService::Tasks> Effects()
{
    return UlviBase::Service::Get<EffectAssetService>()->generateLoadingTask();
}
}

// ---- shared

Ref<BattleAssetLoadingService::ComboMap> BattleAssetLoadingService::generateComboMap()
{
    // Default of 10 for each of the four buffs. This map is returned when there is no meta manager
    // or when the table holds no record.
    Ref<ComboMap> map = objrt::New<ComboMap>();
    for (COMBO_BUFF_TYPE type : {COMBO_BUFF_TYPE::ATK_BUFF, COMBO_BUFF_TYPE::DEF_BUFF, COMBO_BUFF_TYPE::REC_BUFF,
                                 COMBO_BUFF_TYPE::DEX_BUFF})
        map->Add(type, 10);
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return map;
    Ref<UlviBase::MetaTable<MComboData>> table = nullptr;
    // A lookup that throws is treated like a missing table.
    try
    {
        table = manager->GetMetaTable(String::NewUtf8("combo_data")).As<UlviBase::MetaTable<MComboData>>();
    }
    catch (const objrt::ManagedException&)
    {
        table = nullptr;
    }
    // A missing table gives null and not the defaults, so users of the combo map must allow for
    // null.
    if (!table)
    {
        D::Error(String::NewUtf8("Combo Data list is empty!"), false);
        return nullptr;
    }
    // Each pass overwrites the previous record, so only the last one in the table's enumeration
    // order supplies the buffs.
    Ref<MComboData> last = nullptr;
    if (table->data)
        for (auto entry : *table->data)
            last = entry.value;
    if (!last)
        return map;
    // A second map is needed because the first already holds all four keys, and Add throws on a
    // key that is present.
    Ref<ComboMap> fromRecord = objrt::New<ComboMap>();
    fromRecord->Add(COMBO_BUFF_TYPE::ATK_BUFF, last->get_AttackBuff());
    fromRecord->Add(COMBO_BUFF_TYPE::DEF_BUFF, last->get_DefenseBuff());
    fromRecord->Add(COMBO_BUFF_TYPE::REC_BUFF, last->get_RecoveryBuff());
    fromRecord->Add(COMBO_BUFF_TYPE::DEX_BUFF, last->get_DexterityBuff());
    return fromRecord;
}

// Keeps the list free of records that share a display unit, so that a model is asked for once
// however many units use it. The first record of a display unit stays and later ones are dropped;
// a null record is ignored.
void BattleAssetLoadingService::AddRecord(Ref<Records> records, Ref<MUnitData> record)
{
    if (!record)
        return;
    const uint32_t display = record->get_DisplayUnit();
    for (int32_t i = 0; i < records->get_Count(); ++i)
        if (records->get_Item(i)->get_DisplayUnit() == display)
            return;
    records->Add(record);
}

// Turns a formation into battle data in `side` and collects the records whose models must load. A
// null formation adds nothing. Empty places are skipped but still counted: units at indices 0 and
// 2 get formation ids 0 and 2, although they stand next to each other in `side`.
void BattleAssetLoadingService::AddPlayerUnits(Ref<Units> formation, Ref<UnitDataList> side, Ref<Records> records)
{
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    for (int32_t i = 0; formation && i < formation->get_Count(); ++i)
    {
        Ref<Unit> unit = formation->get_Item(i);
        if (!unit)
            continue;
        Ref<PlayerData> data = unit->buildUnitData();
        data->set_formationID(i);
        data->set_unit(unit);
        data->initFormationBuff();
        side->Add(data);
        Ref<MPlayerUnitData> record = unit->getMetaUnitData();
        // The unit is already in `side` at this point, so one without a record still takes part
        // but adds no model or texture to load.
        if (!record)
            continue;
        AddRecord(records, record);
        // This request goes straight to the texture manager, without a callback, and is not among
        // the returned tasks. It is made for each unit with a record, even when AddRecord dropped
        // that record as a duplicate. Display unit 3001 gives the name "t3001".
        TextureManager::get_Instance()->LoadTexture(
            objrt::New<TextureLoadInfo>(nullptr,
                                        resources->GetAssetPathForObject(record, String::NewUtf8("td"),
                                                                         String::NewUtf8("k")),
                                        String::NewUtf8("t" + std::to_string(record->get_DisplayUnit())), false),
            nullptr);
    }
}

// The group is passed as a plain Task and cast here, so it must really be a ParallelTasks. A null
// task list adds nothing.
void BattleAssetLoadingService::AddAll(Ref<UlviBase::Task> parallel, Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> group = parallel.As<UlviBase::ParallelTasks>();
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        group->addTask(tasks->get_Item(i));
}

// Puts the parallel group in the place of the first unit task and moves that task into the group.
// Unit tasks A, B, C with a group of x and y become the group of x, y and A, followed by B and C,
// so the length of the list does not change. Both arguments are altered, and the returned list is
// the one passed in.
Ref<BattleAssetLoadingService::Tasks> BattleAssetLoadingService::Finish(Ref<Tasks> unitTasks, Ref<UlviBase::Task> others)
{
    if (unitTasks->get_Count() > 0)
    {
        others.As<UlviBase::ParallelTasks>()->addTask(unitTasks->get_Item(0));
        unitTasks->set_Item(0, others);
    }
    return unitTasks;
}

// ---- quest battles

Ref<BattleAssetLoadingService::Tasks> PVEAssetLoadingService::generateLoadingTask()
{
    Ref<ItemAssetService::Mobs> dropping = objrt::New<ItemAssetService::Mobs>();
    // Shared by the player's units, the mobs and the units they revive, so a display unit found on
    // both sides is loaded once.
    Ref<Records> records = objrt::New<Records>();
    m_comboBuffMap = generateComboMap();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Kept in the service because onPlayerQuitBattle later reads the dungeon from it. It is null
    // when there is no player.
    m_battleData = player ? player->battleData : nullptr;
    // The tutorial's opening fight (checkpoint 1) fights with its fixed formation.
    Ref<TutorialService> tutorial = TutorialService::Registered();
    Ref<TutorialCPstate> checkpoint = tutorial ? tutorial->get_getCurrTutoCP() : nullptr;
    const bool opening = !TutorialService::isTutorialCompleted() && checkpoint && checkpoint->GetId() == 1;
    // The tutorial's formation goes before the one in the battle data. Without battle data the
    // formation is null and the player's list stays empty.
    Ref<Units> formation = opening          ? GameUtility::GetPlayerUnitsForStartBossBattle()
                           : m_battleData ? m_battleData->GetFormationForBattle()
                                          : nullptr;
    m_playerUnitList = objrt::New<UnitDataList>();
    AddPlayerUnits(formation, m_playerUnitList, records);

    Ref<BattleData::Waves> waves = m_battleData ? m_battleData->get_waveList() : nullptr;
    // Only logged: the loop below then does nothing, m_mobUnitList stays empty and the remaining
    // tasks are still built.
    if (!waves || waves->get_Count() == 0)
        D::Error(String::NewUtf8("[ERROR]PVEAssetService->generateLoadingTask: no data inside the wave list!"), false);
    m_mobUnitList = objrt::New<Waves>();
    // Collects the ids over all waves first, since a unit to be revived may also appear as an
    // ordinary mob in a later wave.
    Ref<System::Collections::Generic::List<int32_t>> revives = objrt::New<System::Collections::Generic::List<int32_t>>();
    for (int32_t k = 0; waves && k < waves->get_Count(); ++k)
    {
        Ref<UnitDataList> wave = objrt::New<UnitDataList>();
        Ref<WaveData> data = waves->get_Item(k);
        Ref<MobUnits> mobs = data ? data->mobUnits : nullptr;
        for (int32_t m = 0; mobs && m < mobs->get_Count(); ++m)
        {
            Ref<MobUnit> mob = mobs->get_Item(m);
            Ref<MUnitData> record = mob ? Ref<MUnitData>(mob->getMetaMobData()) : nullptr;
            // A mob without a record is left out entirely: it joins neither the wave nor the item
            // loading.
            if (!record)
                continue;
            Ref<MobData> mobData = mob->buildUnitData();
            // The mob's position counts from 1 and the formation id from 0, so position 1 becomes
            // 0 and position 6 becomes 5.
            mobData->set_formationID(mob->position - 1);
            mobData->set_unit(mob);
            mobData->set_mobType(static_cast<MobType>(mob->mob_type));
            if (Ref<MobSpecData::Ids> ids = mobData->get_reviveUnitID())
                for (int32_t r = 0; r < ids->get_Count(); ++r)
                    revives->Add(ids->get_Item(r));
            wave->Add(mobData);
            // The same mobs are handed to the item service below, which builds its loading tasks
            // from them.
            dropping->Add(mob);
            AddRecord(records, record);
        }
        // An empty wave is logged and left out, so the indices of m_mobUnitList can differ from
        // those of the wave list. If the second of three waves is empty, the third is found at
        // index 1.
        if (wave->get_Count() == 0)
            D::Error(String::NewUtf8("[ERROR]PVEAssetLoadingService->generateLoadingTask: has empty wave data. " +
                                     std::to_string(waves->get_Count()) + " index is " + std::to_string(k)),
                     false);
        else
            m_mobUnitList->Add(wave);
    }
    // Units that mobs can revive are in no wave list of their own, so their records are added here
    // for their models to load with the rest. An id that equals a collected display unit needs no
    // lookup. Otherwise AddRecord compares again, this time with the display unit of the record
    // found, and ignores a null from a failed lookup.
    for (int32_t r = 0; r < revives->get_Count(); ++r)
    {
        bool present = false;
        for (int32_t i = 0; i < records->get_Count() && !present; ++i)
            present = records->get_Item(i)->get_DisplayUnit() == static_cast<uint32_t>(revives->get_Item(r));
        if (!present)
            AddRecord(records, MetaObject("monster_data", revives->get_Item(r)).As<MUnitData>());
    }

    // Must follow the loops above, because the unit tasks are made from the complete record list.
    Ref<Tasks> unitTasks =
        UlviBase::Service::Get<UnitAssetService>()->generateBattleUnitAssetLoadingTask(records, kModelOnly);
    // Gathers everything that is not a unit model, to be merged into the unit tasks by Finish.
    Ref<UlviBase::Task> others = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
    AddAll(others, UlviBase::Service::Get<ItemAssetService>()->generateLoadingTask(dropping));
    AddAll(others, EffectSounds());
    AddAll(others, UlviBase::Service::Get<SoundAssetService>()->generatePVEBGMLoadingTask());
    others.As<UlviBase::ParallelTasks>()->addTask(
        UlviBase::Service::Get<TerrainAssetService>()->GenerateTerrainLoadingTask());
    AddAll(others, Effects());
    return Finish(unitTasks, others);
}

// Builds the same kind of lists from the test container on the battle manager, without player or
// wave data. With no manager or no container the unit lists stay empty, and the effect and sound
// tasks are still returned.
Ref<BattleAssetLoadingService::Tasks> PVEAssetLoadingService::generateTestLoadingTask(
    Ref<VantaEngine::GameObject> battleManager)
{
    m_comboBuffMap = generateComboMap();
    Ref<UnitAssetService::AssetIds> assets = objrt::New<UnitAssetService::AssetIds>();
    m_playerUnitList = objrt::New<UnitDataList>();
    m_mobUnitList = objrt::New<Waves>();
    Ref<PVETestDataContainer> container = battleManager ? battleManager->GetComponent<PVETestDataContainer>() : nullptr;
    Ref<PlayerDataStores> stores = container ? container->get_playerDataStoreList() : nullptr;
    for (int32_t i = 0; stores && i < kSlots && i < stores->get_Count(); ++i)
    {
        Ref<PlayerDataStore> store = stores->get_Item(i);
        if (!store || !store->m_baseDataContainer)
            continue;
        // Test units are identified by asset id instead of by record, so duplicates are removed by
        // a Contains test and not by AddRecord.
        const int32_t asset = store->m_baseDataContainer->get_baseData()->get_unitBaseData()->m_assetID;
        if (!assets->Contains(asset))
            assets->Add(asset);
        // Passes the index in the container's list, so a skipped entry leaves a gap in the numbers
        // and does not shift the units after it.
        Ref<PlayerData> data = objrt::New<PlayerData>(store, i);
        data->initFormationBuff();
        m_playerUnitList->Add(data);
    }
    Ref<PVETestDataContainer::Waves> waves = container ? container->get_waveDataList() : nullptr;
    for (int32_t w = 0; waves && w < waves->get_Count(); ++w)
    {
        Ref<UnitDataList> wave = objrt::New<UnitDataList>();
        Ref<WaveTestData> test = waves->get_Item(w);
        Ref<WaveTestData::Containers> mobs = test ? test->get_mobContainerList() : nullptr;
        for (int32_t j = 0; mobs && j < kSlots && j < mobs->get_Count(); ++j)
        {
            Ref<MMobBaseDataContainer> mob = mobs->get_Item(j);
            if (!mob)
                continue;
            const int32_t asset = mob->get_baseData()->get_unitBaseData()->m_assetID;
            if (!assets->Contains(asset))
                assets->Add(asset);
            wave->Add(objrt::New<MobData>(mob->get_baseData(), j, mob->get_mobType()));
        }
        // Added even when empty, unlike in generateLoadingTask, so wave indices here match those
        // of the container.
        m_mobUnitList->Add(wave);
    }
    Ref<Tasks> tasks = UlviBase::Service::Get<UnitAssetService>()->generateBattleUnitAssetLoadingTask(assets, kModelOnly);
    Ref<Tasks> sounds = EffectSounds();
    // Sounds and effects are appended one by one to the unit service's list; there is no parallel
    // group and Finish is not used.
    for (int32_t i = 0; i < sounds->get_Count(); ++i)
        tasks->Add(sounds->get_Item(i));
    Ref<Tasks> effects = Effects();
    for (int32_t i = 0; i < effects->get_Count(); ++i)
        tasks->Add(effects->get_Item(i));
    return tasks;
}

// ---- arena battles

Ref<BattleAssetLoadingService::Tasks> PVPAssetLoadingService::generateLoadingTask()
{
    // Without a player both sides start from an empty formation; the remaining tasks are still
    // built.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Units> formation = player ? ArenaFormation(player) : objrt::New<Units>();
    m_playerUnitList = objrt::New<UnitDataList>();
    m_opponentUnitList = objrt::New<UnitDataList>();
    Ref<Records> records = objrt::New<Records>();
    // The opponent kept under the arena battle's key.
    Ref<PVPOpponent> opponent =
        player ? player->GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_BATTLE_DATA)).As<PVPOpponent>() : nullptr;
    Ref<Units> opponents = opponent ? opponent->GetFormationUnit() : nullptr;
    if (!opponents || opponents->get_Count() == 0)
    {
        D::Error(String::NewUtf8(
                     "[ERROR]PVPAssetLoadingService->generateLoadingTask:PVP opponent formation data doesn't exist"),
                 false);
        // With no opponent data the player's own formation stands in for the opponent's, so the
        // battle still has two sides. The second pass adds no new records, since the display units
        // are already present.
        opponents = formation;
    }
    // Both calls share `records`, so a unit fielded by both sides appears in both unit lists but
    // is loaded once.
    AddPlayerUnits(formation, m_playerUnitList, records);
    AddPlayerUnits(opponents, m_opponentUnitList, records);
    Ref<Tasks> unitTasks =
        UlviBase::Service::Get<UnitAssetService>()->generateBattleUnitAssetLoadingTask(records, kModelOnly);
    Ref<UlviBase::Task> others = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
    AddAll(others, EffectSounds());
    AddAll(others, UlviBase::Service::Get<SoundAssetService>()->generatePVPBGMLoadingTask());
    others.As<UlviBase::ParallelTasks>()->addTask(
        UlviBase::Service::Get<TerrainAssetService>()->GeneratePVPTerrainLoadingTask());
    AddAll(others, Effects());
    return Finish(unitTasks, others);
}

// Arena counterpart of the test loading: the asset ids of both sides go into one list without
// duplicates, while the units go to their own side's list.
Ref<BattleAssetLoadingService::Tasks> PVPAssetLoadingService::generateTestLoadingTask(
    Ref<VantaEngine::GameObject> battleManager)
{
    Ref<UnitAssetService::AssetIds> assets = objrt::New<UnitAssetService::AssetIds>();
    m_playerUnitList = objrt::New<UnitDataList>();
    m_opponentUnitList = objrt::New<UnitDataList>();
    Ref<PVPTestDataContainer> container = battleManager ? battleManager->GetComponent<PVPTestDataContainer>() : nullptr;
    // Pairs each source list with the list it fills. The references point to the member lists, so
    // adding to `side` below fills the members themselves.
    const std::pair<Ref<PlayerDataStores>, Ref<UnitDataList>> sides[] = {
        {container ? container->get_playerDataStoreList() : nullptr, m_playerUnitList},
        {container ? container->get_opponentDataStoreList() : nullptr, m_opponentUnitList}};
    for (const auto& [stores, side] : sides)
        for (int32_t i = 0; stores && i < kSlots && i < stores->get_Count(); ++i)
        {
            Ref<PlayerDataStore> store = stores->get_Item(i);
            if (!store || !store->m_baseDataContainer)
                continue;
            const int32_t asset = store->m_baseDataContainer->get_baseData()->get_unitBaseData()->m_assetID;
            if (!assets->Contains(asset))
                assets->Add(asset);
            side->Add(objrt::New<PlayerData>(store, i));
        }
    Ref<Tasks> tasks = UlviBase::Service::Get<UnitAssetService>()->generateBattleUnitAssetLoadingTask(assets, kModelOnly);
    Ref<Tasks> sounds = EffectSounds();
    for (int32_t i = 0; i < sounds->get_Count(); ++i)
        tasks->Add(sounds->get_Item(i));
    Ref<Tasks> effects = Effects();
    for (int32_t i = 0; i < effects->get_Count(); ++i)
        tasks->Add(effects->get_Item(i));
    return tasks;
}

// ---- the tutorial boss fight

void BossFightAssetLoadingService::ctor()
{
    // The base constructor runs first, then the two fixed line-ups are filled.
    BattleAssetLoadingService::ctor();
    m_playerIDList = objrt::New<Ids>();
    // The index in this list is the formation place and 0 marks an empty one: id 3001271 stands at
    // place 4, and place 3 stays free.
    for (int32_t id : {3001243, 5001192, 5001181, 0, 3001271, 8001082})
        m_playerIDList->Add(id);
    m_mobIDList = objrt::New<Ids>();
    // Same layout for the enemy side. The id at index 5 is the one generateLoadingTask marks as
    // the boss, so moving it means changing the index tested there as well.
    for (int32_t id : {0, 0, 70053101, 70053101, 0, 70060101})
        m_mobIDList->Add(id);
}

// Uses only the fixed id lists, not the player's formation or any wave data. The enemy side is one
// plain list of units, where the quest battles keep a list of waves.
Ref<BattleAssetLoadingService::Tasks> BossFightAssetLoadingService::generateLoadingTask()
{
    m_playerUnitList = objrt::New<UnitDataList>();
    m_mobUnitList = objrt::New<UnitDataList>();
    Ref<Records> records = objrt::New<Records>();
    m_comboBuffMap = generateComboMap();
    for (int32_t i = 0; i < m_playerIDList->get_Count(); ++i)
    {
        if (m_playerIDList->get_Item(i) <= 0)
            continue;
        Ref<MPlayerUnitData> record = MetaObject("unit_data", m_playerIDList->get_Item(i)).As<MPlayerUnitData>();
        Ref<PlayerData> data = objrt::New<PlayerData>(record);
        // The place is the index in the id list, not in the unit list: skipping the 0 at index 3
        // leaves places 0, 1, 2, 4 and 5 in use.
        data->set_formationID(i);
        m_playerUnitList->Add(data);
        AddRecord(records, record);
    }
    for (int32_t j = 0; j < m_mobIDList->get_Count(); ++j)
    {
        if (m_mobIDList->get_Item(j) <= 0)
            continue;
        Ref<MMobUnitData> record = MetaObject("monster_data", m_mobIDList->get_Item(j)).As<MMobUnitData>();
        Ref<MobData> data = objrt::New<MobData>(record);
        data->set_formationID(j);
        if (j == 5)
            data->set_mobType(MobType::BOSS);
        m_mobUnitList->Add(data);
        // Id 70053101 appears twice in the line-up, which gives two units, but AddRecord keeps a
        // single record and so its model is requested once.
        AddRecord(records, record);
    }
    Ref<Tasks> unitTasks =
        UlviBase::Service::Get<UnitAssetService>()->generateBattleUnitAssetLoadingTask(records, kModelOnly);
    Ref<UlviBase::Task> others = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
    AddAll(others, EffectSounds());
    // The terrain comes from the same generator as in the arena battles; only the music has a task
    // of its own.
    others.As<UlviBase::ParallelTasks>()->addTask(
        UlviBase::Service::Get<TerrainAssetService>()->GeneratePVPTerrainLoadingTask());
    others.As<UlviBase::ParallelTasks>()->addTask(UlviBase::Service::Get<SoundAssetService>()->generateBossBGM());
    AddAll(others, Effects());
    return Finish(unitTasks, others);
}

// Reports the end of a quest battle. Nothing is sent without a dungeon, which includes a call made
// before generateLoadingTask has set m_battleData. The coins collected count only for a win: with
// 150 collected a win reports 150 and a loss reports 0.
void PVEAssetLoadingService::onPlayerQuitBattle(bool isPlayerWin)
{
    Ref<MDungeonData> dungeon = m_battleData ? m_battleData->GetDungeonData() : nullptr;
    if (!dungeon)
        return;
    AnalyticsManager::trackMissionExit(dungeon->get_ID(), isPlayerWin, isPlayerWin ? m_coinReward : 0u);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::COMBO_BUFF_TYPE, "", "COMBO_BUFF_TYPE")
{
    // COUNT is the number of buffs before it and not a buff itself; generateComboMap makes no
    // entry for it.
    c.Enum({{"ATK_BUFF", 0}, {"DEF_BUFF", 1}, {"REC_BUFF", 2}, {"DEX_BUFF", 3}, {"COUNT", 4}});
}

OBJRT_REGISTER(game::BattleAssetLoadingService, "", "BattleAssetLoadingService")
{
    using T = game::BattleAssetLoadingService;
    c.Field("m_battleData", &T::m_battleData, Private);
    // The nullptr stands where a setter would go, so the property can only be read; the unit list
    // properties below are registered in the same way.
    c.Property("battleSetupData", &T::get_battleSetupData, nullptr, Public);
    c.Method("generateComboMap", &T::generateComboMap, Public);
}

OBJRT_REGISTER(game::PVEAssetLoadingService, "", "PVEAssetLoadingService")
{
    using T = game::PVEAssetLoadingService;
    c.Field("m_playerUnitList", &T::m_playerUnitList, Private);
    c.Field("m_mobUnitList", &T::m_mobUnitList, Private);
    c.Field("m_coinReward", &T::m_coinReward, Private);
    c.Field("m_comboBuffMap", &T::m_comboBuffMap, Private);
    c.Method("generateLoadingTask", &T::generateLoadingTask, Public);
    c.Method("generateTestLoadingTask", &T::generateTestLoadingTask, Public);
    c.Method("increaseCoinReward", &T::increaseCoinReward, Public);
    c.Method("onPlayerQuitBattle", &T::onPlayerQuitBattle, Public);
    c.Property("playerUnits", &T::get_playerUnits, nullptr, Public);
    c.Property("mobUnits", &T::get_mobUnits, nullptr, Public);
    c.Property("comboBuffMap", &T::get_comboBuffMap, nullptr, Public);
}

// There is no combo map among these members, because the arena's generateLoadingTask does not
// build one.
OBJRT_REGISTER(game::PVPAssetLoadingService, "", "PVPAssetLoadingService")
{
    using T = game::PVPAssetLoadingService;
    c.Field("m_playerUnitList", &T::m_playerUnitList, Private);
    c.Field("m_opponentUnitList", &T::m_opponentUnitList, Private);
    c.Method("generateLoadingTask", &T::generateLoadingTask, Public);
    c.Method("generateTestLoadingTask", &T::generateTestLoadingTask, Public);
    c.Property("playerUnits", &T::get_playerUnits, nullptr, Public);
    c.Property("opponentUnits", &T::get_opponentUnits, nullptr, Public);
}

OBJRT_REGISTER(game::BossFightAssetLoadingService, "", "BossFightAssetLoadingService")
{
    using T = game::BossFightAssetLoadingService;
    c.Field("m_playerIDList", &T::m_playerIDList, Private);
    c.Field("m_mobIDList", &T::m_mobIDList, Private);
    c.Field("m_playerUnitList", &T::m_playerUnitList, Private);
    c.Field("m_mobUnitList", &T::m_mobUnitList, Private);
    c.Field("m_comboBuffMap", &T::m_comboBuffMap, Private);
    // This constructor has to run before generateLoadingTask, which reads the two id lists it
    // fills.
    c.Ctor(&T::ctor);
    c.Method("generateLoadingTask", &T::generateLoadingTask, Public);
    c.Property("playerUnits", &T::get_playerUnits, nullptr, Public);
    c.Property("mobUnits", &T::get_mobUnits, nullptr, Public);
    c.Property("comboBuffMap", &T::get_comboBuffMap, nullptr, Public);
}
