#pragma once
// VantaEngine.Terrain, the script component that shows a terrain asset: its settings live
// in its fields, which are the master copy of its native instance's (made on first use,
// filled from the fields; reading a setting writes the field back where the native value
// drifted). The engine drives it through OnEnable, OnDisable, OnDestroy and the messages
// "OnTerrainChanged", "SetLightmapIndex" and "ShiftLightmapIndex". Also the terrain
// asset's wrapper VantaEngine.TerrainData, the terrain collider's wrapper, the tree
// record and the two flag sets.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

#include <cstdint>

namespace VantaEngine
{
class GameObject;

class TerrainData : public Object
{
    OBJRT_CLASS(TerrainData, Object)

public:
    // Whether the game object is registered as a user of the asset.
    bool HasUser(objrt::Ref<GameObject> user);
    // The number of trees placed on the terrain.
    int32_t get_treeInstanceCount();
};

class TerrainCollider : public Collider
{
    OBJRT_CLASS(TerrainCollider, Collider)

public:
    void set_terrainData(objrt::Ref<TerrainData> value);
};

// One tree, laid out as the engine's tree record.
struct TreeInstance
{
    Vector3 m_Position;
    float m_WidthScale;
    float m_HeightScale;
    Color32 m_Color;
    Color32 m_LightmapColor;
    int32_t m_Index;
    float m_TemporaryDistance;
};
static_assert(sizeof(TreeInstance) == 36, "the engine's tree record has 36 bytes");

enum class TerrainRenderFlags : int32_t
{
    heightmap = 1,
    trees = 2,
    details = 4,
    all = 7,
};

enum class TerrainChangedFlags : int32_t
{
    NoChange = 0,
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};

class Terrain : public RiziBehaviour
{
    OBJRT_CLASS(Terrain, RiziBehaviour)

public:
    using Terrains = objrt::Array<objrt::Ref<Terrain>>;

    void ctor();

    objrt::Ref<TerrainData> get_terrainData();
    void set_terrainData(objrt::Ref<TerrainData> value);
    float get_treeDistance();
    void set_treeDistance(float value);
    float get_treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float get_treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t get_treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float get_detailObjectDistance();
    void set_detailObjectDistance(float value);
    float get_detailObjectDensity();
    void set_detailObjectDensity(float value);
    float get_heightmapPixelError();
    void set_heightmapPixelError(float value);
    int32_t get_heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    float get_basemapDistance();
    void set_basemapDistance(float value);
    float get_splatmapDistance() { return get_basemapDistance(); }
    void set_splatmapDistance(float value) { set_basemapDistance(value); }
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_lightmapSize();
    void set_lightmapSize(int32_t value);
    bool get_castShadows();
    void set_castShadows(bool value);
    objrt::Ref<Material> get_materialTemplate();
    void set_materialTemplate(objrt::Ref<Material> value);
    bool get_drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    bool get_collectDetailPatches();
    void set_collectDetailPatches(bool value);
    int32_t get_editorRenderFlags();
    void set_editorRenderFlags(int32_t value);

    // The height under the point, relative to the terrain's own height.
    float SampleHeight(Vector3 worldPosition);
    void AddTreeInstance(TreeInstance instance);
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);
    void SetNeighbors(objrt::Ref<Terrain> left, objrt::Ref<Terrain> top, objrt::Ref<Terrain> right,
                      objrt::Ref<Terrain> bottom);
    Vector3 GetPosition();
    void Flush();
    void ApplyDelayedHeightmapModification();

    static objrt::Ref<Terrain> get_activeTerrain();
    static objrt::Ref<Terrains> get_activeTerrains();
    // A new static game object "Terrain" with a terrain and a terrain collider showing the
    // asset (null allowed), its terrain enabled.
    static objrt::Ref<GameObject> CreateTerrainGameObject(objrt::Ref<TerrainData> assignTerrain);
    // Every active terrain whose asset lost it as a user is enabled again; one without an
    // asset is disabled.
    static void ReconnectTerrainData();

    // Messages.
    void OnTerrainChanged(TerrainChangedFlags flags);
    void SetLightmapIndex(int32_t index) { set_lightmapIndex(index); }
    void ShiftLightmapIndex(int32_t offset) { set_lightmapIndex(get_lightmapIndex() + offset); }
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    // The native instance, made and filled from the fields on first use.
    intptr_t get_InstanceObject();
    void set_InstanceObject(intptr_t value) { m_TerrainInstance = value; }

    objrt::Ref<TerrainData> m_TerrainData;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int32_t m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    int32_t m_HeightmapMaximumLOD;
    bool m_CastShadows;
    int32_t m_LightmapIndex;
    int32_t m_LightmapSize;
    bool m_DrawTreesAndFoliage;
    bool m_CollectDetailPatches;
    objrt::Ref<Material> m_MaterialTemplate;
    intptr_t m_TerrainInstance;
};
} // namespace VantaEngine
