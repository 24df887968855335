#include "platform/proctex/ProcTexKit.h"

#include "platform/proctex/ProcTexPackage.h"

#include <libnoise/noise.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

using proctex::Graph;
using proctex::Input;
using proctex::LinkedOutput;
using proctex::Node;
using proctex::Package;

struct SubstanceContext
{
    void* userData = nullptr;
    SubstanceOutputCompletedFn outputCompleted = nullptr;
    SubstanceMemoryShortageFn memoryShortage = nullptr;
    SubstanceMallocFn allocate = nullptr;
    SubstanceFreeFn release = nullptr;
    SubstanceGenericFn textureInput = nullptr;
    SubstanceGenericFn identity = nullptr;
};

namespace
{
// An input of the handle: where it lives in the linked graphs and its current value.
struct HandleInput
{
    size_t graph = 0;
    size_t index = 0;
    float value[4] = {0, 0, 0, 0};
};

struct RenderedOutput
{
    SubstanceTextureOutput texture;
    bool ready = false;
    // The free call matching the allocation, so a handle outliving its context can still
    // release what it holds.
    SubstanceFreeFn release = nullptr;
};
} // namespace

struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    Package linked;
    std::vector<HandleInput> inputs; // the linked data's inputs that are not constants
    std::vector<unsigned> pushed;    // output UIDs the next start renders
    SubstanceResourceLimits limits;
    std::map<unsigned, RenderedOutput> rendered;
};

struct SubstanceLinkerContext
{
    SubstanceLinkerUIDChangeFn uidChange = nullptr;
};

struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    std::vector<Graph> graphs;
    std::vector<LinkedOutput> shuffled;
    std::set<unsigned> usedUIDs;
    std::vector<unsigned> selected;
    std::vector<uint8_t> linkedBytes;
    unsigned nextUID = 0x40000000u;
};

namespace
{
void* DefaultAllocate(size_t size, size_t alignment)
{
    alignment = std::max<size_t>(alignment, sizeof(void*));
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
}

void DefaultFree(void* pointer)
{
    std::free(pointer);
}

// The value of an input of a graph at render time: its handle value, its constant, or
// its default (an input the handle does not list).
struct GraphValues
{
    const Graph* graph = nullptr;
    std::map<uint32_t, const float*> byUID;
    std::map<std::string, const float*> byName;
    const float* outputSize = nullptr; // the last int2 "$outputsize"
    // The images the engine answered for the graph's image inputs, by input UID (RGBA8,
    // rows top first), valid during the computation.
    std::map<uint32_t, SubstanceTextureOutput> images;
};

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float Fract(float v)
{
    return v - std::floor(v);
}

// Evaluates one graph over a width × height grid into RGBA floats per output node.
class GraphRenderer
{
public:
    GraphRenderer(const Graph& graph, const GraphValues& values) : m_Graph(graph), m_Values(values)
    {
        const float* seed = Lookup("$randomseed");
        const int seedValue = seed ? static_cast<int>(seed[0]) : 0;
        m_Noise.resize(graph.nodes.size());
        for (size_t i = 0; i < graph.nodes.size(); ++i)
            if (graph.nodes[i].kind == proctex::kNodeNoise)
            {
                m_Noise[i] = std::make_unique<noise::module::Perlin>();
                m_Noise[i]->SetFrequency(graph.nodes[i].frequency);
                m_Noise[i]->SetOctaveCount(static_cast<int>(graph.nodes[i].octaves));
                m_Noise[i]->SetSeed(seedValue);
            }
        m_Values4.resize(graph.nodes.size());
    }

