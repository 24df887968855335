#pragma once
// Renderers that belong to no game object and live for one frame: code that wants a
// mesh drawn this frame adds one to the scene's list (drawn by every camera) or to a
// camera's own list (drawn by that camera). The lists own them; they are destroyed when
// their list is cleared (the scene's at the end of the frame, a camera's at the end of
// its render).
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/MeshUserList.h"

#include <cstdint>

class Camera;
class Mesh;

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

private:
    PPtr<Vanta::Material> m_Material;
    int32_t m_Layer = 0;
};

// Draws one sub-mesh of a mesh; forgets the mesh when it goes away.
class MeshIntermediateRenderer : public IntermediateRenderer, public MeshIntermediateUser
{
public:
    MeshIntermediateRenderer() : m_MeshNode(this) {}
    ~MeshIntermediateRenderer() override = default;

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

private:
    uint16_t m_DistanceSortingOrder;
};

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
// A renderer of a derived class made by the caller (with new), initialised and added
// the same way; the list owns it from then on.
MeshIntermediateRenderer* AddMeshIntermediateRendererTo(MeshIntermediateRenderer* renderer, const Matrix4x4f& matrix,
                                                        Mesh* mesh, const AABB& localBounds,
                                                        PPtr<Vanta::Material> material, int layer, bool castShadows,
                                                        bool receiveShadows, int subMeshIndex, Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, int distanceSortingOrder, const AABB& localBounds,
    PPtr<Vanta::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera);
