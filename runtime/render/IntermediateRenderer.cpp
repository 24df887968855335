/*
 * Hands out renderers that live for one frame, with their memory taken from per-class block pools.
 * The add functions create or accept a renderer, initialise it and put it in the camera's list or,
 * without a camera, the scene's. Memory is routed by size: a request that matches the class's
 * block size goes to the pool and the rest go to the general heap, and release repeats the same
 * test. The pool table is the shared state behind start-up, clean-up, allocation and the usage
 * getters. Pools are also made on demand, so a renderer can be created before start-up has run.
 */
#include "runtime/render/IntermediateRenderer.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/VBO.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/culling/CullingScene.h"

#include <algorithm>
#include <new>

namespace
{
struct PoolSlot
{
    const char* name;
    // Also the routing key: allocation and release both compare the requested size with it, so it
    // must not change while blocks are out.
    size_t blockSize;
    FixedBlockPool* pool;
};

// Indexed by IntermediateRendererPoolKind, so the rows must stay in the enum's order. A kind added
// without a row would get a null name and a block size of 0.
PoolSlot g_Pools[kIntermediateRendererPoolCount] = {
    {"MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer), nullptr},
    {"MeshIntermediateRendererWithDistanceSortingOrder", sizeof(MeshIntermediateRendererWithDistanceSortingOrder),
     nullptr},
    {"SpriteIntermediateRenderer", kSpriteIntermediateRendererSize, nullptr},
};

// Does nothing when the slot already has a pool, so start-up, the explicit create call and the
// first allocation may come in any order.
void CreatePool(int kind)
{
    PoolSlot& slot = g_Pools[kind];
    if (!slot.pool)
        slot.pool = new FixedBlockPool(true, slot.name, static_cast<int>(slot.blockSize),
                                       kIntermediateRendererBubbleSize, kMemPoolAlloc);
}

void DestroyPool(int kind)
{
    PoolSlot& slot = g_Pools[kind];
    // Renderers still in a list (a list destroyed after clean-up) give their blocks back later.
    if (slot.pool && slot.pool->GetUsedBlockCount() == 0)
    {
        delete slot.pool;
        // The null lets CreatePool build a fresh pool if a renderer is made after clean-up.
        slot.pool = nullptr;
    }
}

// The registered callbacks take no argument, so the template parameter carries the kind.
template <int Kind>
void CreatePoolOf()
{
    CreatePool(Kind);
}

template <int Kind>
void DestroyPoolOf()
{
    DestroyPool(Kind);
}

[[maybe_unused]] void* const g_MeshPoolRegistration =
    RegisterInitCleanupPair(nullptr, &CreatePoolOf<kMeshIntermediateRendererPool>,
                            &DestroyPoolOf<kMeshIntermediateRendererPool>, 0);
[[maybe_unused]] void* const g_DistancePoolRegistration =
    RegisterInitCleanupPair(nullptr, &CreatePoolOf<kMeshIntermediateRendererWithDistanceSortingOrderPool>,
                            &DestroyPoolOf<kMeshIntermediateRendererWithDistanceSortingOrderPool>, 0);
[[maybe_unused]] void* const g_SpritePoolRegistration =
    RegisterInitCleanupPair(nullptr, &CreatePoolOf<kSpriteIntermediateRendererPool>,
                            &DestroyPoolOf<kSpriteIntermediateRendererPool>, 0);

// Subclasses inherit operator new, so a larger one arrives here with its own size; its objects
// would not fit the blocks and go to the general heap.
void* AllocateFromPool(int kind, size_t size)
{
    if (size != g_Pools[kind].blockSize)
        return ::operator new(size);
    // A renderer made before start-up (a tool, a test) still finds its pool.
    CreatePool(kind);
    void* block = g_Pools[kind].pool->Allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// Must mirror AllocateFromPool's size test, or a block would go back to the wrong allocator.
void FreeToPool(int kind, void* block, size_t size)
{
    if (!block)
        return;
    if (size != g_Pools[kind].blockSize)
    {
        ::operator delete(block);
        return;
    }
    // The pool still exists here because DestroyPool leaves one with used blocks in place.
    // Returning the last block does not delete such a pool; that takes another DestroyPool call.
    g_Pools[kind].pool->Deallocate(block);
}
} // namespace

const char* GetIntermediateRendererPoolName(IntermediateRendererPoolKind kind)
{
    return kind >= 0 && kind < kIntermediateRendererPoolCount ? g_Pools[kind].name : "";
}

FixedBlockPool* GetIntermediateRendererPool(IntermediateRendererPoolKind kind)
{
    return kind >= 0 && kind < kIntermediateRendererPoolCount ? g_Pools[kind].pool : nullptr;
}

int GetIntermediateRendererPoolUsedCount(IntermediateRendererPoolKind kind)
{
    // Going through the getter covers both an out-of-range kind and a pool not made yet: each
    // gives null, hence 0.
    FixedBlockPool* pool = GetIntermediateRendererPool(kind);
    return pool ? pool->GetUsedBlockCount() : 0;
}

void CreateIntermediateRendererPools()
{
    for (int kind = 0; kind < kIntermediateRendererPoolCount; ++kind)
        CreatePool(kind);
}

void DestroyIntermediateRendererPools()
{
    for (int kind = 0; kind < kIntermediateRendererPoolCount; ++kind)
        DestroyPool(kind);
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    return AllocateFromPool(kMeshIntermediateRendererPool, size);
}

// The destructor is virtual, so size is that of the object's real class even when it is deleted
// through a base pointer. FreeToPool relies on this to pick the pool or the heap.
void MeshIntermediateRenderer::operator delete(void* block, size_t size)
{
    FreeToPool(kMeshIntermediateRendererPool, block, size);
}

void* MeshIntermediateRendererWithDistanceSortingOrder::operator new(size_t size)
{
    return AllocateFromPool(kMeshIntermediateRendererWithDistanceSortingOrderPool, size);
}

void MeshIntermediateRendererWithDistanceSortingOrder::operator delete(void* block, size_t size)
{
    FreeToPool(kMeshIntermediateRendererWithDistanceSortingOrderPool, block, size);
}

void IntermediateRenderer::UseOwnPropertyBlock(const MaterialPropertyBlock& block)
{
    m_OwnProperties.properties = block.properties;
    m_OwnProperties.values = block.values;
    // Pointing at the member ties the block's lifetime to the renderer, so the caller's block need
    // not last until the draw. The hash is refreshed last, once contents and pointer are in place.
    SetPropertyBlockPointer(&m_OwnProperties);
    UpdatePropertyBlockHash();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      PPtr<Vanta::Material> material, int layer, bool castShadows,
                                      bool receiveShadows)
{
    m_Material = material;
    // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails the test
    // like 40 does, so both give layer 0, while 31 is kept. GetLayerMask shifts by this value and
    // needs it below 32.
    m_Layer = static_cast<uint32_t>(layer) < 32u ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    float scale = 1.0f;
    info.transformType = ClassifyMatrixScale(matrix, scale, 1e-5f);
    // A scale of 2 gives 0.5; the starting value of 1 gives 1.
    info.invScale = 1.0f / scale;
    info.localAABB = localBounds;
    info.worldAABB = TransformAABB(localBounds, matrix);
    RendererBecameVisible();
    // UpdateTransformInfo is empty for these renderers, so the matrix and bounds stored above are
    // final and are marked as up to date.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Vanta::Material> material, int layer, bool castShadows,
                                          bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    if (mesh)
    {
        // Links the renderer to the mesh's users, through which OnUsedObjectGone clears m_Mesh if
        // the mesh is destroyed before the draw.
        mesh->AddIntermediateUser(m_MeshNode);
        // With 2 sub-meshes, -1 and 2 both become 0 and 1 is kept.
        if (subMeshIndex < 0 || subMeshIndex >= mesh->GetSubMeshCount())
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Render(int, const VertexChannelMap& channels)
{
    if (!m_Mesh)
        return;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    VBO* vbo = m_Mesh->GetSharedVBO(channels.GetSourceMask());
    // The zero count has to be ruled out before the clamp below, whose upper bound would otherwise
    // be -1, under its lower bound.
    if (!vbo || m_Mesh->GetSubMeshCount() == 0)
        return;
    // Clamped again because the mesh may have changed since Initialize, and OnUsedObjectChanged
    // does not update the index. A stored 3 on a mesh that now has 2 sub-meshes draws sub-mesh 1.
    const SubMesh& sub = m_Mesh->GetSubMesh(std::clamp(m_SubMeshIndex, 0, m_Mesh->GetSubMeshCount() - 1));
    vbo->DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                 sub.firstVertex, sub.vertexCount);
}

namespace
{
MeshIntermediateRenderer* AddToList(MeshIntermediateRenderer* renderer, const Matrix4x4f& matrix, Mesh* mesh,
                                    const AABB& localBounds, PPtr<Vanta::Material> material, int layer,
                                    bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    IntermediateRendererList& list =
        camera ? camera->GetIntermediateRenderers() : GetCullingScene().GetIntermediateRenderers();
    // Initialize has to run first: the list files the renderer under the layer it is given, and
    // GetLayer returns the corrected one, 0 for a requested 40.
    list.Add(renderer, renderer->GetLayer());
    return renderer;
}
} // namespace

// The renderer must be non-null, allocated with new and not yet in a list.
MeshIntermediateRenderer* AddMeshIntermediateRendererTo(MeshIntermediateRenderer* renderer, const Matrix4x4f& matrix,
                                                        Mesh* mesh, const AABB& localBounds,
                                                        PPtr<Vanta::Material> material, int layer, bool castShadows,
                                                        bool receiveShadows, int subMeshIndex, Camera* camera)
{
    return AddToList(renderer, matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex,
                     camera);
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      PPtr<Vanta::Material> material, int layer, bool castShadows,
                                                      bool receiveShadows, int subMeshIndex, Camera* camera)
{
    // The bounds are read once, here; a later change to the mesh does not move the renderer's
    // bounds.
    const AABB bounds = mesh ? mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AddMeshIntermediateRendererWithBounds(matrix, mesh, bounds, material, layer, castShadows, receiveShadows,
                                                 subMeshIndex, camera);
}

MeshIntermediateRenderer* AddMeshIntermediateRendererWithBounds(const Matrix4x4f& matrix, Mesh* mesh,
                                                                const AABB& localBounds,
                                                                PPtr<Vanta::Material> material, int layer,
                                                                bool castShadows, bool receiveShadows,
                                                                int subMeshIndex, Camera* camera)
{
    return AddToList(new MeshIntermediateRenderer(), matrix, mesh, localBounds, material, layer, castShadows,
                     receiveShadows, subMeshIndex, camera);
}

MeshIntermediateRenderer* AddMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, int distanceSortingOrder, const AABB& localBounds,
    PPtr<Vanta::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera)
{
    // The order is stored in 16 bits, so only 0 to 65535 survive unchanged: 70000 becomes 4464.
    return AddToList(new MeshIntermediateRendererWithDistanceSortingOrder(distanceSortingOrder), matrix, mesh,
                     localBounds, material, layer, castShadows, receiveShadows, subMeshIndex, camera);
}
