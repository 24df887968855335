#pragma once
// The detail renderer of one terrain for one camera: grass and detail meshes of the
// patches near the camera. Made and kept by the terrain instance per camera.
#include "runtime/core/math/Vector.h"
#include "runtime/serialize/PPtr.h"

class Camera;

class DetailRenderer
{
public:
    DetailRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex)
        : m_TerrainData(terrainData), m_Position(position), m_LightmapIndex(lightmapIndex)
    {
    }
    ~DetailRenderer() = default;

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    void Render(Camera& camera, float viewDistance, int layer, float density, bool collectPatches);
    // Every built patch dropped, to be built again.
    void ReloadAllDetails();
    // The patches whose detail data is marked dirty dropped at once.
    void RemoveDirtyDetails();

private:
    InstanceID m_TerrainData;
    Vector3f m_Position;
    int m_LightmapIndex;
};
