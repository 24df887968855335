#pragma once
// The tree renderer of one terrain for one camera: mesh trees near the camera,
// billboards farther out. Made and kept by the terrain instance per camera.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <vector>

class Camera;
class Light;
class TreeDatabase;
struct CullNode;

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
        : m_Database(&database), m_Position(position), m_LightmapIndex(lightmapIndex)
    {
    }
    ~TreeRenderer() = default;

    TreeDatabase& GetDatabase() const { return *m_Database; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int maximumFullLODCount, int layer);
    void CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds);
    void ReloadTrees();
    // The last tree of the database added to the drawn trees.
    void InjectTree();

private:
    TreeDatabase* m_Database;
    Vector3f m_Position;
    int m_LightmapIndex;
};
