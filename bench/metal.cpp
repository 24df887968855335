// The Metal device over the recording stand-in. DynamicChunk/1000: a chunk of 1000
// position-and-colour vertices locked, written and unlocked in the per-frame buffer,
// beside writing the same vertices into a plain array. UploadTexture2D/RGB24_256: a
// 256x256 RGB24 image uploaded (converted to RGBA32 and copied into the texture's
// storage), beside the blitter's conversion into a scratch image plus one copy of it.
// PipelineStateLookup/64, SamplerLookup/64, VertexLayoutLookup/64: hits among 64 cached
// keys of the device's pipeline, sampler and mesh-layout caches, beside a
// std::unordered_map over the same key type (the standard library's hash of the key's
// bytes, compared with memcmp), looked up with the same keys.
#include "platform/metal/Metal.h"
#include "plat/profile.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"

#include "bench/support/RatioReporter.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Times operations of one shared Metal device and pairs each with a baseline doing comparable work
// without the device. Control starts in main: StartDevice fills the device globals, MakeLookupKeys
// then uses that device to build the key vectors, and only afterwards are the benchmarks
// registered and run. The benchmark functions take their input from these globals, so nothing here
// may run before both setup steps. Both rows of a pair count the same unit of items, which makes
// their rates directly comparable.
constexpr int kVertices = 1000;
// Two channels of 12 and 4 bytes give the 16-byte vertex that WriteVertices steps by; changing the
// mask means changing that function and the size in BM_PlainArray too.
constexpr uint32_t kChannels = 1u | 4u; // position, colour
constexpr int kSize = 256;

GfxDeviceMetal* g_Device = nullptr;
mtl::Ref<mtl::Bundle> g_Bundle;
mtl::Ref<mtl::Device> g_System;

// Fills kVertices tightly packed vertices, so out must have room for 16,000 bytes. Vertex 2, for
// example, gets position (2, 1, 1) and colour 0xFF00FF02. Both the chunk row and its baseline call
// this, so the difference between them is the cost of getting and releasing the chunk and of the
// memory written to.
void WriteVertices(uint8_t* out)
{
    for (int i = 0; i < kVertices; ++i)
    {
        const float position[3] = {float(i), float(i) * 0.5f, 1.0f};
        const uint32_t color = 0xFF00FF00u ^ uint32_t(i);
        // memcpy keeps the writes valid whatever the alignment of out, which is only a byte
        // pointer.
        std::memcpy(out, position, sizeof(position));
        std::memcpy(out + 12, &color, 4);
        out += 16;
    }
}

