// Unloading unused assets: the pass over 50,000 live objects of which none is unused
// (game objects with a transform and a component that refers to a material, which
// refers to a texture), beside a naive mark of the same references into a
// std::unordered_set, measured in the same run; and the CRC check of a cached 32 MB
// bundle entry beside zlib's crc32 over the same file read in 1 MB pieces.
#include "bench/support/RatioReporter.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/CachedBundleStream.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectInstanceMap.h"
#include "runtime/serialize/RemapPPtrsTransfer.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace
{
using namespace assets_test;

constexpr int kGroups = 10000; // five objects each

int Quiet(int, const char*, va_list)
{
    return 0;
}

struct Scene
{
    Scene()
    {
        StartAssetsEngine();
        SetConsoleHook(&Quiet);
        for (int i = 0; i < kGroups; ++i)
        {
            GameObject* gameObject = objects_test::NewGameObjectWithTransform("Holder");
            auto* component = MakeObject<ReferencingComponent>();
            gameObject->AddComponentInternal(component);
            auto* material = MakeObject<ReferencingAsset>();
            auto* texture = MakeObject<TextureStandIn>();
            component->references.push_back(PPtr<Object>(material));
            material->references.push_back(PPtr<Object>(texture));
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

size_t LiveObjects()
{
    return GetObjectInstanceMap()->Size();
}

void BM_Pass(benchmark::State& state)
{
    GetScene();
    const size_t live = LiveObjects();
    for (auto _ : state)
        UnloadUnusedAssets(false);
    if (LiveObjects() != live)
        state.SkipWithError("the pass unloaded something");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live));
}

// The same marking done plainly: ids in an unordered set, objects found through the
// instance-id map, references through each object's remapping transfer.
class NaiveMarker final : public GenerateIDFunctor
{
public:
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        Mark(id);
        return id;
    }
    void Mark(InstanceID id)
    {
        if (id != 0 && m_Marked.insert(id).second)
            m_Stack.push_back(id);
    }
    size_t Run()
    {
        m_Marked.clear();
        RemapPPtrsTransfer visitor(0x2002000, false);
        visitor.SetGenerateIDFunctor(this);
        for (const auto& [id, object] : *GetObjectInstanceMap())
        {
            int classID = object->GetStoredClassID();
            if (!object->IsPersistent() && Object::IsDerivedFrom(classID, kClassComponent) &&
                classID != kClassTransform)
                Mark(id);
        }
        while (!m_Stack.empty())
        {
            InstanceID id = m_Stack.back();
            m_Stack.pop_back();
            Object* object = Object::FindByInstanceID(id);
            if (object && object->GetStoredClassID() != TextureStandIn::kClassID)
                object->TransferRemapPPtrs(visitor);
        }
        return m_Marked.size();
    }

private:
    std::unordered_set<InstanceID> m_Marked;
    std::vector<InstanceID> m_Stack;
};

void BM_NaiveUnorderedSetMark(benchmark::State& state)
{
    GetScene();
    const size_t live = LiveObjects();
    NaiveMarker marker;
    for (auto _ : state)
        benchmark::DoNotOptimize(marker.Run());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live));
}
// A cached entry of one 32 MB data file in a temporary folder.
constexpr size_t kEntryBytes = 32u << 20;
struct CachedEntry
{
    CachedEntry()
    {
        char pattern[] = "/tmp/bench_cached_crc.XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : "/tmp";
        std::string bytes(kEntryBytes, '\0');
        uint32_t state = 12345;
        for (char& c : bytes)
        {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        WriteWholeFile(bytes.data(), bytes.size(), JoinPath(folder, "CAB-data"));
        expected = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()),
                                               static_cast<uInt>(bytes.size())));
    }
    ~CachedEntry() { RemovePathRecursively(folder); }
    std::string folder;
    uint32_t expected = 0;
};

CachedEntry& GetEntry()
{
    static CachedEntry entry;
    return entry;
}

void BM_CachedEntryCRC(benchmark::State& state)
{
    CachedEntry& entry = GetEntry();
    const std::vector<std::string> names{"CAB-data"};
    for (auto _ : state)
        if (ComputeCachedFilesCRC(entry.folder, names) != entry.expected)
            state.SkipWithError("the CRC differs from zlib's");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntryBytes));
}

// What a careful programmer would write: the file read in 1 MB pieces into one buffer
// made before the loop, each piece added to zlib's crc32.
void BM_ZlibCrc32Streamed(benchmark::State& state)
{
    CachedEntry& entry = GetEntry();
    const std::string path = JoinPath(entry.folder, "CAB-data");
    std::vector<unsigned char> buffer(1u << 20);
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
        {
            state.SkipWithError("the entry cannot be opened");
            break;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        size_t read;
        while ((read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
            crc = crc32(crc, buffer.data(), static_cast<uInt>(read));
        std::fclose(file);
        if (crc != entry.expected)
            state.SkipWithError("zlib disagrees with itself");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntryBytes));
}
} // namespace

BENCHMARK(BM_CachedEntryCRC)->Name("CachedCrc/Entry32MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32Streamed)->Name("CachedCrc/ZlibCrc32Streamed32MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass)->Name("UnloadUnusedAssets/Pass50000Live")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveUnorderedSetMark)->Name("UnloadUnusedAssets/NaiveUnorderedSetMark50000Live")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Items per second relative to the baseline in the same run (objects of the unused-asset pass against a "
        "naive mark; bytes of the cached-entry CRC check against zlib's crc32 over the file read in 1 MB pieces):",
        {{"UnloadUnusedAssets/Pass50000Live", "UnloadUnusedAssets/NaiveUnorderedSetMark50000Live"},
         {"CachedCrc/Entry32MB", "CachedCrc/ZlibCrc32Streamed32MB"}});
}
