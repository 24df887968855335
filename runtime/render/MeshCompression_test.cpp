// Packed bit vectors and compressed meshes: quantisation and bit sizes, the skin's
// weights in 31sts, the quaternion header, a compressed triangle against hand-made
// bytes, round trips through the stored form at every level, and damaged streams.
#include "runtime/render/MeshCompression.h"

#include "runtime/render/MeshTestFixture.h"
#include "runtime/serialize/SerializedFile.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<uint32_t> Ints(const PackedBitVector& v)
{
    std::vector<uint32_t> out(v.numItems);
    v.UnpackInts(out.data());
    return out;
}

std::vector<float> Floats(const PackedBitVectorFloat& v)
{
    std::vector<float> out(v.numItems);
    v.UnpackFloats(out.data(), 1, sizeof(float), 0, -1);
    return out;
}

// The raw items of a float vector (bit size at most 32).
std::vector<uint32_t> Items(const PackedBitVectorFloat& v)
{
    PackedBitVector ints;
    ints.numItems = v.numItems;
    ints.data = v.data;
    ints.bitSize = v.bitSize;
    return Ints(ints);
}

TEST(PackedBitVectorTest, FloatsAreQuantisedOverTheirRange)
{
    PackedBitVectorFloat v;
    const float three[] = {1, 2, 3};
    v.PackFloats(three, 1, sizeof(float), 3, 8, false);
    EXPECT_EQ(v.start, 1.0f);
    EXPECT_EQ(v.range, 2.0f);
    EXPECT_EQ(v.bitSize, 8);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{0, 127, 255}));
    const std::vector<float> decoded = Floats(v);
    EXPECT_EQ(decoded[0], 1.0f);
    EXPECT_NEAR(decoded[1], 2.0f, 2.0f / 255);
    EXPECT_EQ(decoded[2], 3.0f);

    // A range of 0 keeps the bit size even with the adjustment; every item decodes to the start.
    const float halves[] = {0.5f, 0.5f, 0.5f, 0.5f};
    v.PackFloats(halves, 2, 2 * sizeof(float), 2, 16, true);
    EXPECT_EQ(v.range, 0.0f);
    EXPECT_EQ(v.bitSize, 16);
    EXPECT_EQ(Items(v), (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Floats(v), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));

    // Wide items straddle bytes; the largest value is all ones and decodes to the maximum.
    const float wide[] = {-3, 0.25f, 7};
    v.PackFloats(wide, 1, sizeof(float), 3, 26, false);
    EXPECT_EQ(v.data.size(), 10u);
    EXPECT_EQ(Items(v)[2], (1u << 26) - 1);
    EXPECT_EQ(Floats(v)[2], 7.0f);
    EXPECT_NEAR(Floats(v)[1], 0.25f, 1e-5f);

    // The adjustment adds ceil(log2(range)) bits; a range far below 2^-bits keeps one bit.
    const float spread[] = {0, 8};
    v.PackFloats(spread, 1, sizeof(float), 2, 16, true);
    EXPECT_EQ(v.bitSize, 19);
    const float tiny[] = {1, 1.0000001f};
    v.PackFloats(tiny, 1, sizeof(float), 2, 8, true);
    EXPECT_EQ(v.bitSize, 1);
    EXPECT_TRUE(v.IsReadable());
    EXPECT_EQ(Floats(v)[1], 1.0000001f);
}

// The quantised item is the single-precision product of the largest item and the value's
// place in the range: for 10, 16 and 20 bits some places round up to the next item in
// single precision where a wider product would not.
TEST(PackedBitVectorPrecisionTest, ItemsAreTheSinglePrecisionProduct)
{
    for (int bits : {10, 16, 20})
    {
        SCOPED_TRACE(bits);
        const uint32_t largest = (1u << bits) - 1;
        // The first place above one half where the two products part.
        float t = 0.5f;
        while (t < 1.0f && static_cast<uint32_t>(t * static_cast<float>(largest)) ==
                               static_cast<uint32_t>(static_cast<double>(t) * largest))
            t = std::nextafter(t, 2.0f);
        ASSERT_LT(t, 1.0f);
        const float values[] = {0.0f, t, 1.0f};
        PackedBitVectorFloat v;
        v.PackFloats(values, 1, sizeof(float), 3, bits, false);
        ASSERT_EQ(v.range, 1.0f);
        EXPECT_EQ(Items(v)[1], static_cast<uint32_t>(t * static_cast<float>(largest))) << t;
        EXPECT_EQ(Items(v)[2], largest);
    }
}

