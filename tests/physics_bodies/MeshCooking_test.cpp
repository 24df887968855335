// Mesh colliders' cooking: collision data taken from meshes (strips, welded seams, refused
// meshes), the kit mesh shared through the mesh's cache without scale and cooked apart
// with the scale baked in (a mirroring scale keeps the faces outward), a lone triangle
// given twice, the shape released with its mesh, and the memory stream the cooked bytes
// pass through.
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/MeshTestSupport.h"

#include <cstring>
#include <limits>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

class MeshCookingTest : public PhysicsFixture
{
protected:
    // A unit cube (corners at ±0.5) with its triangles facing out; with `seams`, each face
    // has four vertices of its own (24 in all), as a mesh with per-face normals has.
    Mesh* Cube(bool seams)
    {
        static const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                            {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                            {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
        static const int32_t faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        Mesh* mesh = Keep(mesh_test::NewMesh());
        if (!seams)
        {
            mesh->SetVertices(corners, 8);
            mesh->SetTriangles(faces, 36, 0);
            return mesh;
        }
        // Every triangle corner its own vertex, then the list over them.
        std::vector<Vector3f> vertices;
        std::vector<int32_t> triangles;
        for (int i = 0; i < 36; ++i)
        {
            vertices.push_back(corners[faces[i]]);
            triangles.push_back(i);
        }
        mesh->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
        mesh->SetTriangles(triangles.data(), 36, 0);
        return mesh;
    }
    MeshCollider* MeshAt(Mesh* mesh, const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* gameObject = NewObject("mesh", position);
        gameObject->GetTransformComponent()->SetLocalScale(scale);
        auto* collider = Add<MeshCollider>(*gameObject);
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        gameObject->Activate();
        return collider;
    }
    // Whether every triangle of the cooked mesh faces away from the mesh's centre.
    static bool FacesOut(const kit::MeshData& mesh)
    {
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            const Vector3f& a = mesh.vertices[mesh.indices[i]];
            const Vector3f& b = mesh.vertices[mesh.indices[i + 1]];
            const Vector3f& c = mesh.vertices[mesh.indices[i + 2]];
            if (Dot(Cross(b - a, c - a), (a + b + c) / 3.0f) <= 0.0f)
                return false;
        }
        return true;
    }
};

TEST_F(MeshCookingTest, SeamsAreWeldedAndStripsBecomeTheirList)
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> triangles;
    ASSERT_TRUE(ExtractCollisionMeshData(*Cube(true), vertices, triangles));
    EXPECT_EQ(vertices.size(), 8u);
    ASSERT_EQ(triangles.size(), 36u);
    for (uint32_t index : triangles)
        EXPECT_LT(index, 8u);

    // A strip of two triangles: the second turned over to keep the winding.
    const Vector3f quad[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    const int32_t strip[4] = {0, 1, 2, 3};
    Mesh* stripMesh = Keep(mesh_test::NewMesh());
    stripMesh->SetVertices(quad, 4);
    stripMesh->SetTriangles(strip, 4, 0, kMeshTriangleStrip);
    ASSERT_TRUE(ExtractCollisionMeshData(*stripMesh, vertices, triangles));
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(MeshCookingTest, MeshesThatCannotBeCookedAreRefusedWithTheirMessage)
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> triangles;
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMeshData(*Keep(mesh_test::NewMesh()), vertices, triangles));
    EXPECT_TRUE(log.Messages().empty());

    Mesh* hidden = Cube(false);
    hidden->SetIsReadable(false);
    EXPECT_FALSE(ExtractCollisionMeshData(*hidden, vertices, triangles));
    EXPECT_TRUE(log.CountMessages("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible") == 1);

    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int32_t lines[4] = {0, 1, 2, 3};
    Mesh* lineMesh = Keep(mesh_test::NewMesh());
    lineMesh->SetVertices(corners, 4);
    lineMesh->SetTriangles(lines, 4, 0, kMeshLines);
    EXPECT_FALSE(ExtractCollisionMeshData(*lineMesh, vertices, triangles));
    EXPECT_TRUE(log.CountMessages("Failed to extract collision data: non-triangle mesh.") == 1);
    // The collider of such a mesh has no shape.
    EXPECT_FALSE(MeshAt(lineMesh, Vector3f(0, 0, 0))->HasShape());
}

