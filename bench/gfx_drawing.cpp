// The CPU work of drawing, each beside a baseline measured in the same run:
// - Skin4Bones: four-bone skinning of 64k vertices with normals and tangents, against
//   the plain scalar loop (target >= 1.5x);
// - TransformVertices: the batching transform of 64k vertices (position, normal, uv),
//   against the plain scalar loop (target >= 1.3x);
// - SkinJobs: eight meshes of 64k vertices skinned as jobs on the scheduler's workers, against the same
//   jobs run one after another on one thread (target >= 1.3x with 2 or more processors);
// - DynamicBatch: 500 small meshes through the device's dynamic batching, against a
//   plain transform-and-copy loop of the same vertices and indices (target >= 0.8x);
// - DecodeETC2: a 2048 x 2048 ETC2 image of random blocks (every mode), against memcpy
//   of its 16 MB of output (target >= 0.03x).
#include "runtime/core/math/VectorKernels.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include "plat/system.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// A skinned vertex takes 40 bytes, so source and output are 2.5 MiB each; the 32-byte vertices of
// the transform benchmarks take 2 MiB a side.
constexpr int kVertices = 65536;

// The sequence depends only on the seed and count, so a benchmark and its baseline that pass the
// same pair work on identical input.
std::vector<float> RandomFloats(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> v(count);
    for (float& f : v)
        f = dist(random);
    return v;
}

// Buffers for one mesh. A vertex is ten floats: position at 0, normal at 3, tangent at 6 and one
// extra tangent component at 9. ScalarSkin4, the kernel call and JobMeshes::Job all rely on this
// layout, so a change here must reach all three.
struct SkinData
{
    alignas(16) Matrix4x4f bones[32];
    std::vector<float> source;
    std::vector<BoneInfluence4> influences;
    std::vector<float> out;

    explicit SkinData(int vertices, uint32_t seed = 1)
        : source(RandomFloats(size_t(vertices) * 10, seed)), influences(vertices), out(size_t(vertices) * 10)
    {
        // Fills the 32 matrices with raw random floats. The copy takes sizeof(bones) bytes from a
        // vector of 32 * 16 floats, so it relies on Matrix4x4f being exactly 16 floats. The bottom
        // rows are random too, which is harmless to the plain loop because it reads only rows 0 to
        // 2.
        std::vector<float> m = RandomFloats(32 * 16, seed + 1);
        std::memcpy(bones, m.data(), sizeof(bones));
        std::mt19937 random(seed + 2);
        for (auto& inf : influences)
            for (int k = 0; k < 4; ++k)
            {
                // Four equal weights sum to 1, and none is zero, so each influence contributes to
                // the blend.
                inf.weight[k] = 0.25f;
                // The remainder keeps the index within bones[32]. One vertex may draw the same
                // bone more than once.
                inf.index[k] = static_cast<int32_t>(random() % 32);
            }
    }
};

// The plain loop: blend the matrix element by element, then transform.
void ScalarSkin4(const Matrix4x4f* bones, const float* src, const BoneInfluence4* inf, float* dst, int count)
{
    for (int v = 0; v < count; ++v, src += 10, dst += 10, ++inf)
    {
        // The blended matrix is column-major: row r of column c is s[4 * c + r], so the
        // translation sits in s[12] to s[14].
        float s[16];
        for (int e = 0; e < 16; ++e)
            s[e] = bones[inf->index[0]].m_Data[e] * inf->weight[0] + bones[inf->index[1]].m_Data[e] * inf->weight[1] +
                   bones[inf->index[2]].m_Data[e] * inf->weight[2] + bones[inf->index[3]].m_Data[e] * inf->weight[3];
        for (int r = 0; r < 3; ++r)
        {
            // Only the position adds the translation s[12 + r]; the normal and tangent below are
            // directions and use the 3x3 part alone. Their lengths are not normalized afterwards.
            dst[r] = s[r] * src[0] + s[4 + r] * src[1] + s[8 + r] * src[2] + s[12 + r];
            dst[3 + r] = s[r] * src[3] + s[4 + r] * src[4] + s[8 + r] * src[5];
            dst[6 + r] = s[r] * src[6] + s[4 + r] * src[7] + s[8 + r] * src[8];
        }
        // The tangent's fourth component is no direction, so it passes through unblended.
        dst[9] = src[9];
    }
}

