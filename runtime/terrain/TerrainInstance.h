#pragma once
// The native side of a terrain component: the settings of how its terrain data is drawn,
// its neighbours, and one set of renderers per camera (heightmap, trees, details), made
// on the first frame a camera draws the terrain and dropped after 100 frames unused, on
// a move and on flushes. Asset changes arrive as flags and reach the renderers once per
// culling pass. Main thread only.
#include "runtime/core/math/Vector.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/terrain/TerrainData.h"

#include <cstdint>
#include <vector>

class Camera;
class DetailRenderer;
class GameObject;
class TerrainRenderer;
class TreeRenderer;

struct CameraRenderers
{
    Camera* camera = nullptr;
    TerrainRenderer* heightmapRenderer = nullptr;
    TreeRenderer* treeRenderer = nullptr;
    DetailRenderer* detailRenderer = nullptr;
    int32_t lastUsedFrame = 0;
};

class TerrainInstance
{
public:
    // Entries unused for more frames than this go.
    static constexpr uint32_t kUnusedFramesKept = 100;

    explicit TerrainInstance(GameObject* gameObject);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    GameObject* GetGameObject() const { return m_GameObject; }
    TerrainData* GetTerrainData() const { return m_TerrainData.Get(); }
    InstanceID GetTerrainDataID() const { return m_TerrainData.GetInstanceID(); }
    void SetTerrainData(InstanceID data) { m_TerrainData = PPtr<TerrainData>::FromInstanceID(data); }
    int GetLayer() const;
    Vector3f GetPosition() const;
    const Vector3f& GetCachedPosition() const { return m_CachedPosition; }
    void SetCachedPosition(const Vector3f& position) { m_CachedPosition = position; }

    void AddUser();
    void RemoveUser();
    void Flush();
    void GarbageCollectRenderers();
    void ApplyPendingChanges();
    // The current camera's entry, made when missing; null when the camera does not see
    // the terrain's layer or the terrain has no data.
    CameraRenderers* GetRenderersForCurrentCamera();
    // The current camera's heightmap renderer when it exists (nothing is made).
    TerrainRenderer* GetTerrainRendererForCurrentCamera();
    const std::vector<CameraRenderers>& GetCameraRenderers() const { return m_Renderers; }

    void OnTerrainChanged(int flags);
    int GetPendingChanges() const { return m_PendingChanges; }
    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // The height under the point, relative to the terrain's own height.
    float SampleHeight(const Vector3f& position) const;

    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    TerrainInstance* GetLeftNeighbor() const { return m_Left; }
    TerrainInstance* GetTopNeighbor() const { return m_Top; }
    TerrainInstance* GetRightNeighbor() const { return m_Right; }
    TerrainInstance* GetBottomNeighbor() const { return m_Bottom; }

    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapSize(int) {}
    int GetLightmapSize() const { return m_LightmapSize; }
    void SetDetailObjectDensity(float density);
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    InstanceID GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(InstanceID material) { m_MaterialTemplate = material; }
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }

    // Settings stored as they come.
    float heightmapPixelError = 5.0f;
    int32_t heightmapMaximumLOD = 0;
    float basemapDistance = 1000.0f;
    float treeDistance = 5000.0f;
    float treeBillboardDistance = 50.0f;
    float treeCrossFadeLength = 5.0f;
    int32_t treeMaximumFullLODCount = 50;
    float detailObjectDistance = 80.0f;
    bool castShadows = true;
    bool drawTreesAndFoliage = true;
    bool collectDetailPatches = true;

private:
    void DestroyEntry(CameraRenderers& entry);

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_CachedPosition{0.0f, 0.0f, 0.0f};
    GameObject* m_GameObject;
    int32_t m_LightmapIndex = -1;
    int32_t m_LightmapSize = 1024;
    float m_DetailObjectDensity = 1.0f;
    InstanceID m_MaterialTemplate = 0;
    TerrainInstance* m_Left = nullptr;
    TerrainInstance* m_Right = nullptr;
    TerrainInstance* m_Bottom = nullptr;
    TerrainInstance* m_Top = nullptr;
    int32_t m_EditorRenderFlags = kTerrainDrawAll;
    int32_t m_PendingChanges = 0;
    std::vector<CameraRenderers> m_Renderers;
};
