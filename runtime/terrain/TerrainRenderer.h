#pragma once
// The heightmap renderer of one terrain for one camera: the patch quadtree, its level of
// detail and the patches' draws. Made and kept by the terrain instance per camera.
#include "runtime/core/math/Vector.h"
#include "runtime/serialize/PPtr.h"

class Camera;
class TerrainData;
namespace Vanta
{
class Material;
}

class TerrainRenderer
{
public:
    TerrainRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex)
        : m_TerrainData(terrainData), m_Position(position), m_LightmapIndex(lightmapIndex)
    {
    }
    ~TerrainRenderer() = default;

    // The terrain data drawn, or null once it is gone.
    TerrainData* GetTerrainData() const;
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
    {
        m_Left = left;
        m_Top = top;
        m_Right = right;
        m_Bottom = bottom;
    }
    TerrainRenderer* GetLeftNeighbor() const { return m_Left; }
    TerrainRenderer* GetTopNeighbor() const { return m_Top; }
    TerrainRenderer* GetRightNeighbor() const { return m_Right; }
    TerrainRenderer* GetBottomNeighbor() const { return m_Bottom; }

    void SetupLevelOfDetail(Camera& camera, int maximumLOD, float pixelError, float basemapDistance);
    void EnforceNeighborLevels();
    void Render(Camera& camera, int layer, bool castShadows, Vanta::Material* materialTemplate);
    void ReloadPrecomputedError();
    void ReloadBounds();
    void ReloadHeightmap();
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice();

private:
    InstanceID m_TerrainData;
    Vector3f m_Position;
    int m_LightmapIndex;
    TerrainRenderer* m_Left = nullptr;
    TerrainRenderer* m_Top = nullptr;
    TerrainRenderer* m_Right = nullptr;
    TerrainRenderer* m_Bottom = nullptr;
};
