/*
 * Checks how vertex streams are laid out in a buffer's CPU copy, when that copy is made, kept,
 * refused or dropped, and how a dynamic chunk is handed out and taken back. Two small subclasses
 * take the place of device buffers: one passes vertex updates to CopyAllVertexStreams, the other
 * hands out its own vectors as chunk memory, so no graphics device is needed. Tests of copied data
 * build a TwoStreamMesh, pass it to an update and compare offsets, sizes and bytes with the
 * source. The last two tests cover free functions for default channel layouts and for turning
 * quads into triangles.
 */
#include "runtime/gfx/vbo/BufferedVBO.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A buffer that keeps only the CPU copy, as a device buffer drawing from client memory would.
class CPUOnlyVBO : public BufferedVBO
{
public:
    // Copies the streams whatever their mode; the test of the mode filter calls
    // CopyWritableVertexStreams directly instead.
    void UpdateVertexData(const VertexBufferData& data) override { CopyAllVertexStreams(data); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelMap&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool IsVertexBufferLost() const override { return false; }
    bool UsesClientVertexData() const override { return true; }
};

// Two streams: positions (stream 0, stride 12) and colours with texture coordinates
// (stream 1, stride 12), followed in memory by each other.
struct TwoStreamMesh
{
    std::vector<uint8_t> bytes;
    VertexBufferData data;

    explicit TwoStreamMesh(int vertices)
    {
        // Two streams of 12 bytes a vertex: 3 vertices make 72 bytes, with the second stream at
        // 36.
        bytes.resize(size_t(vertices) * 24);
        // The step of 7 is odd, so the pattern repeats only after 256 bytes. With 3 vertices the
        // streams begin with 1 and 253 (36 x 7 + 1), and a copy taken from the wrong place fails
        // the comparison.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + 1);
        // The values are stream, offset within the vertex, format and dimension. In stream 1 the
        // colour takes bytes 0 to 3 and the texture coordinate bytes 4 to 11, which fills the
        // stride of 12.
        data.channels[0] = {0, 0, 0, 3}; // position
        data.channels[2] = {1, 0, 2, 1}; // colour
        data.channels[3] = {1, 4, 0, 2}; // texture coordinate
        data.streams[0].channelMask = 1u << 0;
        data.streams[0].stride = 12;
        data.streams[1].channelMask = (1u << 2) | (1u << 3);
        data.streams[1].offset = uint32_t(vertices) * 12;
        data.streams[1].stride = 12;
        // Points into this object's own vector: the mesh must outlive the update that reads it,
        // and a copied mesh would still point at the first one's bytes.
        data.data = bytes.data();
        data.dataSize = int32_t(bytes.size());
        data.vertexCount = vertices;
    }
};

TEST(BufferedVBO, NewBufferHasNoCopy)
{
    CPUOnlyVBO vbo;
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 0);
    EXPECT_EQ(vbo.GetCPUData(), nullptr);
    VertexStreamData mapped;
    // A writable mode, so that the refusal below comes from the absent copy and not from the mode.
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0));
}

TEST(BufferedVBO, StreamsStartAtMultiplesOf16)
{
    TwoStreamMesh mesh(3); // 3 vertices x 12 bytes = 36 bytes a stream
    CPUOnlyVBO vbo;
    vbo.UpdateVertexData(mesh.data);
    EXPECT_EQ(vbo.GetStream(0).offset, 0u);
    // The first stream's 36 bytes round up to 48, and 48 + 36 = 84 rounds up to 96 for the whole.
    EXPECT_EQ(vbo.GetStream(1).offset, 48u);
    EXPECT_EQ(vbo.GetDataSize(), 96);
    // 16 spare bytes are allocated on top of the streams; they count as memory but not as data
    // size.
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 96 + 16);
    EXPECT_EQ(vbo.GetVertexCount(), 3);
    EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(0), mesh.bytes.data(), 36), 0);
    EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(1), mesh.bytes.data() + 36, 36), 0);

    uint8_t* pointers[kVertexChannelCount];
    uint32_t strides[kVertexChannelCount];
    vbo.GetChannelPointers(pointers, strides);
    EXPECT_EQ(pointers[0], vbo.GetStreamPointer(0));
    EXPECT_EQ(pointers[3], vbo.GetStreamPointer(1) + 4);
    EXPECT_EQ(strides[3], 12u);
    // An absent channel has no pointer, but still an offset.
    EXPECT_EQ(pointers[1], nullptr);
    EXPECT_EQ(strides[1], 0u);
    uint32_t offsets[kVertexChannelCount];
    vbo.GetChannelOffsets(offsets, strides);
    // 48 for the start of stream 1 plus 4 within the vertex.
    EXPECT_EQ(offsets[3], 52u);
    EXPECT_EQ(offsets[1], 0u);
    // Channel 1 was left at its defaults, which lead to stream 0: hence offset 0 and that stream's
    // stride, where GetChannelPointers reports a stride of 0.
    EXPECT_EQ(strides[1], 12u);
}

