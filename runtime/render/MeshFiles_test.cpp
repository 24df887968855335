// The stored form of meshes: the writer's bytes against a hand-written fixture, reading
// back, the type tree, and stored meshes that cannot be drawn safely.
#include "runtime/render/Mesh.h"

#include "runtime/render/MeshTestFixture.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using mesh_test::QuadForm;

class MeshFilesTest : public mesh_test::MeshFixture
{
};

// Depth-first search that includes the starting node and returns the first match, or null. Names
// can repeat within a tree, so the result depends on where the search starts. The pointer refers
// into the tree and is valid only while the tree lives unchanged.
const TypeTree* FindNode(const TypeTree& node, const std::string& name)
{
    if (name == node.m_Name.c_str())
        return &node;
    for (const TypeTree& child : node.m_Children)
        if (const TypeTree* found = FindNode(child, name))
            return found;
    return nullptr;
}

// The fixture bytes are the reference: they are compared with the writer's output, read into a
// second mesh, and compared again with what that mesh writes.
TEST_F(MeshFilesTest, TheWrittenQuadEqualsTheFixtureAndReadsBackEqual)
{
    Mesh* quad = Quad();
    const std::vector<uint8_t> fixture = mesh_test::QuadBytes();
    EXPECT_EQ(serialize_test::WriteToBytes(*quad), fixture);

    // Whole files: the engine object written by the file writer, and the fixture's bytes.
    serialized::SerializedFileWriter fromObject, fromBytes;
    // Both files use the same object number, so they can differ only in class or object data.
    fromObject.AddObject(100, *quad);
    fromBytes.AddObject(100, Mesh::kClassID, fixture);
    EXPECT_EQ(fromObject.Write(), fromBytes.Write());

    Mesh* read = Read(fixture);
    EXPECT_STREQ(read->GetName(), "Quad");
    EXPECT_EQ(read->GetSubMeshes(), quad->GetSubMeshes());
    EXPECT_EQ(read->GetIndexBuffer(), quad->GetIndexBuffer());
    EXPECT_EQ(read->GetLocalAABB(), quad->GetLocalAABB());
    EXPECT_EQ(read->GetVertexCount(), 4u);
    EXPECT_EQ(read->GetAvailableChannels(), mesh_test::kQuadChannels);
    EXPECT_EQ(read->GetVertexData().GetDataSize(), 128u);
    // 128 bytes are 32 for each of the 4 vertices; comparing the raw store also covers channels
    // that have no check of their own here.
    EXPECT_EQ(std::vector<uint8_t>(read->GetVertexData().GetData(), read->GetVertexData().GetData() + 128),
              mesh_test::QuadVertexBytes());
    ASSERT_EQ(read->GetBindPose().Size(), 1u);
    EXPECT_EQ(read->GetBindPose()[0].GetPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(read->GetBlendShapeData().shapes.Size(), 1u);
    EXPECT_EQ(read->GetBlendShapeData().shapes[0], (MeshBlendShape{0, 1, true, false}));
    EXPECT_EQ(read->GetBlendShapeData().vertices[0].index, 3u);
    EXPECT_EQ(read->GetBoneNameHashes()[0], 0xDEADBEEFu);
    EXPECT_EQ(read->GetRootBoneNameHash(), 7u);
    EXPECT_TRUE(read->GetIsReadable());
    EXPECT_EQ(serialize_test::WriteToBytes(*read), fixture);

    // Awakened: drawable, and the data stays as read.
    read->PostLoad(0);
    EXPECT_NE(read->GetSharedVBO(0), nullptr);
    // Waking the mesh prepares what drawing needs; writing it again shows that none of the stored
    // fields changed in the process.
    EXPECT_EQ(serialize_test::WriteToBytes(*read), fixture);

    // A copy through memory carries the same data.
    Mesh* copy = Read(serialize_test::WriteToBytes(*read, kTransferCopyThroughMemory));
    EXPECT_EQ(serialize_test::WriteToBytes(*copy), fixture);
}

// A mesh that is not readable gives up its vertex and index memory in PostLoad, so writing it
// afterwards must leave out those bytes and still give an object that can be read.
TEST_F(MeshFilesTest, AMeshThatDroppedItsVerticesWritesNoVertexBytes)
{
    mesh_test::QuadForm frozen;
    frozen.readable = false;
    Mesh* mesh = Read(mesh_test::QuadBytes(frozen));
    mesh->PostLoad(0);
    ASSERT_EQ(mesh->GetVertexData().GetData(), nullptr);
    const std::vector<uint8_t> written = serialize_test::WriteToBytes(*mesh, kTransferCopyThroughMemory);
    // The fixture without its 128 vertex bytes and 12 index bytes.
    EXPECT_EQ(written.size(), mesh_test::QuadBytes(frozen).size() - 128 - 12);
    Mesh* copy = Read(written);
    // The stored size has to match the bytes that follow it: if it still said 128, the reader
    // would take later fields for vertex data.
    EXPECT_EQ(copy->GetVertexData().GetDataSize(), 0u);
}

TEST_F(MeshFilesTest, TheTypeTreeNamesTheStoredFields)
{
    Mesh* quad = Quad();
    TypeTree root;
    TypeTreeTransfer tree(root, 0, quad, static_cast<int>(sizeof(Mesh)));
    quad->TransferTypeTree(tree);
    EXPECT_STREQ(root.m_Type.c_str(), "Mesh");
    EXPECT_EQ(root.m_Version, 8);
    std::vector<std::string> names;
    for (const TypeTree& child : root.m_Children)
        names.push_back(child.m_Name.c_str());
    // The vectors are compared element by element, so this fixes the order of the fields as well
    // as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes",
                                               "m_RootBoneNameHash", "m_MeshCompression", "m_StreamCompression",
                                               "m_IsReadable", "m_KeepVertices", "m_KeepIndices", "m_IndexBuffer",
                                               "m_Skin", "m_VertexData", "m_CompressedMesh", "m_LocalAABB",
                                               "m_MeshUsageFlags"}));
    for (const TypeTree& child : root.m_Children)
        if (std::string(child.m_Name.c_str()) != "m_Name")
        {
            EXPECT_EQ(child.m_MetaFlag & 1u, 1u) << child.m_Name.c_str();
        }
    const TypeTree* subMesh = FindNode(root, "m_SubMeshes");
    ASSERT_NE(subMesh, nullptr);
    // Searched from m_SubMeshes and not from the root, since a search from the root could stop at
    // the element of another array.
    const TypeTree* element = FindNode(*subMesh, "data");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->m_Type.c_str(), "SubMesh");
    EXPECT_EQ(element->m_Version, 2);
    const TypeTree* center = FindNode(root, "m_Center");
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->m_MetaFlag & kMeshMetaVector, kMeshMetaVector);
    const TypeTree* e03 = FindNode(root, "e03");
    ASSERT_NE(e03, nullptr);
    EXPECT_STREQ(e03->m_Type.c_str(), "float");
    const TypeTree* compressed = FindNode(root, "m_CompressedMesh");
    ASSERT_NE(compressed, nullptr);
    ASSERT_EQ(compressed->m_Children.size(), 11u);
    EXPECT_EQ(compressed->m_Children.front().m_Children.size(), 5u); // float form
    EXPECT_EQ(compressed->m_Children.back().m_Children.size(), 3u);  // integer form
}