TEST(PackedBitVectorTest, IntsTakeTheBitsOfTheirLargestValue)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
        size_t bytes;
    };
    const Case cases[] = {
        {{0, 5, 3}, 3, 2},
        {{0}, 0, 0},
        {{}, 0, 0},
        {{0x80000000u}, 32, 4},
        {{65535}, 16, 2},
        {{0xFFFFFFFFu, 1, 0x12345678u}, 32, 12},
    };
    for (const Case& c : cases)
    {
        PackedBitVector v;
        v.PackInts(c.values.data(), c.values.size());
        EXPECT_EQ(v.bitSize, c.bits);
        EXPECT_EQ(v.data.size(), c.bytes);
        EXPECT_TRUE(v.IsReadable());
        EXPECT_EQ(Ints(v), c.values);
    }
    const uint16_t shorts[] = {7, 300, 0};
    PackedBitVector v;
    v.PackInts(shorts, 3);
    EXPECT_EQ(v.bitSize, 9);
    uint16_t back[3];
    v.UnpackInts(back);
    EXPECT_EQ(std::vector<uint16_t>(back, back + 3), std::vector<uint16_t>(shorts, shorts + 3));
}

TEST(PackedBitVectorTest, QuaternionsStoreTheirLargestComponentInTheHeader)
{
    const float k = 1.0f / std::sqrt(0.95f); // makes the third one a unit quaternion
    const Quaternionf values[] = {{0, 0, 0, -1}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.1f * k, -0.9f * k, 0.3f * k, 0.2f * k}};
    PackedBitVector v;
    v.PackQuaternions(values, 3);
    EXPECT_EQ(v.data.size(), 12u);
    EXPECT_EQ(v.data[0] & 7, 7);
    Quaternionf back[3];
    v.UnpackQuaternions(back);
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(back[n][i], values[n][i], 0.01f) << n << " " << i;
}

class MeshCompressionTest : public mesh_test::MeshFixture
{
protected:
    // A mesh of the positions with a triangle list over them and the given skin.
    Mesh* Triangles(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
                    uint32_t channels = kChannelBitPosition)
    {
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetName("Compressed");
        mesh->FormatVertices(static_cast<uint32_t>(positions.size()), channels);
        mesh->InitChannelsToDefault(0, static_cast<uint32_t>(positions.size()), channels);
        auto it = mesh->GetVertexDataForWriting().MakeVector3Iterator(0);
        for (const Vector3f& p : positions)
        {
            *it = p;
            ++it;
        }
        std::vector<uint8_t>& bytes = mesh->GetIndexBufferForWriting();
        bytes.resize(indices.size() * 2);
        std::memcpy(bytes.data(), indices.data(), bytes.size());
        SubMesh& sub = mesh->GetSubMeshesForWriting()[0];
        sub.indexCount = static_cast<uint32_t>(indices.size());
        sub.vertexCount = static_cast<uint32_t>(positions.size());
        return mesh;
    }
};

