/*
 * Builds unstarted or ready-made tasks that load effects, terrains, dungeon-select scenes and item
 * icons from asset bundles, keeps what they bring, and fills UI widgets with textures on request.
 * The services share one pattern: a generate method works out names and urls and wraps a coroutine
 * in a task, the coroutine waits for a bundle loader, and a successful result goes into a field or
 * pool that the getters read later. The texture manager instead runs a queue of its own, emptied
 * by one request per Update, and remembers the newest request of each widget so that late loads
 * cannot overwrite newer ones.
 */
#include "game/content/BattleAssetServices.h"

#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Textures.h"
#include "api/TypedComponentLookup.h"
#include "api/services/Debug.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ResourceService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "objrt/fmt.h"
#include "objrt/type.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using Enumerator = Ref<System::Collections::IEnumerator>;

namespace
{

// Joins the streaming asset root, a folder and a name as they are, so the folder must bring its
// own slashes: root R, "/Effects/" and "FXw_HealFx" give "R/Effects/FXw_HealFx". No file extension
// is added.
Ref<String> Streaming(const char* folder, const Ref<String>& name)
{
    return String::NewUtf8(Utf8(GameUtility::get_StreamingAssetPath()) + folder + Utf8(name));
}
}

// ---- effects

void EffectBundleLoader::ctor(Ref<VantaEngine::RiziBehaviour> rizi, Ref<String> effectName)
{
    // The base constructor runs before the fields are filled. The behaviour passed in is kept
    // because the loader's nested coroutines are started on it.
    BundlerLoader::ctor();
    m_rizi = rizi;
    m_effectName = effectName;
}

// Runs three flows one after the other on m_rizi: fetch the bundle, take its main asset, unload. A
// failed fetch ends the flow early, so the later steps can count on a loaded bundle.
objrt::Coro EffectBundleLoader::loadEffectFlow()
{
    // Must come before loadBundleFlow, which takes no arguments and so has no other way to receive
    // this url here.
    m_url = Streaming("/Effects/", m_effectName);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(m_rizi, loadBundleFlow())->get_UntilDone();
    if (!m_isBundleLoadedSuccess)
        co_return;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(m_rizi, BundlerLoader::loadMainAssetFlow())
        ->get_UntilDone();
    // Comes last, since the main asset has to be taken out of the bundle before the unload.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(m_rizi, unloadAssetFlow())->get_UntilDone();
}

// Sets the parallel count that generateMultiEffectLoadingTask hands on when it groups its tasks.
void EffectAssetService::ctor()
{
    UlviBase::CSingleton::ctor();
    m_parallelLoadingCnt = 30;
}

// Collects each name of EFFECT_LIST once, in order of first appearance, so that no bundle is
// requested twice: A, B, A yields tasks for A and B. A null or empty list yields an empty task
// list, and the pool is then not created; getPrefab copes with that.
Ref<TaskList> EffectAssetService::generateLoadingTask()
{
    Ref<Names> names = objrt::New<Names>();
    Ref<Names> all = MorvaConstant::S().EFFECT_LIST;
    for (int32_t i = 0; all && i < all->get_Count(); ++i)
        if (!names->Contains(all->get_Item(i)))
            names->Add(all->get_Item(i));
    if (names->get_Count() == 0)
        return objrt::New<TaskList>();
    return generateMultiEffectLoadingTask(names);
}

// One task per entry, grouped by MorvaUtility. Duplicates are not filtered here, as
// generateLoadingTask has done that already; a caller with a list of its own may repeat a name,
// and the pool then keeps the first prefab. The pool is made once and carries over to later calls.
Ref<TaskList> EffectAssetService::generateMultiEffectLoadingTask(Ref<Names> effectList)
{
    if (!m_effectPool)
        m_effectPool = objrt::New<Pool>();
    Ref<TaskList> tasks = objrt::New<TaskList>();
    for (int32_t i = 0; effectList && i < effectList->get_Count(); ++i)
        tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                              Enumerator(loadEffectFlow(effectList->get_Item(i))), false));
    return MorvaUtility::generateParallelTaskList(Ref<VantaEngine::RiziBehaviour>(this), tasks, m_parallelLoadingCnt);
}