    // The colour of one node at (u, v) in [0, 1).
    void Evaluate(float u, float v, uint32_t outputNode, float out[4])
    {
        for (size_t i = 0; i <= outputNode && i < m_Graph.nodes.size(); ++i)
        {
            const Node& node = m_Graph.nodes[i];
            float* c = m_Values4[i].data();
            switch (node.kind)
            {
            case proctex::kNodeConstant:
                std::copy(node.colour, node.colour + 4, c);
                break;
            case proctex::kNodeGradient:
            {
                float t = node.axis == 0 ? u : v;
                if (node.offsetInput != 0)
                    if (const float* offset = LookupUID(node.offsetInput))
                        t = Fract(t + offset[0] * node.offsetScale);
                for (int k = 0; k < 4; ++k)
                    c[k] = node.colour[k] + (node.colourB[k] - node.colour[k]) * t;
                break;
            }
            case proctex::kNodeNoise:
            {
                const float n = static_cast<float>(m_Noise[i]->GetValue(u, v, 0.5));
                const float g = Clamp01(0.5f + 0.5f * n);
                c[0] = c[1] = c[2] = g;
                c[3] = 1.0f;
                break;
            }
            case proctex::kNodeBlend:
            {
                const float* a = m_Values4[node.a].data();
                const float* b = m_Values4[node.b].data();
                for (int k = 0; k < 4; ++k)
                    c[k] = a[k] + (b[k] - a[k]) * node.factor;
                break;
            }
            case proctex::kNodeImage:
            {
                auto image = m_Values.images.find(node.a);
                if (image == m_Values.images.end())
                {
                    std::fill(c, c + 4, 0.0f);
                    break;
                }
                const SubstanceTextureOutput& texels = image->second;
                const int tx = std::min(static_cast<int>(u * texels.width), texels.width - 1);
                const int ty = std::min(static_cast<int>(v * texels.height), texels.height - 1);
                const uint8_t* texel = static_cast<const uint8_t*>(texels.buffer) +
                                       (static_cast<size_t>(ty) * texels.width + static_cast<size_t>(tx)) * 4;
                for (int k = 0; k < 4; ++k)
                    c[k] = static_cast<float>(texel[k]) / 255.0f;
                break;
            }
            case proctex::kNodeShuffle:
            {
                const float source[4] = {m_Values4[node.a][0], m_Values4[node.a][1], m_Values4[node.a][2],
                                         m_Values4[node.a][3]};
                for (int k = 0; k < 4; ++k)
                    c[k] = node.channels[k] < 4 ? source[node.channels[k]] : (node.channels[k] == 5 ? 1.0f : 0.0f);
                break;
            }
            default:
                break;
            }
        }
        std::copy(m_Values4[outputNode].begin(), m_Values4[outputNode].end(), out);
    }

private:
    const float* Lookup(const char* name) const
    {
        auto it = m_Values.byName.find(name);
        return it == m_Values.byName.end() ? nullptr : it->second;
    }
    const float* LookupUID(uint32_t uid) const
    {
        auto it = m_Values.byUID.find(uid);
        return it == m_Values.byUID.end() ? nullptr : it->second;
    }

    const Graph& m_Graph;
    const GraphValues& m_Values;
    std::vector<std::unique_ptr<noise::module::Perlin>> m_Noise;
    std::vector<std::array<float, 4>> m_Values4;
};

// Where a graph output lives.
struct OutputSource
{
    size_t graph = 0;
    uint32_t node = 0;
};

bool FindSource(const Package& linked, uint32_t uid, OutputSource& source)
{
    for (size_t g = 0; g < linked.graphs.size(); ++g)
        for (const proctex::Output& output : linked.graphs[g].outputs)
            if (output.uid == uid)
            {
                source = OutputSource{g, output.node};
                return true;
            }
    return false;
}

int OutputSizeLog2(float value)
{
    const int log2 = static_cast<int>(value);
    return log2 < 0 ? 0 : (log2 > proctex::kMaxOutputSizeLog2 ? proctex::kMaxOutputSizeLog2 : log2);
}
} // namespace

// ---------------------------------------------------------------------------
// Engine

unsigned substanceContextCreate(SubstanceContext** context, void* userData, unsigned version, unsigned)
{
    if (!context)
        return kSubstanceBadArgument;
    *context = nullptr;
    if (version != kSubstanceEngineVersion)
        return kSubstanceBadVersion;
    auto* made = new (std::nothrow) SubstanceContext;
    if (!made)
        return kSubstanceOutOfMemory;
    made->userData = userData;
    *context = made;
    return kSubstanceOK;
}

