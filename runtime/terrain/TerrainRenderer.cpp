/*
 * Chooses, balances and draws a terrain's heightmap patches, held as a quadtree whose level 0 is
 * the finest and whose root covers the whole terrain. A frame needs three steps in order:
 * SetupLevelOfDetail marks patches shown, split or covered, EnforceNeighborLevels splits those too
 * coarse for their neighbours, and Render compares the result with the last frame and queues
 * renderers. Vertices and indices are built later, when a queued renderer calls DrawNode. Buffers
 * that patches give up wait in a free list for reuse, while index strips are shared by all
 * terrains, one per edge mask.
 */
#include "runtime/terrain/TerrainRenderer.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/vbo/VBO.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TriangleStrips.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/SplatMaterials.h"
#include "runtime/terrain/TerrainData.h"

#include <cmath>
#include <mutex>
#include <new>

namespace
{
int Pow2(int n)
{
    return 1 << n;
}

// The patch renderers' block pool, made by a start-up step (or by the first renderer
// made before it) and destroyed by its clean-up step, which keeps a pool whose blocks
// are still in use so that their renderers can still go back.
FixedBlockPool* g_NodeRendererPool = nullptr;

// built is kept apart from the vector because a mask whose strip could not be made also counts as
// built: its vector stays empty and the attempt is not repeated.
struct IndexStrip
{
    bool built = false;
    std::vector<uint16_t> indices;
};
IndexStrip s_Strips[16];
std::mutex s_StripLock;

[[maybe_unused]] void* const g_NodeRendererPoolRegistration =
    RegisterInitCleanupPair(nullptr, &CreateQuadTreeNodeRendererPool, &DestroyQuadTreeNodeRendererPool, 0);
[[maybe_unused]] void* const g_PatchIndexStripRegistration =
    RegisterInitCleanupPair(nullptr, &ClearPatchIndexStrips, &ClearPatchIndexStrips, 0);

// Vertex number in a patch's 17 by 17 grid, z running fastest: (2, 3) gives 37, and the last
// vertex, (16, 16), gives 288, which fits the strips' 16 bits.
int V(int x, int z)
{
    return 17 * x + z;
}

// Appends the triangle with the winding of the regular cells, whatever the mirror.
void Emit(std::vector<uint32_t>& out, int ax, int az, int bx, int bz, int cx, int cz)
{
    // Twice the signed area. Mirroring a template onto another edge or corner flips its sign, so a
    // positive one has its last two vertices swapped. The regular triangle (0,0) (0,1) (1,1) gives
    // -1 and is kept.
    const int cross = (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
    out.push_back(static_cast<uint32_t>(V(ax, az)));
    if (cross > 0)
    {
        out.push_back(static_cast<uint32_t>(V(cx, cz)));
        out.push_back(static_cast<uint32_t>(V(bx, bz)));
    }
    else
    {
        out.push_back(static_cast<uint32_t>(V(bx, bz)));
        out.push_back(static_cast<uint32_t>(V(cx, cz)));
    }
}

// Edge e's point at depth d from the edge and position a along it.
void EdgePoint(int edge, int d, int a, int& x, int& z)
{
    switch (edge)
    {
    case kPatchLeft: x = d, z = a; break;
    case kPatchRight: x = 16 - d, z = a; break;
    case kPatchTop: x = a, z = 16 - d; break;
    default: x = a, z = d; break;
    }
}

// Corner k's point at (p, q): p across the corner's x-edge, q across its z-edge.
void CornerPoint(int corner, int p, int q, int& x, int& z)
{
    switch (corner)
    {
    case 0: x = p, z = 16 - q; break;
    case 1: x = 16 - p, z = 16 - q; break;
    case 2: x = p, z = q; break;
    default: x = 16 - p, z = q; break;
    }
}

struct LocalTriangle
{
    int p[6];
};
} // namespace

// Builds one patch's triangle list. A set bit keeps all 17 vertices of that edge; a clear bit
// means a coarser neighbour, which lacks the odd vertices, so they are left out to keep cracks
// from opening. Each stitched edge saves 8 triangles, 6 in its fans and one at each end: mask 15
// gives 512, mask 0 gives 480.
void GeneratePatchIndices(int mask, std::vector<uint32_t>& indices)
{
    indices.clear();
    indices.reserve(1734);
    auto full = [mask](int edge) { return (mask >> edge) & 1; };
    // Stitched edges: six fans over the outer cells 2..13.
    for (int edge = 0; edge < 4; ++edge)
    {
        if (full(edge))
            continue;
        // Each fan covers two cells with three triangles, skipping the odd edge vertex. On the
        // left edge c = 2 gives (1,2) (1,3) (0,2), then (0,2) (1,3) (0,4), then (0,4) (1,3) (1,4),
        // with areas 0.5 + 1 + 0.5 = 2.
        for (int c = 2; c <= 12; c += 2)
        {
            const LocalTriangle fans[3] = {{{1, c, 1, c + 1, 0, c}},
                                           {{0, c, 1, c + 1, 0, c + 2}},
                                           {{0, c + 2, 1, c + 1, 1, c + 2}}};
            for (const LocalTriangle& t : fans)
            {
                int p[6];
                for (int k = 0; k < 3; ++k)
                    EdgePoint(edge, t.p[2 * k], t.p[2 * k + 1], p[2 * k], p[2 * k + 1]);
                Emit(indices, p[0], p[1], p[2], p[3], p[4], p[5]);
            }
        }
    }
    // Corners: the x-edge and z-edge of each corner.
    static const int kCornerEdges[4][2] = {{kPatchLeft, kPatchTop},
                                           {kPatchRight, kPatchTop},
                                           {kPatchLeft, kPatchBottom},
                                           {kPatchRight, kPatchBottom}};
    for (int corner = 0; corner < 4; ++corner)
    {
        const bool xFull = full(kCornerEdges[corner][0]);
        const bool zFull = full(kCornerEdges[corner][1]);
        if (xFull && zFull)
            continue;
        std::vector<LocalTriangle> triangles;
        // Two stitched edges leave an L of three cells, filled by four triangles; one leaves two
        // cells, filled by three. The odd vertex beside the corner on a stitched edge stays
        // unused.
        if (!xFull && !zFull)
            triangles = {{{1, 1, 0, 2, 1, 2}}, {{2, 0, 1, 1, 2, 1}}, {{1, 1, 0, 0, 0, 2}}, {{1, 1, 2, 0, 0, 0}}};
        else if (xFull)
            triangles = {{{1, 1, 0, 0, 0, 1}}, {{2, 0, 1, 1, 2, 1}}, {{1, 1, 2, 0, 0, 0}}};
        else
            triangles = {{{1, 1, 0, 0, 1, 0}}, {{0, 2, 1, 1, 1, 2}}, {{1, 1, 0, 2, 0, 0}}};
        for (const LocalTriangle& t : triangles)
        {
            int p[6];
            for (int k = 0; k < 3; ++k)
                CornerPoint(corner, t.p[2 * k], t.p[2 * k + 1], p[2 * k], p[2 * k + 1]);
            Emit(indices, p[0], p[1], p[2], p[3], p[4], p[5]);
        }
    }
    // The regular cells.
    const int z0 = full(kPatchBottom) ? 0 : 1, z1 = full(kPatchTop) ? 16 : 15;
    const int x0 = full(kPatchLeft) ? 0 : 1, x1 = full(kPatchRight) ? 16 : 15;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t v = static_cast<uint32_t>(V(x, z));
            indices.insert(indices.end(), {v, v + 1, v + 18, v, v + 18, v + 17});
        }
}

