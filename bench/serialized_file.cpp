// Loading a serialized file of 10,000 small objects through the persistent manager:
// read on a loading thread's path (LoadFileCompletelyThreaded) and integrated on the
// main thread, in objects per second beside reading the same file whole with fread
// (the same objects per read), measured as its own benchmark interleaved with it.
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace serialize_test;

namespace serialize_test
{
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
IMPLEMENT_OBJECT_SERIALIZE(TestOther)
IMPLEMENT_OBJECT_SERIALIZE(TestScripted)
}

namespace
{
constexpr int kObjects = 10000;

struct Fixture
{
    std::string path;
    std::vector<uint8_t> buffer;

    Fixture()
    {
        Start();
        path = "/tmp/vanta-bench-serialized-" + std::to_string(::getpid()) + ".assets";
        serialized::SerializedFileWriter writer;
        for (int i = 1; i <= kObjects; ++i)
        {
            serialized::FieldWriter fields;
            fields.Float(static_cast<float>(i));
            writer.AddObject(i, TestOther::kClassID, fields.Bytes());
        }
        writer.WriteToFile(path);
        std::vector<uint8_t> bytes = writer.Write();
        buffer.resize(bytes.size());
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_LoadAndIntegrate(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    PersistentManager& manager = GetPersistentManager();
    std::vector<InstanceID> ids(kObjects);
    for (auto _ : state)
    {
        manager.LoadFileCompletelyThreaded(fixture.path, nullptr, nullptr, -1, false, nullptr);
        manager.IntegrateAllThreadedObjects();

        state.PauseTiming();
        std::vector<Object*> objects;
        Object::FindObjectsOfClass(TestOther::kClassID, &objects, 0);
        for (Object* object : objects)
        {
            ObjectRegistryLock lock;
            Object::DeleteInternal(object); // ids stay mapped: the next round reads them again
        }
        manager.UnloadUnusedSerializedFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The floor of any load: the file's bytes read whole with fread.
void BM_FreadWholeFile(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        FILE* file = std::fopen(fixture.path.c_str(), "rb");
        size_t read = file ? std::fread(fixture.buffer.data(), 1, fixture.buffer.size(), file) : 0;
        if (file)
            std::fclose(file);
        benchmark::DoNotOptimize(read);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadAndIntegrate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreadWholeFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

int Silence(int, const char*, va_list)
{
    return 0;
}
}

int main(int argc, char** argv)
{
    SetConsoleHook(&Silence); // the unloading summary line
    SetConsoleHookKeepsTraces(false);
    return vanta::bench::RunWithBaselines(
        argc, argv, "Objects per second relative to reading the same file whole with fread in the same run:",
        {{"BM_LoadAndIntegrate", "BM_FreadWholeFile"}});
}
