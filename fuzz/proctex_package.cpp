// Bytes as a procedural-texture package: pushed into the kit's linker (twice, so UIDs
// collide), every graph output kept and one shuffled, linked, and the linked data
// rendered at 8 × 8 through a kit handle. The kit answers codes only; nothing it makes
// outgrows the bounds of its format.
#include "platform/proctex/ProcTexKit.h"
#include "platform/proctex/ProcTexPackage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::vector<unsigned> g_Outputs;
void OnUIDChange(void*, unsigned, unsigned, unsigned) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (substanceLinkerContextCreate(&linkerContext, kSubstanceLinkerVersion, kSubstanceLinkerPlatform) != 0 ||
        substanceLinkerContextSetCallback(linkerContext, kSubstanceLinkerCallbackUIDChange, &OnUIDChange) != 0 ||
        substanceLinkerHandleCreate(&linker, linkerContext) != 0)
        std::abort();
    // The linked data is the kit's own work; what it reads back must hold.
    proctex::Package package;
    const bool readable = proctex::ReadPackage(data, size, false, package) == 0;
    const bool pushed = substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0;
    if (readable != pushed)
        std::abort();
    if (pushed)
    {
        substanceLinkerHandlePushAssemblyMemory(linker, data, size);
        g_Outputs.clear();
        for (const proctex::Graph& graph : package.graphs)
            for (const proctex::Output& output : graph.outputs)
                if (substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, output.uid) == 0)
                    g_Outputs.push_back(output.uid);
        if (!g_Outputs.empty())
        {
            uint8_t layout[kSubstanceChannelLayoutSize] = {};
            for (int k = 0; k < 4; ++k)
            {
                std::memcpy(layout + 16 * k, &g_Outputs[0], 4);
                const uint32_t channel = static_cast<uint32_t>(3 - k);
                std::memcpy(layout + 16 * k + 4, &channel, 4);
            }
            unsigned shuffled = 0;
            if (substanceLinkerHandleShuffleOutput(linker, &shuffled, 0, 0, kSubstanceShuffleByLayout, layout) == 0 &&
                substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, shuffled) == 0)
                g_Outputs.push_back(shuffled);
        }
        const void* linked = nullptr;
        size_t linkedSize = 0;
        if (substanceLinkerHandleLink(linker, &linked, &linkedSize) != 0)
            std::abort();
        SubstanceContext* context = nullptr;
        SubstanceHandle* handle = nullptr;
        if (substanceContextCreate(&context, nullptr, kSubstanceEngineVersion, 0) != 0)
            std::abort();
        if (substanceHandleInit(&handle, context, linked, linkedSize, 0) != 0)
            std::abort();
        // Small pictures: every size input at 8 × 8, and only outputs whose graph has one.
        SubstanceInputDesc input;
        bool sized = false;
        for (unsigned i = 0; substanceHandleInputDesc(handle, i, &input) == 0; ++i)
            if (std::strcmp(input.name, "$outputsize") == 0 && input.type == proctex::kInputInt2)
            {
                const int eight[2] = {3, 3};
                sized = substanceHandlePushInput(handle, 0, i, input.type, eight, 0) == 0 || sized;
            }
            else
            {
                const float value[4] = {1.5f, 2.0f, 3.0f, 4.0f};
                const int whole[4] = {7, 2, 3, 4};
                substanceHandlePushInput(handle, 0, i, input.type,
                                         proctex::IsIntegerInput(static_cast<uint8_t>(input.type))
                                             ? static_cast<const void*>(whole)
                                             : static_cast<const void*>(value),
                                         0);
            }
        // A graph without a size renders at 256 × 256: only single-graph packages that have
        // one render here.
        if (sized && package.graphs.size() == 1)
        {
            substanceHandlePushOutputs(handle, kSubstanceOutputsByUID, g_Outputs.data(),
                                       static_cast<unsigned>(g_Outputs.size()), 0);
            substanceHandleStart(handle, 0);
            for (unsigned uid : g_Outputs)
            {
                SubstanceTextureOutput output;
                if (substanceHandleOutputData(handle, kSubstanceOutputDataByUID, uid, 1, &output) == 0)
                {
                    if (output.width != 8 || output.height != 8)
                        std::abort();
                    std::free(output.buffer);
                }
            }
        }
        substanceHandleRelease(handle);
        substanceContextRelease(context);
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    return 0;
}
