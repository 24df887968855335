// Editing meshes after construction: vertex counts and channel defaults, index checks
// (negative indices included), sub-mesh ranges in the shared index buffer, triangle
// read-back of strips and quads, clearing, normals and the per-owner instance.
#include "runtime/render/Mesh.h"

#include "runtime/objects/GameObject.h"
#include "runtime/render/MeshTestFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class MeshEditingTest : public mesh_test::MeshFixture
{
protected:
    Mesh* Empty() { return Keep(mesh_test::NewMesh()); }

    // Returns the texts of all messages captured since the fixture was built, whatever their
    // severity. Nothing clears the log between steps, so the tests compare against an earlier
    // count or look at the last entry.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const vanta::test::LoggedMessage& m : m_Log.Messages())
            texts.push_back(m.text);
        return texts;
    }

    vanta::test::LogCapture m_Log;
};

// Point i is (i, i % 7, 0): x tells the points apart and y starts again after seven, so point 8 is
// (8, 1, 0).
std::vector<Vector3f> Points(int n)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(float(i), float(i % 7), 0.0f);
    return points;
}

// Goes over the limit first and onto it second: 65536 vertices are refused and leave the mesh
// empty, 65535 are taken without a second error. The message quotes a lower number than the check
// allows, and the test pins both.
TEST_F(MeshEditingTest, VertexCountLimitIs65535AndTheMessageNames65000)
{
    Mesh* mesh = Empty();
    std::vector<Vector3f> points = Points(65536);
    mesh->SetVertices(points.data(), 65536);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    mesh->SetVertices(points.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_EQ(Errors().size(), 1u);
}

// Growing from 3 to 5 vertices must keep the channel values of the first three and fill in the two
// new ones: zero normals, and 255 in the colour components checked.
TEST_F(MeshEditingTest, GrowingGivesNewVerticesDefaultNormalsAndWhiteAndRecomputesTheBox)
{
    Mesh* mesh = Empty();
    const Vector3f three[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(three, 3);
    const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 3);
    const ColorRGBA32 colors[] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    mesh->SetColors32(colors, 3);
    const AABB before = mesh->GetLocalAABB();
    mesh->SetVertices(three, 3);
    EXPECT_EQ(mesh->GetLocalAABB().m_Center, before.m_Center) << "the same count keeps the box";

    const Vector3f five[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, 0, 0}, {0, 0, -2}};
    mesh->SetVertices(five, 5);
    ASSERT_EQ(mesh->GetVertexCount(), 5u);
    auto n = mesh->GetVertexData().MakeVector3Iterator(1);
    auto c = mesh->GetVertexData().MakeColor32Iterator();
    for (int i = 0; i < 5; ++i, ++n, ++c)
    {
        EXPECT_EQ(*n, i < 3 ? Vector3f(0, 0, 1) : Vector3f(0, 0, 0)) << i;
        EXPECT_EQ((*c).r, i < 3 ? 1 : 255) << i;
        EXPECT_EQ((*c).a, i < 3 ? 4 : 255) << i;
    }
    // The five points span (0, 0, -2) to (4, 1, 0). The centre is the middle, (2, 0.5, -1), and
    // the extent is half the size, (2, 0.5, 1).
    EXPECT_EQ(mesh->GetLocalAABB().m_Center, Vector3f(2, 0.5f, -1));
    EXPECT_EQ(mesh->GetLocalAABB().m_Extent, Vector3f(2, 0.5f, 1));
}

TEST_F(MeshEditingTest, ChannelArraysOfTheWrongLengthAreRefusedAndNullRemovesTheChannel)
{
    Mesh* mesh = Empty();
    const Vector3f three[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(three, 3);
    const Vector2f uv[] = {{0, 0}, {1, 1}};
    // Two coordinates for three vertices. The set number counts from zero, so the message calls
    // set 1 uv2, and the channel that must stay absent is number 4.
    mesh->SetUv(1, uv, 2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the "
                           "Mesh.vertices array.");
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(4));
    mesh->SetNormals(three, 3);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(1));
    // Emptied before the receiver is added, so that the single delivery expected below can come
    // only from removing the normals.
    mesh_test::Deliveries().clear();
    AddReceiver(*mesh);
    // A null array is not measured against the vertex count: zero entries for three vertices would
    // otherwise be a wrong length.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(1));
    ASSERT_EQ(mesh_test::Deliveries().size(), 1u);
    EXPECT_EQ(mesh_test::Deliveries()[0].message, "OnDidModifyMesh");
    // Float colours: negative and NaN give 0, above 1 gives 255, else rounded.
    const ColorRGBAf floats[] = {{-1, 2, 0.5f, 1}, {std::nanf(""), 0, 0, 0}, {1, 1, 1, 1}};
    // In the first colour -1 is clamped to 0, 2 to 255, and 0.5 becomes 127.5, which rounds up to
    // 128.
    mesh->SetColorsFloat(floats, 3);
    auto color = mesh->GetVertexData().MakeColor32Iterator();
    EXPECT_EQ(*color, ColorRGBA32(0, 255, 128, 255));
    ++color;
    EXPECT_EQ(*color, ColorRGBA32(0, 0, 0, 0));
}