TEST_F(MeshCompressionTest, ATriangleCompressesToHandMadeBytes)
{
    Mesh* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    CompressedMesh compressed;
    compressed.Compress(*mesh, 3);

    // Positions at 10 bits over [0, 1]: items 3 (x of vertex 1) and 7 (y of vertex 2)
    // are 1023, at bits 30..39 and 70..79.
    std::vector<uint8_t> expected;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto f32 = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    auto bytes = [&](std::vector<uint8_t> data) {
        u32(static_cast<uint32_t>(data.size()));
        expected.insert(expected.end(), data.begin(), data.end());
        while (expected.size() % 4)
            expected.push_back(0);
    };
    auto bits = [&](uint8_t size) {
        expected.push_back(size);
        while (expected.size() % 4)
            expected.push_back(0);
    };
    // m_Vertices
    u32(9);
    f32(1);
    f32(0);
    bytes({0, 0, 0, 0xC0, 0xFF, 0, 0, 0, 0xC0, 0xFF, 0, 0});
    bits(10);
    // m_UV, m_BindPoses, m_Normals, m_Tangents: empty
    for (int i = 0; i < 4; ++i)
    {
        u32(0);
        f32(0);
        f32(0);
        bytes({});
        bits(0);
    }
    // m_Weights, m_NormalSigns, m_TangentSigns, m_BoneIndices: empty
    for (int i = 0; i < 4; ++i)
    {
        u32(0);
        bytes({});
        bits(0);
    }
    // m_Triangles: 0, 1, 2 in 2 bits each
    u32(3);
    bytes({0x24});
    bits(2);
    // m_Colors
    u32(0);
    bytes({});
    bits(0);
    EXPECT_EQ(serialize_test::WriteToBytes(compressed), expected);

    Mesh* back = Keep(mesh_test::NewMesh());
    EXPECT_EQ(compressed.Decompress(*back), "");
    EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(back->GetAvailableChannels(), uint32_t(kChannelBitPosition));
    auto p = back->GetVertexData().MakeVector3Iterator(0);
    for (const Vector3f& want : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)})
    {
        EXPECT_EQ(*p, want);
        ++p;
    }
}

