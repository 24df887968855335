// Sampler and vertex-descriptor caches of the Metal device.
#include "runtime/gfx/metal/MetalStateCaches.h"

#include "runtime/gfx/vbo/DynamicVBO.h"

#include <algorithm>
#include <type_traits>
#include <string>

// Translates device state into the numeric values of Metal's enums and keeps the sampler and
// vertex-descriptor objects built from it, each under a key of the inputs that shape it. A lookup
// returns the cached entry or builds and stores one. GetDynamic describes its packed vertex as
// mesh channels and goes through GetMesh, while GetImmediate has its own cache for the fixed
// immediate vertex. In both kinds of layout, vertex data starts at buffer index 1 and the constant
// colour sits at index 5.
uint32_t MetalVertexFormat(int channelFormat, int dimension)
{
    static constexpr uint32_t kFormats[4][4] = {
        {28, 29, 30, 31}, // float: Float .. Float4
        {0, 25, 26, 27},  // half: Half2 .. Half4
        {9, 9, 9, 9},     // colour: UChar4Normalized
        {0, 1, 2, 3},     // byte: UChar2 .. UChar4
    };
    // Zero is Metal's invalid format. It also comes back for one-component half and byte data,
    // while colour gives the same format for every dimension.
    if (channelFormat < 0 || channelFormat > 3 || dimension < 1 || dimension > 4)
        return 0;
    return kFormats[channelFormat][dimension - 1];
}

// ---- Samplers ----

mtl::SamplerState* MetalSamplerCache::Get(mtl::Device* device, const MetalSamplerKey& key)
{
    // The lookup comes before the device check, so a cached sampler is found even without a
    // device, and a call with a null device stores nothing.
    auto it = m_Samplers.find(key);
    if (it != m_Samplers.end())
        return it->second.get();
    if (!device)
        return nullptr;
    mtl::SamplerDescriptor d;
    // Filter 0 is nearest throughout, 1 is linear within a level but nearest between levels, and 2
    // is linear in both.
    d.minFilter = d.magFilter = key.filter == 0 ? 0u : 1u;
    d.mipFilter = key.filter == 2 ? 2u : 1u;
    // Metal accepts 1 to 16 here, so a key of 0 leaves the descriptor's default and larger values
    // are cut to 16.
    if (key.anisotropy != 0)
        d.maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16u);
    d.rAddressMode = d.tAddressMode = d.sAddressMode = key.wrap == 0 ? 2u : 0u;
    d.label = "Sampler_flt" + std::to_string(key.filter) + "_wrap" + std::to_string(key.wrap);
    auto sampler = mtl::Ref<mtl::SamplerState>::Adopt(device->newSamplerStateWithDescriptor(&d));
    // The raw pointer is read before the move empties the local reference. The cache keeps
    // ownership, and a null result is stored too, so a failed creation is not tried again for that
    // key.
    mtl::SamplerState* result = sampler.get();
    m_Samplers.emplace(key, std::move(sampler));
    return result;
}

// ---- Vertex layouts ----

namespace
{
constexpr int kConstantColorBufferIndex = 5;
constexpr uint32_t kStepConstant = 0, kStepPerVertex = 1;

void SetVertexAttribute(mtl::VertexDescriptor& d, int index, uint32_t format, uint32_t offset, uint32_t bufferIndex)
{
    // An index for which the descriptor returns no entry is silently skipped.
    if (mtl::VertexAttributeDescriptor* a = d.attribute(index))
    {
        a->format = format;
        a->offset = offset;
        a->bufferIndex = bufferIndex;
    }
}

void SetVertexBufferLayout(mtl::VertexDescriptor& d, int index, uint32_t stride, uint32_t step, uint32_t rate)
{
    if (mtl::VertexBufferLayoutDescriptor* l = d.layout(index))
    {
        l->stride = stride;
        l->stepFunction = step;
        l->stepRate = rate;
    }
}

// The map's own bytes: target mask, source mask, the target sources and the default
// flag, 38 bytes without padding inside them (the two bytes after them stay zero).
constexpr size_t kChannelMapBytes = 4 + 4 + kVertexTargetCount + 1;
static_assert(sizeof(VertexChannelMap) == 40 && std::is_trivially_copyable_v<VertexChannelMap>,
              "channel maps are copied into layout keys as bytes");

// Copies only the meaningful bytes, so the caller must have zeroed the destination. Copying the
// whole struct would bring in its two padding bytes, which may differ between equal maps.
void PackVertexChannelMap(const VertexChannelMap& map, uint8_t out[40])
{
    std::memcpy(out, &map, kChannelMapBytes);
}
} // namespace