// Loads a single effect and pools its prefab under the effect's name. A failed load adds nothing,
// which leaves getPrefab to look in the built-in resources.
objrt::Coro EffectAssetService::loadEffectFlow(Ref<String> effectName)
{
    Ref<EffectBundleLoader> loader = objrt::New<EffectBundleLoader>(Ref<VantaEngine::RiziBehaviour>(this), effectName);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadEffectFlow())
        ->get_UntilDone();
    Ref<VantaEngine::Object> prefab = loader->get_prefab();
    // The op_Implicit test also turns away a destroyed object, and ContainsKey comes before Add
    // because a dictionary's Add rejects a key it already holds.
    if (VantaEngine::Object::op_Implicit(prefab) && m_effectPool && effectName && !m_effectPool->ContainsKey(effectName))
        m_effectPool->Add(effectName, prefab);
}

// Looks in the pool first, then in the built-in resources. A null name or a pool not yet created
// skips straight to the second step.
Ref<VantaEngine::Object> EffectAssetService::getPrefab(Ref<String> effectName)
{
    Ref<VantaEngine::Object> pooled = nullptr;
    if (m_effectPool && effectName && m_effectPool->TryGetValue(effectName, pooled))
        return pooled;
    // Not preloaded: the built-in resources (their effect folder is the root), and
    // the resource found is not pooled.
    return VantaEngine::Resources::Load(
        String::NewUtf8(Utf8(MorvaConstant::S().MORVA_RESOURCE_DIRECTORY) + Utf8(effectName)),
        objrt::TypeOf<VantaEngine::Object>());
}

Ref<VantaEngine::GameObject> EffectAssetService::getEffectPrefab(Ref<String> effectName)
{
    return getPrefab(effectName).As<VantaEngine::GameObject>();
}

// This getter and the four after it look up a fixed effect name at each call and store nothing, so
// they work with or without a preload; a preloaded effect comes from the pool.
Ref<VantaEngine::GameObject> EffectAssetService::get_poisonEffectPrefab()
{
    return getEffectPrefab(String::NewUtf8("FXw_debuff_poison"));
}
Ref<VantaEngine::GameObject> EffectAssetService::get_healEffectPrefab()
{
    return getEffectPrefab(String::NewUtf8("FXw_HealFx"));
}
Ref<VantaEngine::GameObject> EffectAssetService::get_reviveEffectPrefab()
{
    return getEffectPrefab(String::NewUtf8("FXw_ReviveFx"));
}
Ref<VantaEngine::GameObject> EffectAssetService::get_reflectDmgPrefab()
{
    return getEffectPrefab(String::NewUtf8("FXw_ReflectFx"));
}
Ref<VantaEngine::GameObject> EffectAssetService::get_explosionPrefab()
{
    return getEffectPrefab(String::NewUtf8("FXw_ExplosionFX"));
}

// Maps an element to its effect name. Light has no case of its own: it shares the default with any
// value outside the listed ones, so the result is never null.
const char* EffectAssetService::EnergyFieldName(ELEMENT_TYPE type)
{
    switch (type)
    {
    case ELEMENT_TYPE::EARTH: return "FXw_energyfield_earth";
    case ELEMENT_TYPE::AIR: return "FXw_energyfield_air";
    case ELEMENT_TYPE::FIRE: return "FXw_energyfield_fire";
    case ELEMENT_TYPE::WATER: return "FXw_energyfield_water";
    case ELEMENT_TYPE::DARK: return "FXw_energyfield_dark";
    default: return "FXw_energyfield_light";
    }
}

// Same mapping and same light fallback as EnergyFieldName, for the reflect effects per element;
// get_reflectDmgPrefab uses one fixed effect instead.
const char* EffectAssetService::ReflectName(ELEMENT_TYPE type)
{
    switch (type)
    {
    case ELEMENT_TYPE::EARTH: return "FXw_reflect_earth";
    case ELEMENT_TYPE::AIR: return "FXw_reflect_air";
    case ELEMENT_TYPE::FIRE: return "FXw_reflect_fire";
    case ELEMENT_TYPE::WATER: return "FXw_reflect_water";
    case ELEMENT_TYPE::DARK: return "FXw_reflect_dark";
    default: return "FXw_reflect_light";
    }
}

Ref<VantaEngine::GameObject> EffectAssetService::getEnergyFieldPrefab(ELEMENT_TYPE type)
{
    return getEffectPrefab(String::NewUtf8(EnergyFieldName(type)));
}

