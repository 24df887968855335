/*
 * Turns unit ids and records into coroutines that fetch a unit's bundle, take the asked assets out
 * of it and file them in a collection under the display id. The service's list methods wrap one
 * such coroutine per unit in a task and hand the tasks on for batching; each coroutine makes its
 * own UnitBundleLoader over the collection it was given. A collection must exist before a flow is
 * created, since the flow keeps the reference passed to it then. Reads through getAsset and
 * getBattleAsset start no load and give null for what is absent.
 */
#include "game/content/UnitAssetService.h"

#include "api/Resources.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using Enumerator = Ref<System::Collections::IEnumerator>;

namespace
{
// Options are bit sets of UNIT_ASSET_TYPE values, so one int can ask for several kinds at once:
// THUMB | PREFAB answers true for either and false for PORTRAIT.
bool Asks(int32_t option, UNIT_ASSET_TYPE type)
{
    return (option & static_cast<int32_t>(type)) != 0;
}

std::string KindName(UNIT_ASSET_TYPE type)
{
    return objrt::ToUtf8(objrt::Box(type)->ToString());
}

// Folds both a missing manager and a managed exception from the lookup into null, so callers need
// a single null test. The result is the untyped base record; callers narrow it with As.
Ref<UlviBase::MBaseObject> MetaObject(const char* table, int64_t id)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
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
}

// ---- UnitBundleLoader

void UnitBundleLoader::ctor()
{
    BundlerLoader::ctor();
    m_unitAssets = objrt::New<UnitAssetCollection>();
}

// Shares the caller's collection instead of making one. The service uses this form, so what the
// loader saves is at once visible to the service's own lookups.
void UnitBundleLoader::ctor(Ref<UnitAssetCollection> unitAssets)
{
    BundlerLoader::ctor();
    m_unitAssets = unitAssets;
}

objrt::Coro UnitBundleLoader::loadUnitResourceFlow(Ref<MUnitData> metaUnit, int32_t unitBundleOption, bool overWrite)
{
    // PREFAB works as the gate for the whole flow: an option holding only THUMB or PORTRAIT ends
    // here, before any address is looked up.
    if (!metaUnit || !Asks(unitBundleOption, UNIT_ASSET_TYPE::PREFAB))
        co_return;
    co_yield Ref<System::Object>(UlviBase::Task::Create(
                                     LoadFlow(metaUnit, metaUnit->get_DisplayUnit(), String::NewUtf8("ad"),
                                              unitBundleOption, overWrite))
                                     ->get_UntilDone());
}

// Same path as the MUnitData overload, but the address is looked up under the key "du" instead of
// "ad". The two keys belong to different record types, so they can't be swapped or merged.
objrt::Coro UnitBundleLoader::loadUnitResourceFlow(Ref<MUnit> metaUnit, int32_t unitBundleOption, bool overWrite)
{
    if (!metaUnit || !Asks(unitBundleOption, UNIT_ASSET_TYPE::PREFAB))
        co_return;
    co_yield Ref<System::Object>(UlviBase::Task::Create(
                                     LoadFlow(metaUnit, metaUnit->get_DisplayUnit(), String::NewUtf8("du"),
                                              unitBundleOption, overWrite))
                                     ->get_UntilDone());
}

