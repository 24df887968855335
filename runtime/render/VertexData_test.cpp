/*
 * Pins down how VertexData lays out channels in streams, converts vertex formats, and reads and
 * writes its stored form, and how CalculateVertexNormals weighs faces. The layout tests work out
 * strides, offsets and block sizes by hand from a channel mask and two tables. The conversion
 * tests write through iterators, call Resize with another format table and read back through fresh
 * iterators. The storage tests build byte streams field by field, so a change to the stored order
 * or to the entry sizes shows up here first.
 */
#include "runtime/render/VertexData.h"

#include "runtime/core/math/Half.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr uint32_t kAllChannels = 0x3F;

TEST(VertexDataTest, LayoutsOfTheDefaultTableAndSplitStreams)
{
    // The default channels take 12, 12, 4, 8, 8 and 16 bytes, which gives the running offsets
    // below and a stride of 60; ten vertices make 600 bytes.
    VertexData data;
    data.UpdateStreams(kAllChannels, 10, kDefaultStreamsLayout, kDefaultChannelsLayout);
    EXPECT_EQ(data.GetStream(0).stride, 60);
    const int offsets[6] = {0, 12, 24, 28, 36, 44};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(data.GetChannel(c).offset, offsets[c]) << c;
    EXPECT_EQ(data.GetDataSize(), 600u);
    EXPECT_EQ(data.GetVertexSize(), 60u);

    // Position alone in stream 0 (12 bytes × 3 = 36), an empty stream 1, the rest in
    // stream 2 at the next multiple of 16.
    const StreamLayoutTable split = {{0x01, 0, 0x3E, 0}};
    // Stream 0 ends at byte 36, which rounds up to 48. The five channels left share a stride of 60
    // − 12 = 48, so the block ends at 48 + 3 × 48 = 192. Channel offsets count from the start of
    // their stream's vertex, hence 0 for channel 1.
    data.UpdateStreams(kAllChannels, 3, split, kDefaultChannelsLayout);
    EXPECT_EQ(data.GetStream(1).offset, 0u);
    EXPECT_EQ(data.GetStream(1).stride, 0);
    EXPECT_EQ(data.GetStream(2).offset, 48u);
    EXPECT_EQ(data.GetStream(2).stride, 48);
    EXPECT_EQ(data.GetChannel(1).stream, 2);
    EXPECT_EQ(data.GetChannel(1).offset, 0);
    EXPECT_EQ(data.GetDataSize(), 48u + 48u * 3u);

    // With an empty mask the vertex count of 5 must not matter: no bytes are held and the channels
    // of the previous layout are cleared.
    data.UpdateStreams(0, 5, kDefaultStreamsLayout, kDefaultChannelsLayout);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetChannelMask(), 0u);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(data.GetChannel(c).dimension, 0);
}

TEST(VertexDataTest, ResizeKeepsDataAndConvertsHalfChannelsToFloat)
{
    VertexData data;
    data.Resize(2, 0x0B, kDefaultStreamsLayout, kHalfChannelsLayout); // position, normal, uv0
    auto positions = data.MakeVector3Iterator(0);
    *positions = Vector3f(1, 2, 3);
    ++positions;
    *positions = Vector3f(4, 5, 6);
    VertexStrideIterator<uint16_t> normals = data.MakeIterator<uint16_t>(1);
    // The first three values are exact as halves, so the check after conversion can use plain
    // equality. The 9 in the fourth component must be dropped and not spill into the next channel.
    const float normal[4] = {0.5f, -0.25f, 1.0f, 9.0f};
    for (int v = 0; v < 2; ++v, ++normals)
        for (int i = 0; i < 4; ++i)
            (&*normals)[i] = FloatToHalf(normal[i]);
    const uint8_t* before = data.GetData();
    (void)before;

    // Only the count changes: re-laid in place, contents kept.
    data.Resize(3, 0x0B, kDefaultStreamsLayout, kHalfChannelsLayout);
    EXPECT_EQ(*data.MakeVector3Iterator(0), Vector3f(1, 2, 3));

    // To floats: the half normal of dimension 4 becomes a float normal of dimension 3.
    data.Resize(2, 0x0B, kDefaultStreamsLayout, kDefaultChannelsLayout);
    // Iterators are made again after each Resize because the stride and the channel's offset come
    // from the new layout. Vertex 1 is checked, not vertex 0, so that a wrong source or target
    // stride is noticed.
    auto floats = data.MakeVector3Iterator(1);
    ++floats;
    EXPECT_EQ(*floats, Vector3f(0.5f, -0.25f, 1.0f));
    auto moved = data.MakeVector3Iterator(0);
    ++moved;
    EXPECT_EQ(*moved, Vector3f(4, 5, 6));
}