const MetalVertexLayout& MetalVertexDescriptorCache::GetMesh(const VertexChannelMap& map,
                                                             const ChannelInfo channels[kShaderChannelCount],
                                                             uint32_t strides, const MetalTexGenState& texGen)
{
    MetalMeshLayoutKey key;
    // Clears the padding as well as the fields, so that keys built from equal inputs are equal
    // byte for byte.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.strides = strides;
    PackVertexChannelMap(map, key.channelMap); // the key's padding is already zero
    std::memcpy(key.channels, channels, sizeof(key.channels));
    // Tex-gen is off under a vertex program: its masks must not tell layouts apart (nor
    // make one that ignores them be found for a draw that uses them).
    key.texGenPositionMask = texGen.vertexProgram ? 0u : texGen.positionMask;
    key.texGenNormalMask = texGen.vertexProgram ? 0u : texGen.normalMask;
    auto it = m_Mesh.find(key);
    if (it != m_Mesh.end())
        return it->second;

    // Named inputs (targets 1-12) when any of them is fed by a channel; the generic
    // attributes (13-28) otherwise.
    bool named = false;
    // A bound target whose source is out of range does not count here; only a real channel selects
    // the named inputs.
    for (int t = 1; t <= 12; ++t)
    {
        const int source = map.GetSourceForTarget(t);
        named = named || (source >= 0 && source < kShaderChannelCount);
    }
    const int first = named ? 1 : 13, last = named ? 12 : 28;

    MetalVertexLayout entry;
    entry.descriptor = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor());
    mtl::VertexDescriptor& d = *entry.descriptor.get();
    // Stream 4 is one past the vertex streams, and the stream + 1 rule below turns it into buffer
    // index 5, the constant colour's. It is read as four floats at offset 0.
    static const ChannelInfo kConstantChannel = {4, 0, 0, 4};
    bool streamUsed[kMaxVertexStreams + 1] = {};
    int attribute = 0;
    const uint32_t targetMask = map.GetTargetMask();
    for (int t = first; t <= last; ++t)
    {
        int source = map.GetSourceForTarget(t);
        const bool bound = (targetMask >> t & 1u) != 0;
        // Targets 5 to 12 are texture units 0 to 7. Tex-gen replaces the unit's source with
        // position or normal, with position winning, and emits the attribute even when the map
        // does not bind the target.
        if (named && t >= 5)
        {
            const int unit = t - 5;
            if (texGen.UsesPosition(unit))
                source = kShaderChannelVertex;
            else if (texGen.UsesNormal(unit))
                source = kShaderChannelNormal;
            else if (!bound)
                continue;
        }
        else if (!bound)
            continue;
        // A channel the data lacks (or describes out of range) reads the constant.
        const ChannelInfo* channel = &kConstantChannel;
        if (source >= 0 && source < kShaderChannelCount && channels[source].dimension != 0 &&
            channels[source].stream < kMaxVertexStreams)
            channel = &channels[source];
        else
            entry.readsConstant = true;
        // Named inputs are numbered without gaps: targets 1, 3 and 5 alone become attributes 0, 1
        // and 2. Generic ones keep fixed places, so target 15 is attribute 2 whatever else is
        // bound.
        const int index = named ? attribute++ : t - 13;
        SetVertexAttribute(d, index, MetalVertexFormat(channel->format, channel->dimension), channel->offset,
                     uint32_t(channel->stream) + 1u);
        streamUsed[channel->stream] = true;
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        // Each stream's stride is one byte of the packed value, stream 0 lowest: 0x0C20 means 32
        // bytes for stream 0 and 12 for stream 1.
        const uint32_t stride = strides >> (8 * s) & 0xFFu;
        if (streamUsed[s] && stride != 0)
            SetVertexBufferLayout(d, s + 1, stride, kStepPerVertex, 1);
    }
    // Metal requires a step rate of 0 with the constant step function; every vertex then reads the
    // same 16 bytes.
    if (streamUsed[kMaxVertexStreams])
        SetVertexBufferLayout(d, kConstantColorBufferIndex, 16, kStepConstant, 0);
    return m_Mesh.emplace(key, std::move(entry)).first->second;
}

const MetalVertexLayout& MetalVertexDescriptorCache::GetDynamic(const VertexChannelMap& map, uint32_t channelMask,
                                                                const MetalTexGenState& texGen)
{
    // Channels outside the mask keep dimension 0, which GetMesh takes as missing and feeds from
    // the constant.
    ChannelInfo channels[kShaderChannelCount] = {};
    uint32_t offset = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (!(channelMask >> i & 1u))
            continue;
        channels[i].stream = 0;
        // Channels are packed in index order with no gaps, so each offset is the sum of the
        // default sizes of the present channels before it.
        channels[i].offset = static_cast<uint8_t>(offset);
        channels[i].format = static_cast<uint8_t>(GetDefaultChannelFormat(i));
        channels[i].dimension = static_cast<uint8_t>(GetDefaultChannelDimension(i));
        offset += uint32_t(GetDefaultChannelByteSize(i));
    }
    // Only the low byte is filled, as all the data is in stream 0; the other streams' strides stay
    // 0.
    return GetMesh(map, channels, offset & 0xFFu, texGen);
}

