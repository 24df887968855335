// The mesh's GPU copy, its users and its vertex re-laying, on the recording device.
#include "runtime/render/Mesh.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/MeshTestFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using mesh_test::Deliveries;
using mesh_test::Delivery;
using mesh_test::kQuadChannels;

class MeshTest : public mesh_test::MeshFixture
{
};

// Joins the channel bits of all streams, which tells what an upload carried whichever stream each
// channel was laid in.
uint32_t UploadedChannels(const VertexBufferData& layout)
{
    uint32_t mask = 0;
    for (const StreamInfo& s : layout.streams)
        mask |= s.channelMask;
    return mask;
}

TEST_F(MeshTest, NewMeshHasOneEmptySubMeshNoBufferAndBothFlagsDirty)
{
    Mesh* mesh = Keep(mesh_test::NewMesh());
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMesh(0), SubMesh{});
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0);
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    // With no vertices there is nothing to upload, so the request gives null and does not even
    // create a buffer, as the device's count of 0 confirms.
    EXPECT_EQ(mesh->GetSharedVBO(0), nullptr);
    EXPECT_EQ(device.GetVBOCount(), 0);
    EXPECT_EQ(mesh->GetSubMeshIndexData(0), nullptr);
}

TEST_F(MeshTest, ChannelsAccumulateAndOnlyDirtyPartsAreUploaded)
{
    Mesh* mesh = Quad();
    VBO* vbo = mesh->GetSharedVBO(0);
    ASSERT_NE(vbo, nullptr);
    auto* recording = SharedVBO(*mesh);
    // Asking for no channels still adds positions to the mask, so a buffer always carries at least
    // those.
    EXPECT_EQ(mesh->GetVBOChannelMask(), kChannelBitPosition);
    ASSERT_EQ(recording->vertexUploads.size(), 1u);
    ASSERT_EQ(recording->indexUploads.size(), 1u);
    EXPECT_EQ(recording->indexUploads[0], std::vector<uint16_t>({0, 1, 2, 2, 1, 3}));
    EXPECT_FALSE(mesh->AreVerticesDirty());
    EXPECT_FALSE(mesh->AreIndicesDirty());

    // Positions again: nothing to do. Normals: the vertices go up again, the indices not.
    EXPECT_EQ(mesh->GetSharedVBO(kChannelBitPosition), vbo);
    EXPECT_EQ(recording->vertexUploads.size(), 1u);
    // Normals were not in the mask yet, so the same buffer is filled again instead of a second one
    // being made. The mask only widens here, which lets users with different needs share one
    // buffer.
    EXPECT_EQ(mesh->GetSharedVBO(kChannelBitNormal), vbo);
    EXPECT_EQ(mesh->GetVBOChannelMask(), kChannelBitPosition | kChannelBitNormal);
    EXPECT_EQ(recording->vertexUploads.size(), 2u);
    EXPECT_EQ(recording->indexUploads.size(), 1u);
    EXPECT_EQ(recording->vertexUploads[1].bytes, mesh_test::QuadVertexBytes());

    // The second UV set reads the first: same description, its bit in the first's stream.
    const VertexBufferData& layout = recording->vertexUploads[1].layout;
    // The upload describes every channel the mesh has, not just the requested position and normal:
    // the UV set is in it although nobody asked for it.
    EXPECT_EQ(UploadedChannels(layout), kQuadChannels | kChannelBitTexCoord1);
    EXPECT_EQ(layout.channels[4].offset, layout.channels[3].offset);
    EXPECT_EQ(layout.channels[4].dimension, 2);
    EXPECT_EQ(layout.channels[4].stream, layout.channels[3].stream);
    EXPECT_EQ(layout.vertexCount, 4);

    // A change to positions uploads the vertices only; one "OnDidModifyMesh" per receiver.
    Transform* receiver = AddReceiver(*mesh);
    // Passing false leaves the index data clean, which is why the index upload count below stays
    // at 1 while the vertex count goes from 2 to 3.
    mesh->MarkDirty(kChannelBitPosition, false);
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{receiver->GetInstanceID(), "OnDidModifyMesh", mesh}}));
    mesh->GetSharedVBO(kChannelBitPosition);
    EXPECT_EQ(recording->vertexUploads.size(), 3u);
    EXPECT_EQ(recording->indexUploads.size(), 1u);
    // The last request named positions only, yet the normal asked for earlier stays in the mask.
    EXPECT_EQ(mesh->GetVBOChannelMask(), kChannelBitPosition | kChannelBitNormal);
}

