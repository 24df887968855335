/*
 * Keeps the registry of game data tables, each under a fixed name, and moves their contents
 * between the bundle, the data folder, pushed updates and memory. At start-up LoadFromDisk first
 * puts missing files into the data folder and then reads them in batches, where each file goes
 * through LoadTableText and PopulateTable into its table. An update arrives as a second manager
 * filled by FromDict; UpdateData hands it to a save task that takes over its tables and writes
 * them to disk one after another. A table's key tells whether it holds data: an empty key means
 * not loaded, and the save, hash and loaded checks rely on that.
 */
#include "game/data/meta/GameMetaManager.h"

#include "api/Resources.h"
#include "api/TextAsset.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/meta/TableFile.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BattleRuleRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"
#include "System/Collections/Generic/List.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
using UlviBase::MetaTable;
using UlviBase::MTable;

namespace
{
// The name also serves as file name, resource name and key in a pushed dictionary, so it has to be
// unique and match those exactly.
void Register(const Ref<TableMap>& tables, const char* name, Ref<MTable> table)
{
    tables->Add(String::NewUtf8(name), table);
}

// Treats null and zero-length text alike, so callers can pass a table key or a stored preference
// without a null check.
bool IsEmpty(const Ref<String>& text)
{
    return !text || text->Length() == 0;
}

// The registered names, in registration order, as a list of their own (the
// registry may change while the list is walked).
using Names = System::Collections::Generic::List<Ref<String>>;
Ref<Names> NamesOf(const Ref<TableMap>& tables)
{
    Ref<Names> names = objrt::New<Names>(tables->get_Count());
    for (auto entry : *tables)
        names->Add(entry.key);
    return names;
}

// The host of the disk load: the popup service's script component.
UlviBase::Task::Host LoadHost()
{
    return UlviBase::Service::Get<PopupService>();
}

// Gives an empty text when the error carries no exception object, so the log calls can use the
// result directly.
Ref<String> MessageOf(const objrt::ManagedException& error)
{
    Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
    return exception ? exception->get_Message() : String::NewUtf8("");
}
}