TEST_F(MeshEditingTest, IndexChecksTopologiesAndNegativeIndices)
{
    Mesh* mesh = Empty();
    std::vector<Vector3f> points = Points(4);
    mesh->SetVertices(points.data(), 4);
    // The cases run in order on one mesh, so a refused list is compared with what the last
    // accepted one left. With 4 vertices the valid indices are 0 to 3, so 4 is the first one out
    // of range, and 65535, the 16-bit pattern of -1, gets no special treatment.
    const struct
    {
        std::vector<int32_t> indices;
        int topology;
        const char* error; // null: taken
    } cases[] = {
        {{0, 1, 2, 3}, kMeshTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {{0, 1, 2, 3}, kMeshQuads, nullptr},
        {{0, 1, -1}, kMeshTriangles, "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {{0, 1, 4}, kMeshTriangles, "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {{0, 1, 65535}, kMeshTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {{2, 1, 3}, kMeshTriangles, nullptr},
    };
    for (const auto& c : cases)
    {
        const size_t before = Errors().size();
        const std::vector<uint8_t> bytes = mesh->GetIndexBuffer();
        const bool taken = mesh->SetTriangles(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology);
        EXPECT_EQ(taken, c.error == nullptr) << c.indices.size() << " " << c.topology;
        if (c.error)
        {
            ASSERT_EQ(Errors().size(), before + 1);
            EXPECT_EQ(Errors().back(), c.error);
            EXPECT_EQ(mesh->GetIndexBuffer(), bytes) << "a refused list changes nothing";
        }
        else
        {
            EXPECT_EQ(mesh->GetSubMesh(0).indexCount, c.indices.size());
            EXPECT_EQ(mesh->GetSubMesh(0).topology, c.topology);
        }
    }
    // Left by the last accepted list, {2, 1, 3}: the lowest index is 1 and the highest 3, so the
    // range starts at 1 and covers 3 - 1 + 1 = 3 vertices.
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3u);
    // 16-bit input: an index equal to the count is refused; reserving skips the test.
    const uint16_t shorts[] = {0, 1, 4};
    EXPECT_FALSE(mesh->SetIndices(shorts, 3, 0, kMeshTriangles, Mesh::kIndices16Bit));
    // With the reserve-only flag no source is needed, so null is accepted and the six slots count
    // as indices right away.
    EXPECT_TRUE(mesh->SetIndices(nullptr, 6, 0, kMeshTriangles, Mesh::kIndicesReserveOnly));
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6);
    // Shrinking below what the indices reference is refused.
    mesh->SetTriangles(std::vector<int32_t>{0, 1, 3}.data(), 3, 0);
    // The list just set uses index 3, so the mesh needs 4 vertices. Three are refused and the old
    // four stay.
    mesh->SetVertices(points.data(), 3);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(Errors().back(), "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                               "referenced by the triangles array.");
}

TEST_F(MeshEditingTest, SubMeshRangesShareTheIndexBuffer)
{
    Mesh* mesh = Empty();
    std::vector<Vector3f> points = Points(6);
    mesh->SetVertices(points.data(), 6);
    ASSERT_TRUE(mesh->SetSubMeshCount(2, true));
    const int32_t six[] = {0, 1, 2, 3, 4, 5};
    const int32_t three[] = {5, 4, 3};
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0));
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 1));
    // Sub-mesh 0 has six indices of 2 bytes, so sub-mesh 1 starts at byte 12. Cutting sub-mesh 0
    // to three indices moves that start to byte 6.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 0));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    std::vector<int32_t> all;
    mesh->GetAllTriangles(all);
    // Both parts read 5, 4, 3: the indices of sub-mesh 1 were moved along with its start and not
    // overwritten.
    EXPECT_EQ(all, (std::vector<int32_t>{5, 4, 3, 5, 4, 3}));
    // Out-of-range sub-meshes, and a count beyond what a mesh holds, are errors.
    EXPECT_FALSE(mesh->SetTriangles(three, 3, 2));
    EXPECT_EQ(Errors().back(), "Failed setting triangles. Submesh index is out of bounds.");
    EXPECT_FALSE(mesh->SetSubMeshCount(Mesh::kMaxSubMeshCount + 1, true));
    EXPECT_EQ(mesh->GetSubMeshCount(), 2);
    EXPECT_FALSE(mesh->SetSubMeshCount(0x7FFFFFFF, true));
    // Dropping sub-mesh 1 also takes its three indices out of the buffer, so 3 of 6 remain. A
    // count of zero is allowed too, while Clear goes back to one sub-mesh.
    ASSERT_TRUE(mesh->SetSubMeshCount(1, true));
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3);
    ASSERT_TRUE(mesh->SetSubMeshCount(0, true));
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(0)) << "the layout is kept";
}