Ref<VantaEngine::GameObject> EffectAssetService::getReflectEffect(ELEMENT_TYPE type)
{
    return getEffectPrefab(String::NewUtf8(ReflectName(type)));
}

// ---- terrains and dungeon-select scenes

Ref<String> TerrainAssetService::GetDefaultUrl(Ref<String> terrainName)
{
    return Streaming("/Terrains/", terrainName);
}

// Shared end of the three generate methods. The field number picks the slot the asset will land
// in: 0 for m_terrain, 1 for m_terrainPvp, 2 for m_terrainDefault. The numbers must agree with
// those in Load.
Ref<UlviBase::Task> TerrainAssetService::Prepare(Ref<String> name, Ref<String> url, int32_t field)
{
    // Only slot 0 records its name, and does so when the task is built, so the name is known
    // before the terrain has loaded and even if the load fails.
    if (field == 0)
        m_terrainName = name;
    VantaEngine::Debug::Log(String::NewUtf8("---m_terrainName: " + Utf8(name)));
    VantaEngine::Debug::Log(String::NewUtf8("---url: " + Utf8(url)));
    objrt::Coro flow = field == 0 ? LoadTerrain(name, url) : field == 1 ? LoadTerrainPvp(name, url)
                                                                        : LoadTerrainDefault(name, url);
    // The coroutine is moved into the enumerator, which hands its ownership to the task.
    return objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this), Enumerator(std::move(flow)), false);
}

// Takes the terrain of the battle's dungeon, with its url from the resource service. If the
// player, the battle data or the dungeon is absent, the arena terrain from the streaming assets
// takes its place, still in slot 0, so m_terrain is the one to read in both cases.
Ref<UlviBase::Task> TerrainAssetService::GenerateTerrainLoadingTask()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MDungeonData> dungeon = player && player->battleData ? player->battleData->GetDungeonData() : nullptr;
    if (dungeon)
        return Prepare(dungeon->get_BackgroundTerrainNormal(),
                       UlviBase::Service::Get<ResourceService>()->GetAssetPathForObject(dungeon, String::NewUtf8("bt"),
                                                                                        String::NewUtf8("k")),
                       0);
    Ref<String> arena = String::NewUtf8(MORVA_TERRAIN_PVP);
    return Prepare(arena, GetDefaultUrl(arena), 0);
}

// Loads the arena terrain into slot 1, leaving m_terrain and m_terrainName as they were.
Ref<UlviBase::Task> TerrainAssetService::GeneratePVPTerrainLoadingTask()
{
    Ref<String> arena = String::NewUtf8(MORVA_TERRAIN_PVP);
    return Prepare(arena, GetDefaultUrl(arena), 1);
}

// Loads the default terrain into slot 2, so it can be held next to the battle's own terrain.
Ref<UlviBase::Task> TerrainAssetService::GenerateTerrainDefaultLoadingTask()
{
    Ref<String> name = String::NewUtf8(MORVA_TERRAIN_DEFAULT);
    return Prepare(name, GetDefaultUrl(name), 2);
}

// Common body of the three terrain coroutines. The slot is written only when an asset arrived, so
// a failed load keeps whatever the slot held before.
objrt::Coro TerrainAssetService::Load(Ref<String> url, int32_t field)
{
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadMainAssetFlow(url))
        ->get_UntilDone();
    if (Ref<VantaEngine::Object> asset = loader->m_asset)
        (field == 0 ? m_terrain : field == 1 ? m_terrainPvp : m_terrainDefault) = asset;
    // Yields once more after storing the asset, before the task counts as finished.
    co_yield nullptr;
}

// Not a coroutine itself, as it contains no co_yield: it returns the one made by Load, with the
// slot fixed at 0. The next two do the same for slots 1 and 2.
objrt::Coro TerrainAssetService::LoadTerrain(Ref<String>, Ref<String> url)
{
    return Load(url, 0);
}
objrt::Coro TerrainAssetService::LoadTerrainPvp(Ref<String>, Ref<String> url)
{
    return Load(url, 1);
}
objrt::Coro TerrainAssetService::LoadTerrainDefault(Ref<String>, Ref<String> url)
{
    return Load(url, 2);
}

// Drops the references to all three terrains; the recorded terrain name is kept.
void TerrainAssetService::OnDestroy()
{
    m_terrain = nullptr;
    m_terrainPvp = nullptr;
    m_terrainDefault = nullptr;
}