unsigned substanceContextSetCallback(SubstanceContext* context, unsigned index, SubstanceGenericFn function)
{
    if (!context)
        return kSubstanceBadArgument;
    switch (index)
    {
    case kSubstanceCallbackOutputCompleted:
        context->outputCompleted = reinterpret_cast<SubstanceOutputCompletedFn>(function);
        return kSubstanceOK;
    case kSubstanceCallbackMemoryShortage:
        context->memoryShortage = reinterpret_cast<SubstanceMemoryShortageFn>(function);
        return kSubstanceOK;
    case kSubstanceCallbackMalloc:
        context->allocate = reinterpret_cast<SubstanceMallocFn>(function);
        return kSubstanceOK;
    case kSubstanceCallbackFree:
        context->release = reinterpret_cast<SubstanceFreeFn>(function);
        return kSubstanceOK;
    case kSubstanceCallbackTextureInput:
        context->textureInput = function;
        return kSubstanceOK;
    case kSubstanceCallbackIdentity:
        context->identity = function;
        return kSubstanceOK;
    default:
        return kSubstanceUnsupported;
    }
}

void* substanceContextGetUserData(const SubstanceContext* context)
{
    return context ? context->userData : nullptr;
}

unsigned substanceContextRelease(SubstanceContext* context)
{
    if (!context)
        return kSubstanceBadArgument;
    delete context;
    return kSubstanceOK;
}

unsigned substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* linkedData, size_t size,
                             unsigned)
{
    if (!handle)
        return kSubstanceBadArgument;
    *handle = nullptr;
    if (!context || !linkedData || size == 0)
        return kSubstanceBadArgument;
    if (reinterpret_cast<uintptr_t>(linkedData) % 4 != 0)
        return kSubstanceBadAlignment;
    auto made = std::unique_ptr<SubstanceHandle>(new (std::nothrow) SubstanceHandle);
    if (!made)
        return kSubstanceOutOfMemory;
    if (unsigned error = proctex::ReadPackage(static_cast<const uint8_t*>(linkedData), size, true, made->linked))
        return error;
    // Every linked output's sources exist.
    for (const LinkedOutput& output : made->linked.linkedOutputs)
        for (const proctex::ChannelEntry& entry : output.entries)
        {
            OutputSource source;
            if (!FindSource(made->linked, entry.sourceUID, source))
                return proctex::kPackageBadReference;
        }
    made->context = context;
    for (size_t g = 0; g < made->linked.graphs.size(); ++g)
        for (size_t i = 0; i < made->linked.graphs[g].inputs.size(); ++i)
        {
            const Input& input = made->linked.graphs[g].inputs[i];
            if (input.constant)
                continue;
            HandleInput entry;
            entry.graph = g;
            entry.index = i;
            std::copy(input.value, input.value + 4, entry.value);
            made->inputs.push_back(entry);
        }
    *handle = made.release();
    return kSubstanceOK;
}

SubstanceContext* substanceHandleGetContext(const SubstanceHandle* handle)
{
    return handle ? handle->context : nullptr;
}

unsigned substanceHandleInputDesc(SubstanceHandle* handle, unsigned inputIndex, SubstanceInputDesc* desc)
{
    if (!handle || !desc)
        return kSubstanceBadArgument;
    if (inputIndex >= handle->inputs.size())
        return kSubstanceNotFound;
    const HandleInput& entry = handle->inputs[inputIndex];
    const Input& input = handle->linked.graphs[entry.graph].inputs[entry.index];
    desc->uid = input.uid;
    desc->type = input.type;
    desc->name = input.name.c_str();
    std::copy(input.value, input.value + 4, desc->defaultValue);
    return kSubstanceOK;
}

unsigned substanceHandlePushInput(SubstanceHandle* handle, unsigned flags, unsigned inputIndex, unsigned inputType,
                                  const void* value, unsigned)
{
    if (!handle)
        return kSubstanceBadArgument;
    if (inputIndex >= handle->inputs.size())
        return kSubstanceNotFound;
    HandleInput& entry = handle->inputs[inputIndex];
    const Input& input = handle->linked.graphs[entry.graph].inputs[entry.index];
    if (inputType != input.type)
        return kSubstanceBadArgument;
    if (flags & kSubstanceInputHint)
        return kSubstanceOK; // a hint carries no value
    if (!value)
        return kSubstanceBadArgument;
    const int components = proctex::InputComponents(input.type);
    for (int k = 0; k < components; ++k)
    {
        float v;
        if (proctex::IsIntegerInput(input.type))
            v = static_cast<float>(static_cast<const int*>(value)[k]);
        else
            v = static_cast<const float*>(value)[k];
        if (!std::isfinite(v))
            return kSubstanceBadArgument;
        entry.value[k] = v;
    }
    return kSubstanceOK;
}