TEST_F(MeshFilesTest, HostileMeshesLogOneErrorNamingThemAndDrawNothing)
{
    struct Case
    {
        const char* name;
        QuadForm form;
        const char* detail;
    };
    // Each form starts as the drawable quad and gets the change of its case, plus its own name for
    // the message check. The change is a generic parameter because each lambda has its own type.
    auto form = [](const char* name, auto change) {
        QuadForm f;
        f.name = name;
        change(f);
        return f;
    };
    // Some of the numbers: 7 indices need 14 bytes where the quad stores 12; index 4 is one past
    // the last of 4 vertices; 96 bytes are fewer than the 128 of the layout; and 2^30 + 1 vertices
    // with a 4-byte colour come to 2^32 + 4 bytes, which 32 bits would wrap to 4.
    const Case cases[] = {
        {"past the buffer", form("PastBuffer", [](QuadForm& f) { f.indexCount = 7; }), "outside the index buffer"},
        {"index 4 of 4 vertices", form("IndexFour", [](QuadForm& f) { f.lastIndex = 4; }), "index 4 of only 4"},
        {"dimension 255", form("Dimension255", [](QuadForm& f) { f.positionDimension = 255; }),
         "unknown format or dimension"},
        {"format 7", form("Format7", [](QuadForm& f) { f.positionFormat = 7; }), "unknown format or dimension"},
        {"colour-format positions", form("ColourPositions", [](QuadForm& f) { f.positionFormat = 2; f.positionDimension = 1; }),
         "cannot be converted"},
        {"short data", form("ShortData", [](QuadForm& f) { f.dataSize = 96; }), "shorter than its layout"},
        {"topology 9", form("Topology9", [](QuadForm& f) { f.topology = 9; }), "unknown topology 9"},
        // No channels, so no bytes to be short of; re-laid with colours it would pass 4 GB.
        {"2^30 + 1 vertices without channels",
         form("HugeCount", [](QuadForm& f) { f.channels = 0; f.vertexCount = (1u << 30) + 1; f.dataSize = 0; }),
         "more vertices than a vertex store can hold"},
        {"vertices without channels", form("NoChannels", [](QuadForm& f) { f.channels = 0; f.dataSize = 0; }),
         "vertices but no vertex channels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Read(mesh_test::QuadBytes(c.form));
        // Created after reading and inside the loop: the log holds just what PostLoad reports for
        // this case, so exactly one message can be required.
        objects_test::LogCapture log;
        mesh->PostLoad(0);
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("Mesh '" + c.form.name + "'"), std::string::npos) << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.detail), std::string::npos) << messages[0].text;
        EXPECT_EQ(messages[0].context, mesh);
        EXPECT_EQ(messages[0].mode & kLogError, kLogError);
        // Nothing to draw, no buffer, nothing read past the stored data.
        EXPECT_EQ(mesh->GetSharedVBO(kChannelBitsAll), nullptr);
        // The refused mesh answers like an empty one, with no buffer, indices or vertices, and the
        // device count shows that no buffer was left behind on the way.
        EXPECT_EQ(mesh->GetSubMeshIndexData(0), nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(device.GetVBOCount(), 0);
    }

    // The quad itself is quiet.
    Mesh* quad = Read(mesh_test::QuadBytes());
    objects_test::LogCapture log;
    quad->PostLoad(0);
    // The control case: the unchanged quad loads without a message, so the errors above come from
    // the changed fields.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_NE(quad->GetSharedVBO(0), nullptr);
}

