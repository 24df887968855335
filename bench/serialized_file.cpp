// Loading a serialized file of 10,000 small objects through the persistent manager:
// read on a loading thread's path (LoadFileCompletelyThreaded) and integrated on the
// main thread, per object and as "x_fread": the time divided by the time of reading
// the same file's bytes with fread, measured in the same run.
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    double freadSeconds = 0;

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
        // Baseline: fread of the whole file, best of several runs.
        freadSeconds = 1e9;
        for (int run = 0; run < 20; ++run)
        {
            auto start = std::chrono::steady_clock::now();
            FILE* file = std::fopen(path.c_str(), "rb");
            size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
            std::fclose(file);
            benchmark::DoNotOptimize(read);
            freadSeconds = std::min(freadSeconds,
                                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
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
    double total = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        manager.LoadFileCompletelyThreaded(fixture.path, nullptr, nullptr, -1, false, nullptr);
        manager.IntegrateAllThreadedObjects();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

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
    double perRound = total / static_cast<double>(state.iterations());
    state.counters["ns_per_object"] = perRound * 1e9 / kObjects;
    state.counters["x_fread"] = perRound / fixture.freadSeconds;
}
BENCHMARK(BM_LoadAndIntegrate)->Unit(benchmark::kMillisecond);

int Silence(int, const char*, va_list)
{
    return 0;
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SetConsoleHook(&Silence); // the unloading summary line
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