TEST_F(MeshCookingTest, UnscaledCollidersShareTheMeshsCookedFormAndScaledOnesCookTheirOwn)
{
    Mesh* cube = Cube(false);
    MeshCollider* first = MeshAt(cube, Vector3f(0, 0, 0));
    MeshCollider* second = MeshAt(cube, Vector3f(5, 0, 0));
    ASSERT_TRUE(first->HasShape());
    EXPECT_TRUE(first->UsesSharedMesh());
    EXPECT_EQ(first->GetCookedMesh(), cube->GetCollisionMeshData().GetTriangleMeshSlot());
    EXPECT_EQ(second->GetCookedMesh(), first->GetCookedMesh());
    // Setting the same mesh again cooks nothing.
    const kit::MeshData* shared = first->GetCookedMesh();
    first->SetSharedMesh(PPtr<Mesh>(cube));
    EXPECT_EQ(first->GetCookedMesh(), shared);

    // A scaled collider uses a copy of its own with the scale in the vertices.
    MeshCollider* scaled = MeshAt(cube, Vector3f(10, 0, 0), Vector3f(2, 2, 2));
    ASSERT_TRUE(scaled->HasShape());
    EXPECT_FALSE(scaled->UsesSharedMesh());
    EXPECT_NE(scaled->GetCookedMesh(), shared);
    EXPECT_EQ(scaled->GetCookedMesh()->vertices[0], Vector3f(-1, -1, -1));
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(10.9f, 0, -10), Vector3f(0, 0, 1)}, kInf, hit, ~0u));
    EXPECT_EQ(hit.collider, scaled);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    MeshCollider* twin = MeshAt(cube, Vector3f(30, 0, 0), Vector3f(2, 2, 2));
    MeshCollider* larger = MeshAt(cube, Vector3f(40, 0, 0), Vector3f(3, 2, 2));
    // Another collider of the same mesh and scale cooks its own copy too.
    EXPECT_NE(twin->GetCookedMesh(), scaled->GetCookedMesh());
    EXPECT_EQ(twin->GetCookedMesh()->vertices, scaled->GetCookedMesh()->vertices);
    EXPECT_NE(larger->GetCookedMesh(), scaled->GetCookedMesh());
    EXPECT_EQ(larger->GetCookedMesh()->vertices[0], Vector3f(-1.5f, -1, -1));
    // A collider's copy does not depend on another's.
    const kit::MeshData* copy = twin->GetCookedMesh();
    DestroyObjectImmediate(&scaled->GetGameObject());
    EXPECT_EQ(twin->GetCookedMesh(), copy);
    EXPECT_EQ(twin->GetCookedMesh()->vertices[0], Vector3f(-1, -1, -1));
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(30.9f, 0, -10), Vector3f(0, 0, 1)}, kInf, hit, ~0u));
    EXPECT_EQ(hit.collider, twin);

    // Once the mesh data changed, the cache is stale: a new collider cooks its own.
    const Vector3f moved[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    cube->SetVertices(moved, 8);
    MeshCollider* late = MeshAt(cube, Vector3f(20, 0, 0));
    EXPECT_FALSE(late->UsesSharedMesh());
    EXPECT_EQ(late->GetCookedMesh()->vertices[0], Vector3f(-1, -1, -1));
    // A scaled collider made now takes the changed mesh.
    MeshCollider* lateTwin = MeshAt(cube, Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    EXPECT_NE(lateTwin->GetCookedMesh(), twin->GetCookedMesh());
    EXPECT_EQ(lateTwin->GetCookedMesh()->vertices[0], Vector3f(-2, -2, -2));
}

TEST_F(MeshCookingTest, AMirroringScaleKeepsTheFacesOutward)
{
    Mesh* cube = Cube(false);
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(-1, 1, 1), Vector3f(-2, -1, 3)})
    {
        SCOPED_TRACE(scale.x);
        MeshCollider* collider = MeshAt(cube, Vector3f(0, 0, 0), scale);
        ASSERT_NE(collider->GetCookedMesh(), nullptr);
        EXPECT_TRUE(FacesOut(*collider->GetCookedMesh()));
        DestroyObjectImmediate(&collider->GetGameObject());
    }
}