void BM_DynamicChunk(benchmark::State& state)
{
    DynamicVBO& dynamic = g_Device->GetDynamicVBO();
    int frame = 1;
    int chunks = 0;
    for (auto _ : state)
    {
        // A new frame every 64 chunks, as the per-frame buffer sees it (completed frames reuse their slot).
        if (++chunks == 64)
        {
            // The chunk taken below already belongs to the new frame. The first frame of a run
            // therefore holds 63 chunks and later ones 64.
            chunks = 0;
            // The old frame is marked complete before the next one is selected, so its slot can be
            // reused instead of the buffers piling up over a long run.
            SetMetalCompletedFrame(frame);
            static_cast<DynamicMetalVBO&>(dynamic).SelectDynamicSlots(++frame);
        }
        void* vertices = nullptr;
        void* indices = nullptr;
        // No indices are requested, and the release below matches with an index count of 0. The
        // vertices must be written between the two calls, while the chunk is held.
        dynamic.GetChunk(kChannels, kVertices, 0, kDynamicTriangleStrip, &vertices, &indices);
        WriteVertices(static_cast<uint8_t*>(vertices));
        dynamic.ReleaseChunk(kVertices, 0);
        benchmark::DoNotOptimize(vertices);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainArray(benchmark::State& state)
{
    std::vector<uint8_t> array(size_t(kVertices) * 16);
    for (auto _ : state)
    {
        WriteVertices(array.data());
        benchmark::DoNotOptimize(array.data());
        // Forces the stores to be treated as visible, so the compiler cannot drop a pass whose
        // bytes are overwritten by the next one.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Builds 196,608 bytes of repeatable, non-uniform data. The i * 13 term alone would repeat every
// 256 bytes; the shifted term changes each such block. Byte 300 is 3900 + 1 = 3901, which
// truncates to 61.
std::vector<uint8_t> MakeImage()
{
    std::vector<uint8_t> rgb(size_t(kSize) * kSize * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    return rgb;
}

void BM_UploadRGB24(benchmark::State& state)
{
    const std::vector<uint8_t> rgb = MakeImage();
    // One texture id is reused for all passes and deleted after the loop, so id creation and
    // deletion stay out of the timing.
    const TextureID texture = g_Device->CreateTextureID();
    for (auto _ : state)
        g_Device->UploadTexture2D(texture, kTexDim2D, rgb.data(), int(rgb.size()), kSize, kSize, TextureFormat::RGB24,
                                  1, 0, 0, static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
    g_Device->DeleteTexture(texture);
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_BlitterPlusCopy(benchmark::State& state)
{
    std::vector<uint8_t> rgb = MakeImage();
    // Both buffers are allocated once, before timing. The blitter images refer to the pixel
    // vectors by raw pointer, so those must not be resized while the loop runs.
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4), storage(rgba.size());
    BlitterImage src{}, dst{};
    // The row pitches are in bytes: 768 for the three-byte source and 1024 for the four-byte
    // destination.
    InitBlitterImage(src, kSize, kSize, kSize * 3, TextureFormatToPixelFormatDesc(TextureFormat::RGB24), rgb.data());
    InitBlitterImage(dst, kSize, kSize, kSize * 4, TextureFormatToPixelFormatDesc(TextureFormat::RGBA32), rgba.data());
    for (auto _ : state)
    {
        BlitImage(dst, src, kBlitNoScale);
        std::memcpy(storage.data(), rgba.data(), rgba.size());
        benchmark::DoNotOptimize(storage.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// ---- Cache lookups ----

constexpr int kKeys = 64;

// What a plain map of these keys would hash: all of the key's bytes.
template <class Key>
struct StdBytesHash
{
    // Padding bytes take part in the hash, so two keys with equal fields match only if their
    // padding is equal as well. This is why MakeLookupKeys zeroes the pipeline and layout keys
    // before filling them.
    size_t operator()(const Key& key) const
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof(Key)));
    }
};

// The same keys in a std::unordered_map of the same key type.
template <class Key>
void BM_MapLookup(benchmark::State& state, const std::vector<Key>* keys)
{
    std::unordered_map<Key, const void*, StdBytesHash<Key>, MetalKeyBytesEqual<Key>> map;
    for (const Key& key : *keys)
        map.emplace(key, &key);
    size_t i = 0;
    for (auto _ : state)
    {
        // The result of find is dereferenced without a check against end, which holds because each
        // key looked up was inserted above.
        benchmark::DoNotOptimize(map.find((*keys)[i])->second);
        // The mask wraps the index without a division and works only while kKeys is a power of
        // two: 63 + 1 = 64, and 64 & 63 = 0.
        i = (i + 1) & (kKeys - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// The pipeline keys hold raw pointers to these programs, so they must stay alive as long as the
// keys are used.
std::unique_ptr<GpuProgramMetal> g_Vertex, g_Fragment;
std::vector<MetalPipelineKey> g_PipelineKeys;
std::vector<MetalSamplerKey> g_SamplerKeys;
std::vector<MetalMeshLayoutKey> g_LayoutKeys; // what the device builds from the inputs below
std::vector<uint32_t> g_LayoutStrides;
VertexChannelMap g_Map;
ChannelInfo g_Channels[kShaderChannelCount] = {};

// Needs a started device. It appends to the vectors, so it is meant to be called once; a second
// call would add duplicates and replace the programs that the earlier keys point at.
void MakeLookupKeys()
{
    mtl::Ref<mtl::Library> library = mtl::Ref<mtl::Library>::Adopt(
        g_System->newLibraryWithSource("vertex float4 xlatMtlMain (uint v [[vertex_id]]) { return 0; }", nullptr));
    g_Vertex.reset(GpuProgramMetal::CreateFromLibrary(1, library.get(), "xlatMtlMain"));
    g_Fragment.reset(GpuProgramMetal::CreateFromLibrary(2, library.get(), "xlatMtlMain"));
    g_Map.Bind(kShaderChannelVertex, 1);
    g_Channels[kShaderChannelVertex] = {0, 0, 0, 3};
    // All pipeline keys store the address of this one layout, so they rely on the device's entry
    // staying in place while more layouts are added.
    const MetalVertexLayout& layout = g_Device->GetMeshVertexDescriptor(g_Map, g_Channels, 12);
    for (int i = 0; i < kKeys; ++i)
    {
        MetalPipelineKey key;
        // Clears padding and unset fields, since keys are compared byte by byte.
        std::memset(static_cast<void*>(&key), 0, sizeof(key));
        key.vertexProgram = g_Vertex.get();
        key.fragmentProgram = g_Fragment.get();
        key.vertexLayout = &layout;
        BlendStateDesc blend;
        // The two factors are the base-11 digits of i, so the 64 pairs are all different: i = 25
        // gives source 3 and destination 2.
        blend.srcBlend = i % 11;
        blend.dstBlend = (i / 11) % 11;
        key.blendState = g_Device->CreateBlendState(blend);
        key.colorFormats[0] = 80;
        key.sampleCount = 1;
        key.fogMode = uint32_t(i / 32);
        g_PipelineKeys.push_back(key);

        MetalSamplerKey sampler;
        // Filter, wrap and anisotropy together encode i as 6 * anisotropy + 3 * wrap + filter,
        // which keeps the keys distinct. For i = 23 they are 2, 1 and 3.
        sampler.filter = uint8_t(i % 3);
        sampler.wrap = uint8_t((i / 3) % 2);
        sampler.anisotropy = uint8_t(i / 6);
        sampler.flags = uint8_t(i % 2);
        g_SamplerKeys.push_back(sampler);

        // Strides run from 12 to 75, and the stride is the only thing that differs between the
        // layout keys.
        const uint32_t stride = 12u + uint32_t(i);
        g_LayoutStrides.push_back(stride);
        MetalMeshLayoutKey layoutKey;
        std::memset(static_cast<void*>(&layoutKey), 0, sizeof(layoutKey));
        layoutKey.strides = stride;
        std::memcpy(layoutKey.channels, g_Channels, sizeof(g_Channels));
        g_LayoutKeys.push_back(layoutKey);
    }
}

void BM_PipelineLookup(benchmark::State& state)
{
    // Requests each key once before timing, so creating the pipelines is not measured and the
    // timed loop sees only hits.
    for (const MetalPipelineKey& key : g_PipelineKeys)
        g_Device->GetPipelineState(key);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(g_Device->GetPipelineState(g_PipelineKeys[i]));
        i = (i + 1) & (kKeys - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SamplerLookup(benchmark::State& state)
{
    for (const MetalSamplerKey& key : g_SamplerKeys)
        g_Device->GetSamplerMetal(key);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(g_Device->GetSamplerMetal(g_SamplerKeys[i]));
        i = (i + 1) & (kKeys - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// The device is given the channel map, channels and stride rather than a finished key, so its time
// includes forming the key, while the map baseline starts from g_LayoutKeys.
void BM_LayoutLookup(benchmark::State& state)
{
    for (uint32_t stride : g_LayoutStrides)
        g_Device->GetMeshVertexDescriptor(g_Map, g_Channels, stride);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&g_Device->GetMeshVertexDescriptor(g_Map, g_Channels, g_LayoutStrides[i]));
        i = (i + 1) & (kKeys - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

// Order matters here: the framework directory must exist and the system root be set before the
// bundle is looked up, and the profile, bundle, system device and hooks must be in place before
// the graphics device is created. Returns false if that creation yields null.
bool StartDevice()
{
    // The process id keeps benchmark processes running at the same time from sharing, and
    // deleting, one directory.
    const std::string root =
        std::filesystem::temp_directory_path().string() + "/vanta-bench-metal-" + std::to_string(long(getpid()));
    std::filesystem::create_directories(root + "/System/Library/Frameworks/Metal.framework");
    mtl::SetSystemRoot(root);
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.metal = true;
    plat::SetCurrentProfile(profile);
    g_Bundle = mtl::Bundle::bundleWithPath(mtl::kMetalFrameworkPath);
    g_Bundle->load();
    g_System = mtl::Ref<mtl::Device>::Adopt(mtl::MTLCreateSystemDefaultDevice());
    GfxShellHooks& hooks = GetGfxShellHooks();
    // The hooks hand out raw pointers while the globals keep ownership, so g_Bundle and g_System
    // must outlive the device.
    hooks.getMetalFrameworkBundle = [] { return g_Bundle.get(); };
    hooks.getMetalDevice = [] { return g_System.get(); };
    // The downcast is unchecked and relies on the Metal renderer being the one requested.
    g_Device = static_cast<GfxDeviceMetal*>(CreateRealGfxDevice(kGfxRendererMetal));
    SetCurrentGfxDevice(g_Device);
    std::filesystem::remove_all(root);
    return g_Device != nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (!StartDevice())
        return 1;
    MakeLookupKeys();
    benchmark::RegisterBenchmark("PipelineStateLookup/64", &BM_PipelineLookup);
    benchmark::RegisterBenchmark("PipelineStateLookup/UnorderedMap", &BM_MapLookup<MetalPipelineKey>, &g_PipelineKeys);
    benchmark::RegisterBenchmark("SamplerLookup/64", &BM_SamplerLookup);
    benchmark::RegisterBenchmark("SamplerLookup/UnorderedMap", &BM_MapLookup<MetalSamplerKey>, &g_SamplerKeys);
    benchmark::RegisterBenchmark("VertexLayoutLookup/64", &BM_LayoutLookup);
    benchmark::RegisterBenchmark("VertexLayoutLookup/UnorderedMap", &BM_MapLookup<MetalMeshLayoutKey>, &g_LayoutKeys);
    benchmark::RegisterBenchmark("DynamicChunk/1000", &BM_DynamicChunk);
    benchmark::RegisterBenchmark("DynamicChunk/PlainArray", &BM_PlainArray);
    benchmark::RegisterBenchmark("UploadTexture2D/RGB24_256", &BM_UploadRGB24);
    benchmark::RegisterBenchmark("UploadTexture2D/BlitterPlusCopy", &BM_BlitterPlusCopy);
    // Each pair names a row and then its baseline, spelled exactly as registered above; rename
    // both places together.
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Vertices (chunks), texels (uploads) and lookups (caches) per second on the recording Metal device against "
        "the same writes into a plain array, the blitter's conversion plus one copy and a std::unordered_map of "
        "the same keys (higher is faster):",
        {{"DynamicChunk/1000", "DynamicChunk/PlainArray"},
         {"UploadTexture2D/RGB24_256", "UploadTexture2D/BlitterPlusCopy"},
         {"PipelineStateLookup/64", "PipelineStateLookup/UnorderedMap"},
         {"SamplerLookup/64", "SamplerLookup/UnorderedMap"},
         {"VertexLayoutLookup/64", "VertexLayoutLookup/UnorderedMap"}});
    // The device is detached as current before it is deleted, so no dangling pointer stays behind.
    // The programs go after it because its cached pipelines were requested with keys pointing at
    // them.
    SetCurrentGfxDevice(nullptr);
    delete g_Device;
    g_Vertex.reset();
    g_Fragment.reset();
    return status;
}
