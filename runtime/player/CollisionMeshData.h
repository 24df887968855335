#pragma once
// The physics forms of one mesh that mesh colliders use: a triangle-mesh form
// (kind 0) and a convex form (kind 1), built on first use or cooked while the mesh
// loads, and a flag recording that the mesh data changed after a form was built.
// Embedded in the mesh. All physics work goes through the physics module's mesh
// operations; the handles and streams are the module's, only kept and forwarded here.
#include <cstdint>

class Object;
class Matrix4x4f;

// The physics module's mesh operations, installed by the module at start-up (absent
// without physics: nothing is built then).
struct CollisionMeshPhysics
{
    // The mesh's triangles of that kind as a physics mesh, or null (the mesh data may
    // not be read, or cooking failed).
    void* (*createMesh)(Object& mesh, int kind, const Matrix4x4f& transform, int options) = nullptr;
    // A new stream of cooked collision data of that kind; the caller owns it.
    void* (*cookMeshToStream)(Object& mesh, int kind) = nullptr;
    // A physics convex mesh (kind 1) or triangle mesh (otherwise) from a cooked stream.
    void* (*createMeshFromStream)(int kind, void* stream) = nullptr;
    void (*releaseConvexMesh)(void* handle) = nullptr;
    void (*releaseTriangleMesh)(void* handle) = nullptr;
    // Destroys a cooked stream (null is ignored).
    void (*releaseObject)(void* object) = nullptr;
};
// Installs the operations (copied); null removes them.
void SetCollisionMeshPhysics(const CollisionMeshPhysics* physics);

class CollisionMeshData
{
public:
    enum Kind
    {
        kTriangleMesh = 0,
        kConvexMesh = 1,
    };
    // Bits of the mesh's m_MeshUsageFlags that ask for a form to be cooked while loading.
    enum UsageFlags
    {
        kCookConvex = 2,
        kCookTriangleMesh = 4,
    };

    CollisionMeshData() = default;
    // Releases both forms.
    ~CollisionMeshData() { Release(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Releases the triangle-mesh form, then the convex form, each only when set.
    void Release();
    // The mesh data changed (Mesh::MarkDirty, Mesh::SetIndices): remembered when a form exists.
    void MarkChangedIfBuilt();
    bool HasChanged() const { return m_Changed != 0; }

    // The form, built with an identity transform and no options when missing; null
    // when building fails (the next call tries again).
    void* GetTriangleMesh(Object& mesh);
    void* GetConvexMesh(Object& mesh);
    // On the loading thread (the mesh's PostLoadThreaded): cooks the forms the usage
    // flags ask for into streams.
    void PrepareWhileLoading(Object& mesh, uint32_t meshUsageFlags);
    // On the main thread (the mesh's PostLoad, with its mode): a form existing without
    // mode bit 1 marks the data changed; with mode bit 2 cooked streams become physics forms.
    void FinishAfterLoad(int mode);

    void* GetTriangleMeshSlot() const { return m_TriangleMesh; }
    void* GetConvexSlot() const { return m_Convex; }

private:
    void* GetOrCreate(void*& slot, Object& mesh, int kind);

    void* m_Convex = nullptr;
    void* m_TriangleMesh = nullptr;
    uint8_t m_Changed = 0;
};
