#pragma once
// The component naming the mesh its game object shows: it hands its one mesh
// reference to the game object's mesh renderer and mesh particle emitter when it is
// loaded, when the reference is set and whenever a component is added to the game object.
#include "runtime/objects/Component.h"
#include "runtime/serialize/PPtr.h"

class GameObject;
class Mesh;

// Gives the game object's mesh particle emitter the mesh (only when its own differs, when
// asked); installed by the particle layer, which the filter sits below.
using MeshEmitterHandOver = void (*)(GameObject& gameObject, PPtr<Mesh> mesh, bool onlyWhenDifferent);
void SetMeshEmitterHandOver(MeshEmitterHandOver handOver);

class MeshFilter : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 33;

    MeshFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    // The component part, then the mesh goes to the renderer.
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The "OnDidAddComponent" handler and the unused-asset traversal.
    static void InitClass();

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the reference and hands it to the mesh renderer every time.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // Gives the mesh renderer the reference when the renderer's differs.
    void AssignMeshToRenderer();
    // The filter's own instance of its mesh (made on first use and stored as its mesh).
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);

private:
    PPtr<Mesh> m_Mesh;
};
