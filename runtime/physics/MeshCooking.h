#pragma once
// Collision data of meshes for the kit: positions and a triangle list taken from a
// mesh (strips converted, exactly equal positions welded), cooked at a scale into the
// kit's mesh stream, and the kit meshes made from it. The mesh's cached physics forms
// are built through these (installed as the mesh's collision hooks by the physics
// manager).
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/physics/MemoryStream.h"
#include "runtime/physics/kit/PhysicsKit.h"

#include <memory>
#include <vector>

class Mesh;

// False for a mesh without vertices (quietly), one whose data cannot be read, or one
// with a sub-mesh that is neither triangles nor a strip (with an error naming it).
// With a remap, it receives for every mesh vertex the index of its welded vertex (empty
// when the mesh is too large to weld).
bool ExtractCollisionMeshData(Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint32_t>& triangles,
                              std::vector<uint16_t>* remap = nullptr);
// The mesh's collision data, its vertices through the 3x3 part of `scale` when
// `scaleKind` is not 0 (a mirroring kind turns the triangles over, so that they face
// out), one lone triangle given twice, cooked into the stream.
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int scaleKind, MemoryStream& stream);
// CookMesh into a stream of its own, read back as a kit mesh; null when either fails.
std::unique_ptr<kit::MeshData> CreateKitMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int scaleKind);
// A new stream with the mesh cooked at identity scale (empty when cooking failed).
MemoryStream* CookMeshToNewStream(Mesh& mesh, bool convex);
// The kit mesh of a cooked stream (the bytes written to it), or null.
std::unique_ptr<kit::MeshData> CreateMeshFromStream(const MemoryStream& stream);

// The mesh's collision hooks: its cached forms cooked, read and released through the
// functions above. The forms are plain data of their own (no kit object), so the hooks
// stay installed when the kit stops.
void InstallMeshCollisionHooks();