unsigned substanceHandlePushOutputs(SubstanceHandle* handle, unsigned flags, const unsigned* uids, unsigned count,
                                    unsigned)
{
    if (!handle || (count && !uids) ||
        (flags != kSubstanceOutputsByUID && flags != kSubstanceOutputsByUIDSecondPass))
        return kSubstanceBadArgument;
    for (unsigned i = 0; i < count; ++i)
    {
        const bool known = std::any_of(handle->linked.linkedOutputs.begin(), handle->linked.linkedOutputs.end(),
                                       [&](const LinkedOutput& o) { return o.uid == uids[i]; });
        if (!known)
            return kSubstanceNotFound;
    }
    for (unsigned i = 0; i < count; ++i)
        if (std::find(handle->pushed.begin(), handle->pushed.end(), uids[i]) == handle->pushed.end())
            handle->pushed.push_back(uids[i]);
    return kSubstanceOK;
}

unsigned substanceHandlePushLimits(SubstanceHandle* handle, unsigned, const SubstanceResourceLimits* limits, unsigned,
                                   unsigned)
{
    if (!handle || !limits)
        return kSubstanceBadArgument;
    handle->limits = *limits;
    return kSubstanceOK;
}

unsigned substanceHandleStart(SubstanceHandle* handle, unsigned)
{
    if (!handle)
        return kSubstanceBadArgument;
    SubstanceContext& context = *handle->context;
    SubstanceMallocFn allocate = context.allocate ? context.allocate : &DefaultAllocate;
    SubstanceFreeFn release = context.release ? context.release : &DefaultFree;
    // The values each graph renders with: the handle's inputs, the linked constants.
    std::vector<GraphValues> values(handle->linked.graphs.size());
    for (size_t g = 0; g < handle->linked.graphs.size(); ++g)
    {
        values[g].graph = &handle->linked.graphs[g];
        for (const Input& input : handle->linked.graphs[g].inputs)
        {
            values[g].byUID[input.uid] = input.value;
            values[g].byName[input.name] = input.value;
        }
    }
    for (const HandleInput& entry : handle->inputs)
    {
        const Input& input = handle->linked.graphs[entry.graph].inputs[entry.index];
        values[entry.graph].byUID[input.uid] = entry.value;
        values[entry.graph].byName[input.name] = entry.value;
    }
    for (GraphValues& graph : values)
        for (const Input& input : graph.graph->inputs)
            if (input.type == proctex::kInputInt2 && input.name == "$outputsize")
                graph.outputSize = graph.byUID[input.uid];
    const std::vector<unsigned> work = std::move(handle->pushed);
    handle->pushed.clear();
    for (unsigned uid : work)
    {
        size_t index = 0;
        while (index < handle->linked.linkedOutputs.size() && handle->linked.linkedOutputs[index].uid != uid)
            ++index;
        if (index == handle->linked.linkedOutputs.size())
            continue;
        const LinkedOutput& output = handle->linked.linkedOutputs[index];
        OutputSource sources[4];
        for (int k = 0; k < 4; ++k)
            FindSource(handle->linked, output.entries[k].sourceUID, sources[k]);
        // The size: the first source graph's "$outputsize" (two ints, log2 of each side).
        int widthLog2 = 8, heightLog2 = 8;
        if (const float* size = values[sources[0].graph].outputSize)
        {
            widthLog2 = OutputSizeLog2(size[0]);
            heightLog2 = OutputSizeLog2(size[1]);
        }
        const int width = 1 << widthLog2, height = 1 << heightLog2;
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        if (handle->limits.memoryBudget != 0 && handle->limits.memoryBudget < bytes && context.memoryShortage)
            context.memoryShortage(handle);
        auto* pixels = static_cast<uint8_t*>(allocate(bytes, 16));
        if (!pixels)
        {
            if (context.memoryShortage)
                context.memoryShortage(handle);
            continue;
        }
        std::vector<std::unique_ptr<GraphRenderer>> renderers(handle->linked.graphs.size());
        // Each source graph's image inputs are asked of the engine at the output's size,
        // once an output.
        std::vector<bool> asked(handle->linked.graphs.size(), false);
        for (int k = 0; k < 4; ++k)
        {
            GraphValues& graph = values[sources[k].graph];
            if (asked[sources[k].graph] || context.textureInput == nullptr)
                continue;
            asked[sources[k].graph] = true;
            graph.images.clear();
            for (size_t i = 0; i < handle->inputs.size(); ++i)
            {
                const HandleInput& entry = handle->inputs[i];
                if (entry.graph != sources[k].graph)
                    continue;
                const Input& input = handle->linked.graphs[entry.graph].inputs[entry.index];
                if (input.type != proctex::kInputImage)
                    continue;
                SubstanceTextureInputDesc desc;
                desc.requestedWidth = static_cast<uint32_t>(width);
                desc.requestedHeight = static_cast<uint32_t>(height);
                reinterpret_cast<SubstanceTextureInputFn>(context.textureInput)(
                    handle, context.userData, reinterpret_cast<void*>(static_cast<uintptr_t>(i)), nullptr, &desc);
                if (desc.image.buffer != nullptr && desc.image.width > 0 && desc.image.height > 0 &&
                    desc.image.pixelFormat == 0)
                    graph.images[input.uid] = desc.image;
            }
        }
        for (int k = 0; k < 4; ++k)
            if (!renderers[sources[k].graph])
                renderers[sources[k].graph] =
                    std::make_unique<GraphRenderer>(handle->linked.graphs[sources[k].graph], values[sources[k].graph]);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
                uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                float colours[4][4];
                for (int k = 0; k < 4; ++k)
                {
                    // Entries of one source share its evaluation.
                    int same = 0;
                    while (same < k && (sources[same].graph != sources[k].graph || sources[same].node != sources[k].node))
                        ++same;
                    float* colour = colours[k];
                    if (same < k)
                        std::copy(colours[same], colours[same] + 4, colour);
                    else
                        renderers[sources[k].graph]->Evaluate(u, v, sources[k].node, colour);
                    const proctex::ChannelEntry& entry = output.entries[k];
                    float value = colour[entry.channel];
                    if (output.useFloats)
                        value = value * entry.scale + entry.offset;
                    p[k] = static_cast<uint8_t>(std::lround(Clamp01(value) * 255.0f));
                }
            }
        RenderedOutput& slot = handle->rendered[uid];
        if (slot.ready && slot.texture.buffer)
            slot.release(slot.texture.buffer);
        slot.texture = SubstanceTextureOutput{};
        slot.release = release;
        slot.texture.buffer = pixels;
        slot.texture.width = static_cast<uint16_t>(width);
        slot.texture.height = static_cast<uint16_t>(height);
        slot.texture.mipmapCount = 1;
        slot.ready = true;
        if (context.outputCompleted)
            context.outputCompleted(handle, static_cast<unsigned>(index));
    }
    return kSubstanceOK;
}