TEST_F(MeshEditingTest, ReservedSubMeshesLieInOrderAndARefusedReservationChangesNothing)
{
    Mesh* mesh = Empty();
    std::vector<Vector3f> points = Points(6);
    mesh->SetVertices(points.data(), 6);
    const int32_t three[] = {5, 4, 3};
    ASSERT_TRUE(mesh->SetTriangles(three, 3, 0));

    // The running total in bytes gives the starts: 0, then 6 * 2 = 12, then 12 again, because the
    // empty middle sub-mesh takes no room.
    const uint32_t counts[] = {6, 0, 3};
    ASSERT_TRUE(mesh->ReserveSubMeshIndices(counts, 3, kMeshTriangles));
    ASSERT_EQ(mesh->GetSubMeshCount(), 3);
    const uint32_t firstBytes[] = {0, 12, 12};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mesh->GetSubMesh(i).firstByte, firstBytes[i]) << i;
        EXPECT_EQ(mesh->GetSubMesh(i).indexCount, counts[i]) << i;
        // Reserving does not derive a vertex range from the zero-filled slots, so the range stays
        // empty even where the sub-mesh has indices.
        EXPECT_EQ(mesh->GetSubMesh(i).vertexCount, 0u) << i;
    }
    EXPECT_EQ(mesh->GetTotalIndexCount(), 9);
    std::vector<int32_t> all;
    mesh->GetAllTriangles(all);
    EXPECT_EQ(all, std::vector<int32_t>(9, 0)) << "reserved indices are zero";

    // Refused: a triangle count that is not a multiple of 3, too many sub-meshes.
    const uint32_t four[] = {6, 4};
    // The first count, 6, would be fine, but the 4 behind it refuses the whole call; the checks at
    // the end still find the earlier three sub-meshes and nine indices.
    EXPECT_FALSE(mesh->ReserveSubMeshIndices(four, 2, kMeshTriangles));
    EXPECT_EQ(Errors().back(),
              "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
    // The counts array has just three entries, so the number of sub-meshes has to be refused
    // before the array is read that far.
    EXPECT_FALSE(mesh->ReserveSubMeshIndices(counts, Mesh::kMaxSubMeshCount + 1, kMeshTriangles));
    EXPECT_EQ(mesh->GetSubMeshCount(), 3);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 9);
}