void ClearPatchIndexStrips()
{
    std::lock_guard<std::mutex> lock(s_StripLock);
    for (IndexStrip& slot : s_Strips)
    {
        slot.built = false;
        std::vector<uint16_t>().swap(slot.indices);
    }
}

int GetBuiltPatchIndexStripCount()
{
    std::lock_guard<std::mutex> lock(s_StripLock);
    int built = 0;
    for (const IndexStrip& slot : s_Strips)
        built += slot.built;
    return built;
}

// Builds a mask's strip on first use. A built slot is not touched again until
// ClearPatchIndexStrips, so the pointer can be read after the lock is released, but not after that
// call. If no strip could be made, count is 0 and the pointer may be null.
const uint16_t* GetPatchIndexStrip(int mask, int& count)
{
    std::lock_guard<std::mutex> lock(s_StripLock);
    IndexStrip& slot = s_Strips[mask & 15];
    if (!slot.built)
    {
        std::vector<uint32_t> triangles, strip;
        GeneratePatchIndices(mask & 15, triangles);
        slot.indices.clear();
        if (StripifyTriangleList(triangles.data(), static_cast<int>(triangles.size()), strip))
            for (uint32_t index : strip)
                slot.indices.push_back(static_cast<uint16_t>(index));
        slot.built = true;
    }
    count = static_cast<int>(slot.indices.size());
    return slot.indices.data();
}

