/*
 * Drives static and dynamic batching, the strided vertex transformer, the renderer batch list and
 * the CPU skinning jobs, and compares the results with index lists, counters and reference values.
 * The batching tests share one path: Begin opens a batch, mesh calls append to it or are left out,
 * and End draws into a recording buffer that is read back with the frame counters. The renderer
 * tests change the global batch routine hooks and put the saved ones back at the end. The output
 * of queued skinning jobs is read only after EndSkinning.
 */
#include "runtime/gfx/device/GfxBatching.h"

#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using gfx_test::RecordingGfxDevice;
using gfx_test::RecordingVBO;
using gfx_test::ScopedCurrentDevice;

// Wraps the vector without copying it, so the vector must outlive the returned data. The count is
// in indices, whereas the mesh calls below take their start in bytes: offset 8 means index 4.
IndexBufferData Indices(const std::vector<uint16_t>& indices)
{
    IndexBufferData data;
    data.indices = indices.data();
    data.count = static_cast<int32_t>(indices.size());
    return data;
}

TEST(StaticBatching, StripsAreJoinedAndCounted)
{
    RecordingGfxDevice device;
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    std::vector<std::string> log;
    RecordingVBO vbo(&log);
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 10, 11, 12, 20, 21, 22};
    const IndexBufferData data = Indices(indices);

    device.BeginStaticBatching(channels, kPrimitiveTriangleStrip);
    device.StaticBatchMesh(0, 4, data, 0, 4);   // 0 1 2 3
    device.StaticBatchMesh(10, 3, data, 8, 3);  // 10 11 12, odd
    device.StaticBatchMesh(20, 3, data, 14, 3); // 20 21 22, odd
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.EndStaticBatching(vbo, identity.m_Data, 0, 1);
    ASSERT_EQ(vbo.draws.size(), 1u);
    // A join repeats the last index and the first index of the next mesh, here 3 and 10, which
    // yields only degenerate triangles. A strip of odd length also gets its last index once more,
    // so 10 11 12 is followed by 12. The meshes' own indices then start at the even positions 0, 6
    // and 12, which preserves the winding that alternates along a strip.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 3, 10, 10, 11, 12, 12, 12, 20, 20, 21, 22, 22};
    EXPECT_EQ(vbo.draws[0].indices, expected);
    EXPECT_EQ(vbo.draws[0].firstVertex, 0u);
    EXPECT_EQ(vbo.draws[0].vertexCount, 23u); // the largest end vertex
    // The sum of the mesh vertex counts, 4 + 3 + 3, and not the span 0..22, which has gaps between
    // the meshes.
    EXPECT_EQ(vbo.draws[0].drawVertexCount, 10u);
    const GfxFrameCounters& stats = device.GetFrameStats().counters;
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 3);
    // A strip of n indices has n - 2 triangles: 16 - 2 = 14, with the degenerate ones of the joins
    // included.
    EXPECT_EQ(stats.batchedTriangles, 14);
    EXPECT_EQ(stats.batchedVertices, 10);

    // The first two meshes alone: 4 + 2 + 3 + 1 = 10 indices.
    vbo.draws.clear();
    // Begin has to start from an empty index list again; indices kept from the first batch would
    // show up in the count of 10 below.
    device.BeginStaticBatching(channels, kPrimitiveTriangleStrip);
    device.StaticBatchMesh(0, 4, data, 0, 4);
    device.StaticBatchMesh(10, 3, data, 8, 3);
    device.EndStaticBatching(vbo, identity.m_Data, 0, 1);
    EXPECT_EQ(vbo.draws.at(0).indices.size(), 10u);
}