void GameMetaManager::ctor()
{
    UlviBase::MetaManager::ctor();
    VantaEngine::Debug::Log(String::NewUtf8("GameMetaManager Constructor"));
    // Has to start as false: UpdateData starts a save only while the flag is clear.
    savingMeta = false;
    tables = objrt::New<TableMap>();
    Register(tables, "unit_master_skills", objrt::New<MetaTable<MUnitMasterSkill>>());
    Register(tables, "skill_sub_group", objrt::New<MetaTable<MSkillSubGroup>>());
    Register(tables, "class_type", objrt::New<MetaTable<MClassType>>());
    Register(tables, "player_xp", objrt::New<MetaTable<MPlayerLevel>>());
    Register(tables, "buildings_data", objrt::New<MetaTable<MCraftingBuildingData>>());
    Register(tables, "buildings", objrt::New<MetaTable<MCraftingBuilding>>());
    Register(tables, "resource_buildings", objrt::New<MetaTable<MResourceBuilding>>());
    Register(tables, "resource_buildings_data", objrt::New<MetaTable<MResourceBuildingsData>>());
    Register(tables, "items_main_group", objrt::New<MetaTable<MItemMainGroup>>());
    Register(tables, "evo_material_list", objrt::New<MetaTable<MEvolutionMaterial>>());
    Register(tables, "evo_material_requirements", objrt::New<MetaTable<MEvolutionMaterialRequirement>>());
    Register(tables, "evo_material_element_mapping", objrt::New<MetaTable<MEvolutionMaterialElementMapping>>());
    Register(tables, "recipe_list", objrt::New<MetaTable<MRecipe>>());
    Register(tables, "battle_placement_bonus", objrt::New<MetaTable<MBattlePlacementBonus>>());
    Register(tables, "level_rewards", objrt::New<MetaTable<MLevelReward>>());
    Register(tables, "level_stats", objrt::New<MetaTable<MLevelStats>>());
    Register(tables, "master_loot_list", objrt::New<MetaTable<MMasterLoot>>());
    Register(tables, "parent_zone", objrt::New<MetaTable<MParentZone>>());
    Register(tables, "unit_stats", objrt::New<MetaTable<MUnit>>());
    Register(tables, "unit_xp", objrt::New<MetaTable<MUnitLevel>>());
    Register(tables, "boss_group", objrt::New<MetaTable<MBossGroup>>());
    Register(tables, "mob_group", objrt::New<MetaTable<MMobGroup>>());
    Register(tables, "mob_special_comparison", objrt::New<MetaTable<MMobSpecialComparison>>());
    Register(tables, "daily_login_thirty_day", objrt::New<MetaTable<MDailyLoginReward>>());
    Register(tables, "dlc_global_assets", objrt::New<MetaTable<MGlobal>>());
    Register(tables, "special_unit_xp", objrt::New<MetaTable<MSpecialUnit>>());
    Register(tables, "vip_info", objrt::New<MetaTable<MVIPData>>());
    Register(tables, "combo_data", objrt::New<MetaTable<MComboData>>());
    Register(tables, "combo_mix_damage", objrt::New<MetaTable<MComboDamange>>());
    // Uses the same record type as combo_mix_damage but a table object of its own, so the two
    // never share rows. The two refresh cost tables below are set up the same way.
    Register(tables, "combo_pure_damage", objrt::New<MetaTable<MComboDamange>>());
    Register(tables, "achievement", objrt::New<MetaTable<MAchievementData>>());
    Register(tables, "loading_screen_data", objrt::New<MetaTable<MLoadingScreenData>>());
    Register(tables, "game_variables", objrt::New<MetaTable<MCustomVariable>>());
    Register(tables, "npc_dialog", objrt::New<MetaTable<MStoryTellingData>>());
    Register(tables, "unit_skill_data", objrt::New<MetaTable<MUnitSkillData>>());
    Register(tables, "monster_data", objrt::New<MetaTable<MMobUnitData>>());
    Register(tables, "monster_ai", objrt::New<MetaTable<MMobAI>>());
    Register(tables, "monster_ai_group", objrt::New<MetaTable<MAIGroup>>());
    Register(tables, "unit_data", objrt::New<MetaTable<MPlayerUnitData>>());
    Register(tables, "class_type_data", objrt::New<MetaTable<MUnitClass>>());
    Register(tables, "evolution_data", objrt::New<MetaTable<MUnitEvo>>());
    Register(tables, "promotion_growth", objrt::New<MetaTable<MUnitPromoGrowth>>());
    Register(tables, "promotion_materials", objrt::New<MetaTable<MUnitPromoMaterial>>());
    Register(tables, "promotion_evo_materials", objrt::New<MetaTable<MUnitPromoEvoMaterial>>());
    Register(tables, "dungeon_stats", objrt::New<MetaTable<MDungeonData>>());
    Register(tables, "dungeon_battle_group", objrt::New<MetaTable<MDungeonBattleGroup>>());
    Register(tables, "mob_group_data", objrt::New<MetaTable<MDungeonMobGroup>>());
    Register(tables, "items_data", objrt::New<MetaTable<MItemMaterial>>());
    Register(tables, "equipment_data", objrt::New<MetaTable<MItemEquipment>>());
    Register(tables, "recipe_list_data", objrt::New<MetaTable<MItemRecipe>>());
    Register(tables, "loot_data", objrt::New<MetaTable<MItemLoot>>());
    Register(tables, "player_xp_data", objrt::New<MetaTable<MPlayerExp>>());
    Register(tables, "unit_xp_data", objrt::New<MetaTable<MUnitExp>>());
    Register(tables, "gold_conversion_level", objrt::New<MetaTable<MGoldConvLevelData>>());
    Register(tables, "gold_conversion_draw", objrt::New<MetaTable<MGoldConvDrawData>>());
    Register(tables, "elite_refresh_cost", objrt::New<MetaTable<MRefreshCostData>>());
    Register(tables, "arena_refresh_cost", objrt::New<MetaTable<MRefreshCostData>>());
    // This entry has a table class of its own instead of a MetaTable over a record type; the rest
    // of the code reaches it through MTable like the others.
    Register(tables, "gacha_vip_pool", objrt::New<MVIPGachaPoolTable>());
    Register(tables, "gacha_vip_full", objrt::New<MetaTable<MVIPGachaFull>>());
}