TEST_F(MeshTest, DynamicMeshesAskForDynamicBuffers)
{
    Mesh* mesh = Quad();
    // The mark has to come before the first GetSharedVBO, since that call creates the buffer whose
    // modes are checked below.
    mesh->MarkDynamic();
    VBO* vbo = mesh->GetSharedVBO(0);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(vbo->GetVertexStreamMode(0), kStreamModeDynamic);
    EXPECT_TRUE(vbo->AreIndicesDynamic());
}

TEST_F(MeshTest, AwakeningUploadsReadableMeshesAndFreesCopiesOfNonReadableOnes)
{
    struct Case
    {
        const char* name;
        bool readable, keepVertices, keepIndices, buffersUseClientData;
        bool whiteColours, verticesKept, indicesKept;
    };
    // White colours are added exactly where the mesh is non-readable and does not keep its
    // vertices. The vertex copy is freed under the same condition, but only if the buffer does not
    // draw from it, so the last row gets colours and still keeps both copies. Indices follow the
    // same rule with their own keep flag.
    const Case cases[] = {
        {"readable", true, false, false, false, false, true, true},
        {"non-readable", false, false, false, false, true, false, false},
        {"non-readable keeping vertices", false, true, false, false, false, true, false},
        {"non-readable keeping indices", false, false, true, false, true, false, true},
        {"non-readable, buffer draws from the copies", false, false, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before PostLoad, which creates the buffer that reports whether it draws from the
        // mesh's own memory.
        device.vbosUseClientData = c.buffersUseClientData;
        Mesh* mesh = Quad();
        mesh->SetIsReadable(c.readable);
        mesh->SetKeepVertices(c.keepVertices);
        mesh->SetKeepIndices(c.keepIndices);
        mesh->PostLoad(0);
        auto* vbo = SharedVBO(*mesh);
        ASSERT_NE(vbo, nullptr);
        ASSERT_EQ(vbo->vertexUploads.size(), 1u);
        const auto& upload = vbo->vertexUploads[0];
        EXPECT_EQ((UploadedChannels(upload.layout) & kChannelBitColor) != 0, c.whiteColours);
        if (c.whiteColours)
        {
            const ChannelInfo colour = upload.layout.channels[2];
            const StreamInfo& stream = upload.layout.streams[colour.stream];
            for (int v = 0; v < 4; ++v)
            {
                uint32_t value;
                // A channel's address is its stream's offset, plus its offset inside the vertex,
                // plus the vertex number times the stride. The value is copied out because a
                // position in a byte block need not be aligned for a uint32_t.
                std::memcpy(&value, upload.bytes.data() + stream.offset + colour.offset + v * stream.stride, 4);
                EXPECT_EQ(value, 0xFFFFFFFFu) << v;
            }
        }
        EXPECT_EQ(mesh->GetVertexData().GetData() != nullptr, c.verticesKept);
        EXPECT_EQ(vbo->unloadSourceVerticesCount, c.verticesKept ? 0 : 1);
        EXPECT_EQ(mesh->GetTotalIndexCount(), c.indicesKept ? 6 : 0);
        // Only the bytes are released: the vertex count must still be readable once GetData
        // returns null.
        EXPECT_EQ(mesh->GetVertexData().GetVertexCount(), 4u); // the layout stays
        EXPECT_NE(mesh->GetInternalMeshID(), 0);

        // A frozen mesh hands its buffer over as it is.
        if (!c.readable && !c.keepVertices)
        {
            // Neither a request for more channels nor a dirty mark leads to another upload, so
            // both upload counts stay at 1. The row whose buffer draws from the copies behaves the
            // same, although its data is still there.
            EXPECT_EQ(mesh->GetSharedVBO(kChannelBitsAll), vbo);
            mesh->MarkDirty(kChannelBitPosition, true);
            EXPECT_EQ(mesh->GetSharedVBO(0), vbo);
            EXPECT_EQ(vbo->vertexUploads.size(), 1u);
            EXPECT_EQ(vbo->indexUploads.size(), 1u);
        }
        // Each case destroys its own mesh so that the next starts without its buffer; the id left
        // in m_Objects is then skipped by TearDown.
        DestroyObjectNow(mesh);
    }
    device.vbosUseClientData = false;
}

TEST_F(MeshTest, SkinnedMeshesGetNoSharedBufferAndSplitStreams)
{
    struct Case
    {
        const char* name;
        bool readable;
    };
    for (const Case& c : {Case{"readable", true}, Case{"non-readable", false}})
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Quad();
        // One influence per vertex is what makes the mesh skinned, and it has to be in place
        // before PostLoad, which lays out the streams.
        mesh->GetSkinForWriting().Resize(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        mesh->SetIsReadable(c.readable);
        mesh->PostLoad(0);
        EXPECT_EQ(mesh->GetExistingVBO(), nullptr);
        EXPECT_EQ(device.GetVBOCount(), 0);
        // Position and normal in stream 0, the UV set in stream 1 at the next multiple of 16.
        const VertexData& data = mesh->GetVertexData();
        EXPECT_EQ(data.GetStream(0).channelMask, kChannelBitPosition | kChannelBitNormal);
        EXPECT_EQ(data.GetStream(1).channelMask, kChannelBitTexCoord0);
        // Stream 0 holds 12 bytes of position and 12 of normal per vertex, so four vertices end at
        // 4 * 24 = 96, which is already a multiple of 16 and needs no padding.
        EXPECT_EQ(data.GetStream(1).offset, 96u);
        EXPECT_EQ(*data.MakeVector2Iterator(3), Vector2f(0, 0));
        auto uv = data.MakeVector2Iterator(3);
        ++uv;
        // Reading the second vertex checks the new stride as well as the offset: with the old
        // 32-byte step the iterator would miss (1, 0).
        EXPECT_EQ(*uv, Vector2f(1, 0));
        EXPECT_NE(data.GetData(), nullptr); // the CPU data stays for skinning
        DestroyObjectNow(mesh);
    }
}

TEST_F(MeshTest, WithoutADeviceMeshesUploadWhenFirstAsked)
{
    // PostLoad can neither upload nor free anything without a device. The mesh is non-readable, so
    // dropping its copies here would lose the only data; they stay, marked dirty, until the first
    // request made with a device.
    SetCurrentGfxDevice(nullptr);
    Mesh* mesh = Quad();
    mesh->SetIsReadable(false);
    mesh->PostLoad(0);
    EXPECT_EQ(mesh->GetExistingVBO(), nullptr);
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_NE(mesh->GetVertexData().GetData(), nullptr);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6);

    SetCurrentGfxDevice(&device);
    VBO* vbo = mesh->GetSharedVBO(0);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(SharedVBO(*mesh)->vertexUploads.size(), 1u);
    // The block is the plain quad, 4 * 32 = 128 bytes. This path adds no white colours, which
    // would have made it 4 * 36 = 144.
    EXPECT_EQ(SharedVBO(*mesh)->vertexUploads[0].bytes.size(), 128u);
}

