/*
 * Turns a mesh into collision data for the kit in stages: positions and 16-bit indices are
 * gathered into one triangle list and welded, then scaled and cooked into bytes in a MemoryStream,
 * and those bytes are read back as a kit::MeshData. A failed stage leaves the stream empty or
 * returns null, and the next stage answers null in turn. The functions in the unnamed namespace
 * adapt these stages to the untyped hook signatures, so forms and streams pass through them as
 * void pointers that the receiver owns and gives back to the matching release hook.
 */
#include "runtime/physics/MeshCooking.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/WeldVertices.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/CollisionMeshData.h"
#include "runtime/player/TriangleStrips.h"
#include "runtime/render/Mesh.h"

#include <cstring>

// The outputs are cleared first and filled step by step, so after a false return they can hold
// partial data and must not be used.
bool ExtractCollisionMeshData(Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint32_t>& triangles,
                              std::vector<uint16_t>* remapOut)
{
    vertices.clear();
    triangles.clear();
    if (remapOut)
        remapOut->clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || vertexCount > kit::kMaxMeshVertices)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
                          &mesh);
        return false;
    }
    vertices.resize(vertexCount);
    mesh.GetVertices(vertices.data());
    const std::vector<uint8_t>& buffer = mesh.GetIndexBuffer();
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        const SubMesh& sub = mesh.GetSubMesh(i);
        // The sub-mesh's indices must lie in the buffer (16 bits each).
        if (static_cast<uint64_t>(sub.firstByte) + 2ull * sub.indexCount > buffer.size() || (sub.firstByte & 1))
            return false;
        std::vector<uint16_t> indices(sub.indexCount);
        if (sub.indexCount)
            std::memcpy(indices.data(), buffer.data() + sub.firstByte, 2ull * sub.indexCount);
        // A trailing incomplete triangle is dropped: 8 indices give 8 % 3 = 2, so the first 6 are
        // kept.
        if (sub.topology == kMeshTriangles)
            triangles.insert(triangles.end(), indices.begin(), indices.end() - (indices.size() % 3));
        else if (sub.topology == kMeshTriangleStrip)
            AppendStripAsTriangles(indices.data(), static_cast<int>(indices.size()), triangles);
        else
        {
            ErrorStringObject("Failed to extract collision data: non-triangle mesh.", &mesh);
            return false;
        }
        // The limit applies to the list of all sub-meshes so far, and a strip can grow when it is
        // expanded: 10 strip indices describe up to 8 triangles, which is 24 list indices.
        if (triangles.size() > kit::kMaxMeshIndices)
            return false;
    }
    // Vertices at exactly the same place become one, so that the triangles on both sides
    // of a seam share their edge. Indices are 16 bits: a larger mesh is left unwelded.
    if (vertexCount <= 0x10000u)
    {
        DynamicArray<Vector3f> welded(kMemPhysics);
        welded.ResizeUninitialized(vertexCount);
        std::memcpy(welded.begin(), vertices.data(), sizeof(Vector3f) * vertexCount);
        DynamicArray<uint16_t> list(kMemPhysics);
        list.ResizeUninitialized(static_cast<uint32_t>(triangles.size()));
        for (size_t k = 0; k < triangles.size(); ++k)
            list[static_cast<uint32_t>(k)] = static_cast<uint16_t>(triangles[k]);
        DynamicArray<uint16_t> remap(kMemPhysics);
        // On true both lists are replaced together, because the new indices only fit the welded
        // vertices; on false the extracted lists stay as they are.
        if (WeldVertices(welded, list, remap))
        {
            vertices.assign(welded.begin(), welded.end());
            triangles.assign(list.begin(), list.end());
        }
        // Nothing merged: every vertex maps to itself.
        if (remapOut)
            remapOut->assign(remap.begin(), remap.end());
    }
    return true;
}

bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int scaleKind, MemoryStream& stream)
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> triangles;
    if (!ExtractCollisionMeshData(mesh, vertices, triangles))
        return false;
    // Scaling comes after welding, so vertices merge by the mesh's own positions and not by scaled
    // ones that rounding could make equal.
    if (scaleKind != 0)
        for (Vector3f& v : vertices)
            v = scale.MultiplyVector3(v);
    // A convex form is cooked from its points alone, so neither the lone triangle nor the winding
    // matters for it.
    if (convex)
        triangles.clear();
    else
    {
        // The copy is made before the winding is reversed, so that both triangles are turned:
        // 0,1,2 becomes 0,1,2,0,1,2 and, when mirrored, 0,2,1,0,2,1. The braces copy the three
        // values before the vector grows.
        if (triangles.size() == 3)
            triangles.insert(triangles.end(), {triangles[0], triangles[1], triangles[2]});
        // A mirroring scale turns the faces inside out: their winding is reversed.
        if (scaleKind & kScaleMirrored)
            for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                std::swap(triangles[i + 1], triangles[i + 2]);
    }
    std::vector<uint8_t> cooked;
    if (!kit::CookMesh(convex, vertices.data(), static_cast<uint32_t>(vertices.size()), triangles.data(),
                       static_cast<uint32_t>(triangles.size()), cooked))
        return false;
    // Only a successful cook gets here, so a failure adds no bytes. The bytes are appended, so the
    // stream should be empty on entry if it is to be read back as one mesh.
    stream.StoreBytes(cooked.data(), static_cast<uint32_t>(cooked.size()));
    return true;
}

std::unique_ptr<kit::MeshData> CreateMeshFromStream(const MemoryStream& stream)
{
    if (stream.GetSize() == 0)
        return nullptr;
    return kit::CreateMeshFromStream(stream.GetData(), stream.GetSize());
}

std::unique_ptr<kit::MeshData> CreateKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int scaleKind)
{
    MemoryStream stream;
    if (!CookMesh(mesh, convex, scale, scaleKind, stream))
        return nullptr;
    return CreateMeshFromStream(stream);
}

// The result of CookMesh is dropped on purpose of the contract: the caller gets a non-null stream
// either way, owns it, and tells failure by its size of 0.
MemoryStream* CookMeshToNewStream(Mesh& mesh, bool convex)
{
    auto* stream = new MemoryStream();
    CookMesh(mesh, convex, Matrix4x4f::Identity(), 0, *stream);
    return stream;
}

namespace
{
Mesh* AsMesh(Object& object)
{
    return object.GetClassID() == Mesh::kClassID ? static_cast<Mesh*>(&object) : nullptr;
}

void* CreateForm(Object& object, int kind, const Matrix4x4f& transform, int)
{
    Mesh* mesh = AsMesh(object);
    if (!mesh)
        return nullptr;
    // Ownership leaves the unique_ptr here; ReleaseForm deletes the form later.
    return CreateKitMesh(*mesh, kind == CollisionMeshData::kConvexMesh, transform, 0).release();
}

void* CookForm(Object& object, int kind)
{
    Mesh* mesh = AsMesh(object);
    return mesh ? CookMeshToNewStream(*mesh, kind == CollisionMeshData::kConvexMesh) : nullptr;
}

void* FormFromStream(int kind, void* stream)
{
    if (!stream)
        return nullptr;
    // The stream is only read, so it stays with the caller and can be used again.
    std::unique_ptr<kit::MeshData> made = CreateMeshFromStream(*static_cast<MemoryStream*>(stream));
    // A stream of the other kind is no form of this one.
    if (made && made->convex != (kind == CollisionMeshData::kConvexMesh))
        return nullptr;
    return made.release();
}

// One function serves both release hooks, since convex and triangle forms are both a
// kit::MeshData.
void ReleaseForm(void* form)
{
    delete static_cast<kit::MeshData*>(form);
}

void ReleaseStream(void* stream)
{
    delete static_cast<MemoryStream*>(stream);
}
} // namespace

void InstallMeshCollisionHooks()
{
    CollisionMeshPhysics hooks;
    hooks.createMesh = &CreateForm;
    hooks.cookMeshToStream = &CookForm;
    hooks.createMeshFromStream = &FormFromStream;
    hooks.releaseConvexMesh = &ReleaseForm;
    hooks.releaseTriangleMesh = &ReleaseForm;
    hooks.releaseObject = &ReleaseStream;
    SetCollisionMeshPhysics(&hooks);
}
