// Writing and reading a large array-heavy object (a mesh-like vertex and index
// set) through the binary transfer visitors and memory caches, as object copies
// and loads do. Each figure is printed as a ratio to a plain memcpy of the same
// number of bytes, measured as its own benchmark interleaved with the others.
#include "runtime/serialize/SerializeTestSupport.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstring>
#include <vector>

using namespace serialize_test;

namespace
{
// Fills one large object, serializes it once, and times writing it, reading it from one array and
// reading it from separate blocks, with memcpy as the common baseline. The shared fixture holds
// the source, the stream and a separate destination, so reads leave the source untouched. Each row
// reports the size of that one stream as its bytes per iteration, which makes the rates directly
// comparable.
class ArrayHeavyObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    ArrayHeavyObject() : EditorExtension(kMemBaseObject, 0) {}
    DECLARE_OBJECT_SERIALIZE()

    std::vector<TestVector3> vertices;
    std::vector<TestVector3> normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    DynamicArray<uint8_t> colors;
    std::vector<TestKeyframe> keys; // element by element
    std::string name;
};

// The base class's data comes first, then the fields in call order. The same template writes and
// reads, so a field added here takes the same place in both directions.
template <class TransferFunction>
void ArrayHeavyObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(uvs, "m_UV");
    transfer.Transfer(indices, "m_Indices");
    transfer.Transfer(colors, "m_Colors");
    transfer.Transfer(keys, "m_Keys");
}

// Sets the scale of the stream: 400,000 floats in uvs, 600,000 two-byte indices and 800,000 color
// bytes already make 3.6 MB, before positions, normals and keys.
constexpr size_t kVertices = 200000;

struct Fixture
{
    ArrayHeavyObject source;
    ArrayHeavyObject destination;
    DynamicArray<uint8_t> serialized;

    Fixture()
    {
        objects_test::StartObjectModel();
        source.name = "ArrayHeavyObject";
        source.vertices.resize(kVertices);
        source.normals.resize(kVertices);
        source.uvs.resize(kVertices * 2);
        source.indices.resize(kVertices * 3);
        for (size_t i = 0; i < kVertices; ++i)
        {
            float f = static_cast<float>(i);
            source.vertices[i] = {f, f + 1, f + 2};
            source.normals[i] = {0, 1, 0};
            // Two floats per vertex, stored side by side: vertex 3 fills uvs[6] with 3 and uvs[7]
            // with -3.
            source.uvs[2 * i] = f;
            source.uvs[2 * i + 1] = -f;
        }
        // There are 600,000 indices but 16 bits hold only 65,536 values, so the cast wraps and
        // element 65,536 is 0 again. The numbers are just payload; nothing here uses them to
        // address vertices.
        for (size_t i = 0; i < source.indices.size(); ++i)
            source.indices[i] = static_cast<uint16_t>(i);
        for (size_t i = 0; i < kVertices * 4; ++i)
            source.colors.PushBack(static_cast<uint8_t>(i));
        source.keys.resize(2000, TestKeyframe{1, {1, 2, 3}, "key", {1, 2}});
        // Must stay last: it captures the finished source, and the read rows and the reported
        // sizes all depend on this stream.
        WriteObjectToMemory(source, serialized, 0);
    }
};

Fixture& Shared()
{
    static Fixture* s_Fixture = new Fixture();
    return *s_Fixture;
}

void Report(benchmark::State& state, size_t bytesPerIteration)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
}

// The buffer lives as long as the fixture: a caller that copies objects again and again
// keeps one buffer, which stops growing after the first write.
void BM_WriteArrayHeavyObject(benchmark::State& state)
{
    Fixture& f = Shared();
    // Being static, the buffer also survives the benchmark library calling this function several
    // times while it searches for an iteration count.
    static DynamicArray<uint8_t>& buffer = *new DynamicArray<uint8_t>();
    for (auto _ : state)
    {
        WriteObjectToMemory(f.source, buffer, 0);
        benchmark::DoNotOptimize(buffer.Data());
    }
    Report(state, f.serialized.Size());
}

// Reads into the same destination each time, so arrays left at their final size by an earlier
// round can be filled again in place.
void BM_ReadArrayHeavyObject(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        ReadObjectFromMemory(f.destination, f.serialized, 0);
        benchmark::DoNotOptimize(f.destination.vertices.data());
    }
    Report(state, f.serialized.Size());
}

// Reading from 7,168-byte file-sized blocks instead of one memory array.
void BM_ReadArrayHeavyObjectFromBlocks(benchmark::State& state)
{
    Fixture& f = Shared();
    constexpr size_t kBlock = 7168;
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> blocks;
    // Cuts the stream into consecutive copies, the last one as short as needed: 20,000 bytes would
    // give blocks of 7,168, 7,168 and 5,664.
    for (size_t at = 0; at < f.serialized.Size(); at += kBlock)
        storage.emplace_back(f.serialized.Data() + at,
                             f.serialized.Data() + std::min<size_t>(f.serialized.Size(), at + kBlock));
    for (auto& block : storage)
        blocks.push_back(block.data());
    // The cache gets raw pointers into storage, so storage and blocks must outlive it. The total
    // size is passed along because the last block may be shorter than kBlock.
    MemoryCacherReadBlocks cache(blocks.data(), f.serialized.Size(), kBlock);
    for (auto _ : state)
    {
        // A new transfer per round, started at offset 0, reads the whole stream again from the
        // same cache.
        ReadTransfer transfer(0);
        transfer.GetCache().InitRead(cache, 0, f.serialized.Size());
        f.destination.TransferRead(transfer);
        transfer.GetCache().EndRead();
        benchmark::DoNotOptimize(f.destination.vertices.data());
    }
    Report(state, f.serialized.Size());
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    Fixture& f = Shared();
    // Allocated and zero-filled before the loop, so the baseline times the copy alone.
    // ClobberMemory keeps the compiler from dropping a copy nobody reads.
    std::vector<uint8_t> to(f.serialized.Size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), f.serialized.Data(), f.serialized.Size());
        benchmark::ClobberMemory();
    }
    Report(state, f.serialized.Size());
}
}

IMPLEMENT_OBJECT_SERIALIZE(ArrayHeavyObject)

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteArrayHeavyObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayHeavyObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayHeavyObjectFromBlocks)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // All three rows share one baseline. The ratio is taken from bytes_per_second, the counter
    // that SetBytesProcessed fills in Report.
    return vanta::bench::RunWithBaselines(
        argc, argv, "Bytes per second relative to memcpy of the same bytes in the same run (target: write >= 0.3x):",
        {{"BM_WriteArrayHeavyObject", "BM_MemcpyBaseline"},
         {"BM_ReadArrayHeavyObject", "BM_MemcpyBaseline"},
         {"BM_ReadArrayHeavyObjectFromBlocks", "BM_MemcpyBaseline"}},
        vanta::bench::kInterleavedRepetitions, "bytes_per_second", "MB/s");
}