TEST_F(MeshFilesTest, SubMeshesSharingALargeIndexBufferAreCheckedInOnePass)
{
    // The quad's 4 vertices under 600000 indices of 0, except where a case puts others.
    constexpr uint32_t kIndices = 600000;
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint32_t, uint8_t>> bytes; // (offset, value) over the zeros
        std::vector<std::pair<uint32_t, uint32_t>> subMeshes; // (first byte, index count)
        const char* problem; // null: loads quietly
    };
    // 3000 sub-meshes of 600000 indices would take 1.8 thousand million reads if each were checked
    // alone, so this input is slow unless work is shared between overlapping ranges.
    std::vector<std::pair<uint32_t, uint32_t>> thousands(3000, {0, kIndices});
    // 2999 sub-meshes stop one index short, and the one added below reaches the final index, so
    // sub-mesh 2999 has to be the one named.
    std::vector<std::pair<uint32_t, uint32_t>> lastReaches(2999, {0, kIndices - 1});
    lastReaches.push_back({0, kIndices});
    // At an even offset a value is the low byte of an index. The last index sits at byte 2 *
    // 599999 = 1199998. From offset 1, 499 indices end at byte 998, just before the bad pair 999
    // and 1000. In the last case byte 2000 comes before 4000 in the range although it is listed
    // second, so index 5 is the one reported.
    const Case cases[] = {
        {"3000 sub-meshes over every index", {}, thousands, nullptr},
        {"a bad last index found by the first sub-mesh", {{2 * (kIndices - 1), 4}}, thousands,
         "sub-mesh 0 has index 4 of only 4 vertices"},
        {"a bad last index only the last sub-mesh reaches", {{2 * (kIndices - 1), 9}}, lastReaches,
         "sub-mesh 2999 has index 9 of only 4 vertices"},
        // Bytes 1000 and 1001 read as 2 at an even offset, 512 from offset 999.
        {"a bad index at an odd offset", {{1000, 2}}, {{0, kIndices}, {1, 1000}},
         "sub-mesh 1 has index 512 of only 4 vertices"},
        {"an odd sub-mesh that stops short of it", {{1000, 2}}, {{1, 499}}, nullptr},
        {"the first of two bad indices in the sub-mesh", {{4000, 7}, {2000, 5}}, {{2000, 2000}},
         "sub-mesh 0 has index 5 of only 4 vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Read(mesh_test::QuadBytes());
        std::vector<uint8_t>& indices = mesh->GetIndexBufferForWriting();
        indices.assign(2 * kIndices, 0);
        for (const auto& [offset, value] : c.bytes)
            indices[offset] = value;
        std::vector<SubMesh>& subMeshes = mesh->GetSubMeshesForWriting();
        subMeshes.clear();
        for (const auto& [firstByte, count] : c.subMeshes)
        {
            SubMesh sub;
            sub.firstByte = firstByte;
            sub.indexCount = count;
            sub.vertexCount = 4;
            subMeshes.push_back(sub);
        }
        objects_test::LogCapture log;
        mesh->PostLoad(0);
        const auto messages = log.Messages();
        if (!c.problem)
        {
            EXPECT_TRUE(messages.empty());
            // A quiet load must also keep the sub-meshes, not drop them without a word.
            EXPECT_EQ(mesh->GetSubMeshCount(), static_cast<int>(c.subMeshes.size()));
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        // The whole text is compared, since the sub-mesh number and the index are what the check
        // has to get right.
        EXPECT_EQ(messages[0].text, std::string("Mesh 'Quad' cannot be drawn: ") + c.problem + ".");
    }
}

TEST_F(MeshFilesTest, ACompressedMeshTakesItsGeometryFromTheCompressedBlock)
{
    // The plain fields of a compressed mesh are not read: with an empty compressed block
    // the mesh has no vertices for its blend shape.
    QuadForm compressed;
    compressed.meshCompression = 1;
    Mesh* mesh = Read(mesh_test::QuadBytes(compressed));
    EXPECT_EQ(mesh->GetMeshCompression(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0);
    // The fields stored in both forms are read.
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetBindPose().Size(), 1u);
    EXPECT_EQ(mesh->GetLocalAABB(), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)));
    objects_test::LogCapture log;
    mesh->PostLoad(0);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The blend shape is read in the compressed form too and still names vertex 3, while the
    // vertex count is 0, so PostLoad refuses the mesh.
    EXPECT_EQ(messages[0].text, "Mesh 'Quad' cannot be drawn: a blend-shape vertex refers to vertex 3 of only 0.");
    EXPECT_EQ(mesh->GetSharedVBO(0), nullptr);
    // Refusal leaves the sub-mesh record in place; only the buffer is withheld.
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
}
} // namespace