TEST(StaticBatching, MeshesThatDoNotFitOrLieOutsideTheirDataAreLeftOut)
{
    RecordingGfxDevice device;
    VertexChannelMap channels;
    std::vector<std::string> log;
    RecordingVBO vbo(&log);
    EXPECT_EQ(GfxDevice::GetStaticBatchIndexCapacity(), 49152);
    const std::vector<uint16_t> indices(30000, 1);
    const IndexBufferData data = Indices(indices);
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    // This mesh takes 30000 of the 49152 index places. The three rejected calls after it must
    // neither disturb what is gathered already nor end the batch.
    device.StaticBatchMesh(0, 2, data, 0, 30000);
    device.StaticBatchMesh(0, 2, data, 0, 30000); // 60000 would overflow the scratch
    // The offset is in bytes: 2 + 30000 * 2 = 60002, which is 2 more than the 60000 bytes of index
    // data.
    device.StaticBatchMesh(0, 2, data, 2, 30000); // past the end of the index data
    device.StaticBatchMesh(0, 2, data, 1, 3);     // odd byte offset
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.EndStaticBatching(vbo, identity.m_Data, 0, 1);
    ASSERT_EQ(vbo.draws.size(), 1u);
    EXPECT_EQ(vbo.draws[0].indexCount, 30000u);
    EXPECT_EQ(device.GetFrameStats().counters.batchedDrawCalls, 1);
}

// An interleaved mesh: position, normal, uv0 (32 bytes a vertex).
struct TestMesh
{
    // The data member points into this vector, so the vector must not be resized after
    // construction, and a copied TestMesh would still refer to the floats of the one it was copied
    // from.
    std::vector<float> floats;
    VertexBufferData data;

    explicit TestMesh(int vertexCount, uint32_t seed)
    {
        // A fixed seed gives the same vertices on each run of a build, so a failure can be
        // repeated.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> dist(-2, 2);
        floats.resize(size_t(vertexCount) * 8);
        for (float& f : floats)
            f = dist(random);
        data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
        data.channels[kShaderChannelNormal] = {0, 12, 0, 3};
        data.channels[kShaderChannelTexCoord0] = {0, 24, 0, 2};
        // Bits 0, 1 and 3 stand for the three channels set above. Their byte offsets 0, 12 and 24
        // follow from 3 + 3 + 2 floats of 4 bytes, which also gives the stride of 32.
        data.streams[0].channelMask = 0x0B;
        data.streams[0].stride = 32;
        data.data = reinterpret_cast<const uint8_t*>(floats.data());
        data.dataSize = static_cast<int32_t>(floats.size() * 4);
        data.vertexCount = vertexCount;
    }
};

TEST(DynamicBatching, QuadsBecomeTrianglesAndVerticesAreTransformed)
{
    RecordingGfxDevice device;
    auto& dynamic = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    TestMesh mesh(12, 1);
    const std::vector<uint16_t> quads = {4, 5, 6, 7, 8, 9, 10, 11};
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10, 0, 0));

    device.BeginDynamicBatching(channels, 0x0B, 100, 100, kPrimitiveQuads);
    // The vertex range starts at 4 and holds 8 vertices. Only that range goes into the chunk, so
    // source index 4 becomes 0 and 11 becomes 7.
    device.DynamicBatchMesh(move.m_Data, mesh.data, 4, 8, Indices(quads), 0, 8);
    device.EndDynamicBatching(2);
    ASSERT_EQ(dynamic.drawn.size(), 1u);
    const auto& chunk = dynamic.drawn[0];
    EXPECT_EQ(chunk.type, kDynamicTriangles);
    // A quad a b c d is split into a b c and a c d, so 8 quad indices grow to 12 and give the 4
    // triangles counted below.
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(chunk.indices, expected);
    ASSERT_EQ(chunk.vertices.size(), 8u * 32);
    // The chunk holds the kernel's output for vertices 4..11.
    std::vector<uint8_t> reference(8 * 32);
    const uint8_t* source = mesh.data.data + 4 * 32;
    GetTransformVerticesKernel(kTransformPositionsNormals, 8)(source, source + 8 * 32, source + 24, move,
                                                              reference.data(), 32, nullptr);
    // The comparison is byte for byte, so the reference has to come from the same kernel; a matrix
    // product written out here could round differently.
    EXPECT_EQ(chunk.vertices, reference);
    // The argument of EndDynamicBatching arrives at the device as its normalisation mode.
    EXPECT_EQ(device.normalizationMode, 2);
    EXPECT_EQ(device.GetFrameStats().counters.batchedTriangles, 4);
}

