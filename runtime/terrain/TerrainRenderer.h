#pragma once
// The heightmap renderer of one terrain for one camera: a quadtree of 17 x 17 vertex
// patches over every level of detail, the level chosen per patch from its error seen
// from the camera, neighbours (also across neighbouring terrains) kept at most one level
// apart, edges towards coarser patches stitched with one of 16 shared index strips, and
// one one-frame renderer per shown patch and material pass added to the camera. Near
// patches draw with the splat passes, far ones with the base map. Made and kept by the
// terrain instance per camera; main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/render/IntermediateRenderer.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class FixedBlockPool;
class SplatMaterials;
class TerrainData;
class VBO;
namespace Vanta
{
class Material;
}

// What a patch's buffer is drawn with.
struct PatchDrawParameters
{
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
    int32_t primitiveType = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

struct QuadTreeNode
{
    enum State
    {
        kCovered = 0, // a shown ancestor covers it (or not chosen yet)
        kSplit = 1,   // its children decide
        kShown = 2,
    };
    enum Flags : uint8_t
    {
        kNear = 1,
        kVerticesDirty = 2,
        kIndicesDirty = 4,
    };

    VBO* vertexBuffer = nullptr;
    PatchDrawParameters draw;
    AABB localBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    int32_t neighborMask = -1;
    float error = 1.0f;
    int32_t state = kCovered;
    int32_t previousState = kCovered;
    int32_t x = 0, z = 0, level = 0;
    AABB worldBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    uint8_t flags = 0;
};

// Directions of neighbours and edges.
enum PatchDirection
{
    kPatchLeft = 0,   // -x
    kPatchRight = 1,  // +x
    kPatchTop = 2,    // +z
    kPatchBottom = 3, // -z
};

class TerrainRenderer
{
public:
    TerrainRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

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
    // Nothing: unloaded patches are dirty and rebuild when next drawn.
    void ReloadToGfxDevice() {}

    // The quadtree as the last passes left it.
    int GetLevels() const { return m_Levels; }
    int GetMaximumLevel() const { return m_MaximumLevel; }
    float GetDistanceFactor() const { return m_DistanceFactor; }
    const std::vector<QuadTreeNode>& GetNodes() const { return m_Nodes; }
    // The node of a patch, stepping once into a neighbour terrain past the edges; null
    // beyond the levels or past a missing neighbour.
    QuadTreeNode* FindNode(int x, int z, int level);
    QuadTreeNode* FindNodeAndRenderer(int x, int z, int level, TerrainRenderer*& owner);
    QuadTreeNode* GetNeighborNode(const QuadTreeNode& node, int direction);
    // Bit i set: edge i at full resolution; clear: stitched towards a coarser neighbour.
    int GetNeighborFlags(const QuadTreeNode& node);
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials.get(); }

    // Draws a shown node's buffer (building what is dirty first); used by the patch
    // renderers.
    void DrawNode(QuadTreeNode& node, const VertexChannelMap& channels);

private:
    void InitializePatches();
    void SelectLevels(QuadTreeNode& node);
    void SetSubtreeState(QuadTreeNode& node, int state);
    void EnforceNode(QuadTreeNode& node);
    void ForceSplit(QuadTreeNode& node);
    void RenderNode(QuadTreeNode& node);
    void ReleaseSubtree(QuadTreeNode& node);
    void ReleaseAllNodes();
    void ReleaseNodeVertexBuffer(QuadTreeNode& node);
    VBO* AcquireVertexBuffer();
    void AddNodeRenderers(QuadTreeNode& node);
    QuadTreeNode& Child(const QuadTreeNode& node, int child);
    int IndexOf(int x, int z, int level) const;
    void DeleteFreeBuffers();

    TerrainRenderer* m_Left = nullptr;
    TerrainRenderer* m_Top = nullptr;
    TerrainRenderer* m_Right = nullptr;
    TerrainRenderer* m_Bottom = nullptr;
    std::vector<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    bool m_CastShadows = false;
    Vector3f m_CameraPosition{0, 0, 0};
    int m_MaximumLevel = 0;
    float m_DistanceFactor = 0.0f;
    float m_BasemapDistanceSqr = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Vanta::Material* m_BasemapMaterial = nullptr;
    int m_PassCount = 0;
    Vanta::Material* const* m_PassMaterials = nullptr;
    InstanceID m_TerrainData;
    int m_LightmapIndex;
    std::vector<VBO*> m_FreeBuffers;
};

// One shown patch drawn with one material pass this frame. The blocks come from the
// process-wide "QuadTreeNodeRenderer" pool (65536-byte bubbles).
class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    static constexpr int kPoolBubbleSize = 65536;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    void Setup(TerrainRenderer* renderer, QuadTreeNode* node)
    {
        m_TerrainRenderer = renderer;
        m_Node = node;
    }
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    // Live pool blocks (for tests).
    static int GetLiveCount();

private:
    TerrainRenderer* m_TerrainRenderer = nullptr;
    QuadTreeNode* m_Node = nullptr;
};

// The patch renderers' pool: made by a start-up step and destroyed by its clean-up step
// (kept while blocks are in use); null before it is made.
void CreateQuadTreeNodeRendererPool();
void DestroyQuadTreeNodeRendererPool();
FixedBlockPool* GetQuadTreeNodeRendererPool();

// The shared triangle strip of a patch of the edge mask (bits 0-3: edges at full
// resolution); built on first use. The 16 slots start empty and are emptied again by the
// clean-up step of their start-up/clean-up pair (ClearPatchIndexStrips, both steps).
const uint16_t* GetPatchIndexStrip(int mask, int& count);
void ClearPatchIndexStrips();
int GetBuiltPatchIndexStripCount();
// The patch's triangle list of the edge mask, as the strip is made from.
void GeneratePatchIndices(int mask, std::vector<uint32_t>& indices);
