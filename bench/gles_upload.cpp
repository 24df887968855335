// Texture upload through the OpenGL ES 2 device: a 512x512 ARGB32 mip chain, which the
// device converts to RGBA32 through the blitter level by level, beside glTexImage2D of
// the same levels already in RGBA32 (the driver's own cost, the floor of any upload).
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/image/ImageSize.h"

#include "bench/support/GlesBenchDevice.h"
#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Fills a mip chain with patterned bytes and uploads it over and over to one texture, in one row
// through the device and in the other with raw GL calls, both counted in texels. The rows share a
// single context and device, so the raw row has to tell the device afterwards that GL state
// changed under it. Creating and deleting the texture and waiting for GL happen outside the timed
// loops.
constexpr int kSize = 512;
GfxDeviceGLES20* g_Device = nullptr;

std::vector<uint8_t> MakeChain(int format)
{
    const int levels = CalculateMipMapCount(kSize, kSize, 1);
    std::vector<uint8_t> data(static_cast<size_t>(CalculateMipMappedImageSize(kSize, kSize, format, levels)));
    // 31 is odd, so the low byte runs through all 256 values before it repeats. The shift adds one
    // more every 512 bytes: byte 0 is 0 and byte 512 is 1, so neighbouring blocks differ.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    return data;
}

void BM_DeviceARGB32(benchmark::State& state)
{
    const std::vector<uint8_t> chain = MakeChain(5);
    const int levels = CalculateMipMapCount(kSize, kSize, 1);
    const TextureID texture = g_Device->CreateTextureID();
    for (auto _ : state)
        g_Device->UploadTexture2D(texture, kTexDim2D, chain.data(), static_cast<int>(chain.size()), kSize, kSize,
                                  TextureFormat::ARGB32, levels, 0, 0, static_cast<TextureUsageMode>(0),
                                  static_cast<TextureColorSpace>(0));
    glFinish();
    g_Device->DeleteTexture(texture);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chain.size() / 4));
}

void BM_DirectRGBA32(benchmark::State& state)
{
    const std::vector<uint8_t> chain = MakeChain(4);
    const int levels = CalculateMipMapCount(kSize, kSize, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        const uint8_t* level = chain.data();
        // The size halves down to 1 and stays there; a full chain from 512 has 10 levels, level 9
        // being 1x1. Levels lie back to back: level 0 takes 512 * 512 * 4 = 1,048,576 bytes, and
        // level 1 starts at that offset.
        for (int i = 0, size = kSize; i < levels; ++i, size = size > 1 ? size / 2 : 1)
        {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += static_cast<size_t>(size) * size * 4;
        }
    }
    glFinish();
    glDeleteTextures(1, &texture);
    // The raw calls above changed the texture binding and the unpack alignment without the
    // device's knowledge, so what it remembers of GL state can't be relied on for its next upload.
    g_Device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chain.size() / 4));
}
} // namespace

int main(int argc, char** argv)
{
    vanta::bench::GlesBenchDevice gles;
    if (!gles.StartContext() || !(g_Device = gles.StartDevice()))
        return 1;
    benchmark::RegisterBenchmark("TextureUpload/DeviceARGB32", &BM_DeviceARGB32);
    benchmark::RegisterBenchmark("TextureUpload/DirectRGBA32", &BM_DirectRGBA32);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Texels per second of a 512x512 ARGB32 chain uploaded through the device (converted to RGBA32 by the "
        "blitter) against glTexImage2D of the same levels already in RGBA32 (higher is faster):",
        {{"TextureUpload/DeviceARGB32", "TextureUpload/DirectRGBA32"}}, vanta::bench::kDriverRepetitions);
}