void CreateQuadTreeNodeRendererPool()
{
    // The start-up step and operator new both come here, in either order, so an existing pool is
    // kept.
    if (!g_NodeRendererPool)
        g_NodeRendererPool = new FixedBlockPool(true, "QuadTreeNodeRenderer", static_cast<int>(sizeof(QuadTreeNodeRenderer)),
                                                QuadTreeNodeRenderer::kPoolBubbleSize, kMemPoolAlloc);
}

void DestroyQuadTreeNodeRendererPool()
{
    if (g_NodeRendererPool && g_NodeRendererPool->GetUsedBlockCount() == 0)
    {
        delete g_NodeRendererPool;
        g_NodeRendererPool = nullptr;
    }
}

FixedBlockPool* GetQuadTreeNodeRendererPool()
{
    return g_NodeRendererPool;
}

// A derived class of another size does not fit the pool's blocks and takes the global heap;
// operator delete tests the size the same way, so each block returns to where it came from.
void* QuadTreeNodeRenderer::operator new(size_t size)
{
    if (size != sizeof(QuadTreeNodeRenderer))
        return ::operator new(size);
    CreateQuadTreeNodeRendererPool();
    void* block = g_NodeRendererPool->Allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void QuadTreeNodeRenderer::operator delete(void* block, size_t size)
{
    if (!block)
        return;
    if (size != sizeof(QuadTreeNodeRenderer))
        ::operator delete(block);
    else
        g_NodeRendererPool->Deallocate(block);
}

int QuadTreeNodeRenderer::GetLiveCount()
{
    return g_NodeRendererPool ? g_NodeRendererPool->GetUsedBlockCount() : 0;
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelMap& channels)
{
    if (!m_TerrainRenderer || !m_Node)
        return;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    m_TerrainRenderer->DrawNode(*m_Node, channels);
}

TerrainRenderer::TerrainRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    TerrainData* data = GetTerrainData();
    m_Levels = data ? data->GetHeightmap().GetLevels() : 0;
    m_SplatMaterials = std::make_unique<SplatMaterials>(terrainData);
    InitializePatches();
}

TerrainRenderer::~TerrainRenderer()
{
    if (m_SplatMaterials)
        m_SplatMaterials->Cleanup();
    m_SplatMaterials.reset();
    // The patches' buffers join the free list first, so that one call deletes them together with
    // the spare ones.
    for (QuadTreeNode& node : m_Nodes)
        if (node.vertexBuffer)
        {
            m_FreeBuffers.push_back(node.vertexBuffer);
            node.vertexBuffer = nullptr;
        }
    DeleteFreeBuffers();
}

void TerrainRenderer::DeleteFreeBuffers()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    for (VBO* vbo : m_FreeBuffers)
        if (device)
            device->DeleteVBO(vbo);
    m_FreeBuffers.clear();
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Get();
}

// Levels are stored one after another, finest first, each row by row. With m_Levels = 2, level 0
// takes 0 to 15, level 1 takes 16 to 19 and the root is 20: (1, 1) of level 1 gives 1 + 2 + 16 =
// 19. The root is thus m_Nodes.back(), where the tree walks start.
int TerrainRenderer::IndexOf(int x, int z, int level) const
{
    int index = x + z * Pow2(m_Levels - level);
    for (int k = 0; k < level; ++k)
        index += Pow2(2 * (m_Levels - k));
    return index;
}

