/*
 * Hands the mesh reference of a component to whatever draws it on the same game object: the mesh
 * renderer, looked up by exact class, and the particle emitter, reached through an installed
 * function pointer. Loading and the added-component message take the path that writes to the
 * renderer only when its mesh differs; setting the mesh writes each time. Without a game object
 * nothing is handed over.
 */
#include "runtime/render/MeshFilter.h"

#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
// Null until a function is installed, so both places that call it test it first.
MeshEmitterHandOver g_MeshEmitterHandOver = nullptr;

void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// The mesh is marked by instance ID, without resolving the reference to a pointer here.
void TraverseMeshFilter(Object& object, UnloadMarker& marker)
{
    auto& filter = static_cast<MeshFilter&>(object);
    marker.MarkObject(filter.GetGameObjectPtr());
    marker.MarkInstanceID(filter.GetSharedMesh().GetInstanceID());
}

MeshRenderer* RendererOf(GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.FindComponentOfExactClass(MeshRenderer::kClassID));
}
} // namespace

void SetMeshEmitterHandOver(MeshEmitterHandOver handOver)
{
    g_MeshEmitterHandOver = handOver;
}

MeshFilter::MeshFilter(MemoryLabel label, int mode) : Component(label, mode)
{
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::RegisterClass()
{
    RegisterClassRecordOf<MeshFilter>("MeshFilter", false);
}

void MeshFilter::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponentMessage, kClassComponent);
    RegisterUnloadTraversal(kClassID, &TraverseMeshFilter);
}

void MeshFilter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return;
    if (MeshRenderer* renderer = RendererOf(*gameObject))
        renderer->SetSharedMesh(m_Mesh);
    // False asks for the hand-over even when the emitter already has this mesh;
    // AssignMeshToRenderer passes true to skip that.
    if (g_MeshEmitterHandOver)
        g_MeshEmitterHandOver(*gameObject, m_Mesh, false);
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return;
    MeshRenderer* renderer = RendererOf(*gameObject);
    if (renderer && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    if (g_MeshEmitterHandOver)
        g_MeshEmitterHandOver(*gameObject, m_Mesh, true);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = InstantiateMeshForOwner(m_Mesh.Get(), *this);
    // When the mesh is already this filter's own instance the same one comes back, the IDs match
    // and nothing is handed over again.
    if (mesh && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}