const MetalVertexLayout& MetalVertexDescriptorCache::GetImmediate(int unitCount, uint32_t channelMask,
                                                                  const MetalTexGenState& texGen)
{
    // The layout depends on nothing beyond these four values. Any new input to the code below must
    // join the key, or draws would share a wrong layout.
    const MetalImmediateLayoutKey key = {unitCount, channelMask, texGen.positionMask, texGen.normalMask};
    auto it = m_Immediate.find(key);
    if (it != m_Immediate.end())
        return it->second;

    MetalVertexLayout entry;
    entry.descriptor = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor());
    mtl::VertexDescriptor& d = *entry.descriptor.get();
    constexpr uint32_t kFloat3 = 30, kFloat4 = 31, kUChar4Normalized = 9;
    // Attribute indices are handed out in the order of the calls below, so an absent channel moves
    // the later ones down and reordering the calls changes the numbering.
    int count = 0;
    if (channelMask & 1u)
        SetVertexAttribute(d, count++, kFloat3, 0, 1);
    if (channelMask & 2u)
        SetVertexAttribute(d, count++, kFloat3, 12, 1);
    if (channelMask & 4u)
        SetVertexAttribute(d, count++, kUChar4Normalized, 24, 1);
    auto texCoord = [&](int unit) {
        const uint32_t bit = 1u << unit;
        // Tex-gen reads the vertex's own position at 0 or normal at 12. Otherwise a unit has its
        // three floats after the colour: unit 2 starts at 28 + 24 = 52.
        const uint32_t offset = (texGen.positionMask & bit) ? 0u
                                : (texGen.normalMask & bit) ? 12u
                                                             : 28u + 12u * uint32_t(unit);
        SetVertexAttribute(d, count++, kFloat3, offset, 1);
    };
    // Without a unit count, the mask decides: bits 3 and 4 stand for units 0 and 1, and tex-gen on
    // a unit also brings it in. With a count, units are emitted regardless of the mask, up to the
    // four the vertex holds.
    if (unitCount < 1)
    {
        for (int unit = 0; unit < 2; ++unit)
        {
            const uint32_t bit = 1u << unit;
            if ((texGen.positionMask & bit) || (texGen.normalMask & bit) || (channelMask >> (3 + unit) & 1u))
                texCoord(unit);
        }
    }
    else
    {
        for (int unit = 0; unit < std::min(unitCount, 4); ++unit)
            texCoord(unit);
    }
    SetVertexBufferLayout(d, 1, kMetalImmediateVertexStride, kStepPerVertex, 1);
    // Bit 5 asks for the constant colour, which takes the last attribute index.
    if (channelMask & 32u)
    {
        SetVertexAttribute(d, count++, kFloat4, 0, kConstantColorBufferIndex);
        SetVertexBufferLayout(d, kConstantColorBufferIndex, 16, kStepConstant, 0);
        entry.readsConstant = true;
    }
    return m_Immediate.emplace(key, std::move(entry)).first->second;
}

// ---- Translation tables ----

namespace
{
template <size_t N>
uint32_t Translate(const uint32_t (&table)[N], int value, uint32_t fallback)
{
    // The sign test comes first because a negative value cast to size_t would turn into a huge
    // one.
    return value >= 0 && size_t(value) < N ? table[value] : fallback;
}
} // namespace

uint32_t MetalPrimitiveType(int primitive)
{
    // Values 0 and 2 both draw as triangle lists, as does anything out of range.
    static constexpr uint32_t kTable[] = {3, 4, 3, 1, 2, 0};
    return Translate(kTable, primitive, 3);
}

uint32_t MetalBlendOperation(int operation)
{
    static constexpr uint32_t kTable[] = {0, 1, 2, 3, 4};
    return Translate(kTable, operation, 0); // the logical operations blend as Add
}

uint32_t MetalBlendFactor(int factor)
{
    // The two enums order their factors differently, so the table must follow the device's order:
    // value 2 becomes Metal's 6, destination colour. Unknown values become zero.
    static constexpr uint32_t kTable[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return Translate(kTable, factor, 0);
}

uint32_t MetalCompareFunction(int function)
{
    // Value 0 maps to Always, as do 8 and anything out of range, so an unknown function rejects
    // nothing.
    static constexpr uint32_t kTable[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return Translate(kTable, function, 7);
}

uint32_t MetalStencilOperation(int operation)
{
    // The numbers already agree with Metal's, so the table serves as a range check that turns
    // unknown values into Keep.
    static constexpr uint32_t kTable[] = {0, 1, 2, 3, 4, 5, 6, 7};
    return Translate(kTable, operation, 0);
}

uint32_t MetalCullMode(int cull)
{
    static constexpr uint32_t kTable[] = {0, 1, 2};
    return Translate(kTable, cull, 0);
}