// The copy runs to its end before the task is created, so the files it can supply are in place
// when the first read starts.
Ref<UlviBase::Task> GameMetaManager::LoadFromDisk()
{
    copyFilesFromBundle();
    return VantaExtensions::CoroutineExtensions::StartTask(LoadHost(), LoadFilesData());
}

// Decides by version whether the data folder survives. With "1.4" stored and "1.5" in the bundle,
// the folder is removed and filled again from the bundle; with equal versions, only missing files
// are copied and tables saved by updates stay. An empty stored version, as on a first start,
// counts as a change.
void GameMetaManager::copyFilesFromBundle()
{
    Ref<String> versionKey = String::NewUtf8("CurrentVersion");
    Ref<String> stored = VantaEngine::PlayerPrefs::GetString(versionKey);
    Ref<String> bundleVersion = UtilityBinding::getBundleVersion();
    Ref<String> dataPath = UlviBase::LocalPath::get_DataPath();
    std::string folder = objrt::ToUtf8(dataPath);
    // The filesystem calls that take this error code report failures through it instead of
    // throwing, and the value is not looked at afterwards.
    std::error_code error;
    if ((IsEmpty(stored) || !(stored == bundleVersion)) && std::filesystem::is_directory(folder, error))
        std::filesystem::remove_all(folder, error);
    // Stored after the removal and before the copying. If the copying is cut short, the next start
    // finds equal versions, keeps the files already there and adds the missing ones.
    VantaEngine::PlayerPrefs::SetString(versionKey, bundleVersion);
    VantaEngine::PlayerPrefs::Save();
    std::filesystem::create_directories(folder, error);

    for (Ref<String> name : *NamesOf(tables))
    {
        // An existing file wins over the bundled one, which keeps tables written by
        // SaveMetaTables.
        if (tablefile::CheckForExists(dataPath, name))
            continue;
        Ref<String> resourcePath = objrt::text::Concat(String::NewUtf8("DefaultState/"), name);
        Ref<VantaEngine::TextAsset> fileData = VantaEngine::Resources::Load<VantaEngine::TextAsset>(resourcePath);
        if (!fileData)
        {
            // A table the bundle does not ship is downloaded later.
            VantaEngine::Debug::Log(
                objrt::fmt::Format("fileData is NULL for file {0}. Resource path is {1}", name, resourcePath));
            continue;
        }
        // Joined without a separator, so dataPath has to end with one for the file to land inside
        // the folder.
        Ref<String> destination = objrt::text::Concat(dataPath, name);
        // The text is written as it is, without Encode, and goes through Decode on reading just
        // like a saved table.
        tablefile::WriteWhole(objrt::ToUtf8(destination), objrt::ToUtf8(fileData->get_text()));
        if (!tablefile::CheckForExists(dataPath, name))
            VantaEngine::Debug::LogError(objrt::fmt::Format("Tried to copy a file {0} from {1} to {2} but failed",
                                                            name, resourcePath, destination));
    }
}

// Reads the tables in groups of up to kBatchSize and waits for each group before building the
// next. With 20 names and a size of 10, the first group would be awaited inside the loop at i = 10
// and the second after it.
objrt::Coro GameMetaManager::LoadFilesData()
{
    Ref<Names> names = NamesOf(tables);
    const int32_t count = names->get_Count();
    // Cleared at each start, so that a repeated load reports its progress from zero again.
    loadedFileCount = 0;
    failedFileCount = 0;
    UlviBase::Task::Host host = LoadHost();
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(host);
    for (int32_t i = 0; i < count;)
    {
        if (group->get_taskCnt() < kBatchSize)
        {
            // Only this branch advances i. When the group is full, the same name is met again on
            // the next pass and goes into the fresh group.
            group->addTask(UlviBase::Task::Create(host, LoadFile(names->get_Item(i)), false));
            ++i;
            continue;
        }
        group->Start();
        co_yield group->get_UntilDone();
        group = objrt::New<UlviBase::ParallelTasks>(host);
    }
    // Runs the last group, whether full or partly filled. With at least one name it is never empty
    // here, because the loop ends directly after adding one.
    if (group->get_taskCnt() > 0)
    {
        group->Start();
        co_yield group->get_UntilDone();
    }
}