TEST(DynamicBatching, StripsJoinWithTheBaseAndBadMeshesAreLeftOut)
{
    RecordingGfxDevice device;
    auto& dynamic = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    VertexChannelMap channels;
    TestMesh mesh(8, 2);
    const std::vector<uint16_t> strip = {0, 1, 2, 3, 4, 5, 6, 9};
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.BeginDynamicBatching(channels, 0x01, 16, 32, kPrimitiveTriangleStrip);
    device.DynamicBatchMesh(identity.m_Data, mesh.data, 0, 4, Indices(strip), 0, 4);  // 0 1 2 3
    // Byte 8 is index 4. The chunk already holds 4 vertices and this range starts at vertex 4, so
    // index i becomes i - 4 + 4 and the values come out unchanged.
    device.DynamicBatchMesh(identity.m_Data, mesh.data, 4, 3, Indices(strip), 8, 3);  // 4 5 6 -> 4 5 6
    // Byte 10 is index 5, so the indices read are 5, 6 and 9. One index outside the range rejects
    // the whole mesh, its vertices included.
    device.DynamicBatchMesh(identity.m_Data, mesh.data, 4, 3, Indices(strip), 10, 3); // index 9 outside 4..6
    // Asks for vertices 6..8 of a mesh that ends at vertex 7.
    device.DynamicBatchMesh(identity.m_Data, mesh.data, 6, 3, Indices(strip), 0, 3);  // vertices past the data
    device.EndDynamicBatching(0);
    ASSERT_EQ(dynamic.drawn.size(), 1u);
    // 4 indices, 2 for the join, 3 for the second strip and 1 more because that strip is odd: 10
    // in all.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 3, 4, 4, 5, 6, 6};
    EXPECT_EQ(dynamic.drawn[0].indices, expected);
    EXPECT_EQ(dynamic.drawn[0].type, kDynamicIndexedTriangleStrip);
    // The two accepted meshes bring 4 + 3 vertices. Mask 0x01 takes only the 12-byte position out
    // of each 32-byte source vertex.
    EXPECT_EQ(dynamic.drawn[0].vertices.size(), 7u * 12);
    EXPECT_EQ(device.GetFrameStats().counters.batchedDrawCalls, 2);
}

TEST(DynamicBatching, NoChunkWritesAndDrawsNothing)
{
    RecordingGfxDevice device;
    auto& dynamic = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    // With the chunk refused at Begin, the mesh call and End still have to be callable, and a
    // batch that never had a chunk is not counted.
    dynamic.failChunks = true;
    VertexChannelMap channels;
    TestMesh mesh(4, 3);
    const std::vector<uint16_t> tris = {0, 1, 2};
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.BeginDynamicBatching(channels, 0x01, 16, 32, kPrimitiveTriangles);
    device.DynamicBatchMesh(identity.m_Data, mesh.data, 0, 3, Indices(tris), 0, 3);
    device.EndDynamicBatching(0);
    EXPECT_TRUE(dynamic.drawn.empty());
    EXPECT_EQ(device.GetFrameStats().counters.batches, 0);

    // A chunk without any mesh is handed back, drawn empty and counted as a batch.
    dynamic.failChunks = false;
    device.BeginDynamicBatching(channels, 0x01, 16, 32, kPrimitiveTriangles);
    // Begin takes the chunk before a mesh arrives, so End is needed even for an empty batch to
    // give it back.
    EXPECT_TRUE(dynamic.IsChunkHandedOut());
    device.EndDynamicBatching(0);
    EXPECT_FALSE(dynamic.IsChunkHandedOut());
    ASSERT_EQ(dynamic.drawn.size(), 1u);
    EXPECT_TRUE(dynamic.drawn[0].vertices.empty());
    EXPECT_TRUE(dynamic.drawn[0].indices.empty());
    const GfxFrameCounters& stats = device.GetFrameStats().counters;
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 0);
    EXPECT_EQ(stats.batchedTriangles, 0);
    EXPECT_EQ(stats.batchedVertices, 0);
}