TEST_F(MeshCompressionTest, WeightsAreStoredIn31stsAndComeBack)
{
    struct Case
    {
        BoneInfluence influence;
        std::vector<uint32_t> weights;
        std::vector<uint32_t> indices;
        float decoded[4];
    };
    const Case cases[] = {
        {{{0.5f, 0.5f, 0, 0}, {3, 4, 0, 0}}, {15, 16}, {3, 4}, {15 / 31.0f, 16 / 31.0f, 0, 0}},
        {{{0, 0, 0, 0}, {2, 0, 0, 0}}, {31}, {2}, {1, 0, 0, 0}},
        {{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}, {7, 7, 7}, {1, 2, 3, 4},
         {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {{{1, 0, 0, 0}, {5, 6, 7, 8}}, {31}, {5}, {1, 0, 0, 0}},
        {{{0.9f, 0, 0, 0.1f}, {1, 2, 3, 4}}, {27, 0, 0}, {1, 2, 3, 4}, {27 / 31.0f, 0, 0, 4 / 31.0f}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        mesh->GetSkinForWriting().Resize(3, c.influence);
        CompressedMesh compressed;
        compressed.Compress(*mesh, 1);
        std::vector<uint32_t> weights, indices;
        for (int v = 0; v < 3; ++v)
        {
            weights.insert(weights.end(), c.weights.begin(), c.weights.end());
            indices.insert(indices.end(), c.indices.begin(), c.indices.end());
        }
        EXPECT_EQ(Ints(compressed.weights), weights);
        EXPECT_EQ(Ints(compressed.boneIndices), indices);

        Mesh* back = Keep(mesh_test::NewMesh());
        ASSERT_EQ(compressed.Decompress(*back), "");
        ASSERT_EQ(back->GetSkin().Size(), 3u);
        for (const BoneInfluence& influence : back->GetSkin())
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_FLOAT_EQ(influence.weight[j], c.decoded[j]) << j;
                EXPECT_EQ(influence.boneIndex[j], j < static_cast<int>(c.indices.size()) ? int(c.indices[j]) : 0);
            }
    }
}

// Every level: the quad with normals, UVs, a second UV set, tangents and colours written
// compressed, read back and woken without a complaint, each value within its level's step.
TEST_F(MeshCompressionTest, EveryLevelRoundTripsWithinItsStep)
{
    const uint32_t channels = kChannelBitPosition | kChannelBitNormal | kChannelBitColor | kChannelBitTexCoord0 |
                              kChannelBitTexCoord1 | kChannelBitTangent;
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        Mesh* mesh = Triangles({{-1, -1, 0}, {1, -1, 0.5f}, {-1, 1, 0}, {1, 1, -2}}, {0, 1, 2, 2, 1, 3}, channels);
        VertexData& data = mesh->GetVertexDataForWriting();
        auto n = data.MakeVector3Iterator(1);
        auto t = data.MakeVector4Iterator(5);
        auto c = data.MakeColor32Iterator();
        auto uv = data.MakeVector2Iterator(3);
        auto uv1 = data.MakeVector2Iterator(4);
        for (int v = 0; v < 4; ++v, ++n, ++t, ++c, ++uv, ++uv1)
        {
            const float a = 0.7f * static_cast<float>(v);
            *n = Vector3f(std::cos(a) * 0.6f, std::sin(a) * 0.6f, v % 2 ? 0.8f : -0.8f);
            *t = Vector4f(0.8f, 0, v % 2 ? -0.6f : 0.6f, v < 2 ? 1.0f : -1.0f);
            *c = ColorRGBA32(static_cast<uint8_t>(v * 60), 1, 2, 255);
            *uv = Vector2f(0.25f * static_cast<float>(v), 1);
            *uv1 = Vector2f(3, -1.0f * static_cast<float>(v));
        }
        mesh->SetMeshCompression(static_cast<uint8_t>(level));
        const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*mesh);

        Mesh* back = Read(bytes);
        objects_test::LogCapture log;
        back->PostLoad(0);
        EXPECT_TRUE(log.Messages().empty());
        ASSERT_EQ(back->GetVertexCount(), 4u);
        EXPECT_EQ(back->GetAvailableChannels(), channels);
        EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
        const MeshCompressionBits bits = GetMeshCompressionBits(level);
        const float positionStep = 3.01f / static_cast<float>((1u << bits.vertices) - 1);
        const float normalStep = 1.6f / static_cast<float>((1u << bits.normals) - 1);
        const VertexData& a = mesh->GetVertexData();
        const VertexData& b = back->GetVertexData();
        for (uint32_t v = 0; v < 4; ++v)
        {
            auto at = [v](auto it) {
                it.pointer += v * it.stride;
                return *it;
            };
            const Vector3f p0 = at(a.MakeVector3Iterator(0)), p1 = at(b.MakeVector3Iterator(0));
            const Vector3f n0 = at(a.MakeVector3Iterator(1)), n1 = at(b.MakeVector3Iterator(1));
            const Vector4f t0 = at(a.MakeVector4Iterator(5)), t1 = at(b.MakeVector4Iterator(5));
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_LE(std::fabs(p0[i] - p1[i]), positionStep) << v;
                // z comes from unit length: a little more than one step.
                EXPECT_LE(std::fabs(n0[i] - n1[i]), 2 * normalStep) << v;
                const float ta[3] = {t0.x, t0.y, t0.z}, tb[3] = {t1.x, t1.y, t1.z};
                EXPECT_LE(std::fabs(ta[i] - tb[i]), 2 * normalStep) << v;
            }
            EXPECT_EQ(t0.w, t1.w);
            EXPECT_EQ(at(a.MakeColor32Iterator()), at(b.MakeColor32Iterator()));
            const Vector2f u0 = at(a.MakeVector2Iterator(3)), u1 = at(b.MakeVector2Iterator(3));
            const Vector2f w0 = at(a.MakeVector2Iterator(4)), w1 = at(b.MakeVector2Iterator(4));
            // Both sets share one range (-3 .. 3): the adjusted size keeps 2^-bits steps.
            const float uvStep = 1.0f / static_cast<float>(1u << bits.uv);
            EXPECT_LE(std::fabs(u0.x - u1.x), uvStep);
            EXPECT_LE(std::fabs(u0.y - u1.y), uvStep);
            EXPECT_LE(std::fabs(w0.x - w1.x), uvStep);
            EXPECT_LE(std::fabs(w0.y - w1.y), uvStep);
        }
        // Positions are packed at the level's size.
        CompressedMesh compressed;
        compressed.Compress(*mesh, level);
        EXPECT_EQ(compressed.vertices.bitSize, bits.vertices);

        // An object copy carries the plain data, which is written uncompressed.
        const std::vector<uint8_t> copy = serialize_test::WriteToBytes(*mesh, kTransferCopyThroughMemory);
        Mesh* plain = Keep(mesh_test::NewMesh());
        serialize_test::ReadFromBytes(*plain, copy, kTransferCopyThroughMemory);
        EXPECT_EQ(std::memcmp(plain->GetVertexData().GetData(), a.GetData(), a.GetDataSize()), 0);
    }
}