TEST_F(MeshEditingTest, TrianglesReadBackFromStripsAndQuads)
{
    Mesh* mesh = Empty();
    std::vector<Vector3f> points = Points(4);
    mesh->SetVertices(points.data(), 4);
    // A strip turns every second triangle round to keep the winding, so 0, 1, 2, 3 gives 0 1 2 and
    // 2 1 3. In 0, 1, 1, 2 both triangles repeat a vertex and are dropped. Six quad indices make
    // one quad, split along 0-2, and the two left over are ignored.
    const struct
    {
        std::vector<int32_t> indices;
        int topology;
        std::vector<int32_t> triangles;
    } cases[] = {
        {{0, 1, 2, 3}, kMeshTriangleStrip, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 1, 2}, kMeshTriangleStrip, {}},
        {{0, 1, 2, 3, 0, 1}, kMeshQuads, {0, 1, 2, 0, 2, 3}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mesh->SetTriangles(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology));
        // Starts with a stray value, so the comparison fails if GetTriangles appends to the vector
        // and does not replace its content.
        std::vector<int32_t> out = {99};
        mesh->GetTriangles(out, 0);
        EXPECT_EQ(out, c.triangles) << c.topology;
    }
    const int32_t line[] = {0, 1};
    ASSERT_TRUE(mesh->SetTriangles(line, 2, 0, kMeshLines));
    std::vector<int32_t> out;
    mesh->GetTriangles(out, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Errors().back(), "Failed getting triangles. Submesh topology is lines or points.");
    mesh->GetTriangles(out, 5);
    EXPECT_EQ(Errors().back(), "Failed getting triangles. Submesh index is out of bounds.");
}

TEST_F(MeshEditingTest, NormalsFromTrianglesAndNaNPositionsAreStored)
{
    Mesh* mesh = Empty();
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    mesh->SetVertices(points, 4);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), the normal expected at
    // vertex 0. Vertex 3 belongs to no triangle.
    const int32_t tri[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 0));
    mesh->RecalculateNormals();
    auto n = mesh->GetVertexData().MakeVector3Iterator(1);
    EXPECT_EQ(*n, Vector3f(0, 0, 1));
    ++n, ++n, ++n;
    EXPECT_EQ(*n, Vector3f(0, 0, 0)) << "an unused vertex keeps a zero normal";

    const float nan = std::nanf("");
    const Vector3f odd[] = {{nan, 0, 0}, {1, nan, 0}, {0, 1, 0}, {5, 5, 5}};
    mesh->SetVertices(odd, 4);
    std::vector<Vector3f> read(4);
    mesh->GetVertices(read.data());
    EXPECT_TRUE(std::isnan(read[0].x));
    // No result is checked here: with NaN in two corners of the triangle both calls only have to
    // return.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

TEST_F(MeshEditingTest, InstanceForAnOwnerIsMadeOnceAndNamedInstance)
{
    Mesh* shared = Empty();
    shared->SetName("Tri");
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shared->SetVertices(points, 3);
    const int32_t tri[] = {0, 2, 1};
    shared->SetTriangles(tri, 3, 0);
    GameObject* owner = objects_test::NewGameObjectWithTransform("Owner");
    // The owner decides whether a copy is made: the shared mesh gives a new one, and passing that
    // copy in again with the same owner returns the same pointer.
    Mesh* first = InstantiateMeshForOwner(shared, *owner);
    ASSERT_NE(first, shared);
    Keep(first);
    EXPECT_STREQ(first->GetName(), "Tri Instance");
    EXPECT_EQ(first->GetVertexCount(), 3u);
    EXPECT_EQ(first->GetIndexBuffer(), shared->GetIndexBuffer());
    EXPECT_EQ(InstantiateMeshForOwner(first, *owner), first);
    EXPECT_EQ(first->GetStreamCompression(), 0);
    // A compressed source gives a compressed copy, whose channels stay as they are.
    shared->SetMeshCompression(2);
    shared->SetStreamCompression(1);
    GameObject* other = objects_test::NewGameObjectWithTransform("Other");
    Mesh* compressed = Keep(InstantiateMeshForOwner(shared, *other));
    EXPECT_EQ(compressed->GetMeshCompression(), 2);
    EXPECT_EQ(compressed->GetStreamCompression(), 1);
    const Vector3f moved[] = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    compressed->SetVertices(moved, 3);
    EXPECT_EQ(compressed->GetVertexCount(), 3u);
    Vector3f first3[3];
    compressed->GetVertices(first3);
    // SetVertices left the stored positions alone: x of the first vertex is still 0 from the
    // shared mesh, not 5.
    EXPECT_EQ(first3[0].x, 0.0f);
    DestroyObjectNow(other);
    // Without a mesh: a new empty one named after the owner.
    Mesh* made = Keep(InstantiateMeshForOwner(nullptr, *owner));
    EXPECT_STREQ(made->GetName(), "Owner");
    EXPECT_EQ(made->GetOwnerInstanceID(), owner->GetInstanceID());
    DestroyObjectNow(owner);
}
} // namespace