// A static batch whose meshes were all left out (or that got none) is drawn with no
// indices and counted as a batch of no calls.
TEST(EmptyBatchTest, AStaticBatchWithoutMeshesIsDrawnAndCounted)
{
    RecordingGfxDevice device;
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    std::vector<std::string> log;
    RecordingVBO vbo(&log);
    const std::vector<uint16_t> indices = {0, 1, 2};
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.EndStaticBatching(vbo, identity.m_Data, 0, 1);
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 3, Indices(indices), 2, 3); // past the end of the index data
    device.EndStaticBatching(vbo, identity.m_Data, 0, 1);
    ASSERT_EQ(vbo.draws.size(), 2u);
    // A batch that was given no mesh and one whose only mesh was rejected must look the same to
    // the vertex buffer: one draw each, with zero counts.
    for (const auto& draw : vbo.draws)
    {
        EXPECT_EQ(draw.indexCount, 0u);
        EXPECT_EQ(draw.drawVertexCount, 0u);
    }
    const GfxFrameCounters& stats = device.GetFrameStats().counters;
    EXPECT_EQ(stats.batches, 2);
    EXPECT_EQ(stats.batchedDrawCalls, 0);
    EXPECT_EQ(stats.batchedTriangles, 0);
    EXPECT_EQ(stats.batchedVertices, 0);
}

