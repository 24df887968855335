// Software blitter throughput on 2048 × 2048 images: the dedicated converters
// (RGB565 and ARGB4444 to ARGB8888), the dedicated bilinear filter (ARGB8888,
// 2048² reduced to 1024², as a mipmap level is made, and to 1500², a ratio with
// varying weights) and the generic converter (RGBA32 to ARGB32). Each moves 16 MB (the larger of its two images), beside a
// memcpy of 16 MB in the same run; the summary prints each as a ratio to memcpy.
#include "runtime/gfx/blitter/Blitter.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 2048;
// 2048 * 2048 * 4 = 16777216 bytes. Each row reports this figure as its bytes per iteration.
constexpr size_t kBytes = static_cast<size_t>(kSize) * kSize * 4; // 16 MB

// Owns the pixels that its image refers to, so bytes must not be resized or outlived by image.
struct Image
{
    std::vector<uint8_t> bytes;
    BlitterImage image{};

    Image(int width, int height, const PixelFormatDesc& format)
        : bytes(static_cast<size_t>(width) * height * format.BytesPerPixel())
    {
        // Seeded from the width and the format, so the same image gets the same pixels on every
        // run.
        std::mt19937 random(static_cast<unsigned>(width + format.m_Flags));
        for (size_t i = 0; i < bytes.size(); i += 4)
        {
            uint32_t v = random();
            // The limit matters when the size is not a multiple of 4: with 6 bytes, the second
            // step copies only 2.
            std::memcpy(bytes.data() + i, &v, std::min<size_t>(4, bytes.size() - i));
        }
        InitBlitterImage(image, width, height, width * format.BytesPerPixel(), format, bytes.data());
    }
};

void BM_Memcpy(benchmark::State& state)
{
    // Both buffers are written as they are constructed, so first-touch page faults fall outside
    // the timed loop.
    std::vector<uint8_t> src(kBytes, 1), dst(kBytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

// Builds both images before timing and repeats the same blit. The byte count is fixed whatever the
// formats or sizes: RGB565 reads 8 MB and writes 16, and the half-size filter reads 16 MB and
// writes 4, yet both count as 16 MB.
void Blit(benchmark::State& state, const PixelFormatDesc& dstFormat, int dstSize, const PixelFormatDesc& srcFormat,
          int mode)
{
    Image src(kSize, kSize, srcFormat);
    Image dst(dstSize, dstSize, dstFormat);
    for (auto _ : state)
    {
        BlitImage(dst.image, src.image, mode);
        benchmark::DoNotOptimize(dst.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void BM_RGB565ToARGB8888(benchmark::State& state)
{
    Blit(state, kBlitterFormatBGRA32, kSize, TextureFormatToPixelFormatDesc(TextureFormat::RGB565), kBlitNoScale);
}

void BM_ARGB4444ToARGB8888(benchmark::State& state)
{
    Blit(state, kBlitterFormatBGRA32, kSize, TextureFormatToPixelFormatDesc(TextureFormat::ARGB4444), kBlitNoScale);
}

void BM_BilinearBGRA32Half(benchmark::State& state)
{
    Blit(state, kBlitterFormatBGRA32, kSize / 2, kBlitterFormatBGRA32, kBlitBilinearScale);
}

void BM_BilinearBGRA32To1500(benchmark::State& state)
{
    Blit(state, kBlitterFormatBGRA32, 1500, kBlitterFormatBGRA32, kBlitBilinearScale);
}

void BM_GenericRGBA32ToARGB32(benchmark::State& state)
{
    Blit(state, TextureFormatToPixelFormatDesc(TextureFormat::ARGB32), kSize,
         TextureFormatToPixelFormatDesc(TextureFormat::RGBA32), kBlitNoScale);
}
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGB565ToARGB8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ARGB4444ToARGB8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearBGRA32Half)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearBGRA32To1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericRGBA32ToARGB32)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Interleaving the repetitions at random spreads slow drift in machine speed over memcpy and
    // the blits alike, which keeps the ratios steadier. The flags have to be in the list before
    // Initialize parses it.
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"});
    // The last entry of args is not counted as an argument.
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // The function names the baseline for each row. The value compared is the bytes_per_second
    // counter, which the library derives from SetBytesProcessed.
    vanta::bench::RatioReporter reporter(
        "Bytes per second relative to memcpy of the same 16 MB in the same run (targets: dedicated >= 0.33x, "
        "generic >= 0.1x):",
        [](const std::string& name) { return name == "BM_Memcpy" ? std::string() : std::string("BM_Memcpy"); },
        "bytes_per_second", "MB/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