Ref<String> DungeonSelectAssetService::GetDefaultUrl(Ref<String> dungeonName)
{
    return Streaming("/DungeonSelect/", dungeonName);
}

// Builds the load for the scene of the player's current parent zone. Returns null, not an empty
// task, when there is no player, the zone id is not a number, or the zone or its record is not
// found, so callers must check before using the result.
Ref<UlviBase::Task> DungeonSelectAssetService::GenerateDungeonSelectLoadingTask()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t zoneId = 0;
    if (!player || !objrt::fmt::TryParseInt32(player->get_CurrentParentZoneID(), zoneId))
        return nullptr;
    Ref<ParentZone> zone = player->GetParentZone(static_cast<uint32_t>(zoneId));
    Ref<MParentZone> record = zone ? zone->GetMParentZone() : nullptr;
    if (!record)
        return nullptr;
    // Name and url are read with the same two keys, so both describe the same asset of the record.
    // The name is stored now because the fallback url below is built from it.
    m_dungeonName = record->GetAssetNameForKey(String::NewUtf8("dp"), String::NewUtf8("k"));
    Ref<String> url = UlviBase::Service::Get<ResourceService>()->GetAssetPathForObject(record, String::NewUtf8("dp"),
                                                                                      String::NewUtf8("k"));
    ::D::Log(String::NewUtf8("---m_dungeonName: " + Utf8(m_dungeonName)), false);
    ::D::Log(String::NewUtf8("---url: " + Utf8(url)), false);
    // Without a url from the resource service the scene is taken from the streaming assets: a name
    // N becomes the root followed by "/DungeonSelect/N".
    if (!url || url->Length() == 0)
        url = GetDefaultUrl(m_dungeonName);
    return objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this), Enumerator(LoadDungeon(m_dungeonName, url)),
                                      true);
}

// Needs no player data and fills m_dungeonDefault rather than m_dungeon, so the zone's scene and
// the default can be loaded side by side.
Ref<UlviBase::Task> DungeonSelectAssetService::GenerateDungeonSelectDefaultLoadingTask()
{
    Ref<String> name = String::NewUtf8(MORVA_DEFAULT_DUNGEON);
    return objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(this),
                                      Enumerator(LoadDefaultDungeon(name, GetDefaultUrl(name))), true);
}

// Stores the scene only if the loader produced one; after a failure m_dungeon still holds the
// previous scene.
objrt::Coro DungeonSelectAssetService::LoadDungeon(Ref<String>, Ref<String> url)
{
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadMainAssetFlow(url))
        ->get_UntilDone();
    if (loader->m_asset)
        m_dungeon = loader->m_asset;
    co_yield nullptr;
}

// Counterpart of LoadDungeon for the default scene, with the same rule that a failure keeps the
// old value.
objrt::Coro DungeonSelectAssetService::LoadDefaultDungeon(Ref<String>, Ref<String> url)
{
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadMainAssetFlow(url))
        ->get_UntilDone();
    if (loader->m_asset)
        m_dungeonDefault = loader->m_asset;
    co_yield nullptr;
}

// Lets go of both scenes; m_dungeonName stays.
void DungeonSelectAssetService::OnDestroy()
{
    m_dungeon = nullptr;
    m_dungeonDefault = nullptr;
}

// ---- item icons

Ref<TaskList> ItemAssetService::generateLoadingTask(Ref<Mobs> unitList)
{
    // The pool is created once and reused by later calls, so icons pile up across them until
    // clear() is called.
    if (!m_itemTexturePool)
        m_itemTexturePool = objrt::New<Pool>();
    const std::string base = Utf8(GameUtility::get_StreamingAssetPath()) + "/Items/";
    // Keyed by item id so that an item dropped by several mobs is loaded once: rewards 7, 7 and 12
    // give two requests, for "/Items/7" and "/Items/12" under the streaming root.
    Ref<System::Collections::Generic::Dictionary<uint32_t, Ref<String>>> request =
        objrt::New<System::Collections::Generic::Dictionary<uint32_t, Ref<String>>>();
    // A null unit list, mob, reward list or reward is passed over and simply adds no request.
    for (int32_t i = 0; unitList && i < unitList->get_Count(); ++i)
    {
        Ref<MobUnit> mob = unitList->get_Item(i);
        Ref<RewardItems> rewards = mob ? mob->GetRewardList() : nullptr;
        for (int32_t j = 0; rewards && j < rewards->get_Count(); ++j)
            if (Ref<RewardItem> reward = rewards->get_Item(j); reward && !request->ContainsKey(reward->rw))
                request->Add(reward->rw, String::NewUtf8(base + std::to_string(reward->rw)));
    }
    // All icons go into one parallel task, so the returned list has exactly one entry, even when
    // there are no rewards and the parallel task is empty.
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
    for (auto entry : *request)
        parallel->addTask(objrt::New<UlviBase::Task>(
            Ref<VantaEngine::RiziBehaviour>(this),
            Enumerator(loadItemTextureFlow(entry.key, entry.value, m_itemTexturePool)), false));
    Ref<TaskList> tasks = objrt::New<TaskList>();
    tasks->Add(parallel);
    return tasks;
}