TEST(BatchVertexTransform, GenericFormScalesNormalsByTheFirstColumnLength)
{
    // Position and normal in two streams: the generic form.
    const float positions[6] = {1, 2, 3, -1, 0, 0};
    const float normals[6] = {0, 1, 0, 1, 0, 0};
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    float out[12];
    // The channels passed as {} have a null pointer and take no room in the output, so a vertex is
    // 6 floats and two of them fill the 12.
    TransformVerticesStrided({reinterpret_cast<const uint8_t*>(positions), 12},
                             {reinterpret_cast<const uint8_t*>(normals), 12}, {}, {}, {}, {},
                             reinterpret_cast<uint8_t*>(out), m, 2, true);
    // The first column has length 2, so the normal matrix 2I / 2 is the identity: position (1, 2,
    // 3) becomes (2, 4, 6) while normal (0, 1, 0) stays as it is. Scaling by two is exact in
    // floating point, which lets the test compare with plain equality.
    const float expected[12] = {2, 4, 6, 0, 1, 0, -2, 0, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    // One interleaved stream: the kernel, normals unscaled.
    const float interleaved[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 1, 0, 0};
    const uint8_t* base = reinterpret_cast<const uint8_t*>(interleaved);
    TransformVerticesStrided({base, 24}, {base + 12, 24}, {}, {}, {}, {}, reinterpret_cast<uint8_t*>(out), m, 2,
                             false);
    // This is the y of the first normal, 1 * 2 = 2, where the generic form gave 1.
    EXPECT_EQ(out[4], 2.0f);
}

// ---- Renderer batches ----

struct FakeRenderer : BatchableRenderer
{
    BatchRendererType type = kBatchMeshRenderer;
    int particleMode = 0;
    // Counts draws made entry by entry. A run handed to a batch routine leaves the count alone,
    // which is how the tests tell the two routes apart.
    int drawn = 0;
    BatchRendererType GetBatchRendererType() const override { return type; }
    int GetParticleRenderMode() const override { return particleMode; }
    void RenderSubMesh(int, const VertexChannelMap&) override { ++drawn; }
};

// Lives at namespace scope because a batch routine is a plain function pointer, and a lambda
// converts to one only when it captures nothing. Each test clears it before use.
std::vector<size_t> g_BatchSizes;

TEST(BatchRendererTest, RunsOfOneTypeAndChannelMapGoToTheBatchRoutine)
{
    RecordingGfxDevice device;
    // BatchRenderer is given no device, so the recording device has to be the current one while
    // entries are added and flushed.
    ScopedCurrentDevice current(&device);
    const BatchRoutineHooks saved = GetBatchRoutineHooks();
    g_BatchSizes.clear();
    GetBatchRoutineHooks().meshRenderers = [](const BatchInstance*, size_t count, const VertexChannelMap&) {
        g_BatchSizes.push_back(count);
    };
    // Both maps bind the same channel. They differ only in address, and that is enough to end a
    // run.
    VertexChannelMap a, b;
    a.Bind(kShaderChannelVertex, 0);
    b.Bind(kShaderChannelVertex, 0);
    FakeRenderer renderer;
    const Matrix4x4f identity = Matrix4x4f::Identity();
    {
        BatchRenderer batch;
        for (int i = 0; i < 3; ++i)
            batch.Add(&renderer, 0, &a, identity.m_Data, 0);
        batch.Flush();
        EXPECT_EQ(g_BatchSizes, std::vector<size_t>{3});
        EXPECT_EQ(renderer.drawn, 0);

        // Alternating maps flush at every change; a run of one is drawn on its own.
        g_BatchSizes.clear();
        batch.Add(&renderer, 0, &a, identity.m_Data, 0);
        batch.Add(&renderer, 0, &b, identity.m_Data, 0);
        batch.Add(&renderer, 0, &a, identity.m_Data, 0);
        batch.Add(&renderer, 0, &b, identity.m_Data, 0);
        // Each change of map flushes the single entry waiting, so after a, b, a, b three were
        // drawn directly and the last b is still pending.
        EXPECT_EQ(renderer.drawn, 3);
        EXPECT_EQ(batch.GetPendingCount(), 1u);
        batch.Flush();
        EXPECT_EQ(renderer.drawn, 4);
        EXPECT_TRUE(g_BatchSizes.empty());

        // Not batchable: a channel map without positions, particles in mode 4.
        VertexChannelMap noPosition;
        noPosition.Bind(kShaderChannelNormal, 2);
        batch.Add(&renderer, 0, &noPosition, identity.m_Data, 0);
        FakeRenderer particles;
        particles.type = kBatchParticleRenderer;
        particles.particleMode = 4;
        batch.Add(&particles, 0, &a, identity.m_Data, 0);
        // Drawn at once: 4 from before plus the entry without positions. Neither this entry nor
        // the particle one is kept, so nothing is left pending.
        EXPECT_EQ(renderer.drawn, 5);
        EXPECT_EQ(particles.drawn, 1);
        EXPECT_EQ(batch.GetPendingCount(), 0u);
    }
    // The hooks are global, so they must be restored for later tests. An ASSERT added above would
    // return early on failure and skip this line.
    GetBatchRoutineHooks() = saved;
}

// A device whose fixed-function passes may generate texture coordinates from positions.
struct TexGenDevice : RecordingGfxDevice
{
    bool fromPosition = false;
    bool AnyTexGenUsesPosition() const override { return fromPosition; }
};

TEST(BatchRendererTexGenTest, AnEntryWhosePassGeneratesCoordinatesIsDrawnAtOnceInsideARun)
{
    TexGenDevice device;
    ScopedCurrentDevice current(&device);
    const BatchRoutineHooks saved = GetBatchRoutineHooks();
    g_BatchSizes.clear();
    GetBatchRoutineHooks().meshRenderers = [](const BatchInstance*, size_t count, const VertexChannelMap&) {
        g_BatchSizes.push_back(count);
    };
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    FakeRenderer renderer;
    const Matrix4x4f identity = Matrix4x4f::Identity();
    {
        BatchRenderer batch;
        batch.Add(&renderer, 0, &channels, identity.m_Data, 0);
        batch.Add(&renderer, 0, &channels, identity.m_Data, 0);
        device.fromPosition = true; // the next entry's pass reads positions
        batch.Add(&renderer, 0, &channels, identity.m_Data, 0);
        EXPECT_EQ(renderer.drawn, 1);
        // The direct draw neither flushes nor ends the run, so the third entry is drawn ahead of
        // the two that were added before it.
        EXPECT_EQ(batch.GetPendingCount(), 2u);
        device.fromPosition = false;
        batch.Add(&renderer, 0, &channels, identity.m_Data, 0);
        batch.Flush();
        // The two entries from before the direct draw and the one after it reach the routine as a
        // single run of 3.
        EXPECT_EQ(g_BatchSizes, std::vector<size_t>{3});
        EXPECT_EQ(renderer.drawn, 1);
    }
    GetBatchRoutineHooks() = saved;
}

// ---- CPU skinning jobs ----

class SkinningJobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts the scheduler only when none is running and remembers that, so TearDown stops
        // just the one this fixture started.
        m_Started = GetJobScheduler() == nullptr;
        if (m_Started)
            StartJobScheduler();
    }
    void TearDown() override
    {
        if (m_Started)
            StopJobScheduler();
    }