unsigned substanceHandleEndComputation(SubstanceHandle* handle)
{
    return handle ? kSubstanceOK : kSubstanceBadArgument;
}

unsigned substanceHandleOutputDesc(SubstanceHandle* handle, unsigned outputIndex, SubstanceOutputDesc* desc)
{
    if (!handle || !desc)
        return kSubstanceBadArgument;
    if (outputIndex >= handle->linked.linkedOutputs.size())
        return kSubstanceNotFound;
    const LinkedOutput& output = handle->linked.linkedOutputs[outputIndex];
    desc->uid = output.uid;
    desc->format = output.format;
    desc->mipmaps = output.mipmaps;
    return kSubstanceOK;
}

unsigned substanceHandleOutputData(SubstanceHandle* handle, unsigned mode, unsigned uid, unsigned count,
                                   SubstanceTextureOutput* output)
{
    if (!handle || !output || mode != kSubstanceOutputDataByUID || count != 1)
        return kSubstanceBadArgument;
    auto it = handle->rendered.find(uid);
    if (it == handle->rendered.end() || !it->second.ready)
        return kSubstanceNothingReady;
    *output = it->second.texture;
    // The data is the caller's now.
    handle->rendered.erase(it);
    return kSubstanceOK;
}

unsigned substanceHandleRelease(SubstanceHandle* handle)
{
    if (!handle)
        return kSubstanceBadArgument;
    for (auto& [uid, rendered] : handle->rendered)
        if (rendered.ready && rendered.texture.buffer)
            rendered.release(rendered.texture.buffer);
    delete handle;
    return kSubstanceOK;
}