// Record and key are taken by value, so the coroutine's frame keeps them alive across its waits.
// The steps depend on their order: id and address, then the bundle, then the assets, then the
// unload.
objrt::Coro UnitBundleLoader::LoadFlow(Ref<UlviBase::MBaseObject> record, uint32_t displayId, Ref<String> key,
                                       int32_t option, bool overWrite)
{
    // Set before any asset is loaded because saveResouce files under this member. One loader can
    // therefore serve just one unit at a time; a second flow on the same loader would redirect the
    // first one's assets.
    m_unitID = displayId;
    m_url = UlviBase::Service::Get<ResourceService>()->GetAssetPathForObject(record, key, String::NewUtf8("k"));
    // The nested flows run on the TaskManager service's behaviour, not on the loader, which is
    // only a helper object created per load.
    Ref<VantaEngine::RiziBehaviour> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    D::Warn(String::NewUtf8("[INFO]UnitBundleLoader->loadUnitResourceFlow: resource url is " + objrt::ToUtf8(m_url) +
                            " for unit id " + std::to_string(m_unitID)),
            false);
    // A record that names no model has nothing to download: the screens show their
    // placeholder instead of fetching an empty address.
    if (IsEmpty(m_url))
    {
        D::Log(String::NewUtf8("[UnitBundleLoader] no model for unit id " + std::to_string(m_unitID) +
                               ": nothing to download"),
               false);
        co_return;
    }
    // A count of 3 or more matches the three kinds listed below, so there is nothing left to take
    // and the bundle isn't fetched. With 2 assets present the flow goes on, and the loop decides
    // which kind is lacking.
    if (m_unitAssets->getAssetCnt(m_unitID) > 2)
        co_return;
    // Waits for the bundle before reading the success flag; the flag tested on the next line tells
    // nothing about this load until the wait is over.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(host, loadBundleFlow())->get_UntilDone();
    if (!m_isBundleLoadedSuccess)
        co_return;
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(host);
    // One row per kind. The prefix must agree with getTypeFromKey, which turns the first letter
    // back into the kind: display id 42 gives the keys "p42", "t42" and "o42". A new kind needs a
    // row here and a branch there, or its asset would be filed as a prefab.
    struct Kind
    {
        UNIT_ASSET_TYPE type;
        const char* prefix;
        const char* label;
        bool background;
    };
    static const Kind kKinds[] = {{UNIT_ASSET_TYPE::PREFAB, "p", " prefab====", true},
                                  {UNIT_ASSET_TYPE::THUMB, "t", " thumbnail====", false},
                                  {UNIT_ASSET_TYPE::PORTRAIT, "o", " portrait====", true}};
    // Each asked kind is checked by itself, so a unit that has its prefab but lacks its thumbnail
    // loads just the thumbnail, unless overWrite asks for both again.
    for (const Kind& kind : kKinds)
        if (Asks(option, kind.type) && (overWrite || !m_unitAssets->doesExist(m_unitID, kind.type)))
        {
            D::Warn(String::NewUtf8("====load " + std::to_string(m_unitID) + kind.label), false);
            parallel->addTask(Enumerator(
                loadAssetFlow(String::NewUtf8(kind.prefix + std::to_string(m_unitID)), kind.background)));
        }
    parallel->Start();
    // The unload may start only after this wait, when the parallel loads have finished with the
    // bundle.
    co_yield parallel->get_UntilDone();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(host, unloadAssetFlow())->get_UntilDone();
}

// Takes the kind from the key's first letter and the id from m_unitID; the digits in the key are
// not read.
void UnitBundleLoader::saveResouce(Ref<String> key, Ref<VantaEngine::Object> asset)
{
    m_unitAssets->setAsset(m_unitID, getTypeFromKey(key), asset);
}

// A null or empty key counts as '\0' and so falls to PREFAB. The match is case-sensitive: "t42" is
// a thumbnail, "T42" a prefab.
UNIT_ASSET_TYPE UnitBundleLoader::getTypeFromKey(Ref<String> key)
{
    const char16_t first = key && key->Length() > 0 ? key->View()[0] : u'\0';
    if (first == u'o')
        return UNIT_ASSET_TYPE::PORTRAIT;
    if (first == u't')
        return UNIT_ASSET_TYPE::THUMB;
    return UNIT_ASSET_TYPE::PREFAB;
}

// Empties the whole collection, not just this loader's unit. When the collection came from the
// service, the art of the other units in it goes too.
void UnitBundleLoader::clear()
{
    m_unitID = 0;
    m_url = String::NewUtf8("");
    m_unitAssets->clear();
}

// Answers for the unit of the latest LoadFlow, as m_unitID holds no other; after clear it asks for
// id 0.
Ref<VantaEngine::Object> UnitBundleLoader::getUnitResource(UNIT_ASSET_TYPE type)
{
    return m_unitAssets->getAsset(m_unitID, type);
}

// ---- UnitAssetService

void UnitAssetService::ctor()
{
    UlviBase::CSingleton::ctor();
    // Only the batch size is set here. The collections stay unset until Awake calls init, which is
    // why the methods below test them for null.
    m_parallelLoadingCnt = 10;
}

// Replaces both collections rather than emptying them. A flow created earlier still holds the old
// collection and files its assets there, where getAsset no longer looks.
void UnitAssetService::init()
{
    m_unitAssets = objrt::New<UnitAssetCollection>();
    m_battleUnitAssets = objrt::New<UnitAssetCollection>();
}

// The order decides for an id present in both tables: the monster record wins. Unlike
// getMUnitFromID there is no default, so callers can tell an unknown id from a known one.
Ref<MUnitData> UnitAssetService::UnitDataOf(uint32_t id)
{
    if (Ref<MMobUnitData> mob = MetaObject("monster_data", id).As<MMobUnitData>())
        return mob;
    return MetaObject("unit_data", id).As<MPlayerUnitData>();
}