private:
    bool m_Started = false;
};

// Scalar skinning that the jobs must match bit for bit. It blends the bone matrices by weight
// first and then transforms each vertex of 6 floats, position and normal, by the blended matrix.
void ReferenceSkin(const Matrix4x4f* bones, int bonesPerVertex, const float* source, const uint8_t* influences,
                   int count, float* out)
{
    // One bone stores just a 4-byte index. Otherwise n float weights are followed by n 32-bit
    // indices, so 2 bones take 16 bytes: w0 w1 i0 i1.
    const size_t influenceSize = bonesPerVertex == 1 ? 4 : bonesPerVertex * 8;
    for (int v = 0; v < count; ++v)
    {
        float w[4] = {1, 0, 0, 0};
        int32_t idx[4] = {};
        const uint8_t* inf = influences + v * influenceSize;
        if (bonesPerVertex == 1)
            std::memcpy(idx, inf, 4);
        else
        {
            std::memcpy(w, inf, 4 * bonesPerVertex);
            std::memcpy(idx, inf + 4 * bonesPerVertex, 4 * bonesPerVertex);
        }
        float s[16];
        for (int e = 0; e < 16; ++e)
        {
            // The order of these sums matters, because floating-point addition is not associative
            // and the result is compared with memcmp. A single bone is used without any weight.
            float sum = bonesPerVertex == 1 ? bones[idx[0]].m_Data[e] : bones[idx[0]].m_Data[e] * w[0];
            for (int k = 1; k < bonesPerVertex; ++k)
                sum = sum + bones[idx[k]].m_Data[e] * w[k];
            s[e] = sum;
        }
        const float* p = source + v * 6;
        float* o = out + v * 6;
        for (int r = 0; r < 3; ++r)
        {
            // Matrices are stored by columns, so elements 12..14 are the translation. It is added
            // to the position and left out for the normal.
            o[r] = s[r] * p[0] + s[4 + r] * p[1] + s[8 + r] * p[2] + s[12 + r];
            o[3 + r] = s[r] * p[3] + s[4 + r] * p[4] + s[8 + r] * p[5];
        }
    }
}