// Lays out the tree anew from m_Levels, which must be current. Missing, inconsistent or too narrow
// height data leaves m_Nodes empty, and selecting and drawing then do nothing. Queued renderers
// point into this vector and patches own buffers through it, so both must be gone before it is
// rebuilt.
void TerrainRenderer::InitializePatches()
{
    m_Nodes.clear();
    TerrainData* data = GetTerrainData();
    if (!data || !data->GetHeightmap().IsConsistent() || data->GetHeightmap().GetWidth() < Heightmap::kPatchSize)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    m_Nodes.resize(static_cast<size_t>(IndexOf(0, 0, m_Levels) + 1));
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int n = Pow2(m_Levels - level);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                QuadTreeNode& node = m_Nodes[static_cast<size_t>(IndexOf(x, z, level))];
                node.x = x;
                node.z = z;
                node.level = level;
                node.error = heightmap.GetPatchError(x, z, level);
                node.worldBounds = heightmap.GetPatchBounds(x, z, level);
                node.worldBounds.m_Center = node.worldBounds.m_Center + m_Position;
            }
    }
}

// The low bit of child picks the x half, the high bit the z half: child 3 of (1, 0) at level 1 is
// (3, 1) at level 0. A level 0 patch has no children to ask for.
QuadTreeNode& TerrainRenderer::Child(const QuadTreeNode& node, int child)
{
    return m_Nodes[static_cast<size_t>(
        IndexOf(2 * node.x + (child & 1), 2 * node.z + (child >> 1), node.level - 1))];
}