TEST(VertexDataTest, UnsupportedConversionsLogAndSkipOnlyThatChannel)
{
    VertexData data;
    data.Resize(1, 0x03, kDefaultStreamsLayout, kByteChannelsLayout); // byte normal
    *data.MakeVector3Iterator(0) = Vector3f(7, 8, 9);
    // Only the normal's format differs between the two tables, so the byte to half step is the one
    // conversion asked for, while the position is a plain copy.
    ChannelFormatTable halfNormals = kByteChannelsLayout;
    halfNormals.channels[1] = {kChannelFormatHalf, 4};
    // The capture has to exist before the Resize whose message it is meant to collect.
    vanta::test::LogCapture log;
    data.Resize(1, 0x03, kDefaultStreamsLayout, halfNormals);
    EXPECT_NE(log.ConsoleText().find("Unsupported conversion of vertex formats"), std::string::npos);
    EXPECT_EQ(*data.MakeVector3Iterator(0), Vector3f(7, 8, 9));

    // Bytes to floats: c / 255 × 2 − 1, unsigned.
    VertexData bytes;
    bytes.Resize(1, 0x03, kDefaultStreamsLayout, kByteChannelsLayout);
    uint8_t* normal = bytes.MakeIterator<uint8_t>(1).pointer;
    normal[0] = 0;
    normal[1] = 255;
    // 51 / 255 = 0.2, and 0.2 × 2 − 1 = −0.6. The 255 above tells the readings apart: taken as a
    // signed byte it would come out negative instead of 1.
    normal[2] = 51;
    bytes.Resize(1, 0x03, kDefaultStreamsLayout, kDefaultChannelsLayout);
    const Vector3f converted = *bytes.MakeVector3Iterator(1);
    EXPECT_FLOAT_EQ(converted.x, -1.0f);
    EXPECT_FLOAT_EQ(converted.y, 1.0f);
    EXPECT_FLOAT_EQ(converted.z, -0.6f);
}

TEST(VertexDataTest, StoredFormRoundTripsAndEmptyStreamsUseTheDefaultTables)
{
    VertexData data;
    // Float position and 4-byte colour give a stride of 16, so two vertices fill the 32 bytes
    // expected below.
    data.Resize(2, 0x05, kDefaultStreamsLayout, kDefaultChannelsLayout); // position, colour
    *data.MakeVector3Iterator(0) = Vector3f(1, 2, 3);
    *data.MakeColor32Iterator() = ColorRGBA32(10, 20, 30, 40);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(data);
    // 2 u32, 6 channels of 4 bytes with their count, 4 streams of 12 with their count,
    // the block's size and its 32 bytes.
    EXPECT_EQ(bytes.size(), 8u + 4u + 24u + 4u + 48u + 4u + 32u);
    VertexData read;
    serialize_test::ReadFromBytes(read, bytes);
    EXPECT_EQ(read.GetDataSize(), 32u);
    EXPECT_EQ(*read.MakeVector3Iterator(0), Vector3f(1, 2, 3));
    EXPECT_TRUE(read.IsLayoutUsable());
    // Writing the copy again must give the same bytes, which also covers the fields that the
    // checks above don't read.
    EXPECT_EQ(serialize_test::WriteToBytes(read), bytes);

    // A store written without channel and stream entries: laid out from the mask with
    // the default tables.
    std::vector<uint8_t> bare;
    // Appends the value in the machine's own byte order, as the reader expects it.
    auto put32 = [&bare](uint32_t value) {
        uint8_t b[4];
        std::memcpy(b, &value, 4);
        bare.insert(bare.end(), b, b + 4);
    };
    put32(0x05); // channels
    put32(2);    // vertices
    put32(0);    // no channel entries
    put32(0);    // no stream entries
    put32(32);
    for (int i = 0; i < 32; ++i)
        bare.push_back(static_cast<uint8_t>(i));
    VertexData fromBare;
    serialize_test::ReadFromBytes(fromBare, bare);
    // 12 bytes of position and 4 of colour: the mask alone is enough to recover the stride and the
    // colour's offset.
    EXPECT_EQ(fromBare.GetStream(0).stride, 16);
    EXPECT_EQ(fromBare.GetChannel(2).offset, 12);
    EXPECT_TRUE(fromBare.IsLayoutUsable());

    TypeTree root;
    TypeTreeTransfer tree(root, 0, nullptr, 0);
    tree.Transfer(data, "m_VertexData");
    const TypeTree& node = root; // the transferred value is the root
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
    {
        names.push_back(child.m_Name.c_str());
        // Each child must carry bit 0 of its meta flags.
        EXPECT_EQ(child.m_MetaFlag & 1u, 1u) << child.m_Name.c_str();
    }
    // The order is part of the check, since the hand-built streams in these tests rely on the same
    // sequence of fields.
    EXPECT_EQ(names, (std::vector<std::string>{"m_CurrentChannels", "m_VertexCount", "m_Channels", "m_Streams",
                                               "m_DataSize"}));
}

