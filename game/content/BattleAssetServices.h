#pragma once
// The per-kind asset services a battle's loading plan draws on, each keeping what
// it loaded by name for the battle: the effect prefabs preloaded from the shipped
// bundles (30 loads side by side), the battle terrain and the zone's dungeon-select
// scene (from the downloaded or shipped copy the master data names, or a default),
// the item icons of possible drops, and the texture manager that fills interface
// textures from texture bundles, one new bundle load per frame, with a pool that a
// scene change empties and one that lives for the run.
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/BundlerLoader.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "System/Collections/Generic/StackQueue.h"

namespace VantaEngine
{
class Texture;
}

namespace game
{
class MobUnit;
class UITexture;

using TaskList = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

// Keeps an effect prefab; its URL comes from the effect's name.
class EffectBundleLoader : public BundlerLoader
{
    OBJRT_CLASS(EffectBundleLoader, BundlerLoader)

public:
    objrt::Ref<VantaEngine::RiziBehaviour> m_rizi;
    objrt::Ref<VantaEngine::Object> m_prefab;
    objrt::Ref<System::String> m_effectName;

    void ctor() { BundlerLoader::ctor(); }
    void ctor(objrt::Ref<VantaEngine::RiziBehaviour> rizi, objrt::Ref<System::String> effectName);
    objrt::Ref<VantaEngine::Object> get_prefab() { return m_prefab; }
    void saveMainAsset(objrt::Ref<VantaEngine::Object> asset) override { m_prefab = asset; }
    objrt::Coro loadEffectFlow();
};

class EffectAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(EffectAssetService, UlviBase::CSingleton)

public:
    using Pool = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<VantaEngine::Object>>;
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;

    objrt::Ref<Pool> m_effectPool;
    int32_t m_parallelLoadingCnt;

    void ctor();
    // The preload of every battle's effects, each name once.
    objrt::Ref<TaskList> generateLoadingTask();
    objrt::Ref<TaskList> generateMultiEffectLoadingTask(objrt::Ref<Names> effectList);
    objrt::Coro loadEffectFlow(objrt::Ref<System::String> effectName);
    // The pooled prefab, else the built-in resource of the name (not pooled).
    objrt::Ref<VantaEngine::GameObject> getEffectPrefab(objrt::Ref<System::String> effectName);
    objrt::Ref<VantaEngine::Object> getPrefab(objrt::Ref<System::String> effectName);
    objrt::Ref<VantaEngine::GameObject> get_poisonEffectPrefab();
    objrt::Ref<VantaEngine::GameObject> get_healEffectPrefab();
    objrt::Ref<VantaEngine::GameObject> get_reviveEffectPrefab();
    objrt::Ref<VantaEngine::GameObject> get_reflectDmgPrefab();
    objrt::Ref<VantaEngine::GameObject> get_explosionPrefab();
    objrt::Ref<VantaEngine::GameObject> getEnergyFieldPrefab(ELEMENT_TYPE type);
    objrt::Ref<VantaEngine::GameObject> getReflectEffect(ELEMENT_TYPE type);
    // The effect names of the element's energy field and reflection.
    static const char* EnergyFieldName(ELEMENT_TYPE type);
    static const char* ReflectName(ELEMENT_TYPE type);
};

class TerrainAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(TerrainAssetService, UlviBase::CSingleton)

public:
    static constexpr const char* MORVA_TERRAIN_DEFAULT = "OldharthTerrain0001";
    static constexpr const char* MORVA_TERRAIN_PVP = "Arena_Map";

    objrt::Ref<VantaEngine::Object> m_terrain;
    objrt::Ref<VantaEngine::Object> m_terrainPvp;
    objrt::Ref<VantaEngine::Object> m_terrainDefault;
    objrt::Ref<System::String> m_terrainName;

    void ctor() { UlviBase::CSingleton::ctor(); }
    // The current battle's terrain: its dungeon's, or the arena's without one.
    objrt::Ref<UlviBase::Task> GenerateTerrainLoadingTask();
    objrt::Ref<UlviBase::Task> GeneratePVPTerrainLoadingTask();
    objrt::Ref<UlviBase::Task> GenerateTerrainDefaultLoadingTask();
    static objrt::Ref<System::String> GetDefaultUrl(objrt::Ref<System::String> terrainName);
    objrt::Ref<VantaEngine::Object> GetTerrainPrefab() { return m_terrain ? m_terrain : nullptr; }
    objrt::Ref<VantaEngine::Object> GetTerrainPvpPrefab() { return m_terrainPvp ? m_terrainPvp : nullptr; }
    objrt::Ref<VantaEngine::Object> GetTerrainDefaultPrefab() { return m_terrainDefault ? m_terrainDefault : nullptr; }
    objrt::Ref<System::String> get_TerrainName() { return m_terrainName; }
    // Each loads the bundle's main asset into its own field (0, 1, 2).
    objrt::Coro LoadTerrain(objrt::Ref<System::String> name, objrt::Ref<System::String> url);
    objrt::Coro LoadTerrainPvp(objrt::Ref<System::String> name, objrt::Ref<System::String> url);
    objrt::Coro LoadTerrainDefault(objrt::Ref<System::String> name, objrt::Ref<System::String> url);
    void OnDestroy();

