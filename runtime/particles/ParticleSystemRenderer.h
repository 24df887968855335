#pragma once
// The renderer of particle systems: it draws the system on its game object and every
// descendant system without a renderer of its own, as camera-facing, stretched,
// horizontal or vertical quads or as meshes. Its bounds come from the systems' update;
// consecutive particle renderers share one buffer chunk and one draw. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshUserList.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>

class ParticleSystem;
class VertexChannelMap;

enum ParticleRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

class ParticleSystemRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 199;
    static constexpr int kMaxMeshes = 4;
    // Particles of one chunk: 4 vertices each stay within 16-bit quad indices.
    static constexpr uint32_t kMaxParticlesPerChunk = 5333;
    using MeshUserNode = ObjectUserNode<Component>;

    ParticleSystemRenderer(MemoryLabel label, int mode);
    ~ParticleSystemRenderer() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    // The batch routine and the mesh-destroyed message.
    static void InitClass();

    void Reset() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;

    // ---- settings ----
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float value) { m_NormalDirection = value; }
    float GetSortingFudge() const override { return m_SortingFudge; }
    void SetMesh(int slot, PPtr<Mesh> mesh);
    PPtr<Mesh> GetMeshReference(int slot) const { return m_Meshes[slot]; }

    // ---- mesh cache ----
    void RefreshMeshCache();
    void OnMeshDeleted(Mesh* mesh);
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const DynamicArray<uint16_t>& GetCachedMeshIndices(int slot) const { return m_MeshIndices[slot]; }

    // ---- hierarchy and bounds ----
    static uint32_t CountParticlesInHierarchy(ParticleSystem& system, bool isRoot);
    static void EnableRotationAxesInHierarchy(ParticleSystem& system, bool isRoot);
    // Folds the systems' bounds into (min, max) in the root renderer's space.
    static void AccumulateHierarchyBounds(ParticleSystem& system, MinMaxBox& box, bool isRoot);
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetLocalAABB() const { return m_LocalBounds; }
    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;

    // ---- drawing ----
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateRenderer() override;
    int GetParticleRenderMode() const override { return m_RenderMode; }
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    // The batch routine of particle renderers: groups of at most kMaxParticlesPerChunk
    // particles, one chunk and one draw each.
    static void DrawParticleSystemBatch(const BatchInstance* instances, size_t count,
                                        const VertexChannelMap& channels);

    // The particle system on the renderer's game object, or null.
    ParticleSystem* GetParticleSystem() const;

private:
    static void DrawGroup(const BatchInstance* instances, size_t count, uint32_t particleCount,
                          const VertexChannelMap& channels);

    int32_t m_RenderMode = kParticleRenderBillboard;
    int32_t m_SortMode = kParticleSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    MeshUserNode m_MeshUserNodes[kMaxMeshes];
    DynamicArray<uint16_t> m_MeshIndices[kMaxMeshes];
    PPtr<Mesh> m_Meshes[kMaxMeshes];
    AABB m_LocalBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
};

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}

// The renderer on a game object's particle system, or null.
ParticleSystemRenderer* FindParticleSystemRenderer(ParticleSystem& system);