// ---------------------------------------------------------------------------
// Linker

unsigned substanceLinkerContextCreate(SubstanceLinkerContext** context, unsigned version, unsigned platform)
{
    if (!context)
        return kSubstanceBadArgument;
    *context = nullptr;
    if (version != kSubstanceLinkerVersion || platform != kSubstanceLinkerPlatform)
        return kSubstanceBadVersion;
    *context = new (std::nothrow) SubstanceLinkerContext;
    return *context ? kSubstanceOK : kSubstanceOutOfMemory;
}

unsigned substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned index,
                                           SubstanceLinkerUIDChangeFn function)
{
    if (!context)
        return kSubstanceBadArgument;
    if (index != kSubstanceLinkerCallbackUIDChange)
        return kSubstanceUnsupported;
    context->uidChange = function;
    return kSubstanceOK;
}

unsigned substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (!context)
        return kSubstanceBadArgument;
    delete context;
    return kSubstanceOK;
}

unsigned substanceLinkerHandleCreate(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (!handle || !context)
        return kSubstanceBadArgument;
    *handle = new (std::nothrow) SubstanceLinkerHandle;
    if (!*handle)
        return kSubstanceOutOfMemory;
    (*handle)->context = context;
    return kSubstanceOK;
}

unsigned substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* package, size_t size)
{
    if (!handle || !package)
        return kSubstanceBadArgument;
    Package read;
    if (unsigned error = proctex::ReadPackage(static_cast<const uint8_t*>(package), size, false, read))
        return error;
    if (handle->graphs.size() + read.graphs.size() > proctex::kMaxGraphs)
        return proctex::kPackageTooLarge;
    // UIDs an earlier package of this link already uses are given new ones, and the
    // caller is told; references inside the graph follow.
    auto fresh = [&] {
        while (handle->usedUIDs.count(handle->nextUID) || handle->nextUID == 0)
            ++handle->nextUID;
        return handle->nextUID++;
    };
    struct Change
    {
        unsigned kind, previous, next;
    };
    std::vector<Change> changes;
    for (Graph& graph : read.graphs)
    {
        // Nodes name inputs by UID: they follow an input's new UID (the first input of a
        // UID in the graph; a repeated UID in one graph is renamed without moving them).
        std::map<uint32_t, uint32_t> inputMap;
        std::set<uint32_t> seenHere;
        for (Input& input : graph.inputs)
        {
            const bool repeated = !seenHere.insert(input.uid).second;
            if (handle->usedUIDs.count(input.uid))
            {
                const unsigned next = fresh();
                changes.push_back({1, input.uid, next});
                if (!repeated)
                    inputMap[input.uid] = next;
                input.uid = next;
            }
            handle->usedUIDs.insert(input.uid);
        }
        for (Node& node : graph.nodes)
        {
            if (node.kind == proctex::kNodeGradient && inputMap.count(node.offsetInput))
                node.offsetInput = inputMap[node.offsetInput];
            if (node.kind == proctex::kNodeImage && inputMap.count(node.a))
                node.a = inputMap[node.a];
        }
        for (proctex::Output& output : graph.outputs)
        {
            if (handle->usedUIDs.count(output.uid))
            {
                const unsigned next = fresh();
                changes.push_back({0, output.uid, next});
                output.uid = next;
            }
            handle->usedUIDs.insert(output.uid);
        }
        handle->graphs.push_back(std::move(graph));
    }
    if (handle->context->uidChange)
        for (const Change& change : changes)
            handle->context->uidChange(nullptr, change.kind, change.previous, change.next);
    return kSubstanceOK;
}

unsigned substanceLinkerHandleConstantInput(SubstanceLinkerHandle* handle, unsigned inputUID, const int value[4])
{
    if (!handle || !value)
        return kSubstanceBadArgument;
    for (Graph& graph : handle->graphs)
        for (Input& input : graph.inputs)
            if (input.uid == inputUID)
            {
                input.constant = true;
                for (int k = 0; k < 4; ++k)
                    input.value[k] = static_cast<float>(value[k]);
                return kSubstanceOK;
            }
    return kSubstanceNotFound;
}

