#pragma once
// Renderers that belong to no game object and live for one frame: code that wants a
// mesh drawn this frame adds one to the scene's list (drawn by every camera) or to a
// camera's own list (drawn by that camera). The lists own them; they are destroyed when
// their list is cleared (the scene's at the end of the frame, a camera's at the end of
// its render).
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/MeshUserList.h"

#include <cstddef>
#include <cstdint>

class Camera;
class FixedBlockPool;
class Mesh;

// The block pools the intermediate renderers come from, one per class, made at start-up
// (or at the first renderer made before it) and destroyed at clean-up.
enum IntermediateRendererPoolKind
{
    kMeshIntermediateRendererPool = 0,
    kMeshIntermediateRendererWithDistanceSortingOrderPool = 1,
    kSpriteIntermediateRendererPool = 2,
    kIntermediateRendererPoolCount = 3,
};
inline constexpr int kIntermediateRendererBubbleSize = 65536;
// The pool's name ("MeshIntermediateRenderer", ...).
const char* GetIntermediateRendererPoolName(IntermediateRendererPoolKind kind);
// The pool, or null before start-up made it and after clean-up destroyed it.
FixedBlockPool* GetIntermediateRendererPool(IntermediateRendererPoolKind kind);
// Blocks of the pool in use (0 without the pool).
int GetIntermediateRendererPoolUsedCount(IntermediateRendererPoolKind kind);
// The start-up and clean-up steps of the three pools (registered with the start-up table).
// Clean-up keeps a pool whose blocks are still in use, so their renderers can still go back.
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    ~IntermediateRenderer() override { m_IsVisibleInScene = false; }

    // Material, layer (outside 0..31: 0), shadow flags, world matrix with its scale
    // class, local and world bounds; the renderer is then visible and clean.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Vanta::Material> material, int layer,
                    bool castShadows, bool receiveShadows);

    // The transform never changes.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    // Outside 0..31: 0.
    void SetLayer(int layer) { m_Layer = layer >= 0 && layer < 32 ? layer : 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }

    // The renderer's own copy of a property block: empty unless its creator fills it
    // and points the renderer's property block at it (UseOwnPropertyBlock).
    PropertyBlock& GetOwnPropertyBlock() { return m_OwnProperties; }
    const PropertyBlock& GetOwnPropertyBlock() const { return m_OwnProperties; }
    // Copies the block in, points the renderer at the copy and refreshes the hash.
    void UseOwnPropertyBlock(const MaterialPropertyBlock& block);

private:
    PPtr<Vanta::Material> m_Material;
    PropertyBlock m_OwnProperties;
    int32_t m_Layer = 0;
};

// Draws one sub-mesh of a mesh; forgets the mesh when it goes away.
class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    MeshIntermediateRenderer() : m_MeshNode(this) {}
    ~MeshIntermediateRenderer() override = default;

    // Blocks of the "MeshIntermediateRenderer" pool; a subclass of another size that
    // brings no allocation of its own gets the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // Links to the mesh's users and clamps the sub-mesh (negative or past the last: 0);
    // with no mesh the index is kept and the renderer draws nothing.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Vanta::Material> material,
                    int layer, bool castShadows, bool receiveShadows, int subMeshIndex);

    // The sub-mesh chosen at creation, whatever the subset asked for.
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }

    void OnUsedObjectGone() override { m_Mesh = nullptr; }
    void OnUsedObjectChanged() override {}

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    ObjectUserNode<MeshIntermediateUser> m_MeshNode;
    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(int order)
        : m_DistanceSortingOrder(static_cast<uint16_t>(order))
    {
    }
    int GetDistanceSortingOrder() const override { return m_DistanceSortingOrder; }

    // Blocks of the "MeshIntermediateRendererWithDistanceSortingOrder" pool.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

private:
    uint16_t m_DistanceSortingOrder;
};

// A sprite intermediate renderer would hold, past the mesh variant's fields, its sprite
// and two 32-bit words of render data; only its pool exists, sized for that layout.
inline constexpr size_t kSpriteIntermediateRendererSize =
    (sizeof(MeshIntermediateRenderer) + sizeof(void*) + 2 * sizeof(int32_t) + alignof(MeshIntermediateRenderer) - 1) /
    alignof(MeshIntermediateRenderer) * alignof(MeshIntermediateRenderer);

// Each returns the new renderer, already in the camera's list (with a camera) or the
// scene's. A null mesh gives empty local bounds.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      PPtr<Vanta::Material> material, int layer, bool castShadows,
                                                      bool receiveShadows, int subMeshIndex, Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRendererWithBounds(const Matrix4x4f& matrix, Mesh* mesh,
                                                                const AABB& localBounds,
                                                                PPtr<Vanta::Material> material, int layer,
                                                                bool castShadows, bool receiveShadows,
                                                                int subMeshIndex, Camera* camera);
// A renderer of a derived class made by the caller, initialised and added the same way;
// the list owns it from then on and destroys it with delete (the class's own
// operator delete decides where the memory goes).
MeshIntermediateRenderer* AddMeshIntermediateRendererTo(MeshIntermediateRenderer* renderer, const Matrix4x4f& matrix,
                                                        Mesh* mesh, const AABB& localBounds,
                                                        PPtr<Vanta::Material> material, int layer, bool castShadows,
                                                        bool receiveShadows, int subMeshIndex, Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, int distanceSortingOrder, const AABB& localBounds,
    PPtr<Vanta::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera);