TEST(BufferedVBO, FilteredOutStreamsStillGetTheSpareBytes)
{
    TwoStreamMesh mesh(3);
    CPUOnlyVBO vbo; // every stream Static
    // No stream passes the filter, yet a block of 0 + 16 bytes is allocated, so a non-null
    // GetCPUData does not prove that there are vertices.
    vbo.CopyWritableVertexStreams(mesh.data);
    EXPECT_NE(vbo.GetCPUData(), nullptr);
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 16);
    EXPECT_EQ(vbo.GetDataSize(), 0);
    EXPECT_EQ(vbo.GetStream(0).channelMask, 0u);

    // Only the writable stream is copied, at the start of the copy.
    vbo.SetVertexStreamMode(1, kStreamModePersistent);
    vbo.CopyWritableVertexStreams(mesh.data);
    // A skipped stream has no channels in the copy's layout and takes up no room there, which is
    // why stream 1 can start at 0.
    EXPECT_EQ(vbo.GetStream(0).channelMask, 0u);
    EXPECT_EQ(vbo.GetStream(1).offset, 0u);
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 48 + 16);
    EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(1), mesh.bytes.data() + 36, 36), 0);
}

TEST(BufferedVBO, BlockIsKeptOnlyForTheSameSize)
{
    TwoStreamMesh mesh(3);
    CPUOnlyVBO vbo;
    vbo.UpdateVertexData(mesh.data);
    const uint8_t* first = vbo.GetCPUData();
    TwoStreamMesh same(3);
    // The mesh took its data pointer at construction, so the test counts on the vector refilling
    // its block in place.
    same.bytes.assign(same.bytes.size(), 0xAB);
    vbo.UpdateVertexData(same.data);
    // With an unchanged size the old block is written over, and a pointer taken before the update
    // still reaches the copy.
    EXPECT_EQ(vbo.GetCPUData(), first);
    EXPECT_EQ(vbo.GetStreamPointer(1)[0], 0xAB);

    // A source without data lays the copy out and keeps the old bytes.
    same.data.data = nullptr;
    vbo.UpdateVertexData(same.data);
    EXPECT_EQ(vbo.GetStreamPointer(1)[0], 0xAB);

    TwoStreamMesh smaller(1);
    vbo.UpdateVertexData(smaller.data);
    // 12 bytes round up to 16 for either stream, plus the spare 16: a smaller layout gets a block
    // of its own size instead of staying in the larger one.
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 16 + 16 + 16);
    EXPECT_EQ(vbo.GetStream(1).offset, 16u);
}

TEST(BufferedVBO, MappingNeedsAWritableStreamAndACopy)
{
    TwoStreamMesh mesh(3);
    CPUOnlyVBO vbo;
    vbo.SetVertexStreamMode(1, kStreamModeDynamic);
    vbo.UpdateVertexData(mesh.data);

    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0)); // Static
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    // Mapping hands out the copy itself, so what is written through it lands there directly.
    EXPECT_EQ(mapped.buffer, vbo.GetStreamPointer(1));
    EXPECT_EQ(mapped.channelMask, (1u << 2) | (1u << 3));
    EXPECT_EQ(mapped.stride, 12u);
    EXPECT_EQ(mapped.vertexCount, 3u);
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    // Frees the bytes but not the layout or the modes: stream 1 is still Dynamic, and the map
    // below fails for want of memory.
    vbo.UnloadSourceVertices();
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 0);
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1));
    EXPECT_EQ(vbo.GetVertexCount(), 3); // the layout stays
}