// The demo's arm, packed by hand at level 1 in the demo's content text, reads back as
// the strip it describes: five rows of two vertices 0.75 apart from y 0 to 3 at x
// -0.25 and 0.25, each within level 1's step; the quads' triangles; the two lower rows
// on the root bone, the two upper ones on the joint, the middle row shared by halves
// (in 31sts); "Widen" moving the lower two rows 0.25 outwards at full weight 100.
TEST_F(MeshCompressionTest, TheDemosArmReadsBackAsItsStripWithinLevelOnesStep)
{
    std::stringstream text;
    text << std::ifstream(VANTA_DEMO_MAIN_DATA_TEXT).rdbuf();
    const std::string content = text.str();
    const size_t begin = content.find("object 310 Mesh\n");
    ASSERT_NE(begin, std::string::npos);
    const size_t end = content.find("\nobject ", begin);
    ASSERT_NE(end, std::string::npos);
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(content.substr(begin, end + 1 - begin), writer, error)) << error;
    std::vector<uint8_t> file = writer.Write();
    ASSERT_LE(file.size(), 102400u);
    file.resize(102400);
    uint8_t* blocks[] = {file.data()};
    SerializedFile reader;
    ASSERT_TRUE(reader.OpenFromMemory(blocks, file.size(), 0, 0));
    ASSERT_EQ(reader.GetObjects().size(), 1u);
    const SerializedObjectInfo& info = reader.GetObjects()[0];
    Mesh* arm = Read(std::vector<uint8_t>(file.begin() + info.byteStart, file.begin() + info.byteStart + info.byteSize));
    objects_test::LogCapture log;
    arm->PostLoad(0);
    EXPECT_TRUE(log.Messages().empty());

    ASSERT_EQ(arm->GetVertexCount(), 10u);
    const float step = 3.25f / static_cast<float>((1u << GetMeshCompressionBits(1).vertices) - 1);
    auto position = arm->GetVertexData().MakeVector3Iterator(0);
    for (uint32_t v = 0; v < 10; ++v, ++position)
    {
        const Vector3f p = *position;
        EXPECT_LE(std::fabs(p.x - (v % 2 ? 0.25f : -0.25f)), step) << v;
        EXPECT_LE(std::fabs(p.y - 0.75f * static_cast<float>(v / 2)), step) << v;
        EXPECT_LE(std::fabs(p.z), step) << v;
    }
    std::vector<uint16_t> indices;
    for (uint16_t row = 0; row < 4; ++row)
        for (uint16_t i : {0, 2, 1, 2, 3, 1})
            indices.push_back(static_cast<uint16_t>(2 * row + i));
    std::vector<uint16_t> stored(arm->GetIndexBuffer().size() / 2);
    std::memcpy(stored.data(), arm->GetIndexBuffer().data(), stored.size() * 2);
    EXPECT_EQ(stored, indices);

    ASSERT_EQ(arm->GetSkin().Size(), 10u);
    for (uint32_t v = 0; v < 10; ++v)
    {
        const BoneInfluence& influence = arm->GetSkin()[v];
        const uint32_t row = v / 2;
        if (row == 2)
        {
            EXPECT_EQ(influence.weight[0] + influence.weight[1], 1.0f) << v;
            EXPECT_LE(std::fabs(influence.weight[0] - 0.5f), 1.0f / 31.0f) << v;
            EXPECT_NE(influence.boneIndex[0], influence.boneIndex[1]) << v;
            EXPECT_EQ(influence.boneIndex[0] + influence.boneIndex[1], 1) << v;
        }
        else
        {
            EXPECT_EQ(influence.weight[0], 1.0f) << v;
            EXPECT_EQ(influence.boneIndex[0], row < 2 ? 0 : 1) << v;
        }
    }
    ASSERT_EQ(arm->GetBindPose().Size(), 2u);
    EXPECT_EQ(arm->GetBindPose()[1].GetPosition(), Vector3f(0, -1.5f, 0));

    const auto& shapes = arm->GetBlendShapeData();
    ASSERT_EQ(shapes.channels.size(), 1u);
    EXPECT_STREQ(shapes.channels[0].name.c_str(), "Widen");
    ASSERT_EQ(shapes.fullWeights.Size(), 1u);
    EXPECT_EQ(shapes.fullWeights[0], 100.0f);
    ASSERT_EQ(shapes.vertices.Size(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shapes.vertices[i].index, i);
        EXPECT_EQ(shapes.vertices[i].vertex, Vector3f(i % 2 ? 0.25f : -0.25f, 0, 0));
    }
}