TEST(VertexDataTest, HostileStoredLayoutsAreNotUsable)
{
    struct Case
    {
        uint8_t format, dimension;
        uint32_t dataSize;
        bool usable;
    };
    // Each refused case breaks one rule only. For the last one, 2 vertices × 255 floats × 4 bytes
    // = 2040, so the data is long enough for the claimed dimension and only the limit on
    // dimensions can refuse it.
    const Case cases[] = {
        {kChannelFormatFloat, 3, 24, true},   // two float3 positions
        {kChannelFormatFloat, 3, 20, false},  // short data
        {7, 3, 24, false},                    // unknown format
        {kChannelFormatFloat, 255, 2040, false}, // dimension past 4
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        auto put32 = [&bytes](uint32_t value) {
            uint8_t b[4];
            std::memcpy(b, &value, 4);
            bytes.insert(bytes.end(), b, b + 4);
        };
        put32(0x01);
        put32(2);
        put32(6);
        bytes.insert(bytes.end(), {0, 0, c.format, c.dimension});
        for (int i = 1; i < 6; ++i)
            bytes.insert(bytes.end(), {0, 0, 0, 0});
        put32(4);
        put32(0x01);
        put32(0);
        // The stride stays at 12 in every case, also where the channel claims more.
        bytes.insert(bytes.end(), {12, 0, 0, 0});
        for (int i = 1; i < 4; ++i)
        {
            put32(0);
            put32(0);
            put32(0);
        }
        put32(c.dataSize);
        bytes.insert(bytes.end(), c.dataSize, 0);
        // The stored size is padded to a multiple of four. The 92 bytes ahead of the data and the
        // sizes in the table already are, so a new case with an odd size is what would need this.
        while (bytes.size() % 4)
            bytes.push_back(0);
        VertexData read;
        serialize_test::ReadFromBytes(read, bytes);
        const char* problem = nullptr;
        EXPECT_EQ(read.IsLayoutUsable(&problem), c.usable) << int(c.format) << " " << int(c.dimension);
        if (!c.usable)
        {
            // A refused layout must also name its problem, so callers can report it.
            EXPECT_NE(problem, nullptr);
        }
    }
}

TEST(VertexNormalsTest, FaceNormalsWeighTheirAreaAndUnusedVerticesStayZero)
{
    // Two triangles on one edge: the larger one in the z = 0 plane, the smaller one in
    // the x = 0 plane; vertex 4 is used by no triangle, the third triangle points past
    // the vertices and is skipped.
    Vector3f positions[5] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 0.5f),
                             Vector3f(9, 9, 9)};
    // The normals start as sevens to show that old contents are overwritten and not added to.
    Vector3f normals[5] = {Vector3f(7, 7, 7), Vector3f(7, 7, 7), Vector3f(7, 7, 7), Vector3f(7, 7, 7),
                           Vector3f(7, 7, 7)};
    // The last index, 5, is one past the five vertices. Its triangle must be dropped whole, so
    // vertices 0 and 1 get nothing from it either.
    const int32_t indices[9] = {0, 1, 2, 0, 3, 1, 0, 1, 5};
    VertexStrideIterator<Vector3f> p{reinterpret_cast<uint8_t*>(positions), sizeof(Vector3f)};
    VertexStrideIterator<Vector3f> n{reinterpret_cast<uint8_t*>(normals), sizeof(Vector3f)};
    CalculateVertexNormals(p, indices, 5, 3, n);
    // Triangle 0: (0,1,0) x (2,0,0) = (0,0,-2); triangle 1: (0,0,0.5) x (0,1,0) = (-0.5,0,0).
    const Vector3f shared = Normalize(Vector3f(-0.5f, 0, -2));
    for (int i : {0, 1})
    {
        EXPECT_NEAR(normals[i].x, shared.x, 1e-6f);
        EXPECT_NEAR(normals[i].y, shared.y, 1e-6f);
        EXPECT_NEAR(normals[i].z, shared.z, 1e-6f);
    }
    EXPECT_EQ(normals[2], Vector3f(0, 0, -1));
    EXPECT_EQ(normals[3], Vector3f(-1, 0, 0));
    // A zero sum has no direction; it must stay zero and not turn into NaN through a division by
    // its length.
    EXPECT_EQ(normals[4], Vector3f(0, 0, 0));
}
} // namespace
