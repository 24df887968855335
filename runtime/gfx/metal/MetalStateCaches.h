#pragma once
// The Metal device's caches of immutable objects: sampler states keyed by the sampling
// bytes of a texture record, and vertex descriptors keyed by what a draw's vertices
// look like (mesh layouts, the dynamic buffer's default layout, immediate mode). Each
// distinct key is made once and kept for the life of the device. Main thread only.
#include "platform/metal/Metal.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/vbo/VBO.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

class GfxDevice;

// Metal vertex format of a channel format (0 float, 1 half, 2 colour, 3 byte) and a
// dimension; 0 (invalid) for anything outside the table.
uint32_t MetalVertexFormat(int channelFormat, int dimension);

// Byte-wise key hashing and equality for keys that are zero-filled before use.
template <class Key>
struct MetalKeyBytesHash
{
    size_t operator()(const Key& key) const
    {
        static_assert(sizeof(Key) % 4 == 0, "keys are whole words");
        // Each word is multiplied on its own (no chain from word to word), then mixed.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&key);
        uint64_t h = sizeof(Key);
        size_t i = 0;
        for (; i + 8 <= sizeof(Key); i += 8)
        {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h += (w ^ (0x9E3779B97F4A7C15ull * (i + 1))) * 0xBF58476D1CE4E5B9ull;
        }
        if (i < sizeof(Key))
        {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            h += (w ^ 0x94D049BB133111EBull) * 0xD6E8FEB86659FD93ull;
        }
        h ^= h >> 31;
        h *= 0x94D049BB133111EBull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
template <class Key>
struct MetalKeyBytesEqual
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) == 0; }
};

// ---- Samplers ----

// The sampling bytes of a texture record: reserved word, filter, wrap, anisotropy, flags.
struct MetalSamplerKey
{
    uint32_t reserved = 0;
    uint8_t filter = 0, wrap = 0, anisotropy = 0, flags = 0;
};
static_assert(sizeof(MetalSamplerKey) == 8, "sampler keys are eight bytes");

class MetalSamplerCache
{
public:
    // The sampler of the key, made on first use (null without a device).
    mtl::SamplerState* Get(mtl::Device* device, const MetalSamplerKey& key);
    size_t Size() const { return m_Samplers.size(); }
    void Clear() { m_Samplers.clear(); }

private:
    std::unordered_map<MetalSamplerKey, mtl::Ref<mtl::SamplerState>, MetalKeyBytesHash<MetalSamplerKey>,
                       MetalKeyBytesEqual<MetalSamplerKey>>
        m_Samplers;
};

// ---- Vertex layouts ----

// A vertex descriptor and whether it reads the constant buffer (four floats 1.0 at vertex
// buffer index 5), which the draw then binds.
struct MetalVertexLayout
{
    mtl::Ref<mtl::VertexDescriptor> descriptor;
    bool readsConstant = false;
};

// What tex-gen asks of the texture coordinates at the time of a lookup.
struct MetalTexGenState
{
    uint32_t positionMask = 0; // bit u: unit u generates from the position
    uint32_t normalMask = 0;   // bit u: from the normal
    bool vertexProgram = false; // a vertex program is active (tex-gen is then off)
    bool UsesPosition(int unit) const { return !vertexProgram && unit >= 0 && unit < 32 && (positionMask >> unit & 1u); }
    bool UsesNormal(int unit) const { return !vertexProgram && unit >= 0 && unit < 32 && (normalMask >> unit & 1u); }
};

struct MetalMeshLayoutKey
{
    uint32_t strides;        // stream s in bits 8s to 8s + 7
    uint8_t channelMap[40];  // target mask, source mask, the 29 target sources, default flag
    ChannelInfo channels[kShaderChannelCount];
    uint32_t texGenPositionMask;
    uint32_t texGenNormalMask;
};
static_assert(sizeof(MetalMeshLayoutKey) == 76, "mesh layout keys are 76 bytes");

struct MetalImmediateLayoutKey
{
    int32_t unitCount;
    uint32_t channelMask;
    uint32_t texGenPositionMask;
    uint32_t texGenNormalMask;
};
static_assert(sizeof(MetalImmediateLayoutKey) == 16, "immediate layout keys are 16 bytes");

// Vertex stride of immediate mode: position, normal, colour, four texture coordinates.
inline constexpr uint32_t kMetalImmediateVertexStride = 76;

class MetalVertexDescriptorCache
{
public:
    // The layout of a mesh: its channels and the packed strides of its streams.
    const MetalVertexLayout& GetMesh(const VertexChannelMap& map, const ChannelInfo channels[kShaderChannelCount],
                                     uint32_t strides, const MetalTexGenState& texGen);
    // The dynamic buffer's default layout of the channels in the mask, on stream 0.
    const MetalVertexLayout& GetDynamic(const VertexChannelMap& map, uint32_t channelMask,
                                        const MetalTexGenState& texGen);
    // Immediate vertices: every attribute reads vertex buffer index 1, stride 76.
    const MetalVertexLayout& GetImmediate(int unitCount, uint32_t channelMask, const MetalTexGenState& texGen);
    size_t MeshLayoutCount() const { return m_Mesh.size(); }
    size_t ImmediateLayoutCount() const { return m_Immediate.size(); }
    void Clear()
    {
        m_Mesh.clear();
        m_Immediate.clear();
    }

private:
    std::unordered_map<MetalMeshLayoutKey, MetalVertexLayout, MetalKeyBytesHash<MetalMeshLayoutKey>,
                       MetalKeyBytesEqual<MetalMeshLayoutKey>>
        m_Mesh;
    std::unordered_map<MetalImmediateLayoutKey, MetalVertexLayout, MetalKeyBytesHash<MetalImmediateLayoutKey>,
                       MetalKeyBytesEqual<MetalImmediateLayoutKey>>
        m_Immediate;
};

// ---- Pipeline and depth-stencil states ----

class GpuProgramMetal;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;

// Zero-filled before use and compared whole, padding included.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const MetalVertexLayout* vertexLayout;
    const DeviceBlendState* blendState;
    uint32_t colorFormats[4]; // the active targets'; 0 for a target without a texture
    uint32_t depthFormat;
    uint32_t stencilFormat;
    uint32_t fogMode;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t padding[6];
};
static_assert(sizeof(MetalPipelineKey) == 4 * sizeof(void*) + 40, "no hidden padding in pipeline keys");

struct MetalDepthStencilKey
{
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    uint8_t faceFlip;
    uint8_t padding[sizeof(void*) - 1];
};
static_assert(sizeof(MetalDepthStencilKey) == 3 * sizeof(void*), "no hidden padding in depth-stencil keys");

// Engine values to Metal's; values outside an engine range give the first entry's
// meaning noted beside each.
uint32_t MetalPrimitiveType(int primitive);     // triangles
uint32_t MetalBlendOperation(int operation);    // add
uint32_t MetalBlendFactor(int factor);          // zero
uint32_t MetalCompareFunction(int function);    // always
uint32_t MetalStencilOperation(int operation);  // keep
uint32_t MetalCullMode(int cull);               // none