private:
    objrt::Ref<UlviBase::Task> Prepare(objrt::Ref<System::String> name, objrt::Ref<System::String> url, int32_t field);
    objrt::Coro Load(objrt::Ref<System::String> url, int32_t field);
};

class DungeonSelectAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(DungeonSelectAssetService, UlviBase::CSingleton)

public:
    static constexpr const char* MORVA_DEFAULT_DUNGEON = "TavimorLevel_1";

    objrt::Ref<VantaEngine::Object> m_dungeon;
    objrt::Ref<VantaEngine::Object> m_dungeonDefault;
    objrt::Ref<System::String> m_dungeonName;

    void ctor() { UlviBase::CSingleton::ctor(); }
    // The current zone's scene, started at once; null without a player, zone or record.
    objrt::Ref<UlviBase::Task> GenerateDungeonSelectLoadingTask();
    objrt::Ref<UlviBase::Task> GenerateDungeonSelectDefaultLoadingTask();
    static objrt::Ref<System::String> GetDefaultUrl(objrt::Ref<System::String> dungeonName);
    objrt::Ref<VantaEngine::Object> GetDungeonPrefab() { return m_dungeon ? m_dungeon : nullptr; }
    objrt::Ref<VantaEngine::Object> GetDefaultPrefab() { return m_dungeonDefault ? m_dungeonDefault : nullptr; }
    objrt::Coro LoadDungeon(objrt::Ref<System::String> name, objrt::Ref<System::String> url);
    objrt::Coro LoadDefaultDungeon(objrt::Ref<System::String> name, objrt::Ref<System::String> url);
    void OnDestroy();
};

class ItemAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(ItemAssetService, UlviBase::CSingleton)

public:
    using Pool = System::Collections::Generic::Dictionary<uint32_t, objrt::Ref<VantaEngine::Texture>>;
    using Mobs = System::Collections::Generic::List<objrt::Ref<MobUnit>>;

    objrt::Ref<Pool> m_itemTexturePool;

    void ctor() { UlviBase::CSingleton::ctor(); }
    // One parallel group loading every distinct item the mobs may drop.
    objrt::Ref<TaskList> generateLoadingTask(objrt::Ref<Mobs> unitList);
    objrt::Coro loadItemTextureFlow(uint32_t itemId, objrt::Ref<System::String> url, objrt::Ref<Pool> pool);
    objrt::Ref<VantaEngine::Texture> getTexture(uint32_t itemID);
    void clear();
    void Start() {}
    void Update() {}
};

// One texture request: the widget to fill (or none), the bundle's URL, the texture's
// name in it (also its pool key) and which pool keeps it.
class TextureLoadInfo : public System::Object
{
    OBJRT_CLASS(TextureLoadInfo, System::Object)

public:
    objrt::Ref<UITexture> m_uiTexture;
    objrt::Ref<System::String> m_url;
    objrt::Ref<System::String> m_bundleName;
    objrt::Bool m_bPersist;

    void ctor(objrt::Ref<UITexture> uiTexture, objrt::Ref<System::String> url, objrt::Ref<System::String> bundleName,
              bool bPersist);
};

class TextureManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TextureManager, VantaEngine::RiziBehaviour)

public:
    using Pool = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<VantaEngine::Texture>>;
    using Queue = System::Collections::Generic::Queue<objrt::Ref<TextureLoadInfo>>;
    struct Statics
    {
        objrt::Ref<TextureManager> m_instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TextureManager>(); }

    // Queued requests that fill a widget, by the widget's address (unique while the
    // request holds the widget).
    using Pending = System::Collections::Generic::Dictionary<int64_t, objrt::Ref<TextureLoadInfo>>;

    objrt::Ref<Queue> m_loadingQueue;
    objrt::Ref<Pool> m_dictTexturePool;
    objrt::Ref<Pool> m_dictTexturePersistPool;
    objrt::Ref<Pending> m_pendingByWidget;

    // The one instance, on a persistent object "TextureManager" made on first use.
    static objrt::Ref<TextureManager> get_Instance();
    void Awake();
    void Update();
    // From a pool at once, else queued. A widget waits for one texture, the last asked
    // for: a newer request takes the place of its queued one, or drops it when the
    // newer texture is pooled.
    void LoadTexture(objrt::Ref<TextureLoadInfo> textureLoadInfo, objrt::Ref<VantaEngine::Texture> defaultTexture);
    // The same for a request not yet made into a TextureLoadInfo (made only when queued).
    void LoadTexture(objrt::Ref<UITexture> widget, objrt::Ref<System::String> url, objrt::Ref<System::String> bundleName,
                     bool persist, objrt::Ref<VantaEngine::Texture> defaultTexture);
    objrt::Coro LoadTextureAsset(objrt::Ref<TextureLoadInfo> textureLoadInfo);
    // Drops the queue and the temporary pool; the persistent pool stays.
    void UnloadAll();
};
}