// Loads one icon into the pool it was handed. An asset that is missing or is no texture leaves the
// pool unchanged, and an id already pooled keeps its first texture.
objrt::Coro ItemAssetService::loadItemTextureFlow(uint32_t itemId, Ref<String> url, Ref<Pool> pool)
{
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadMainAssetFlow(url))
        ->get_UntilDone();
    Ref<VantaEngine::Texture> texture = loader->m_asset.As<VantaEngine::Texture>();
    if (texture && pool && !pool->ContainsKey(itemId))
        pool->Add(itemId, texture);
}

// Only reads the pool and never starts a load, so the icon's task must have finished first. An
// unknown id logs a warning and gives null.
Ref<VantaEngine::Texture> ItemAssetService::getTexture(uint32_t itemID)
{
    Ref<VantaEngine::Texture> texture = nullptr;
    if (m_itemTexturePool && m_itemTexturePool->TryGetValue(itemID, texture))
        return texture;
    ::D::Warn(String::NewUtf8("[ItemAssetService->getTexture: can't find texture for item ID " + std::to_string(itemID)),
              false);
    return nullptr;
}

// Empties the pool but keeps the object, because loading coroutines hold a reference to that same
// pool.
void ItemAssetService::clear()
{
    if (m_itemTexturePool)
        m_itemTexturePool->Clear();
}

// ---- texture manager

void TextureLoadInfo::ctor(Ref<UITexture> uiTexture, Ref<String> url, Ref<String> bundleName, bool bPersist)
{
    System::Object::ctor();
    m_uiTexture = uiTexture;
    m_url = url;
    m_bundleName = bundleName;
    // Decides which pool receives the texture: the persistent one, which UnloadAll leaves alone,
    // or the ordinary one.
    m_bPersist = bPersist;
}

// Creates the manager on first use, on a game object of its own that is kept across scene changes,
// so pools and queue outlive the scene that asked first.
Ref<TextureManager> TextureManager::get_Instance()
{
    if (!S().m_instance)
    {
        Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(String::NewUtf8("TextureManager"));
        S().m_instance = host->AddComponent<TextureManager>();
        VantaEngine::Object::DontDestroyOnLoad(host);
    }
    return S().m_instance;
}

// Creates the queue, the pools and the pending map. LoadTexture uses them without a null check, so
// this has to run before the first request.
void TextureManager::Awake()
{
    m_loadingQueue = objrt::New<Queue>();
    m_dictTexturePool = objrt::New<Pool>();
    m_dictTexturePersistPool = objrt::New<Pool>();
    m_pendingByWidget = objrt::New<Pending>();
}

namespace
{
// Uses the widget's address as its key, so widgets are told apart by identity and not by name or
// content.
int64_t WidgetKey(const Ref<UITexture>& widget) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(widget.Raw())); }
}

// Unpacks the info and passes its values on. The caller's object itself is not queued, so its
// m_started flag says nothing about the progress of the load.
void TextureManager::LoadTexture(Ref<TextureLoadInfo> info, Ref<VantaEngine::Texture> defaultTexture)
{
    if (!info)
        return;
    LoadTexture(info->m_uiTexture, info->m_url, info->m_bundleName, info->m_bPersist, defaultTexture);
}