// The result can still be null, namely when the default unit has no record either; LoadInto ends
// quietly in that case.
Ref<MUnitData> UnitAssetService::getMUnitFromID(uint32_t unitID)
{
    Ref<MUnitData> record = UnitDataOf(unitID);
    return record ? record : get_defaultMetaUnitData();
}

Ref<MUnitData> UnitAssetService::get_defaultMetaUnitData()
{
    return UnitDataOf(MorvaConstant::S().DEFAULT_UNITID);
}

Ref<MUnit> UnitAssetService::get_defaultMetaUnit()
{
    return MetaObject("unit_stats", MorvaConstant::S().DEFAULT_UNITID).As<MUnit>();
}

// Start-up data counts as not loaded, so a collection that isn't empty can still give true here.
bool UnitAssetService::isNotLoaded()
{
    if (!m_unitAssets || m_unitAssets->isEmpty())
        return true;
    return m_unitAssets->isStartUpData();
}

// The shared core of the four load flows; they differ only in the target collection and in how the
// record is found. It passes overWrite as false, so kinds already in the target are kept.
objrt::Coro UnitAssetService::LoadInto(Ref<UnitAssetCollection> target, Ref<MUnitData> metaUnit, int32_t option)
{
    if (!metaUnit)
        co_return;
    // A new loader per unit keeps m_unitID and m_url apart when several of these flows run in
    // parallel. The local reference holds the loader while this coroutine waits on it.
    Ref<UnitBundleLoader> loader = objrt::New<UnitBundleLoader>(target);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadUnitResourceFlow(metaUnit, option, false))
        ->get_UntilDone();
}

// The record and the collection are both settled when this is called, not when the flow gets to
// run. An unknown id loads the default unit's art.
objrt::Coro UnitAssetService::loadSingleUnitFlow(uint32_t unitId, int32_t option)
{
    return LoadInto(m_unitAssets, getMUnitFromID(unitId), option);
}

objrt::Coro UnitAssetService::loadSingleUnitFlow(Ref<MUnitData> metaUnit, int32_t option)
{
    return LoadInto(m_unitAssets, metaUnit, option);
}

objrt::Coro UnitAssetService::loadBattleUnitFlow(Ref<MUnitData> metaUnit, int32_t option)
{
    return LoadInto(m_battleUnitAssets, metaUnit, option);
}

// The cast keeps the bits, so -1 is looked up as 4294967295; an id with no record ends at the
// default unit.
objrt::Coro UnitAssetService::loadBattleUnitFlow(int32_t assetID, int32_t option)
{
    return LoadInto(m_battleUnitAssets, getMUnitFromID(static_cast<uint32_t>(assetID)), option);
}

// The batch size is read at this moment: changing m_parallelLoadingCnt later doesn't regroup lists
// already built.
Ref<UnitAssetService::Tasks> UnitAssetService::Batches(Ref<Tasks> tasks)
{
    return MorvaUtility::generateParallelTaskList(Ref<VantaEngine::RiziBehaviour>(this), tasks, m_parallelLoadingCnt);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateListLoadTask(Ref<Ids> unitList, int32_t option, bool)
{
    // Must come before the loop, as every flow made there copies this reference. A null unitList
    // adds no task, and an id listed twice gets two.
    if (!m_unitAssets)
        m_unitAssets = objrt::New<UnitAssetCollection>();
    Ref<Tasks> tasks = objrt::New<Tasks>();
    for (int32_t i = 0; unitList && i < unitList->get_Count(); ++i)
        tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                              Enumerator(loadSingleUnitFlow(unitList->get_Item(i), option)), false));
    return Batches(tasks);
}

// Here each record brings its own option, so one list can mix units that need different kinds.
Ref<UnitAssetService::Tasks> UnitAssetService::generateListLoadTask(Ref<RecordOptions> unitLoadingMap)
{
    if (!m_unitAssets)
        m_unitAssets = objrt::New<UnitAssetCollection>();
    Ref<Tasks> tasks = objrt::New<Tasks>();
    if (unitLoadingMap)
        for (auto entry : *unitLoadingMap)
            if (entry.key)
                tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                                      Enumerator(loadSingleUnitFlow(entry.key, entry.value)), false));
    return Batches(tasks);
}