// Streams that cannot be expanded are refused before anything is read from them; the
// load check names the mesh and keeps no geometry.
TEST_F(MeshCompressionTest, DamagedStreamsAreRefusedByTheLoadCheck)
{
    Mesh* source = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kChannelBitPosition | kChannelBitNormal);
    source->GetSkinForWriting().Resize(3, BoneInfluence{{0.25f, 0.25f, 0.25f, 0.25f}, {0, 0, 0, 0}});
    CompressedMesh good;
    good.Compress(*source, 2);
    const std::string shortStream = "its compressed data is shorter than its item counts";
    const std::string wide = "its compressed data packs values in more than 32 bits or in none";
    const std::string counts = "its compressed data has item counts that do not fit its vertex count";
    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
        std::string problem;
    };
    const Case cases[] = {
        {"vertices cut", [](CompressedMesh& c) { c.vertices.data.pop_back(); }, shortStream},
        {"vertex count past the stream", [](CompressedMesh& c) { c.vertices.numItems = 3000; }, shortStream},
        {"triangles cut", [](CompressedMesh& c) { c.triangles.data.clear(); }, shortStream},
        {"33-bit weights", [](CompressedMesh& c) { c.weights.bitSize = 33; }, wide},
        {"33-bit positions", [](CompressedMesh& c) { c.vertices.bitSize = 33; }, wide},
        {"0-bit positions", [](CompressedMesh& c) { c.vertices.bitSize = 0; }, wide},
        {"vertex count not whole",
         [](CompressedMesh& c) {
             c.vertices.numItems = 8;
         },
         counts},
        {"normals of another count", [](CompressedMesh& c) { c.normals.numItems = 4; }, counts},
        {"signs missing", [](CompressedMesh& c) { c.normalSigns = PackedBitVector(); }, counts},
        {"UVs of another count",
         [](CompressedMesh& c) {
             c.uv = c.normals;
             c.uv.numItems = 2;
         },
         counts},
        {"bone indices run out",
         [](CompressedMesh& c) {
             c.boneIndices.numItems = 11;
         },
         counts},
        {"more vertices than a store can address",
         [](CompressedMesh& c) {
             c.vertices.bitSize = 1;
             c.vertices.numItems = 3u * 71582789u;
             c.vertices.data.assign((c.vertices.numItems + 7) / 8, 0);
         },
         "it has more vertices than a vertex store can hold"},
        {"zero-bit indices past the sub-meshes",
         [](CompressedMesh& c) {
             c.triangles = PackedBitVector();
             c.triangles.numItems = 0x40000000;
         },
         counts},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->SetName("Damaged");
        mesh->GetSubMeshesForWriting()[0].indexCount = 3;
        EXPECT_EQ(damaged.Decompress(*mesh), c.problem);
    }

    // Through the stored form: the quad written at level 1 with its compressed block
    // cut (the shared vectors are shortened by rewriting the block).
    Mesh* quad = Quad();
    quad->SetMeshCompression(1);
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*quad);
    CompressedMesh block;
    block.Compress(*quad, 1);
    const std::vector<uint8_t> blockBytes = serialize_test::WriteToBytes(block);
    auto at = std::search(bytes.begin(), bytes.end(), blockBytes.begin(), blockBytes.end());
    ASSERT_NE(at, bytes.end());
    // m_Vertices' m_NumItems doubled: the stream is now too short.
    const size_t offset = static_cast<size_t>(at - bytes.begin());
    bytes[offset] = static_cast<uint8_t>(bytes[offset] * 2);
    Mesh* read = Read(bytes);
    objects_test::LogCapture log;
    read->PostLoad(0);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Mesh 'Quad' cannot be drawn: " + shortStream + ".");
    EXPECT_EQ(read->GetVertexCount(), 0u);
    EXPECT_EQ(read->GetSharedVBO(0), nullptr);
}
} // namespace