TEST_F(MeshTest, DestructionTellsEveryUserOnceAndUnlinksTheNodes)
{
    struct Intermediate : MeshIntermediateUser
    {
        int gone = 0, changed = 0;
        void OnUsedObjectGone() override { ++gone; }
        void OnUsedObjectChanged() override { ++changed; }
    };
    Mesh* mesh = Quad();
    mesh->PostLoad(0);
    Transform* a = AddReceiver(*mesh);
    Transform* b = AddReceiver(*mesh);
    Transform* c = AddReceiver(*mesh);
    Intermediate intermediate;
    Mesh::IntermediateNode intermediateNode(&intermediate);
    mesh->AddIntermediateUser(intermediateNode);
    ASSERT_EQ(mesh->GetMessageReceiverCount(), 3u);
    // Re-adding a node moves it to the end.
    mesh->AddMessageReceiver(*m_Nodes[0]);
    EXPECT_EQ(mesh->GetMessageReceiverCount(), 3u);
    // Empties the log so that the comparison below sees the deliveries of the destruction alone.
    Deliveries().clear();

    // Read now because the mesh is gone by the time the id is compared with that of the next one.
    const int id = mesh->GetInternalMeshID();
    EXPECT_NE(id, 0);
    EXPECT_EQ(device.GetVBOCount(), 1);
    DestroyObjectNow(mesh);
    // Receivers are told in list order. They were added as a, b, c, and adding a's node again
    // moved it behind c, hence b, c, a.
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{b->GetInstanceID(), "OnDidModifyMeshDelete", mesh},
                                                   {c->GetInstanceID(), "OnDidModifyMeshDelete", mesh},
                                                   {a->GetInstanceID(), "OnDidModifyMeshDelete", mesh}}));
    EXPECT_EQ(intermediate.gone, 1);
    EXPECT_EQ(intermediate.changed, 0);
    // The nodes belong to the test and outlive the mesh, so destruction must unlink them or they
    // would keep pointing into a freed list.
    for (const auto& node : m_Nodes)
        EXPECT_FALSE(node->IsLinked());
    EXPECT_FALSE(intermediateNode.IsLinked());
    EXPECT_EQ(device.GetVBOCount(), 0);

    // The id goes back to the free list and is the next one handed out.
    Mesh* next = Quad();
    next->PostLoad(0);
    EXPECT_EQ(next->GetInternalMeshID(), id);
}