// Null records are skipped and make no task, while the id overload below makes one for each entry.
Ref<UnitAssetService::Tasks> UnitAssetService::generateBattleListLoadTask(Ref<Records> metaUnitList, int32_t option)
{
    if (!m_battleUnitAssets)
        m_battleUnitAssets = objrt::New<UnitAssetCollection>();
    Ref<Tasks> tasks = objrt::New<Tasks>();
    for (int32_t i = 0; metaUnitList && i < metaUnitList->get_Count(); ++i)
        if (Ref<MUnitData> record = metaUnitList->get_Item(i))
            tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                                  Enumerator(loadBattleUnitFlow(record, option)), false));
    return Batches(tasks);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateBattleListLoadTask(Ref<AssetIds> assetIDList, int32_t option)
{
    if (!m_battleUnitAssets)
        m_battleUnitAssets = objrt::New<UnitAssetCollection>();
    Ref<Tasks> tasks = objrt::New<Tasks>();
    for (int32_t i = 0; assetIDList && i < assetIDList->get_Count(); ++i)
        tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                              Enumerator(loadBattleUnitFlow(assetIDList->get_Item(i), option)), false));
    return Batches(tasks);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateBattleUnitAssetLoadingTask(Ref<Records> metaUnitList,
                                                                                  int32_t option)
{
    // The emptying happens as the list is built, not when its tasks run, so screens lose their art
    // from this call on. The collection object itself stays, and later loads can fill it again.
    if (m_unitAssets)
        m_unitAssets->clear();
    return generateBattleListLoadTask(metaUnitList, option);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateBattleUnitAssetLoadingTask(Ref<AssetIds> assetIDList,
                                                                                  int32_t option)
{
    if (m_unitAssets)
        m_unitAssets->clear();
    return generateBattleListLoadTask(assetIDList, option);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateAllLoadingTask()
{
    // Set before generateListLoadTask at the end, so this very list is already grouped by the new
    // size.
    m_parallelLoadingCnt = 20;
    // Also drops the battle's collection, since init replaces both.
    init();
    // Keyed by record, so several units of the same kind share one load. Owned units and reward
    // units enter with THUMB; for a reward of type Unit the reward amount is read as the unit's
    // id.
    Ref<RecordOptions> map = objrt::New<RecordOptions>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player && player->units)
        for (auto entry : *player->units)
            if (entry.value)
                if (Ref<MUnitData> record = entry.value->getMetaUnitData(); record && !map->ContainsKey(record))
                    map->Add(record, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB));
    // The daily-login rewards' units join once the player's login day is kept.
    if (player && player->GetDailyLoginDay() >= 1)
        if (Ref<GameMetaManager> meta = GameUtility::GetMetaManager())
            if (auto rewards = meta->GetMetaTable<UlviBase::MetaTable<MDailyLoginReward>>(GameConstant::TABLE_DAILY_BONUS);
                rewards && rewards->data)
                for (auto entry : *rewards->data)
                    if (entry.value && entry.value->get_RewardType() == DailyLoginRewardType::Unit)
                        if (Ref<MUnitData> record = UnitDataOf(entry.value->get_RewardAmount());
                            record && !map->ContainsKey(record))
                            map->Add(record, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB));
    const int32_t formations = player && player->formations ? player->formations->get_Count() : 0;
    for (int32_t i = 0; i < formations; ++i)
    {
        Ref<GamePlayer::UnitList> units = player->GetFormation(i);
        for (int32_t j = 0; units && j < units->get_Count(); ++j)
        {
            Ref<Unit> unit = units->get_Item(j);
            Ref<MUnitData> record = unit ? Ref<MUnitData>(unit->getMetaUnitData()) : nullptr;
            int32_t option = 0;
            // Adds the PREFAB bit, which lets the load flow pass its first check. The OR makes
            // repeats harmless: a unit in two formations goes from THUMB to THUMB | PREFAB and
            // stays there. A formation record that isn't in the map is left out.
            if (record && map->TryGetValue(record, option))
                map->set_Item(record, option | static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB));
        }
    }
    return generateListLoadTask(map);
}

Ref<UnitAssetService::Tasks> UnitAssetService::generateMissingThumbnailTask(Ref<Records> metaUnitList)
{
    if (!m_unitAssets)
        m_unitAssets = objrt::New<UnitAssetCollection>();
    Ref<RecordOptions> map = objrt::New<RecordOptions>();
    const int32_t option = static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB) | static_cast<int32_t>(UNIT_ASSET_TYPE::PREFAB);
    // The collection is asked by display id, the id under which LoadFlow files assets, while
    // duplicates are dropped by record.
    for (int32_t i = 0; metaUnitList && i < metaUnitList->get_Count(); ++i)
        if (Ref<MUnitData> record = metaUnitList->get_Item(i); record && !map->ContainsKey(record) &&
                                                                  !m_unitAssets->doesExist(record->get_DisplayUnit(),
                                                                                           UNIT_ASSET_TYPE::THUMB))
            map->Add(record, option);
    return generateListLoadTask(map);
}