TEST(BufferedVBO, LayoutTooLargeForTheCopyIsRefused)
{
    TwoStreamMesh mesh(3);
    CPUOnlyVBO vbo;
    vbo.UpdateVertexData(mesh.data);
    // Null data takes the source's size out of play, which leaves the layout itself to be refused:
    // 0x7FFFFFFF x 255 is about 547 billion bytes, far beyond 32 bits.
    mesh.data.data = nullptr;
    mesh.data.vertexCount = 0x7FFFFFFF;
    mesh.data.streams[0].stride = 255;
    vbo.UpdateVertexData(mesh.data);
    // A refused update does not fall back on the earlier good copy: the block and the vertex count
    // both go.
    EXPECT_EQ(vbo.GetRuntimeMemorySize(), 0);
    EXPECT_EQ(vbo.GetCPUData(), nullptr);
    EXPECT_EQ(vbo.GetVertexCount(), 0);
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0));
}

TEST(BufferedVBO, StreamsReachingPastTheSourceAreRefused)
{
    // Stride x vertex count of each stream (from its offset) must lie in the source's
    // bytes; a source that claims more than it holds is not read past its end.
    struct Case
    {
        const char* what;
        int32_t dataSize;
        uint32_t secondOffset;
        bool copied;
    };
    // 36 + 36 = 72 just fits. With 71 bytes, or with a start of 37 (37 + 36 = 73), the last byte
    // lies outside.
    const Case cases[] = {
        {"exactly the bytes", 72, 36, true},
        {"one byte short", 71, 36, false},
        {"second stream moved past the end", 72, 37, false},
        {"negative size", -1, 36, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TwoStreamMesh mesh(3);
        // The bytes live in a block of exactly the claimed size, so a read past it is caught.
        std::vector<uint8_t> exact(mesh.bytes.begin(), mesh.bytes.begin() + std::max(c.dataSize, 0));
        // An empty vector may give a null pointer, which would ask for the layout alone. The
        // negative size therefore comes with the mesh's real pointer, so that the size is what
        // gets refused.
        mesh.data.data = exact.empty() ? mesh.bytes.data() : exact.data();
        mesh.data.dataSize = c.dataSize;
        mesh.data.streams[1].offset = c.secondOffset;
        CPUOnlyVBO vbo;
        vbo.UpdateVertexData(mesh.data);
        EXPECT_EQ(vbo.GetCPUData() != nullptr, c.copied);
        EXPECT_EQ(vbo.GetVertexCount(), c.copied ? 3 : 0);
        if (c.copied)
        {
            EXPECT_EQ(std::memcmp(vbo.GetStreamPointer(1), exact.data() + 36, 36), 0);
        }
    }
    // Without bytes only the layout is made, whatever the size says.
    TwoStreamMesh layoutOnly(3);
    layoutOnly.data.data = nullptr;
    layoutOnly.data.dataSize = 0;
    CPUOnlyVBO vbo;
    vbo.UpdateVertexData(layoutOnly.data);
    EXPECT_EQ(vbo.GetDataSize(), 96);
}

TEST(VBO, StreamModesAndTheDeviceList)
{
    TwoStreamMesh mesh(2);
    // Declared outside the block so that it outlives the buffers. It refers to them without owning
    // them, and they leave it when they are destroyed.
    VBOList list;
    {
        CPUOnlyVBO a, b, c;
        list.PushBack(a);
        list.PushBack(b);
        list.PushBack(c);
        EXPECT_EQ(list.Size(), 3);
        b.SetVertexStreamMode(1, kStreamModeDynamic);
        b.SetVertexStreamMode(2, kStreamModeDynamic); // a stream without channels
        b.UpdateVertexData(mesh.data);
        EXPECT_TRUE(b.HasStreamWithMode(kStreamModeDynamic));
        // Stream 0 was given no mode and still has the default, Static.
        EXPECT_TRUE(b.HasStreamWithMode(kStreamModeStatic));
        EXPECT_FALSE(b.HasStreamWithMode(kStreamModePersistent));
        b.SetVertexStreamMode(1, kStreamModePersistent);
        EXPECT_TRUE(b.HasStreamWithMode(kStreamModePersistent));
        {
            // Destroyed before ForEach runs: it must be gone from the list while the others keep
            // their order.
            CPUOnlyVBO d;
            list.PushBack(d);
        }
        std::vector<VBO*> seen;
        list.ForEach([&](VBO& v) { seen.push_back(&v); });
        EXPECT_EQ(seen, (std::vector<VBO*>{&a, &b, &c}));
    }
    EXPECT_EQ(list.Size(), 0);
}

// A dynamic buffer over CPU memory.
class CPUDynamicVBO : public DynamicVBO
{
public:
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override
    {
        // BeginChunk goes first because the size below is taken from GetStride, which follows the
        // mask.
        BeginChunk(mask, type);
        // Without a maximum there is room for 8 vertices. The next GetChunk may move the storage,
        // so the pointers handed out hold until then.
        vertices.resize(size_t(maxVertices ? maxVertices : 8) * GetStride());
        *outVertices = vertices.data();
        // A primitive type without indices leaves the vector empty, and so gives a null index
        // pointer, even when maxIndices is positive.
        indices.resize(maxIndices && DynamicPrimitiveUsesIndices(type) ? maxIndices : 0);
        *outIndices = indices.empty() ? nullptr : indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t v, uint32_t i) override { EndChunk(v, i); }
    void DrawChunk(const VertexChannelMap&) override {}
};

TEST(DynamicVBO, ChunkProtocol)
{
    CPUDynamicVBO vbo;
    void* v = nullptr;
    void* i = nullptr;
    const uint32_t mask = (1u << 0) | (1u << 2) | (1u << 3); // position, colour, texture coordinate
    ASSERT_TRUE(vbo.GetChunk(mask, 4, 6, kDynamicTriangles, &v, &i));
    // 12 for the position, 4 for the colour and 8 for the texture coordinate.
    EXPECT_EQ(vbo.GetStride(), 24u);
    EXPECT_TRUE(vbo.IsChunkHandedOut());
    EXPECT_NE(i, nullptr);
    vbo.ReleaseChunk(12, 0); // triangles without indices are dropped
    EXPECT_FALSE(vbo.IsChunkHandedOut());
    // A dropped chunk shows as an empty channel mask.
    EXPECT_EQ(vbo.GetChannelMask(), 0u);

    ASSERT_TRUE(vbo.GetChunk(mask, 8, 12, kDynamicQuads, &v, &i));
    EXPECT_EQ(i, nullptr); // quads need no index memory
    vbo.ReleaseChunk(8, 0);
    EXPECT_EQ(vbo.GetChannelMask(), mask);
    EXPECT_EQ(vbo.GetVertexCount(), 8u);

    ASSERT_TRUE(vbo.GetChunk(mask, 8, 0, kDynamicTriangleStrip, &v, &i));
    vbo.ReleaseChunk(0, 0); // no vertices
    EXPECT_EQ(vbo.GetChannelMask(), 0u);
}

TEST(VertexLayout, DefaultChannels)
{
    // Format 0 takes 4 bytes a component, so dimensions 3, 2 and 4 give 12, 8 and 16. Channel 2
    // holds its 4 bytes as a single component of format 2.
    const int sizes[] = {12, 12, 4, 8, 8, 16};
    const int formats[] = {0, 0, 2, 0, 0, 0};
    const int dims[] = {3, 3, 1, 2, 2, 4};
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        EXPECT_EQ(GetDefaultChannelByteSize(c), sizes[c]);
        EXPECT_EQ(GetDefaultChannelFormat(c), formats[c]);
        EXPECT_EQ(GetDefaultChannelDimension(c), dims[c]);
    }
    // The mask 0x3F names the six channels: 12 + 12 + 4 + 8 + 8 + 16 = 60.
    EXPECT_EQ(GetDefaultVertexStride(0x3F), 60u);
}

TEST(VertexLayout, QuadsBecomeTrianglesAsFarAsTheyFit)
{
    const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint16_t out[18] = {};
    // The room is given in bytes: 24 bytes hold 12 indices of 2 bytes, or two quads of 6. The
    // third quad is left out whole and out[12] keeps its 0.
    uint16_t* end = ExpandQuadIndicesToTriangles(out, 24, quads, 3);
    EXPECT_EQ(end, out + 12);
    const uint16_t expected[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::memcmp(out, expected, sizeof(expected)), 0);
    EXPECT_EQ(out[12], 0);
    // One quad needs 12 bytes, so 11 hold none and the end equals the start.
    EXPECT_EQ(ExpandQuadIndicesToTriangles(out, 11, quads, 3), out);
}
} // namespace
