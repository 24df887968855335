/*
 * Keeps the two physics forms of a mesh, doing the work through one table of function pointers
 * that all instances share. A form arrives either on demand through GetOrCreate, or during
 * loading, when PrepareWhileLoading leaves a cooked stream in the slot and FinishAfterLoad swaps
 * it for the finished form. Each operation is tested before it is called, so a missing one skips
 * its step.
 */
#include "runtime/player/CollisionMeshData.h"

#include "runtime/core/math/Matrix.h"

namespace
{
CollisionMeshPhysics s_Physics;
}

void SetCollisionMeshPhysics(const CollisionMeshPhysics* physics)
{
    s_Physics = physics ? *physics : CollisionMeshPhysics{};
}

void CollisionMeshData::Release()
{
    if (m_TriangleMesh && s_Physics.releaseTriangleMesh)
        s_Physics.releaseTriangleMesh(m_TriangleMesh);
    m_TriangleMesh = nullptr;
    if (m_Convex && s_Physics.releaseConvexMesh)
        s_Physics.releaseConvexMesh(m_Convex);
    m_Convex = nullptr;
}

void CollisionMeshData::MarkChangedIfBuilt()
{
    if (m_TriangleMesh || m_Convex)
        m_Changed = 1;
}

void* CollisionMeshData::GetOrCreate(void*& slot, Object& mesh, int kind)
{
    if (!slot && s_Physics.createMesh)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        slot = s_Physics.createMesh(mesh, kind, identity, 0);
    }
    return slot;
}

void* CollisionMeshData::GetTriangleMesh(Object& mesh)
{
    return GetOrCreate(m_TriangleMesh, mesh, kTriangleMesh);
}

void* CollisionMeshData::GetConvexMesh(Object& mesh)
{
    return GetOrCreate(m_Convex, mesh, kConvexMesh);
}

void CollisionMeshData::PrepareWhileLoading(Object& mesh, uint32_t meshUsageFlags)
{
    if (!s_Physics.cookMeshToStream)
        return;
    if (meshUsageFlags & kCookTriangleMesh)
        m_TriangleMesh = s_Physics.cookMeshToStream(mesh, kTriangleMesh);
    if (meshUsageFlags & kCookConvex)
        m_Convex = s_Physics.cookMeshToStream(mesh, kConvexMesh);
}

void CollisionMeshData::FinishAfterLoad(int mode)
{
    // Tested before the conversion below, which overwrites the slots with its own results.
    if ((m_TriangleMesh || m_Convex) && (mode & 1) == 0)
        m_Changed = 1;
    if ((mode & 2) == 0 || !s_Physics.createMeshFromStream)
        return;
    struct Slot
    {
        // A reference, so that writing the handle in the loop updates the member itself.
        void*& handle;
        int kind;
    };
    Slot slots[] = {{m_TriangleMesh, kTriangleMesh}, {m_Convex, kConvexMesh}};
    for (Slot& slot : slots)
    {
        if (!slot.handle)
            continue;
        // Kept aside because the next line overwrites the slot; the stream is released only after
        // the form has been made from it.
        void* stream = slot.handle;
        slot.handle = s_Physics.createMeshFromStream(slot.kind, stream);
        if (s_Physics.releaseObject)
            s_Physics.releaseObject(stream);
    }
}