// A mesh made before the id list was reset keeps its id but never gives it to the new
// list: given back there, it would be handed out again while another mesh holds it.
TEST_F(MeshTest, AnIdFromBeforeAResetDoesNotGoIntoTheNewList)
{
    std::vector<Mesh*> old;
    for (int i = 0; i < 8; ++i)
    {
        old.push_back(Quad());
        old.back()->PostLoad(0);
    }
    // Restarts the numbering while the eight old meshes still hold their ids.
    Mesh::ResetInternalMeshIds();
    Mesh* first = Quad();
    first->PostLoad(0);
    for (Mesh* mesh : old)
        DestroyObjectNow(mesh);
    Mesh* second = Quad();
    second->PostLoad(0);
    EXPECT_NE(second->GetInternalMeshID(), first->GetInternalMeshID());
    // The eight ids given up in between are ignored, so the second mesh gets 2, the number
    // following the first's.
    EXPECT_EQ(second->GetInternalMeshID(), 2);
}

TEST_F(MeshTest, AReceiverMayLeaveWhileBeingTold)
{
    Mesh* mesh = Quad();
    AddReceiver(*mesh);
    Transform* second = AddReceiver(*mesh);
    // Static, so that the handler below can reach the node without capturing anything.
    static Mesh::ReceiverNode* s_First;
    s_First = m_Nodes[0].get();
    // Replaces the fixture's handlers with one that unlinks the first receiver's node during its
    // own delivery, while the mesh is still walking the list. The second receiver runs the same
    // handler, so Unlink is also called on a node that has already left.
    objects_test::RebuildMessageRegistry([] {
        RegisterMessageHandler(
            kClassTransform, kOnDidModifyMesh,
            [](Object* receiver, int, MessageData&) {
                s_First->Unlink();
                Deliveries().push_back({receiver->GetInstanceID(), "OnDidModifyMesh", nullptr});
            },
            0);
    });
    mesh->MarkDirty(0, true);
    // The first receiver is recorded although it has just left, and the walk still reaches the
    // second; only that one remains in the list afterwards.
    ASSERT_EQ(Deliveries().size(), 2u);
    EXPECT_EQ(Deliveries()[1].receiver, second->GetInstanceID());
    EXPECT_EQ(mesh->GetMessageReceiverCount(), 1u);
}