namespace
{
// A 0-bit index stream holds no bytes, only its count: it is held to 6 indices a vertex
// (and to what the sub-meshes reach) before anything is sized by it; within that it
// decodes to zeros as before.
TEST_F(MeshCompressionTest, ZeroBitIndexStreamsAreHeldToTheVertexCount)
{
    const std::string counts = "its compressed data has item counts that do not fit its vertex count";
    struct Case
    {
        uint32_t vertices, indices, reach;
        bool fits;
    } cases[] = {{1, 3, 3, true}, {1, 6, 6, true}, {1, 7, 7, false}, {2, 12, 12, true},
                 {0, 0x40000000u, 0x40000000u, false}, {4, 0x40000000u, 0x40000000u, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.indices << " indices");
        CompressedMesh block;
        block.vertices.numItems = 3 * c.vertices;
        block.vertices.bitSize = 8;
        block.vertices.data.assign(3 * c.vertices, 0);
        block.triangles.numItems = c.indices;
        Mesh* mesh = Keep(mesh_test::NewMesh());
        mesh->GetSubMeshesForWriting()[0].indexCount = c.reach;
        EXPECT_EQ(block.Decompress(*mesh), c.fits ? std::string() : counts);
        EXPECT_EQ(mesh->GetIndexBuffer(), std::vector<uint8_t>(c.fits ? 2 * c.indices : 0, 0));
    }
}

// The stored form of the fuzz target's replay case zero_bit_indices_2p30 (written where
// VANTA_WRITE_HOSTILE_MESH names, when set): a mesh at
// level 1 without vertices whose sub-mesh and 0-bit index stream both claim 2^30
// indices (392 bytes that once took 4 GB).
TEST_F(MeshCompressionTest, AStoredMeshOfZeroBitIndicesPastItsVerticesIsRefused)
{
    Mesh* source = Keep(mesh_test::NewMesh());
    source->SetName("Huge");
    source->GetSubMeshesForWriting()[0].indexCount = 0x40000000u;
    source->SetMeshCompression(1);
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*source);
    CompressedMesh block;
    block.Compress(*source, 1);
    const std::vector<uint8_t> blockBytes = serialize_test::WriteToBytes(block);
    block.triangles.numItems = 0x40000000u;
    const std::vector<uint8_t> hostileBlock = serialize_test::WriteToBytes(block);
    ASSERT_EQ(hostileBlock.size(), blockBytes.size());
    // The block is followed only by the bounds (6 floats) and the usage flags.
    ASSERT_GE(bytes.size(), blockBytes.size() + 28);
    const auto at = bytes.end() - 28 - static_cast<std::ptrdiff_t>(blockBytes.size());
    ASSERT_TRUE(std::equal(blockBytes.begin(), blockBytes.end(), at));
    std::copy(hostileBlock.begin(), hostileBlock.end(), at);
    EXPECT_EQ(bytes.size(), 392u);
    if (const char* path = std::getenv("VANTA_WRITE_HOSTILE_MESH"))
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));

    Mesh* read = Read(bytes);
    objects_test::LogCapture log;
    read->PostLoad(0);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Mesh 'Huge' cannot be drawn: its compressed data has item counts that do not fit its vertex count.");
    EXPECT_TRUE(read->GetIndexBuffer().empty());
}
} // namespace