// Takes a record id and translates it to the display id before the lookup. An unknown id gives
// null without a warning; a known unit whose asset is absent gives null with one.
Ref<VantaEngine::Object> UnitAssetService::getAsset(uint32_t unitID, UNIT_ASSET_TYPE type)
{
    Ref<MUnitData> record = UnitDataOf(unitID);
    if (!record)
        return nullptr;
    const uint32_t display = record->get_DisplayUnit();
    Ref<VantaEngine::Object> asset = m_unitAssets ? m_unitAssets->getAsset(display, type) : nullptr;
    if (!asset)
        D::Warn(String::NewUtf8("[Warning]UnitResourceService->getAsset: asset for unit id " + std::to_string(display) +
                                " type " + KindName(type) + " is not loaded"),
                false);
    return asset;
}

// Expects the display id directly, with no record lookup. Passing a record id finds the asset only
// where the two ids are equal.
Ref<VantaEngine::Object> UnitAssetService::getBattleAsset(uint32_t displayUnitID, UNIT_ASSET_TYPE type)
{
    Ref<VantaEngine::Object> asset = m_battleUnitAssets ? m_battleUnitAssets->getAsset(displayUnitID, type) : nullptr;
    if (!asset)
        D::Warn(String::NewUtf8("[Warning]UnitResourceService->getBattleAsset: asset for unit id " +
                                std::to_string(displayUnitID) + " type " + KindName(type) + " is not loaded"),
                false);
    return asset;
}

void UnitAssetService::releaseUnitAsset()
{
    if (!m_unitAssets)
        return;
    // The collection's references are dropped before the engine is asked to unload unused assets;
    // in the other order they would still be held.
    m_unitAssets->clear();
    VantaEngine::Resources::UnloadUnusedAssets();
}

// Leaves the screens' collection as it is. Without a battle collection the engine's unload is
// skipped as well.
void UnitAssetService::releaseBattleAssets()
{
    if (!m_battleUnitAssets)
        return;
    m_battleUnitAssets->clear();
    VantaEngine::Resources::UnloadUnusedAssets();
}
}

using namespace objrt::attrs;

// Makes the class reachable by name at run time. The strings are the lookup names, independent of
// the C++ identifiers, so renaming a member doesn't rename its entry. The signatures in angle
// brackets pick an overload; without them &T::ctor and &T::loadUnitResourceFlow would be
// ambiguous.
OBJRT_REGISTER(game::UnitBundleLoader, "", "UnitBundleLoader")
{
    using T = game::UnitBundleLoader;
    c.Field("m_unitAssets", &T::m_unitAssets, Private);
    c.Field("m_unitID", &T::m_unitID, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::UnitAssetCollection>)>(&T::ctor);
    c.Method<objrt::Coro(objrt::Ref<game::MUnitData>, int32_t, bool)>("loadUnitResourceFlow", &T::loadUnitResourceFlow,
                                                                      Public);
    c.Method<objrt::Coro(objrt::Ref<game::MUnit>, int32_t, bool)>("loadUnitResourceFlow", &T::loadUnitResourceFlow,
                                                                  Public);
    c.Method("saveResouce", &T::saveResouce, Public | Virtual);
    c.Method("getTypeFromKey", &T::getTypeFromKey, Public);
    c.Method("clear", &T::clear, Public | Virtual);
    c.Method("getUnitResource", &T::getUnitResource, Public);
}

OBJRT_REGISTER(game::UnitAssetService, "", "UnitAssetService")
{
    using T = game::UnitAssetService;
    // The fields are registered Private although the C++ class declares them public, so the two
    // views of access differ.
    c.Field("m_unitAssets", &T::m_unitAssets, Private);
    c.Field("m_battleUnitAssets", &T::m_battleUnitAssets, Private);
    c.Field("m_parallelLoadingCnt", &T::m_parallelLoadingCnt, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("init", &T::init, Public);
    c.Method("getMUnitFromID", &T::getMUnitFromID, Public);
    c.Property("defaultMetaUnitData", &T::get_defaultMetaUnitData, nullptr, Public);
    c.Property("defaultMetaUnit", &T::get_defaultMetaUnit, nullptr, Public);
    c.Method("isValidUnitID", &T::isValidUnitID, Public);
    c.Method("isNotLoaded", &T::isNotLoaded, Public);
    c.Method("generateAllLoadingTask", &T::generateAllLoadingTask, Public);
    c.Method("getAsset", &T::getAsset, Public);
    c.Method("getBattleAsset", &T::getBattleAsset, Public);
    c.Method("releaseUnitAsset", &T::releaseUnitAsset, Public);
    c.Method("releaseBattleAssets", &T::releaseBattleAssets, Public);
}