void TextureManager::LoadTexture(Ref<UITexture> widget, Ref<String> url, Ref<String> bundleName, bool persist,
                                 Ref<VantaEngine::Texture> defaultTexture)
{
    // The widget's outstanding request, if it has one, whether still in the queue or already
    // loading.
    Ref<TextureLoadInfo> queued = nullptr;
    if (widget)
        m_pendingByWidget->TryGetValue(WidgetKey(widget), queued);
    Ref<VantaEngine::Texture> pooled = nullptr;
    // The persistent pool is searched first. Both pools are keyed by bundle name alone, so two
    // urls with the same bundle name share one texture; a null name never hits.
    const bool inPool = (bundleName && m_dictTexturePersistPool->TryGetValue(bundleName, pooled)) ||
                        (bundleName && m_dictTexturePool->TryGetValue(bundleName, pooled));
    // A destroyed widget counts as none.
    const bool live = VantaEngine::Object::op_Implicit(widget);
    // Until the texture arrives the widget shows the default or, without one, is switched off so
    // that it does not show its former picture. On a pool hit the block below replaces this at
    // once.
    if (live)
    {
        if (!defaultTexture)
            widget->set_enabled(false);
        else
            widget->set_mainTexture(defaultTexture);
    }
    // A pooled texture needs no load, so this branch ends the call even without a live widget.
    if (inPool)
    {
        if (live)
        {
            widget->set_mainTexture(pooled);
            widget->set_enabled(true);
            // The widget's older request still loads its texture, but no longer fills it.
            if (queued)
            {
                queued->m_uiTexture = nullptr;
                m_pendingByWidget->Remove(WidgetKey(widget));
            }
        }
        return;
    }
    if (queued && queued->m_started)
    {
        // Already loading: it finishes without filling the widget; the newer one queues.
        queued->m_uiTexture = nullptr;
        m_pendingByWidget->Remove(WidgetKey(widget));
        queued = nullptr;
    }
    // A request not yet started is rewritten in place and keeps its turn. If a widget asks for A
    // and then B before Update reaches it, the queue holds one entry, which loads B, and A is not
    // loaded for it. Had A already started, A would finish into its pool and B would be queued
    // anew.
    if (queued)
    {
        queued->m_url = url;
        queued->m_bundleName = bundleName;
        queued->m_bPersist = persist;
        return;
    }
    // A call without a widget is queued too; its texture then only goes into a pool, which serves
    // as a preload.
    Ref<TextureLoadInfo> info = objrt::New<TextureLoadInfo>(widget, url, bundleName, persist);
    m_loadingQueue->Enqueue(info);
    // Records this as the widget's newest request; LoadTextureAsset compares against it before
    // filling the widget.
    if (widget)
        m_pendingByWidget->set_Item(WidgetKey(widget), info);
}

// Loads the bundle, fills the widget if this request is still its newest, and pools the texture in
// either case, so even an outdated load serves later requests.
objrt::Coro TextureManager::LoadTextureAsset(Ref<TextureLoadInfo> info)
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             AssetBundleManager::LoadAssetBundle(info->m_url, 0))
        ->get_UntilDone();
    // Only the widget's last request fills it; a finished one is no longer waited for.
    Ref<UITexture> widget = info->m_uiTexture;
    Ref<TextureLoadInfo> pending = nullptr;
    // Identity is compared, not url or name, since a newer request may ask for the same texture.
    // UnloadAll empties the map, so loads running at that moment find no entry and leave their
    // widgets alone.
    if (widget && !(m_pendingByWidget->TryGetValue(WidgetKey(widget), pending) && pending.Raw() == info.Raw()))
        widget = nullptr;
    // Done before the bundle is checked, so a failed load leaves no entry behind and the widget's
    // next request is queued as a new one.
    if (widget)
        m_pendingByWidget->Remove(WidgetKey(widget));
    Ref<VantaEngine::AssetBundle> bundle = AssetBundleManager::getAssetBundle(info->m_url, 0);
    // On failure nothing is pooled, and the widget stays as LoadTexture left it: with the default
    // texture, or switched off.
    if (!bundle)
        co_return;
    Ref<VantaEngine::Texture> texture =
        bundle->Load(info->m_bundleName, objrt::TypeOf<VantaEngine::Object>()).As<VantaEngine::Texture>();
    // The texture has to be fetched from the bundle before this call gives the bundle up.
    AssetBundleManager::Unload(info->m_url, 0, false);
    // The widget may have been destroyed while the bundle was loading, which a plain null check
    // would not show.
    if (VantaEngine::Object::op_Implicit(widget))
    {
        widget->set_mainTexture(texture);
        widget->set_enabled(true);
    }
    // Two loads of the same bundle name can overlap; the first to finish stays in the pool and the
    // second is not added.
    Ref<Pool> pool = info->m_bPersist ? m_dictTexturePersistPool : m_dictTexturePool;
    if (info->m_bundleName && !pool->ContainsKey(info->m_bundleName))
        pool->Add(info->m_bundleName, texture);
}