// The name is taken by value on purpose of lifetime: a coroutine keeps such a parameter in its own
// frame, where it outlives the call that created the task.
objrt::Coro GameMetaManager::LoadFile(Ref<String> tableName)
{
    // A file that cannot be read leaves its table as it was and still counts as
    // processed, so that the load always ends.
    try
    {
        LoadTableText(tableName, tablefile::GetDataFromFile(UlviBase::LocalPath::get_DataPath(), tableName));
    }
    catch (const objrt::ManagedException& error)
    {
        ++failedFileCount;
        VantaEngine::Debug::LogError(
            objrt::fmt::Format("Unable to load the table {0}: {1}", tableName, MessageOf(error)));
    }
    // Reached after success and failure alike. With 59 registered tables the progress runs from 1
    // of 59 to 59 of 59, even when some files could not be read.
    ++loadedFileCount;
    UlviBase::GameLoader::get_Instance()->InternalLoadingProgress(loadedFileCount, tables->get_Count());
    co_yield nullptr;
}

// Tells two cases apart. Text that decodes to nothing returns quietly and leaves the table as it
// was, without counting as a failure; text that holds something other than a JSON object throws,
// which LoadFile logs and counts in failedFileCount.
void GameMetaManager::LoadTableText(Ref<String> tableName, Ref<String> text)
{
    std::string json = tablefile::Decode(text);
    if (json.empty())
        return;
    Ref<Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>();
    if (!dict)
        objrt::ThrowFormat("The table file does not hold a JSON object.");
    PopulateTable(tableName, dict);
}

// A null dictionary changes nothing. FromDict relies on this when a pushed value is not a
// dictionary, since As then yields null. The table name has to be a registered one.
void GameMetaManager::PopulateTable(Ref<String> tableName, Ref<Dict> dict)
{
    if (!dict)
        return;
    tables->get_Item(tableName)->FromDict(objrt::New<DictionaryExtended>(dict));
}

// Walks the registered names and not the pushed ones, so pushed entries under unknown names are
// passed over and tables absent from the push keep their contents.
void GameMetaManager::FromDict(Ref<DictionaryExtended> info)
{
    if (!info)
        objrt::ThrowArgumentNull("info");
    Ref<Dict> pushed = info->GetDictionaryInfo();
    for (Ref<String> name : *NamesOf(tables))
    {
        Ref<System::Object> value = nullptr;
        if (!pushed || !pushed->TryGetValue(name, value))
            continue;
        // A pushed table that does not read names itself and the record.
        UlviBase::Naming(objrt::text::Concat(String::NewUtf8("table "), name),
                         [&] { PopulateTable(name, value.As<Dict>()); });
    }
}

// Starts the save and returns without waiting for it; its end is announced by InformMetaUpdated.
// savingMeta keeps two saves from running side by side, and the answer is true in either case.
bool GameMetaManager::UpdateData(Ref<UlviBase::MetaManager> manager)
{
    Ref<GameMetaManager> pushed = manager.Cast<GameMetaManager>();
    if (!savingMeta)
        UlviBase::Task::Create(SaveMetaTables(pushed));
    return true;
}

objrt::Coro GameMetaManager::SaveMetaTables(Ref<GameMetaManager> mgr)
{
    savingMeta = true;
    Ref<String> dataPath = UlviBase::LocalPath::get_DataPath();
    Ref<Names> names = NamesOf(mgr->tables);
    bool saved = false;
    for (Ref<String> name : *names)
    {
        Ref<MTable> table = mgr->tables->get_Item(name);
        // An empty key marks a table that the push did not fill. Skipping it keeps an empty table
        // from replacing one that holds data.
        if (IsEmpty(table->key))
            continue;
        // The pushed table object itself takes the place of the old one, so rows are replaced as a
        // whole and not merged. This comes before the write, so the new data is in use even when
        // the file cannot be saved.
        tables->set_Item(name, table);
        Ref<String> json = UlviBase::Json::Serialize(table->ToDict());
        // One table a frame: the save writes at once and ends a frame later.
        Ref<UlviBase::Task> save = UlviBase::Task::Create(SaveMetaTable(dataPath, name, json));
        co_yield save->get_UntilDone();
        saved = true;
    }
    // A push without tables ends a frame later too: the request that handed it over
    // subscribes to the end after UpdateData returns, and would wait for ever.
    if (!saved)
        co_yield nullptr;
    // Cleared before the announcement, so that an UpdateData call made in answer to it can start a
    // new save.
    savingMeta = false;
    UlviBase::MetaManager::InformMetaUpdated();
}