// Coordinates one patch outside this terrain are carried into the linked neighbour, and owner
// tells whose tree the result is in. With 4 patches a side, (4, 1) becomes (0, 1) of m_Right. A
// diagonal such as (-1, -1) gives null, since z is still outside after the one step, as does a
// terrain with too few levels.
QuadTreeNode* TerrainRenderer::FindNodeAndRenderer(int x, int z, int level, TerrainRenderer*& owner)
{
    owner = nullptr;
    if (level < 0)
        return nullptr;
    TerrainRenderer* renderer = this;
    // One step into a neighbour at most, then the patch must be inside.
    for (int step = 0; step < 2 && renderer; ++step)
    {
        if (renderer->m_Levels < level || renderer->m_Nodes.empty())
            return nullptr;
        const int n = Pow2(renderer->m_Levels - level);
        if (x >= 0 && x < n && z >= 0 && z < n)
        {
            owner = renderer;
            return &renderer->m_Nodes[static_cast<size_t>(renderer->IndexOf(x, z, level))];
        }
        if (step == 1)
            return nullptr;
        if (x == -1 && renderer->m_Left)
            renderer = renderer->m_Left, x = n - 1;
        else if (x == n && renderer->m_Right)
            renderer = renderer->m_Right, x = 0;
        else if (z == n && renderer->m_Top)
            renderer = renderer->m_Top, z = 0;
        else if (z == -1 && renderer->m_Bottom)
            renderer = renderer->m_Bottom, z = n - 1;
        else
            return nullptr;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::FindNode(int x, int z, int level)
{
    TerrainRenderer* owner = nullptr;
    return FindNodeAndRenderer(x, z, level, owner);
}

namespace
{
void Step(int direction, int& x, int& z)
{
    switch (direction)
    {
    case kPatchLeft: --x; break;
    case kPatchRight: ++x; break;
    case kPatchTop: ++z; break;
    default: --z; break;
    }
}
} // namespace

QuadTreeNode* TerrainRenderer::GetNeighborNode(const QuadTreeNode& node, int direction)
{
    int x = node.x, z = node.z;
    Step(direction, x, z);
    return FindNode(x, z, node.level);
}

// A bit is set where the edge keeps full resolution: with no patch beyond it, or beside one shown
// or split, so as fine or finer. A covered neighbour lies under a coarser shown patch, and this
// side must stitch. The states must be final, hence after the balancing.
int TerrainRenderer::GetNeighborFlags(const QuadTreeNode& node)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const QuadTreeNode* neighbor = GetNeighborNode(node, direction);
        if (!neighbor || neighbor->state != QuadTreeNode::kCovered)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainRenderer::SetupLevelOfDetail(Camera& camera, int maximumLOD, float pixelError, float basemapDistance)
{
    // The finest level the selection may reach: 5 on a terrain of 2 levels becomes 2, the root
    // alone, and a negative value becomes 0.
    m_MaximumLevel = maximumLOD < 0 ? 0 : std::min(maximumLOD, m_Levels);
    const float t = std::tan(camera.GetFov() * 0.5f / 360.0f * 2.0f * 3.1415927f);
    const float h = camera.GetPixelRect(true).height;
    const float n = camera.GetNear();
    // n cancels out, leaving h / (2 * t * pixelError): the distance at which a height error of 1
    // spans pixelError pixels. 60 degrees, 600 pixels and an error of 5 give about 104, so a patch
    // with error 0.5 is shown whole beyond about 52 units.
    m_DistanceFactor = (n / std::fabs(n * t)) / (2.0f * pixelError / h);
    // A pixel error of 0 divides by zero. An infinite factor would turn the reach of a patch with
    // error 0 into NaN; the largest float leaves it at 0.
    if (!std::isfinite(m_DistanceFactor))
        m_DistanceFactor = std::numeric_limits<float>::max();
    m_CameraPosition = camera.GetPosition();
    m_BasemapDistanceSqr = basemapDistance * basemapDistance;
    if (!m_Nodes.empty())
        SelectLevels(m_Nodes.back());
}

// Shows a patch beyond its reach or at the limit, and otherwise splits it and asks its children. A
// camera inside the bounds has distance 0 and so splits down to m_MaximumLevel. That limit is
// never below 0, so level 0 is not split.
void TerrainRenderer::SelectLevels(QuadTreeNode& node)
{
    const float d2 = SqrDistance(m_CameraPosition, node.worldBounds);
    const float reach = node.error * m_DistanceFactor;
    if (d2 > reach * reach || node.level == m_MaximumLevel)
    {
        node.state = QuadTreeNode::kShown;
        node.flags = static_cast<uint8_t>((node.flags & ~QuadTreeNode::kNear) |
                                          (d2 < m_BasemapDistanceSqr ? QuadTreeNode::kNear : 0));
        SetSubtreeState(node, QuadTreeNode::kCovered);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int child = 0; child < 4; ++child)
        SelectLevels(Child(node, child));
}

// Stops at a child that already has the state, relying on a covered patch having only covered
// patches below it.
void TerrainRenderer::SetSubtreeState(QuadTreeNode& node, int state)
{
    if (node.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        QuadTreeNode& child = Child(node, i);
        if (child.state != state)
        {
            child.state = state;
            SetSubtreeState(child, state);
        }
    }
}

// Reads and may split patches of linked terrains too, so their levels must be selected first; a
// later SetupLevelOfDetail on one of them would undo the split.
void TerrainRenderer::EnforceNeighborLevels()
{
    if (!m_Nodes.empty())
        EnforceNode(m_Nodes.back());
}

void TerrainRenderer::EnforceNode(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kCovered)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int child = 0; child < 4; ++child)
            EnforceNode(Child(node, child));
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        int x = node.x, z = node.z;
        Step(direction, x, z);
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = FindNodeAndRenderer(x, z, node.level, owner);
        if (!neighbor || neighbor->state != QuadTreeNode::kCovered || neighbor->level == owner->m_Levels)
            continue;
        // With the neighbour and its parent both covered, the patch shown there is at least two
        // levels coarser. If only the neighbour is covered, the difference is one level, which
        // stitching handles.
        QuadTreeNode* parent = owner->FindNode(neighbor->x / 2, neighbor->z / 2, neighbor->level + 1);
        if (parent && parent->state == QuadTreeNode::kCovered)
            owner->ForceSplit(*parent);
    }
}

// Makes node shown by splitting its parent, first doing the same for the parent if that is covered
// too. Beside a shown level 0 patch, a level 2 patch is split by passing its covered level 1
// child, and all four children become shown. m_MaximumLevel is not consulted, so balancing can
// show finer patches than the limit.
void TerrainRenderer::ForceSplit(QuadTreeNode& node)
{
    if (node.level >= m_Levels)
        return;
    QuadTreeNode& parent = m_Nodes[static_cast<size_t>(IndexOf(node.x / 2, node.z / 2, node.level + 1))];
    if (parent.state == QuadTreeNode::kCovered)
        ForceSplit(parent);
    if (parent.state != QuadTreeNode::kShown)
        return;
    for (int i = 0; i < 4; ++i)
    {
        QuadTreeNode& child = Child(parent, i);
        child.state = QuadTreeNode::kShown;
        const bool near = SqrDistance(m_CameraPosition, child.worldBounds) < m_BasemapDistanceSqr;
        child.flags = static_cast<uint8_t>((child.flags & ~QuadTreeNode::kNear) | (near ? QuadTreeNode::kNear : 0));
        SetSubtreeState(child, QuadTreeNode::kCovered);
    }
    parent.state = QuadTreeNode::kSplit;
    // The new patches are finer than the one they replace, so their own neighbours may now be too
    // coarse and the splitting can travel on, across terrains as well.
    for (int i = 0; i < 4; ++i)
        EnforceNode(Child(parent, i));
}