// Starts at most one request per call, in queue order, which spreads the starts over frames. It
// does not wait for earlier loads, so several can be running at once.
void TextureManager::Update()
{
    if (!m_loadingQueue || m_loadingQueue->get_Count() == 0)
        return;
    Ref<TextureLoadInfo> info = m_loadingQueue->Dequeue();
    // The widget's entry stays until the load finishes, so a newer request can still drop it.
    if (info)
        info->m_started = true;
    StartCoroutine(Enumerator(LoadTextureAsset(info)));
}

// Drops waiting requests and the ordinary pool; the persistent pool is kept. Loads already started
// run on and still add their texture to a pool when they finish.
void TextureManager::UnloadAll()
{
    m_loadingQueue->Clear();
    m_dictTexturePool->Clear();
    // Has to go together with the queue: LoadTexture would otherwise find a request that is no
    // longer queued, rewrite it and return, and that widget's texture would never load.
    if (m_pendingByWidget)
        m_pendingByWidget->Clear();
}
}

using namespace objrt::attrs;

// Binds the members to the names the runtime looks them up by. These are plain strings, so
// renaming a C++ member leaves the registered name unchanged.
OBJRT_REGISTER(game::EffectBundleLoader, "", "EffectBundleLoader")
{
    using T = game::EffectBundleLoader;
    c.Field("m_rizi", &T::m_rizi, Private);
    c.Field("m_prefab", &T::m_prefab, Private);
    c.Field("m_effectName", &T::m_effectName, Private);
    c.Ctor<void()>(&T::ctor);
    // The signature in the template argument picks the constructor overload; the one without
    // parameters is registered above it.
    c.Ctor<void(objrt::Ref<VantaEngine::RiziBehaviour>, objrt::Ref<System::String>)>(&T::ctor);
    c.Property("prefab", &T::get_prefab, nullptr, Public);
    c.Method("saveMainAsset", &T::saveMainAsset, Public | Virtual);
    c.Method("loadEffectFlow", &T::loadEffectFlow, Public);
}

OBJRT_REGISTER(game::EffectAssetService, "", "EffectAssetService")
{
    using T = game::EffectAssetService;
    c.Field("m_effectPool", &T::m_effectPool, Private);
    c.Field("m_parallelLoadingCnt", &T::m_parallelLoadingCnt, Private);
    c.Ctor(&T::ctor);
    c.Method("generateLoadingTask", &T::generateLoadingTask, Public);
    c.Method("generateMultiEffectLoadingTask", &T::generateMultiEffectLoadingTask, Public);
    c.Method("loadEffectFlow", &T::loadEffectFlow, Public);
    c.Method("getEffectPrefab", &T::getEffectPrefab, Public);
    c.Method("getPrefab", &T::getPrefab, Public);
    c.Property("poisonEffectPrefab", &T::get_poisonEffectPrefab, nullptr, Public);
    c.Property("healEffectPrefab", &T::get_healEffectPrefab, nullptr, Public);
    c.Property("reviveEffectPrefab", &T::get_reviveEffectPrefab, nullptr, Public);
    c.Property("reflectDmgPrefab", &T::get_reflectDmgPrefab, nullptr, Public);
    c.Property("explosionPrefab", &T::get_explosionPrefab, nullptr, Public);
    c.Method("getEnergyFieldPrefab", &T::getEnergyFieldPrefab, Public);
    c.Method("getReflectEffect", &T::getReflectEffect, Public);
}

