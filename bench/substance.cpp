// ProceduralRender/256: one 256 × 256 output of a linked package (a gradient blended with
// noise) queued on the substance system, rendered on its worker and uploaded by the
// main-thread update, beside the kit rendering the same handle directly on the calling
// thread. Items are rendered outputs.
#include "bench/support/RatioReporter.h"
#include "platform/proctex/ProcTexPackage.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/substance/SubstanceSystem.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace proctex;

constexpr uint32_t kOutputUID = 11;

std::vector<uint8_t> PackageBytes()
{
    Package package;
    Graph graph;
    graph.name = "Bench";
    Input size;
    size.uid = 1;
    size.name = "$outputsize";
    size.type = kInputInt2;
    size.value[0] = size.value[1] = 8; // 256 a side
    graph.inputs = {size};
    Node gradient;
    gradient.kind = kNodeGradient;
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    std::memcpy(gradient.colour, red, sizeof red);
    std::memcpy(gradient.colourB, blue, sizeof blue);
    Node noiseNode;
    noiseNode.kind = kNodeNoise;
    Node blend;
    blend.kind = kNodeBlend;
    blend.a = 0;
    blend.b = 1;
    blend.factor = 0.5f;
    graph.nodes = {gradient, noiseNode, blend};
    graph.outputs = {{kOutputUID, "blend", 2}};
    package.graphs.push_back(graph);
    return WritePackage(package);
}

struct BenchTexture : SubstanceTextureBase
{
    uint64_t GetSubstanceTextureUID() const override { return kOutputUID; }
    void UploadComputedData(const SubstanceTextureOutput& output) override
    {
        firstByte = *static_cast<const uint8_t*>(output.buffer);
        ++uploads;
    }
    int uploads = 0;
    uint8_t firstByte = 0;
};

struct BenchMaterial : SubstanceMaterialBase
{
    BenchMaterial()
    {
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        substanceLinkerContextCreate(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform);
        substanceLinkerHandleCreate(&linker, context);
        const std::vector<uint8_t> bytes = PackageBytes();
        const void* data = nullptr;
        size_t size = 0;
        if (substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()) == 0 &&
            substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0) == 0 &&
            substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, kOutputUID) == 0 &&
            substanceLinkerHandleLink(linker, &data, &size) == 0)
        {
            linked.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            substanceHandleInit(&handle, GetSubstanceSystem()->GetContext(), linked.data(), linked.size(), 0);
        }
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
    }
    ~BenchMaterial() override
    {
        if (handle != nullptr)
            substanceHandleRelease(handle);
    }
    SubstanceHandle* GetSubstanceHandle() const override { return handle; }
    const void* GetLinkedDataRecord() const override { return handle; }
    const void* GetResolvedPackage() const override { return nullptr; }
    void ApplyInputValue(const std::string&, const SubstanceValue&) override {}
    int StartComputation(SubstanceOutputs& outputs) override
    {
        GetSubstanceSystem()->GetOutputTextures()[kOutputUID] = &texture;
        const unsigned uid = kOutputUID;
        if (substanceHandlePushOutputs(handle, kSubstanceOutputsByUID, &uid, 1, 0) != 0 ||
            substanceHandleStart(handle, 0) != 0)
            return 0;
        return outputs.empty() ? 0 : 1;
    }
    BenchTexture texture;
    std::vector<uint8_t> linked;
    SubstanceHandle* handle = nullptr;
};

void BM_ProceduralRender_System(benchmark::State& state)
{
    CreateSubstanceSystem();
    SubstanceSystem* system = GetSubstanceSystem();
    {
        BenchMaterial material;
        if (material.handle == nullptr)
            state.SkipWithError("the package did not link");
        for (auto _ : state)
        {
            const int before = material.texture.uploads;
            system->QueueForComputation(&material);
            for (int polls = 0; material.texture.uploads == before; ++polls)
            {
                system->Update(false);
                if (material.texture.uploads != before)
                    break;
                if (polls == 100000)
                {
                    state.SkipWithError("the output never arrived");
                    break;
                }
                Thread::Sleep(0.0001);
            }
            if (material.texture.uploads == before)
                break;
        }
        benchmark::DoNotOptimize(material.texture.firstByte);
        system->ForgetMaterial(&material);
    }
    DestroySubstanceSystem();
    state.SetItemsProcessed(state.iterations());
}

void BM_ProceduralRender_Kit(benchmark::State& state)
{
    CreateSubstanceSystem();
    {
        BenchMaterial material;
        for (auto _ : state)
        {
            const unsigned uid = kOutputUID;
            substanceHandlePushOutputs(material.handle, kSubstanceOutputsByUID, &uid, 1, 0);
            substanceHandleStart(material.handle, 0);
            SubstanceTextureOutput output;
            if (substanceHandleOutputData(material.handle, kSubstanceOutputDataByUID, uid, 1, &output) != 0)
            {
                state.SkipWithError("the kit rendered nothing");
                break;
            }
            benchmark::DoNotOptimize(*static_cast<const uint8_t*>(output.buffer));
            FreeWithLabel(output.buffer, kMemSubstance);
        }
    }
    DestroySubstanceSystem();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("ProceduralRender/256Kit", &BM_ProceduralRender_Kit)->UseRealTime();
    benchmark::RegisterBenchmark("ProceduralRender/256", &BM_ProceduralRender_System)->UseRealTime();
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "One 256 x 256 procedural output through the queue, the worker and the upload: outputs per second "
        "relative to the kit rendering it directly:",
        {{"ProceduralRender/256", "ProceduralRender/256Kit"}});
}
