#pragma once
// The renderer that draws a mesh, one sub-mesh per material slot: its mesh comes from
// the game object's mesh filter (or any caller of SetSharedMesh). Runs of mesh
// renderers handed over by the renderer batch are merged into static batches (one
// combined mesh, one index list) or dynamic batches (small meshes transformed on the
// CPU), else drawn one by one. Under a non-uniform scale the renderer draws a private
// copy of its mesh with the scale baked into the vertices. Main thread only.
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Renderer.h"

class VertexChannelMap;

class MeshRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 23;

    // Dynamic batching limits: sub-mesh vertices, vertices times channels, run vertices
    // (below), run indices; static batches hold at most kStaticBatchIndexLimit indices.
    static constexpr int kDynamicBatchMaxVertices = 300;
    static constexpr int kDynamicBatchMaxVertexChannels = 900;
    static constexpr int kDynamicBatchRunVertices = 65536;
    static constexpr int kDynamicBatchRunIndices = 32000;
    static constexpr int kStaticBatchIndexLimit = 49152;
    // Scale matrices closer than this in every element count as equal.
    static constexpr float kScaleTolerance = 1e-5f;

    MeshRenderer(MemoryLabel label, int mode);
    ~MeshRenderer() override;
    int GetClassID() const override { return kClassID; }

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    static void RegisterClass();
    // The mesh and transform message handlers, the batch routine of mesh renderers
    // and the unused-asset traversal.
    static void InitClass();

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // Follows the reference: a new mesh leaves the static batch, marks the copies and
    // bounds dirty and moves the receiver node to the new mesh's list.
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The mesh to draw: the cached mesh, or its scaled copy under a non-uniform scale.
    // Inline while nothing is to be made: the batch routine asks for every entry.
    Mesh* GetMeshForRendering()
    {
        if (!m_CachedMesh)
            return nullptr;
        if (!m_ScaledMeshDirty || IsStaticBatched())
            return m_ScaledMesh ? m_ScaledMesh : m_CachedMesh;
        return RefreshMeshForRendering();
    }
    Mesh* GetScaledMesh() const { return m_ScaledMesh; }
    void FreeScaledMesh();

    void SetSubsetIndex(int index, int value) override;
    void UpdateLocalAABB() override;
    int GetStaticBatchKey() const override;
    int GetMeshSortKey() const override;

    // One sub-mesh with the world matrix already set.
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // The batch routine of runs of mesh renderers.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);

    // Message handlers.
    void OnTransformChanged(int changeMask);
    void OnDidModifyMeshBounds();
    void OnDidModifyMeshDelete();
    void OnDidModifyMesh();

private:
    // GetMeshForRendering with the scaled copy dirty: makes, keeps or frees the copy.
    Mesh* RefreshMeshForRendering();

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    Mesh::ReceiverNode m_MeshNode;
    // The scaled copy (owned) and the scale it was made with.
    Mesh* m_ScaledMesh = nullptr;
    Matrix4x4f m_ScaledMeshScale = Matrix4x4f::Identity();
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
};