void TerrainRenderer::Render(Camera& camera, int layer, bool castShadows, Vanta::Material* materialTemplate)
{
    m_Layer = layer;
    m_Camera = &camera;
    m_CastShadows = castShadows;
    if (m_Nodes.empty())
        return;
    m_PassMaterials = m_SplatMaterials->GetSplatMaterials(materialTemplate, m_PassCount);
    m_BasemapMaterial = m_SplatMaterials->GetBasemapMaterial(materialTemplate);
    RenderNode(m_Nodes.back());
}

// Takes a patch from last frame's state to this one's. A patch shown in both keeps its buffer; one
// no longer shown hands it to the free list. previousState is written last, since the choices
// above need the old value.
void TerrainRenderer::RenderNode(QuadTreeNode& node)
{
    const int previous = node.previousState;
    switch (node.state)
    {
    case QuadTreeNode::kShown:
    {
        const int mask = GetNeighborFlags(node);
        if (previous != QuadTreeNode::kShown)
        {
            // The release clears the dirty flags, so they must be set after it.
            ReleaseNodeVertexBuffer(node);
            if (TerrainData* data = GetTerrainData())
                node.localBounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
            node.neighborMask = mask;
        }
        else if (std::isinf(node.error))
        {
            // A patch with infinite error has its vertices rebuilt in every frame it is shown, not
            // just when it appears.
            node.flags |= QuadTreeNode::kVerticesDirty;
            if (mask != node.neighborMask)
            {
                node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
                node.neighborMask = mask;
            }
        }
        else if (mask != node.neighborMask)
        {
            // A neighbour changed level: the vertices can stay, and only the index strip is chosen
            // anew.
            node.flags |= QuadTreeNode::kIndicesDirty;
            node.neighborMask = mask;
        }
        AddNodeRenderers(node);
        if (previous == QuadTreeNode::kSplit)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(Child(node, child));
        break;
    }
    case QuadTreeNode::kSplit:
        if (previous == QuadTreeNode::kShown)
            ReleaseNodeVertexBuffer(node);
        for (int child = 0; child < 4; ++child)
            RenderNode(Child(node, child));
        break;
    default:
        if (previous == QuadTreeNode::kShown)
            ReleaseNodeVertexBuffer(node);
        else if (previous == QuadTreeNode::kSplit)
            for (int child = 0; child < 4; ++child)
                ReleaseSubtree(Child(node, child));
        break;
    }
    node.previousState = node.state;
}

// Follows previousState, not state: the selection has already overwritten state with covered, and
// only the old value tells which patches hold buffers.
void TerrainRenderer::ReleaseSubtree(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kCovered)
        return;
    if (node.previousState == QuadTreeNode::kSplit && node.level > 0)
        for (int child = 0; child < 4; ++child)
            ReleaseSubtree(Child(node, child));
    else if (node.previousState == QuadTreeNode::kShown)
        ReleaseNodeVertexBuffer(node);
    node.previousState = QuadTreeNode::kCovered;
}

void TerrainRenderer::ReleaseAllNodes()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.vertexBuffer)
            ReleaseNodeVertexBuffer(node);
        node.state = QuadTreeNode::kCovered;
        node.previousState = QuadTreeNode::kCovered;
    }
}

void TerrainRenderer::ReleaseNodeVertexBuffer(QuadTreeNode& node)
{
    if (node.vertexBuffer)
        m_FreeBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    node.flags &= static_cast<uint8_t>(~(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty));
}