void BM_Skin4BonesScalar(benchmark::State& state)
{
    SkinData data(kVertices);
    for (auto _ : state)
    {
        ScalarSkin4(data.bones, data.source.data(), data.influences.data(), data.out.data(), kVertices);
        // This and the clobber below make the compiler treat the output as read, so it can't drop
        // the stores of a loop whose result is otherwise unused.
        benchmark::DoNotOptimize(data.out.data());
        benchmark::ClobberMemory();
    }
    // Turns the timing into vertices per second. The baseline must count the same items per
    // iteration for the reported ratio to mean anything.
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_Skin4Bones(benchmark::State& state)
{
    SkinData data(kVertices);
    const auto* src = reinterpret_cast<const uint8_t*>(data.source.data());
    for (auto _ : state)
    {
        // The kernel takes an end pointer rather than a count: 65536 vertices of 40 bytes put it
        // 2,621,440 bytes past src.
        SkinPositionsNormalsTangents4Bones(data.bones, src, src + size_t(kVertices) * 40, data.influences.data(),
                                           reinterpret_cast<uint8_t*>(data.out.data()));
        benchmark::DoNotOptimize(data.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Position, normal, uv: 32 bytes in, 32 bytes out.
void ScalarTransform(const Matrix4x4f& m, const float* src, float* dst, int count)
{
    const float* d = m.m_Data;
    for (int v = 0; v < count; ++v, src += 8, dst += 8)
    {
        // Three rows are enough for an affine matrix; w is taken as 1 for the position and 0 for
        // the normal.
        for (int r = 0; r < 3; ++r)
        {
            dst[r] = d[r] * src[0] + d[4 + r] * src[1] + d[8 + r] * src[2] + d[12 + r];
            dst[3 + r] = d[r] * src[3] + d[4 + r] * src[4] + d[8 + r] * src[5];
        }
        dst[6] = src[6];
        dst[7] = src[7];
    }
}

// One matrix shared by the transform and batching benchmarks. Its scale is uniform, so the 3x3
// part keeps normals perpendicular to their surface and only changes their length, by about 1.5.
Matrix4x4f SomeMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.1f, 0.2f, 0.3f, 0.927f), Vector3f(1.5f, 1.5f, 1.5f));
    return m;
}

void BM_TransformVerticesScalar(benchmark::State& state)
{
    // Seed 3 is also used by BM_TransformVertices, which gives both loops the same vertices.
    std::vector<float> src = RandomFloats(size_t(kVertices) * 8, 3), dst(size_t(kVertices) * 8);
    const Matrix4x4f m = SomeMatrix();
    for (auto _ : state)
    {
        ScalarTransform(m, src.data(), dst.data(), kVertices);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_TransformVertices(benchmark::State& state)
{
    std::vector<float> src = RandomFloats(size_t(kVertices) * 8, 3), dst(size_t(kVertices) * 8);
    const Matrix4x4f m = SomeMatrix();
    const auto* s = reinterpret_cast<const uint8_t*>(src.data());
    for (auto _ : state)
    {
        // The uv starts at byte 24, behind 12 bytes of position and 12 of normal, hence s + 24.
        // The kernel is looked up inside the timed loop, but that is one lookup per 65536
        // vertices.
        GetTransformVerticesKernel(kTransformPositionsNormals, 8)(s, s + size_t(kVertices) * 32, s + 24, m,
                                                                  reinterpret_cast<uint8_t*>(dst.data()), 32, nullptr);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// ---- skinning jobs ----

constexpr int kJobMeshes = 8;
constexpr int kJobVertices = 65536;

struct JobMeshes
{
    std::vector<SkinData> meshes;
    JobMeshes()
    {
        // Growing the vector moves earlier elements, so no address into meshes may be kept yet.
        // Job() takes its pointers later, when the vector has stopped growing.
        for (int i = 0; i < kJobMeshes; ++i)
            meshes.emplace_back(kJobVertices, 10 + i);
    }
    // Describes mesh i without copying it: the job borrows pointers into meshes, so this object
    // must outlive the run. Each mesh has its own output, so jobs for different meshes never write
    // the same memory, and the source stays unchanged from one iteration to the next.
    SkinningJob Job(int i)
    {
        SkinningJob job;
        job.skinMatrices = meshes[i].bones;
        job.boneCount = 1; // skinned, no blend shapes
        job.source = reinterpret_cast<const uint8_t*>(meshes[i].source.data());
        // Ten floats make 40 bytes; the offsets below are three and six floats in.
        job.sourceStride = job.destinationStride = 40;
        job.normalOffset = 12;
        job.tangentOffset = 24;
        job.influences = meshes[i].influences.data();
        job.vertexCount = kJobVertices;
        job.destination = meshes[i].out.data();
        job.bonesPerVertex = 4;
        job.hasNormals = true;
        job.hasTangents = true;
        return job;
    }
};

void BM_SkinJobsOneThread(benchmark::State& state)
{
    JobMeshes data;
    for (auto _ : state)
    {
        for (int i = 0; i < kJobMeshes; ++i)
        {
            SkinningJob job = data.Job(i);
            // The job is a local passed by address, so it has to be finished before the next pass
            // of the loop.
            SkinningJob::Run(&job);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobMeshes * kJobVertices);
}

void BM_SkinJobs(benchmark::State& state)
{
    JobMeshes data;
    gfx_test::RecordingGfxDevice device;
    for (auto _ : state)
    {
        // The jobs are queued between Begin and End. The next iteration reuses the same buffers,
        // and data is destroyed after the last one, so the work must be complete once EndSkinning
        // returns.
        device.BeginSkinning(kJobMeshes);
        for (int i = 0; i < kJobMeshes; ++i)
            device.SkinOnCPU(data.Job(i), nullptr);
        device.EndSkinning();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobMeshes * kJobVertices);
}

// ---- dynamic batching ----

constexpr int kBatchMeshes = 500;
// 500 meshes of 24 vertices make 12000, which still fits 16-bit indices.
constexpr int kMeshVertices = 24;
constexpr int kMeshIndices = 36;

// The shared input of both batching benchmarks: one small mesh drawn with 500 matrices. data and
// indexData point into this object's own vectors, so a copy of it would still refer to the
// original's storage.
struct BatchMeshes
{
    std::vector<float> vertices = RandomFloats(size_t(kMeshVertices) * 8, 7);
    std::vector<uint16_t> indices;
    std::vector<Matrix4x4f> matrices;
    VertexBufferData data;
    IndexBufferData indexData;

    BatchMeshes()
    {
        // 7 and 24 share no factor, so the first 24 indices (0, 7, 14, 21, 4, ...) visit each
        // vertex once and the last 12 repeat the start of that order.
        for (int i = 0; i < kMeshIndices; ++i)
            indices.push_back(static_cast<uint16_t>((i * 7) % kMeshVertices));
        for (int i = 0; i < kBatchMeshes; ++i)
        {
            Matrix4x4f m = SomeMatrix();
            // Replaces the translation, so each draw has its own matrix.
            m.SetPosition(Vector3f(float(i), 0, 0));
            matrices.push_back(m);
        }
        // Byte offsets 0, 12 and 24 with 3, 3 and 2 components describe the same 32-byte vertex
        // that ScalarTransform reads.
        data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
        data.channels[kShaderChannelNormal] = {0, 12, 0, 3};
        data.channels[kShaderChannelTexCoord0] = {0, 24, 0, 2};
        data.streams[0].channelMask = 0x0B;
        data.streams[0].stride = 32;
        data.data = reinterpret_cast<const uint8_t*>(vertices.data());
        data.dataSize = static_cast<int32_t>(vertices.size() * 4);
        data.vertexCount = kMeshVertices;
        indexData.indices = indices.data();
        indexData.count = kMeshIndices;
    }
};

void BM_TransformAndCopy(benchmark::State& state)
{
    BatchMeshes meshes;
    std::vector<float> out(size_t(kBatchMeshes) * kMeshVertices * 8);
    std::vector<uint16_t> indices(size_t(kBatchMeshes) * kMeshIndices);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatchMeshes; ++i)
        {
            ScalarTransform(meshes.matrices[i], meshes.vertices.data(), out.data() + size_t(i) * kMeshVertices * 8,
                            kMeshVertices);
            // Rebases the index onto the mesh's place in the merged buffer: index 7 of mesh 2
            // becomes 7 + 2 * 24 = 55. The largest possible is 499 * 24 + 23 = 11999.
            for (int k = 0; k < kMeshIndices; ++k)
                indices[size_t(i) * kMeshIndices + k] = static_cast<uint16_t>(meshes.indices[k] + i * kMeshVertices);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatchMeshes * kMeshVertices);
}

void BM_DynamicBatch(benchmark::State& state)
{
    BatchMeshes meshes;
    gfx_test::RecordingGfxDevice device;
    // The cast is unchecked and holds only because the recording device supplies this type of
    // dynamic VBO.
    auto& dynamic = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    dynamic.keepDrawn = false; // the chunk stays in place; nothing is copied out of it
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 0);
    for (auto _ : state)
    {
        // The limits cover the whole batch, 12000 vertices and 18000 indices, so the 500 meshes
        // below stay within what was announced.
        device.BeginDynamicBatching(channels, 0x0B, kBatchMeshes * kMeshVertices, kBatchMeshes * kMeshIndices,
                                    kPrimitiveTriangles);
        for (int i = 0; i < kBatchMeshes; ++i)
            device.DynamicBatchMesh(meshes.matrices[i].m_Data, meshes.data, 0, kMeshVertices, meshes.indexData, 0,
                                    kMeshIndices);
        device.EndDynamicBatching(2);
        benchmark::DoNotOptimize(dynamic.chunkVertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatchMeshes * kMeshVertices);
}

// ---- ETC2 ----

constexpr int kImageSize = 2048;
constexpr size_t kDecodedBytes = size_t(kImageSize) * kImageSize * 4;

void BM_MemcpyDecoded(benchmark::State& state)
{
    // Both vectors are filled on construction, so their pages have been written before timing
    // starts.
    std::vector<uint8_t> src(kDecodedBytes, 1), dst(kDecodedBytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), kDecodedBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kImageSize) * kImageSize);
}

void BM_DecodeETC2(benchmark::State& state)
{
    // Each 4x4 block takes 8 bytes: 512 * 512 blocks make 2 MiB, which decode to 16 MiB.
    const size_t blockBytes = size_t(kImageSize / 4) * (kImageSize / 4) * 8;
    std::vector<uint8_t> blocks(blockBytes);
    std::mt19937 random(5);
    for (auto& b : blocks)
        b = static_cast<uint8_t>(random());
    std::vector<uint8_t> dst(kDecodedBytes);
    for (auto _ : state)
    {
        DecompressTextureData(45, kImageSize, kImageSize, blocks.data(), blocks.size(), kImageSize, kImageSize,
                              dst.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counts texels, as the memcpy baseline does, so the ratio compares the time per image.
    state.SetItemsProcessed(state.iterations() * int64_t(kImageSize) * kImageSize);
}
} // namespace

// Sets up the calling thread and the scheduler before any benchmark can submit jobs, and stops the
// scheduler only after the last one has run.
int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    StartJobScheduler();
    benchmark::RegisterBenchmark("Skin4BonesScalar", &BM_Skin4BonesScalar);
    benchmark::RegisterBenchmark("Skin4Bones", &BM_Skin4Bones);
    benchmark::RegisterBenchmark("TransformVerticesScalar", &BM_TransformVerticesScalar);
    benchmark::RegisterBenchmark("TransformVertices", &BM_TransformVertices);
    // Wall time is needed because the workers' time doesn't show in the main thread's CPU time;
    // the one-thread baseline uses it too, so the two rates compare.
    benchmark::RegisterBenchmark("SkinJobsOneThread", &BM_SkinJobsOneThread)->UseRealTime();
    benchmark::RegisterBenchmark("SkinJobs", &BM_SkinJobs)->UseRealTime();
    benchmark::RegisterBenchmark("TransformAndCopy", &BM_TransformAndCopy);
    benchmark::RegisterBenchmark("DynamicBatch", &BM_DynamicBatch);
    benchmark::RegisterBenchmark("MemcpyDecoded", &BM_MemcpyDecoded)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeETC2", &BM_DecodeETC2)->Unit(benchmark::kMillisecond);
    // Interleaving the five repetitions at random spreads slow drift of the machine over benchmark
    // and baseline alike.
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"});
    // The last entry of args is not counted as an argument.
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter(
        "Vertices (texels for DecodeETC2) per second relative to the baseline of the same run (targets: Skin4Bones "
        ">= 1.5x, TransformVertices >= 1.3x, SkinJobs >= 1.3x with 2 or more processors, DynamicBatch >= 0.8x, "
        "DecodeETC2 >= 0.03x):",
        vanta::bench::BaselinesFromTable({{"Skin4Bones", "Skin4BonesScalar"},
                                          {"TransformVertices", "TransformVerticesScalar"},
                                          {"SkinJobs", "SkinJobsOneThread"},
                                          {"DynamicBatch", "TransformAndCopy"},
                                          {"DecodeETC2", "MemcpyDecoded"}}));
    const int processors = plat::GetProcessorCount();
    reporter.SetNotes([processors](const std::string& name, double) {
        // A prefix test rather than equality, since UseRealTime adds a suffix to the reported
        // name. It matches SkinJobsOneThread as well.
        return name.rfind("SkinJobs", 0) == 0 ? "   processors " + std::to_string(processors) : std::string();
    });
    reporter.SetThreadedRows([](const std::string& name) { return name.rfind("SkinJobs", 0) == 0; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    StopJobScheduler();
    return 0;
}