TEST_F(MeshCookingTest, ALoneTriangleIsCookedTwice)
{
    const Vector3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int32_t triangle[3] = {0, 1, 2};
    Mesh* mesh = Keep(mesh_test::NewMesh());
    mesh->SetVertices(corners, 3);
    mesh->SetTriangles(triangle, 3, 0);
    std::unique_ptr<MemoryStream> stream(CookMeshToNewStream(*mesh, false));
    std::unique_ptr<kit::MeshData> cooked = CreateMeshFromStream(*stream);
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->indices, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
    // A mesh that cannot be cooked gives an empty stream, which makes no kit mesh.
    std::unique_ptr<MemoryStream> empty(CookMeshToNewStream(*Keep(mesh_test::NewMesh()), true));
    EXPECT_EQ(empty->GetSize(), 0u);
    EXPECT_EQ(CreateMeshFromStream(*empty), nullptr);
}

TEST_F(MeshCookingTest, DeletingTheMeshReleasesTheShape)
{
    Mesh* cube = mesh_test::NewMesh();
    const Vector3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int32_t triangle[3] = {0, 1, 2};
    cube->SetVertices(corners, 3);
    cube->SetTriangles(triangle, 3, 0);
    MeshCollider* collider = MeshAt(cube, Vector3f(0, 0, 0));
    ASSERT_TRUE(collider->HasShape());
    DestroyObjectImmediate(cube);
    EXPECT_FALSE(collider->HasShape());
    EXPECT_EQ(collider->GetCookedMesh(), nullptr);
}

TEST_F(MeshCookingTest, TheMemoryStreamGrowsAndReadsPastItsEndAsZero)
{
    MemoryStream stream;
    stream.StoreU8(7);
    stream.StoreU16(0x1234);
    stream.StoreU32(0xDEADBEEF);
    stream.StoreF32(1.5f);
    stream.StoreF64(-2.25);
    EXPECT_EQ(stream.GetSize(), 19u);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    EXPECT_EQ(stream.ReadU8(), 7);
    EXPECT_EQ(stream.ReadU16(), 0x1234);
    EXPECT_EQ(stream.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(stream.ReadF32(), 1.5f);
    EXPECT_EQ(stream.ReadF64(), -2.25);
    // Past the end: zeros, and the position stays at the end.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_EQ(stream.ReadF64(), 0.0);
    EXPECT_EQ(stream.GetReadPosition(), 19u);
    // A large store grows by twice its size.
    std::vector<uint8_t> block(5000, 0xAB);
    stream.StoreBytes(block.data(), 5000);
    EXPECT_EQ(stream.GetCapacity(), 4096u + 10000u);
    EXPECT_EQ(stream.GetSize(), 5019u);

    // A wrapped buffer is read where it lies; a read past its end copies nothing and keeps
    // the position, so the byte left is still there to read.
    uint8_t bytes[3] = {1, 2, 3};
    MemoryStream wrapped(bytes, 3);
    EXPECT_FALSE(wrapped.OwnsBuffer());
    EXPECT_EQ(wrapped.ReadU16(), 0x0201);
    EXPECT_EQ(wrapped.ReadU32(), 0u);
    EXPECT_EQ(wrapped.GetReadPosition(), 2u);
    EXPECT_EQ(wrapped.ReadU8(), 3);
}
} // namespace