TEST_F(MeshTest, ResizingKeepsDataAndDefaultsFillWhatIsAdded)
{
    Mesh* mesh = Quad();
    // Unchanged count, channels and layout: nothing happens.
    EXPECT_EQ(mesh->FormatVertices(4, kQuadChannels), 0u);

    // The result holds just the channels that were not there before, which the caller must fill
    // itself. Channels already present keep the data of the first four vertices.
    const uint32_t added = mesh->FormatVertices(6, kQuadChannels | kChannelBitColor | kChannelBitTexCoord1);
    EXPECT_EQ(added, kChannelBitColor | kChannelBitTexCoord1);
    // Two calls cover what is new: vertices 4 and 5 in the old channels, then all six vertices in
    // the added ones. The order matters because the second UV set copies the first, so the first
    // must already be filled for vertices 4 and 5.
    mesh->InitChannelsToDefault(4, 2, kQuadChannels);
    mesh->InitChannelsToDefault(0, 6, added);
    const VertexData& data = mesh->GetVertexData();
    // One stream holds everything: position 12, normal 12, colour 4 and two UV sets of 8 each make
    // 44 bytes.
    EXPECT_EQ(data.GetStream(0).stride, 44);
    auto positions = data.MakeVector3Iterator(0);
    auto colours = data.MakeColor32Iterator();
    auto uv0 = data.MakeVector2Iterator(3);
    auto uv1 = data.MakeVector2Iterator(4);
    for (int v = 0; v < 6; ++v, ++positions, ++colours, ++uv0, ++uv1)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(*positions, v < 4 ? mesh_test::kQuadPositions[v] : Vector3f(0, 0, 0));
        EXPECT_EQ(*uv0, v < 4 ? mesh_test::kQuadUVs[v] : Vector2f(0, 0));
        EXPECT_EQ(*uv1, *uv0); // the second set copies the first
        EXPECT_EQ((*colours).r, 255);
        EXPECT_EQ((*colours).a, 255);
    }
    // Defaults past the last vertex are cut off.
    mesh->InitChannelsToDefault(5, 100, kChannelBitPosition);

    // Skin follows the vertex count.
    mesh->GetSkinForWriting().Resize(6, BoneInfluence{{1, 0, 0, 0}, {2, 0, 0, 0}});
    // Growing from 6 to 8 vertices resizes the skin too: entry 5 keeps bone 2, while entries 6 and
    // 7 are default influences.
    mesh->FormatVertices(8, mesh->GetAvailableChannels());
    ASSERT_EQ(mesh->GetSkin().Size(), 8u);
    EXPECT_EQ(mesh->GetSkin()[5].boneIndex[0], 2);
    EXPECT_EQ(mesh->GetSkin()[7], BoneInfluence{});
    // A skinned mesh splits its streams: colour and UVs go to stream 1.
    EXPECT_EQ(mesh->GetVertexData().GetStream(1).channelMask,
              kChannelBitColor | kChannelBitTexCoord0 | kChannelBitTexCoord1);
}