OBJRT_REGISTER(game::TerrainAssetService, "", "TerrainAssetService")
{
    using T = game::TerrainAssetService;
    c.Field("m_terrain", &T::m_terrain, Private);
    c.Field("m_terrainPvp", &T::m_terrainPvp, Private);
    c.Field("m_terrainDefault", &T::m_terrainDefault, Private);
    c.Field("m_terrainName", &T::m_terrainName, Private);
    c.Ctor(&T::ctor);
    c.Method("GenerateTerrainLoadingTask", &T::GenerateTerrainLoadingTask, Public);
    c.Method("GeneratePVPTerrainLoadingTask", &T::GeneratePVPTerrainLoadingTask, Public);
    c.Method("GenerateTerrainDefaultLoadingTask", &T::GenerateTerrainDefaultLoadingTask, Public);
    c.Method("GetDefaultUrl", &T::GetDefaultUrl, Public);
    c.Method("GetTerrainPrefab", &T::GetTerrainPrefab, Public);
    c.Method("GetTerrainPvpPrefab", &T::GetTerrainPvpPrefab, Public);
    c.Method("GetTerrainDefaultPrefab", &T::GetTerrainDefaultPrefab, Public);
    c.Property("TerrainName", &T::get_TerrainName, nullptr, Public);
    c.Method("LoadTerrain", &T::LoadTerrain, Public);
    c.Method("LoadTerrainPvp", &T::LoadTerrainPvp, Public);
    c.Method("LoadTerrainDefault", &T::LoadTerrainDefault, Public);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::DungeonSelectAssetService, "", "DungeonSelectAssetService")
{
    using T = game::DungeonSelectAssetService;
    c.Field("m_dungeon", &T::m_dungeon, Private);
    c.Field("m_dungeonDefault", &T::m_dungeonDefault, Private);
    c.Field("m_dungeonName", &T::m_dungeonName, Private);
    c.Ctor(&T::ctor);
    c.Method("GenerateDungeonSelectLoadingTask", &T::GenerateDungeonSelectLoadingTask, Public);
    c.Method("GenerateDungeonSelectDefaultLoadingTask", &T::GenerateDungeonSelectDefaultLoadingTask, Public);
    c.Method("GetDefaultUrl", &T::GetDefaultUrl, Public);
    c.Method("GetDungeonPrefab", &T::GetDungeonPrefab, Public);
    c.Method("GetDefaultPrefab", &T::GetDefaultPrefab, Public);
    c.Method("LoadDungeon", &T::LoadDungeon, Public);
    c.Method("LoadDefaultDungeon", &T::LoadDefaultDungeon, Public);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::ItemAssetService, "", "ItemAssetService")
{
    using T = game::ItemAssetService;
    c.Field("m_itemTexturePool", &T::m_itemTexturePool, Private);
    c.Ctor(&T::ctor);
    c.Method("generateLoadingTask", &T::generateLoadingTask, Public);
    c.Method("loadItemTextureFlow", &T::loadItemTextureFlow, Public);
    c.Method("getTexture", &T::getTexture, Public);
    c.Method("clear", &T::clear, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::TextureLoadInfo, "", "TextureLoadInfo")
{
    using T = game::TextureLoadInfo;
    c.Field("m_uiTexture", &T::m_uiTexture, Public);
    c.Field("m_url", &T::m_url, Public);
    c.Field("m_bundleName", &T::m_bundleName, Public);
    c.Field("m_bPersist", &T::m_bPersist, Public);
    c.Field("m_started", &T::m_started, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::TextureManager, "", "TextureManager")
{
    using T = game::TextureManager;
    c.StaticField("m_instance", &T::Statics::m_instance, Private);
    c.Field("m_loadingQueue", &T::m_loadingQueue, Private);
    c.Field("m_dictTexturePool", &T::m_dictTexturePool, Private);
    c.Field("m_dictTexturePersistPool", &T::m_dictTexturePersistPool, Private);
    // Left out of serialization: its keys are memory addresses, which mean nothing outside the
    // running process.
    c.Field("m_pendingByWidget", &T::m_pendingByWidget, Private | NotSerialized);
    c.Property("Instance", &T::get_Instance, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    // LoadTexture has two overloads under one name, so each is registered with its full signature
    // to settle which one the pointer means.
    c.Method<void(objrt::Ref<game::TextureLoadInfo>, objrt::Ref<VantaEngine::Texture>)>("LoadTexture", &T::LoadTexture,
                                                                                       Public);
    c.Method<void(objrt::Ref<game::UITexture>, objrt::Ref<System::String>, objrt::Ref<System::String>, bool,
                  objrt::Ref<VantaEngine::Texture>)>("LoadTexture", &T::LoadTexture, Public);
    c.Method("LoadTextureAsset", &T::LoadTextureAsset, Public);
    c.Method("UnloadAll", &T::UnloadAll, Public);
}