objrt::Coro GameMetaManager::SaveMetaTable(Ref<String> filePath, Ref<String> fileName, Ref<String> data)
{
    WriteMetaTable(filePath, fileName, data);
    co_yield nullptr;
}

// Encode is the counterpart of the Decode in LoadTableText. A managed error is logged and goes no
// further, so one failed file does not stop the tables after it from being saved.
void GameMetaManager::WriteMetaTable(Ref<String> filePath, Ref<String> fileName, Ref<String> data)
{
    try
    {
        tablefile::SaveDataToFile(filePath, fileName, tablefile::Encode(objrt::ToUtf8(data)));
    }
    catch (const objrt::ManagedException& error)
    {
        VantaEngine::Debug::LogError(
            objrt::fmt::Format("Unable to save the table {0}: {1}", fileName, MessageOf(error)));
    }
}

// Maps each table name to its key, with "0" for a table that has none, so the result names every
// registered table and holds no empty text.
Ref<UlviBase::StringTable> GameMetaManager::GetLocalMetaHash()
{
    Ref<UlviBase::StringTable> hash = objrt::New<UlviBase::StringTable>();
    for (auto entry : *tables)
        hash->Add(entry.key, IsEmpty(entry.value->key) ? String::NewUtf8("0") : entry.value->key);
    return hash;
}

Ref<MTable> GameMetaManager::GetMetaTable(Ref<String> tableName)
{
    return tables->get_Item(tableName);
}

// Two lookups in a row: the table by name, then the object by id within it. The name has to be
// registered, because the table is used without a null check.
Ref<UlviBase::MBaseObject> GameMetaManager::GetMetaObject(int64_t objId, Ref<String> tableName)
{
    return GetMetaTable(tableName)->getObject(objId);
}

// A single table with an empty key makes the answer false. A table that the bundle does not ship
// therefore holds it at false until its data arrives.
bool GameMetaManager::IsMetaDataLoaded()
{
    for (auto entry : *tables)
        if (IsEmpty(entry.value->key))
            return false;
    return true;
}
}

using objrt::attrs::Public;
using objrt::attrs::Virtual;

// The `1 ending is the .NET way of writing one type parameter, matching the 1 passed to
// GenericDefinition.
OBJRT_REGISTER(UlviBase::MetaTableDefinition, "UlviBase", "MetaTable`1")
{
    c.Abstract().GenericDefinition(1);
}

// Lists what can be found by name at run time. The load and save coroutines and their helpers are
// left out, so they are reached from C++ alone.
OBJRT_REGISTER(game::GameMetaManager, "", "GameMetaManager")
{
    using T = game::GameMetaManager;
    c.Field("tables", &T::tables, objrt::attrs::Private);
    c.Field("savingMeta", &T::savingMeta, objrt::attrs::Private);
    c.Field("loadedFileCount", &T::loadedFileCount, objrt::attrs::Private);
    c.Field("failedFileCount", &T::failedFileCount, objrt::attrs::Private);
    c.Ctor(&T::ctor);
    c.Method("UpdateData", &T::UpdateData, Public | Virtual);
    c.Method("LoadFromDisk", &T::LoadFromDisk, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("GetLocalMetaHash", &T::GetLocalMetaHash, Public | Virtual);
    c.Method("GetMetaObject", &T::GetMetaObject, Public | Virtual);
    c.Method("IsMetaDataLoaded", &T::IsMetaDataLoaded, Public | Virtual);
    c.Method("copyFilesFromBundle", &T::copyFilesFromBundle, Public);
    c.Method("PopulateTable", &T::PopulateTable, Public);
    // The signature is spelled out so that the template argument, and not deduction, fixes which
    // GetMetaTable is registered: the one that takes a name and returns an MTable.
    c.Method<objrt::Ref<UlviBase::MTable>(objrt::Ref<System::String>)>("GetMetaTable", &T::GetMetaTable, Public);
}