TEST_F(MeshTest, CopyTransformedScalesPositionsAndRenormalisesDirections)
{
    Mesh* source = Quad();
    source->FormatVertices(4, kQuadChannels | kChannelBitTangent | kChannelBitColor);
    VertexData& data = source->GetVertexDataForWriting();
    // The iterators are taken after FormatVertices, which lays the block out anew for the added
    // tangents and colours and would leave earlier ones pointing at the old layout.
    auto normals = data.MakeVector3Iterator(1);
    auto tangents = data.MakeVector4Iterator(5);
    auto colours = data.MakeColor32Iterator();
    const float h = std::sqrt(0.5f);
    for (int v = 0; v < 4; ++v, ++normals, ++tangents, ++colours)
    {
        *normals = v == 3 ? Vector3f(0, 0, 0) : Vector3f(h, h, 0);
        *tangents = Vector4f(h, h, 0, -1);
        *colours = ColorRGBA32(1, 2, 3, 4);
    }
    Mesh* copy = Keep(mesh_test::NewMesh());
    Transform* receiver = AddReceiver(*copy);
    Matrix4x4f scale;
    for (int i = 0; i < 16; ++i)
        scale.m_Data[i] = i % 5 == 0 ? 1.0f : 0.0f;
    // Scaling x alone makes the matrix non-uniform, so directions multiplied by it directly would
    // differ from those taken through its inverse transpose.
    scale.m_Data[0] = 2.0f;
    copy->CopyTransformed(*source, scale);

    EXPECT_EQ(copy->GetAvailableChannels(), source->GetAvailableChannels());
    EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
    EXPECT_EQ(copy->GetSubMeshes(), source->GetSubMeshes());
    EXPECT_EQ(copy->GetLocalAABB(), source->GetLocalAABB()); // not transformed
    EXPECT_TRUE(copy->AreVerticesDirty());
    EXPECT_TRUE(copy->AreIndicesDirty());
    EXPECT_EQ(Deliveries(), (std::vector<Delivery>{{receiver->GetInstanceID(), "OnDidModifyMesh", copy}}));

    const VertexData& out = copy->GetVertexData();
    auto p = out.MakeVector3Iterator(0);
    auto n = out.MakeVector3Iterator(1);
    auto t = out.MakeVector4Iterator(5);
    auto c = out.MakeColor32Iterator();
    auto uv = out.MakeVector2Iterator(3);
    // Inverse transpose of diag(2, 1, 1) is diag(0.5, 1, 1): (h/2, h, 0) normalised.
    const Vector3f expected = Normalize(Vector3f(0.5f, 1.0f, 0.0f));
    // The expected direction is (0.5, 1, 0) divided by its length 1.118, about (0.447, 0.894, 0);
    // applying the matrix itself would have given about (0.894, 0.447, 0).
    for (int v = 0; v < 4; ++v, ++p, ++n, ++t, ++c, ++uv)
    {
        SCOPED_TRACE(v);
        const Vector3f& q = mesh_test::kQuadPositions[v];
        EXPECT_EQ(*p, Vector3f(2 * q.x, q.y, q.z));
        // A zero normal has no direction to normalise and must come out as zero, not as the result
        // of dividing by its length.
        if (v == 3)
            EXPECT_EQ(*n, Vector3f(0, 0, 0));
        else
        {
            EXPECT_NEAR((*n).x, expected.x, 1e-6f);
            EXPECT_NEAR((*n).y, expected.y, 1e-6f);
        }
        // The tangent's direction is treated like the normal's, while w passes through unchanged.
        EXPECT_NEAR((*t).x, expected.x, 1e-6f);
        EXPECT_EQ((*t).w, -1.0f);
        EXPECT_EQ((*c).g, 2);
        EXPECT_EQ(*uv, mesh_test::kQuadUVs[v]);
    }
    ASSERT_NE(copy->GetSharedVBO(0), nullptr);

    // A source whose CPU vertices are gone gives a copy that draws nothing.
    Mesh* frozen = Quad("Frozen");
    frozen->SetIsReadable(false);
    // Keeping the indices separates the two conditions: the source still has 6 indices and lacks
    // only its vertices, and that alone must leave the copy empty.
    frozen->SetKeepIndices(true);
    frozen->PostLoad(0);
    ASSERT_EQ(frozen->GetVertexData().GetData(), nullptr);
    Mesh* empty = Keep(mesh_test::NewMesh());
    empty->CopyTransformed(*frozen, scale);
    EXPECT_EQ(empty->GetTotalIndexCount(), 0);
    EXPECT_EQ(empty->GetSharedVBO(0), nullptr);
}