unsigned substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, unsigned* newUID, unsigned format,
                                            unsigned mipmaps, unsigned mode, const void* channelLayout)
{
    if (!handle || !newUID || !channelLayout || mode != kSubstanceShuffleByLayout)
        return kSubstanceBadArgument;
    // Only RGBA8 is rendered here; the compressed formats are not.
    if (format != 0)
        return kSubstanceUnsupported;
    if (handle->shuffled.size() >= proctex::kMaxLinkedOutputs)
        return proctex::kPackageTooLarge;
    const auto* bytes = static_cast<const uint8_t*>(channelLayout);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    auto f32 = [&](size_t at) {
        const uint32_t bits = u32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    };
    LinkedOutput output;
    output.format = format;
    output.mipmaps = mipmaps;
    output.useFloats = u32(64) != 0;
    for (int k = 0; k < 4; ++k)
    {
        proctex::ChannelEntry& entry = output.entries[k];
        entry.sourceUID = u32(16 * k);
        entry.channel = u32(16 * k + 4);
        entry.scale = output.useFloats ? f32(16 * k + 8) : 1.0f;
        entry.offset = output.useFloats ? f32(16 * k + 12) : 0.0f;
        bool found = false;
        for (const Graph& graph : handle->graphs)
            for (const proctex::Output& source : graph.outputs)
                found = found || source.uid == entry.sourceUID;
        if (!found)
            return kSubstanceNotFound;
        if (entry.channel > 3 || !std::isfinite(entry.scale) || !std::isfinite(entry.offset))
            return kSubstanceBadArgument;
    }
    while (handle->usedUIDs.count(handle->nextUID) || handle->nextUID == 0)
        ++handle->nextUID;
    output.uid = handle->nextUID++;
    handle->usedUIDs.insert(output.uid);
    handle->shuffled.push_back(output);
    *newUID = output.uid;
    return kSubstanceOK;
}

unsigned substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, unsigned uid)
{
    if (!handle)
        return kSubstanceBadArgument;
    if (mode == kSubstanceSelectNone)
    {
        handle->selected.clear();
        return kSubstanceOK;
    }
    if (mode != kSubstanceSelectOne)
        return kSubstanceBadArgument;
    const bool shuffled = std::any_of(handle->shuffled.begin(), handle->shuffled.end(),
                                      [&](const LinkedOutput& o) { return o.uid == uid; });
    bool plain = false;
    for (const Graph& graph : handle->graphs)
        for (const proctex::Output& output : graph.outputs)
            plain = plain || output.uid == uid;
    if (!shuffled && !plain)
        return kSubstanceNotFound;
    auto select = [&](unsigned chosen) {
        if (std::find(handle->selected.begin(), handle->selected.end(), chosen) == handle->selected.end())
            handle->selected.push_back(chosen);
    };
    // A graph output's UID keeps the outputs shuffled from it (the output itself when
    // none was).
    bool fromShuffle = false;
    if (!shuffled)
        for (const LinkedOutput& output : handle->shuffled)
            if (std::any_of(std::begin(output.entries), std::end(output.entries),
                            [&](const proctex::ChannelEntry& entry) { return entry.sourceUID == uid; }))
            {
                select(output.uid);
                fromShuffle = true;
            }
    if (!fromShuffle)
        select(uid);
    return kSubstanceOK;
}

unsigned substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (!handle || !data || !size)
        return kSubstanceBadArgument;
    Package linked;
    linked.version = proctex::kLinkedVersion;
    linked.graphs = handle->graphs;
    for (unsigned uid : handle->selected)
    {
        auto it = std::find_if(handle->shuffled.begin(), handle->shuffled.end(),
                               [&](const LinkedOutput& o) { return o.uid == uid; });
        if (it != handle->shuffled.end())
        {
            linked.linkedOutputs.push_back(*it);
            continue;
        }
        // A graph output kept as it is: its own four channels.
        LinkedOutput plain;
        plain.uid = uid;
        for (int k = 0; k < 4; ++k)
            plain.entries[k] = proctex::ChannelEntry{uid, static_cast<uint32_t>(k), 1.0f, 0.0f};
        linked.linkedOutputs.push_back(plain);
    }
    handle->linkedBytes = proctex::WritePackage(linked);
    *data = handle->linkedBytes.data();
    *size = handle->linkedBytes.size();
    return kSubstanceOK;
}

unsigned substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (!handle)
        return kSubstanceBadArgument;
    delete handle;
    return kSubstanceOK;
}