TEST_F(SkinningJobs, JobsOnWorkersEqualTheScalarReference)
{
    RecordingGfxDevice device;
    std::mt19937 random(9);
    std::uniform_real_distribution<float> dist(-1, 1);
    alignas(16) Matrix4x4f bones[6];
    for (auto& b : bones)
        for (float& f : b.m_Data)
            f = dist(random);
    // An odd count leaves one vertex over for a loop that takes them in groups of two, four or
    // eight, so such a tail is compared too.
    constexpr int kVertices = 257;
    std::vector<float> source(kVertices * 6);
    for (float& f : source)
        f = dist(random);

    struct Mesh
    {
        int bones;
        std::vector<uint8_t> influences;
        std::vector<float> reference;
        std::vector<std::string> log;
        // Keeps the address of this object's own log, so log has to be declared before it and a
        // Mesh should stay where it was built.
        RecordingVBO vbo{&log};
    };
    Mesh meshes[3];
    const int boneCounts[3] = {1, 2, 4};
    device.BeginSkinning(4);
    for (int m = 0; m < 3; ++m)
    {
        Mesh& mesh = meshes[m];
        mesh.bones = boneCounts[m];
        for (int v = 0; v < kVertices; ++v)
        {
            float w[4];
            int32_t idx[4];
            for (int k = 0; k < mesh.bones; ++k)
            {
                // Weights fall in 0..1 but are not made to add up to 1, so the jobs must use them
                // as given, just as the reference does.
                w[k] = dist(random) * 0.5f + 0.5f;
                idx[k] = static_cast<int32_t>(random() % 6);
            }
            if (mesh.bones > 1)
                mesh.influences.insert(mesh.influences.end(), reinterpret_cast<uint8_t*>(w),
                                       reinterpret_cast<uint8_t*>(w + mesh.bones));
            mesh.influences.insert(mesh.influences.end(), reinterpret_cast<uint8_t*>(idx),
                                   reinterpret_cast<uint8_t*>(idx + mesh.bones));
        }
        mesh.reference.resize(source.size());
        ReferenceSkin(bones, mesh.bones, source.data(), mesh.influences.data(), kVertices, mesh.reference.data());
        mesh.vbo.mappable.assign(kVertices * 24, 0);
        mesh.vbo.mappableStride = 24;

        SkinningJob job;
        job.boneCount = 6;
        // This call takes no arguments and provides the storage for skinMatrices, so boneCount is
        // set before it and the matrices are copied in after it.
        job.AllocateBlock();
        std::memcpy(job.skinMatrices, bones, sizeof(bones));
        job.source = reinterpret_cast<const uint8_t*>(source.data());
        job.sourceStride = job.destinationStride = 24;
        job.normalOffset = 12;
        job.influences = mesh.influences.data();
        job.vertexCount = kVertices;
        job.bonesPerVertex = mesh.bones;
        job.hasNormals = true;
        // True means that the job was accepted, not that it is done. The source, the influences
        // and the buffer have to stay alive until EndSkinning, which is why they are declared
        // outside the loop or in meshes.
        EXPECT_TRUE(device.SkinOnCPU(job, &mesh.vbo));
    }
    // A buffer that cannot be mapped: false, nothing queued.
    std::vector<std::string> log;
    RecordingVBO unmappable(&log);
    SkinningJob failing;
    failing.boneCount = 1;
    failing.AllocateBlock();
    EXPECT_FALSE(device.SkinOnCPU(failing, &unmappable));
    // Waits for the queued jobs; before this the buffers may still be incomplete.
    device.EndSkinning();

    for (Mesh& mesh : meshes)
    {
        SCOPED_TRACE(mesh.bones);
        EXPECT_EQ(0, std::memcmp(mesh.vbo.mappable.data(), mesh.reference.data(), mesh.reference.size() * 4));
        // One unmap for each accepted job, so a buffer is neither left mapped nor unmapped twice.
        EXPECT_EQ(mesh.vbo.unmapCount, 1);
    }
}

TEST(SkinningJob, OtherBoneCountsSkinNothingAndTangentsWithoutNormalsSkinPositionsOnly)
{
    alignas(16) Matrix4x4f bone = Matrix4x4f::Identity();
    bone.SetPosition(Vector3f(1, 2, 3));
    // Position, tangent at 12 (no normal): the packed kernels cannot take it.
    const float source[7] = {1, 1, 1, 5, 5, 5, 1};
    const int32_t influence[1] = {};
    float out[7] = {7, 7, 7, 7, 7, 7, 7};
    SkinningJob job;
    // Run is called directly on this thread, so the job can borrow a bone from the stack without
    // allocating a block.
    job.skinMatrices = &bone;
    job.boneCount = 1;
    job.source = reinterpret_cast<const uint8_t*>(source);
    job.sourceStride = job.destinationStride = 28;
    job.tangentOffset = 12;
    job.influences = influence;
    job.vertexCount = 1;
    job.destination = out;
    job.bonesPerVertex = 3;
    SkinningJob::Run(&job);
    // With 3 bones per vertex nothing is written, so the fill value 7 is still there.
    EXPECT_EQ(out[0], 7.0f);
    job.bonesPerVertex = 1;
    job.hasTangents = true;
    SkinningJob::Run(&job);
    // Position (1, 1, 1) moved by (1, 2, 3) gives (2, 3, 4).
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[2], 4.0f);
    EXPECT_EQ(out[3], 7.0f); // the tangent is not written
}
} // namespace