TEST_F(MeshTest, PrimitiveCountsAndSubMeshIndexData)
{
    Mesh* mesh = Keep(mesh_test::NewMesh());
    std::vector<SubMesh>& subs = mesh->GetSubMeshesForWriting();
    subs.clear();
    // Each sub-mesh has 12 indices, so the counts differ by topology alone. The value 9 is not a
    // known topology and adds no primitives.
    const int32_t topologies[] = {0, 1, 2, 3, 4, 5, 9};
    for (int32_t t : topologies)
        subs.push_back(SubMesh{0, 12, t, 0, 0, {}});
    // 4 + 10 + 6 + 6 + 11 + 12 + 0
    EXPECT_EQ(mesh->GetPrimitiveCount(), 49);
    // 24 bytes hold twelve 16-bit indices. Byte 22 is the start of the last one and yields a
    // pointer; byte 24 is the end of the buffer and yields null, as does sub-mesh 7, because the
    // seven sub-meshes are numbered 0 to 6.
    mesh->GetIndexBufferForWriting().resize(24);
    subs[1].firstByte = 22;
    subs[2].firstByte = 24;
    EXPECT_NE(mesh->GetSubMeshIndexData(1), nullptr);
    EXPECT_EQ(mesh->GetSubMeshIndexData(2), nullptr);
    EXPECT_EQ(mesh->GetSubMeshIndexData(7), nullptr);
    IndexUploadData indices;
    mesh->GetIndexBufferData(indices);
    // The count comes from the buffer, 24 / 2 = 12, and not from the sub-meshes, whose counts add
    // up to 84.
    EXPECT_EQ(indices.count, 12);
    // One bit per topology value in use: 0 to 5 give 0x3F and 9 gives 0x200, so even the unknown
    // one is reported.
    EXPECT_EQ(indices.topologyMask, 0x3Fu | (1u << 9));
}
} // namespace

namespace
{
// The device's vertex facts, restored after the test.
class MeshDeviceFactsTest : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        // GetGraphicsCaps returns a reference to shared state, so the whole struct is copied
        // before a test changes it and assigned back in TearDown, or the changes would reach later
        // tests.
        m_Saved = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_Saved;
        MeshFixture::TearDown();
    }
    GraphicsCaps m_Saved;
};

TEST_F(MeshDeviceFactsTest, StreamCompressionChoosesCompactChannelsOnlyWhereTheDeviceAllowsThem)
{
    Mesh* mesh = Quad();
    struct Case
    {
        bool compact;
        uint8_t compression;
        const ChannelFormatTable* formats;
    };
    // Compression picks a compact table only where the device has compact formats: 1 the half
    // table, 2 the byte table. Without them every setting falls back to the default, and so does
    // the out-of-range value 3.
    const Case cases[] = {
        {false, 0, &kDefaultChannelsLayout}, {false, 1, &kDefaultChannelsLayout}, {false, 2, &kDefaultChannelsLayout},
        {true, 0, &kDefaultChannelsLayout},  {true, 1, &kHalfChannelsLayout},     {true, 2, &kByteChannelsLayout},
        {true, 3, &kDefaultChannelsLayout},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasCompactVertexFormats = c.compact;
        mesh->SetStreamCompression(c.compression);
        // Compares addresses, since the mesh returns a reference to one of the shared tables
        // rather than a table of its own.
        EXPECT_EQ(&mesh->GetChannelFormats(), c.formats) << c.compact << " " << int(c.compression);
    }
}

TEST_F(MeshDeviceFactsTest, ColoursFollowTheByteOrderTheDeviceWants)
{
    Mesh* mesh = Quad();
    // All components differ, so a changed order would show: with red and blue exchanged, the first
    // colour's b would read 1 instead of 3.
    const ColorRGBA32 colours[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    GetGraphicsCaps().needsSwizzledVertexColors = true;
    mesh->SetColors32(colours, 4);
    EXPECT_TRUE(mesh->GetColorsSwizzled()); // set from code in the device's order
    GetGraphicsCaps().needsSwizzledVertexColors = false;
    // UploadMeshData brings the flag in line with what the device wants at that moment, so it goes
    // from true to false here and back to true after the next change.
    mesh->UploadMeshData(false);
    EXPECT_FALSE(mesh->GetColorsSwizzled());
    GetGraphicsCaps().needsSwizzledVertexColors = true;
    mesh->UploadMeshData(false);
    EXPECT_TRUE(mesh->GetColorsSwizzled());
    // The host's order is the stored one: the colours themselves stay.
    auto it = mesh->GetVertexData().MakeColor32Iterator();
    EXPECT_EQ((*it).b, 3);
}
} // namespace
