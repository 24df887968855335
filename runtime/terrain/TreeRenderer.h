#pragma once
// The tree renderer of one terrain for one camera: trees near the camera drawn as their
// prefab meshes (one renderer per tree and sub-mesh, kept and re-parameterised every
// frame: cross-fade, bending, wind, tint), handed to the camera's culling; farther ones as
// camera-facing billboards from the imposter texture, batched into one cached mesh per
// leaf of a cell tree split in two until no leaf holds more than 500 trees; trees of
// leaves straddling the mesh band as loose billboards rebuilt every frame. Made and kept
// by the terrain instance per camera; main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/BlockArena.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/render/IntermediateRenderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/PPtr.h"

#include <memory>
#include <vector>

class Camera;
class Light;
class Mesh;
class TreeDatabase;
class TreeImposter;
namespace Vanta
{
class Material;
}

// A node of the cell tree: a leaf holds tree indices, a split cell two children on
// either side of its plane (front: the positive side).
struct TreeCell
{
    static constexpr int kLeafLimit = 500;
    // A leaf's billboard mesh has four vertices a tree and 16-bit indices.
    static constexpr int kMaxLeafTrees = 65536 / 4;

    TreeDatabase* database = nullptr;
    std::vector<int32_t> trees;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    InstanceID billboardMesh = 0;
    int32_t lastSortDirection = 0;
    int32_t sortDirection = 0;
    // 0 no billboard mesh, 1 listed this pass, -1 listed last pass and not yet this one.
    int32_t visibility = 0;
    Vector3f normal{0, 0, 0};
    float distance = 0.0f;
    std::unique_ptr<TreeCell> front;
    std::unique_ptr<TreeCell> back;

    TreeCell() = default;
    ~TreeCell();
    TreeCell(const TreeCell&) = delete;
    TreeCell& operator=(const TreeCell&) = delete;

    bool IsLeaf() const { return !front && !back; }
    void DestroyBillboardMesh();
    // A root holding trees 0 to n-1, split until no leaf holds more than the limit.
    static std::unique_ptr<TreeCell> BuildTree(TreeDatabase& database, const Vector3f& position,
                                               const Vector3f& size, int leafLimit);
    // The database's last tree added to the leaf it falls in; false when that leaf holds
    // twice the limit already (the caller builds a new tree).
    bool InsertTree(const Vector3f& position, const Vector3f& size, int leafLimit);
    void Split(const Vector3f& position, const Vector3f& size, int leafLimit);
    void ComputeBounds(const Vector3f& position, const Vector3f& size);
    // The side of the box the camera is on: x class (0, 1, 2) + z class (0, 3, 6).
    static int SortDirection(const AABB& bounds, const Vector3f& camera);
};

// A mesh tree's renderer for one sub-mesh, drawing with its own copy of the frame's
// properties. It lives in its tree renderer's block arena: it is made there in place
// and destroyed by its destructor alone, so deleting one never frees its memory.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    TreeMeshIntermediateRenderer() { SetPropertyBlockPointer(&GetOwnPropertyBlock()); }
    PropertyBlock& GetProperties() { return GetOwnPropertyBlock(); }

    static void operator delete(void*) {}
};

// Readies a mesh tree's renderer for this frame: its layer, casting and receiving
// shadows both as `shadows`, its lightmap index (-1 for none), and its own copy of
// the block's properties, which it then draws with.
void SetupTreeMeshRenderer(TreeMeshIntermediateRenderer& renderer, int layer, bool shadows, int lightmapIndex,
                           const PropertyBlock& block);

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    TreeDatabase* GetDatabase() const { return m_Database; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // The first four of `lights` (lightCount of them) light the trees.
    void Render(Camera& camera, Light* const* lights, size_t lightCount, float billboardDistance, float treeDistance,
                float crossFadeLength, int maximumFullLODCount, int layer);
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int maximumFullLODCount, int layer)
    {
        Render(camera, lights.data(), lights.size(), billboardDistance, treeDistance, crossFadeLength,
               maximumFullLODCount, layer);
    }
    // The renderers of this pass's mesh trees appended for the camera's culling.
    void CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds);
    void ReloadTrees(int maximumPerCell = TreeCell::kLeafLimit);
    // The last tree of the database added to the drawn trees.
    void InjectTree();

    // The distance bands of the last pass.
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    float GetSqrCrossFadeEndDistance() const { return m_SqrCrossFadeEndDistance; }
    float GetMeshDistance() const { return m_MeshDistance; }
    const std::vector<int>& GetFullTrees() const { return m_FullTrees; }
    const std::vector<TreeCell*>& GetVisibleCells() const { return m_VisibleCells; }
    const std::vector<int>& GetLooseBillboards() const { return m_LooseBillboards; }
    TreeCell* GetRoot() const { return m_Root.get(); }
    TreeImposter* GetImposter() const { return m_Imposter.get(); }
    Vanta::Material* GetBillboardMaterial() const;
    struct InstanceRenderers
    {
        int first = -1;
        int count = 0;
    };
    const std::vector<InstanceRenderers>& GetInstanceRenderers() const { return m_InstanceRenderers; }
    TreeMeshIntermediateRenderer* GetMeshRenderer(int index) const
    {
        return static_cast<TreeMeshIntermediateRenderer*>(m_TreeRendererNodes[static_cast<size_t>(index)].renderer);
    }
    const BlockArena& GetRendererAllocator() const { return m_RendererAllocator; }
    static constexpr size_t kRendererBlockSize = 8192;
    const std::vector<CullNode>& GetRendererNodes() const { return m_TreeRendererNodes; }
    const PropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }

    // The billboard vertices (and with `indices`, the triangles in list order) of the trees.
    void GenerateBillboardMesh(Mesh& mesh, const std::vector<int32_t>& trees, bool indices);
    // The walk of one pass (far to near): visible leaves, mesh trees and loose billboards.
    void RenderRecurse(TreeCell* cell, const Plane planes[6], std::vector<int>& loose, const Vector3f& camera);
    // Sets the bands of the distances as a pass does (billboards as the imposter allows).
    void SetupDistances(float billboardDistance, float treeDistance, float crossFadeLength, bool billboards);

private:
    void CreateTreeRenderers(int tree);
    void DeleteTreeRenderers();
    void UpdateCellBillboardMesh(TreeCell& cell);
    void ReleaseBillboardMeshes();
    void SetupBillboardCameraProperties(Camera& camera);
    void DrawBillboardMesh(Mesh& mesh, int layer, Camera& camera);
    void SetupMeshTrees(Camera& camera, int layer, float topView);
    Vector3f TreeBase(int tree) const;

    TreeDatabase* m_Database = nullptr;
    InstanceID m_BillboardMaterial = 0;
    PropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize{0, 0, 0};
    Vector3f m_TerrainPosition{0, 0, 0};
    std::unique_ptr<TreeCell> m_Root;
    float m_SqrTreeDistance = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_SqrCrossFadeEndDistance = 0.0f;
    float m_MeshDistance = 0.0f;
    int m_LightmapIndex;
    InstanceID m_LooseBillboardMesh = 0;
    std::vector<int> m_FullTrees;
    std::vector<int> m_LooseBillboards;
    std::vector<TreeCell*> m_VisibleCells;
    std::unique_ptr<TreeImposter> m_Imposter;
    // The mesh trees' renderers; the nodes below point at them.
    BlockArena m_RendererAllocator{kRendererBlockSize, kMemTerrain};
    std::vector<CullNode> m_TreeRendererNodes;
    std::vector<AABB> m_TreeRendererBounds;
    std::vector<InstanceRenderers> m_InstanceRenderers;
};