// A reused buffer still holds another patch's data, so the caller must mark vertices and indices
// dirty, as DrawNode does. Null without a device.
VBO* TerrainRenderer::AcquireVertexBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        VBO* vbo = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return vbo;
    }
    GfxDevice* device = CurrentGfxDevicePtr();
    return device ? device->CreateVBO() : nullptr;
}

// Queues one renderer per splat pass for a near patch, or a single one with the base map.
// localBounds leaves out m_Position because the matrix carries it. Each renderer keeps a pointer
// to the node until it is drawn.
void TerrainRenderer::AddNodeRenderers(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    auto add = [&](Vanta::Material* material) {
        auto* renderer = new QuadTreeNodeRenderer();
        renderer->Setup(nullptr, nullptr);
        AddMeshIntermediateRendererTo(renderer, matrix, nullptr, node.localBounds, PPtr<Vanta::Material>(material),
                                      m_Layer, m_CastShadows, true, 0, m_Camera);
        renderer->Setup(this, &node);
        renderer->SetLightmapIndex(m_LightmapIndex);
    };
    if (node.flags & QuadTreeNode::kNear)
    {
        for (int pass = 0; pass < m_PassCount; ++pass)
            add(m_PassMaterials[pass]);
    }
    else
        add(m_BasemapMaterial);
}

// Runs once for each queued renderer of the patch: the first builds what is dirty and clears the
// flags, and later passes draw the same buffer. A patch without a buffer, new or unloaded, gets
// one here and is built whole.
void TerrainRenderer::DrawNode(QuadTreeNode& node, const VertexChannelMap& channels)
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    if (!node.vertexBuffer)
    {
        node.vertexBuffer = AcquireVertexBuffer();
        if (!node.vertexBuffer)
            return;
        node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    Heightmap& heightmap = data->GetHeightmap();
    if (node.flags & QuadTreeNode::kVerticesDirty)
    {
        heightmap.BuildPatchVertexBuffer(*node.vertexBuffer, node.draw, node.x, node.z, node.level, node.neighborMask,
                                         this);
        node.flags &= static_cast<uint8_t>(~QuadTreeNode::kVerticesDirty);
    }
    if (node.flags & QuadTreeNode::kIndicesDirty)
    {
        heightmap.BuildPatchIndexBuffer(*node.vertexBuffer, node.draw, node.x, node.z, node.level, node.neighborMask);
        node.flags &= static_cast<uint8_t>(~QuadTreeNode::kIndicesDirty);
    }
    if (node.draw.indexCount <= 0)
        return;
    node.vertexBuffer->DrawVBO(channels, static_cast<uint32_t>(node.draw.firstIndex),
                               static_cast<uint32_t>(node.draw.indexCount),
                               static_cast<GfxPrimitiveType>(node.draw.primitiveType),
                               static_cast<uint32_t>(node.draw.firstVertex),
                               static_cast<uint32_t>(node.draw.vertexCount));
}

// Takes effect at the next SetupLevelOfDetail; states and buffers stay as they are.
void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    for (QuadTreeNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.z, node.level);
}

// Refreshes only the bounds used for distances; localBounds is read again when a patch next
// becomes shown.
void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.worldBounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
        node.worldBounds.m_Center = node.worldBounds.m_Center + m_Position;
    }
}

// Order matters: the buffers go to the free list before InitializePatches clears the nodes, and
// m_Levels is read before the tree is sized from it. The material pointers are reset because the
// SplatMaterials they came from is replaced; the next Render fetches new ones.
void TerrainRenderer::ReloadHeightmap()
{
    ReleaseAllNodes();
    m_SplatMaterials->Cleanup();
    TerrainData* data = GetTerrainData();
    m_Levels = data ? data->GetHeightmap().GetLevels() : 0;
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    m_PassMaterials = nullptr;
    m_PassCount = 0;
    m_BasemapMaterial = nullptr;
    InitializePatches();
}

// Deletes every buffer, spare ones included, but keeps state and previousState. RenderNode
// therefore sees no change in a patch that stays shown, and it is DrawNode that finds the buffer
// missing and rebuilds it.
void TerrainRenderer::UnloadFromGfxDevice()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.vertexBuffer)
            m_FreeBuffers.push_back(node.vertexBuffer);
        node.vertexBuffer = nullptr;
        node.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    DeleteFreeBuffers();
}
