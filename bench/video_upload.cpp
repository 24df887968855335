// One 1280 x 720 BGRA video frame through the frame sampler's upload path (a BGRA
// texture where the driver takes one, otherwise swizzled to RGBA on the CPU), beside
// glTexImage2D of the same frame already in RGBA (the driver's own cost, the floor of
// any upload).
#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/CMVideoSampling.h"
#include "Classes/VantaAppController.h"
#include "plat/media.h"
#include "tests/support/HeadlessGLES.h"

#include "bench/support/RatioReporter.h"

#include <GLES2/gl2.h>

#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

plat::SampleBuffer MakeFrame()
{
    plat::SampleBuffer frame;
    frame.imageBuffer = plat::PixelBuffer::Create(kWidth, kHeight);
    uint8_t* pixels = frame.imageBuffer->BaseAddress();
    for (size_t i = 0; i < frame.imageBuffer->BytesPerRow() * kHeight; ++i)
        pixels[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    return frame;
}

void BM_SamplerBGRA(benchmark::State& state)
{
    const plat::SampleBuffer frame = MakeFrame();
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    uint32_t width = 0, height = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SampleVideoFrame(&sampling, frame, &width, &height));
    glFinish();
    ReleaseVideoSampling(&sampling);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

void BM_DirectRGBA(benchmark::State& state)
{
    const plat::SampleBuffer frame = MakeFrame();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     frame.imageBuffer->BaseAddress());
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}
} // namespace

int main(int argc, char** argv)
{
    vanta::test::HeadlessGLES gles(2);
    if (!gles.Start())
        return 1;
    // The sampler's fallback: no texture cache; GLES 2 sets the sampling parameters.
    ShellModernUIFlag = false;
    SetSelectedRenderingAPIForTests(apiOpenGLES2);
    benchmark::RegisterBenchmark("VideoFrameUpload/SamplerBGRA", &BM_SamplerBGRA);
    benchmark::RegisterBenchmark("VideoFrameUpload/DirectRGBA", &BM_DirectRGBA);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Pixels per second of a 1280x720 BGRA frame uploaded by the video frame sampler against glTexImage2D of "
        "the same frame already in RGBA (higher is faster; target at least 0.5x):",
        {{"VideoFrameUpload/SamplerBGRA", "VideoFrameUpload/DirectRGBA"}}, vanta::bench::kDriverRepetitions);
}
