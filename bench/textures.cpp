// Texture pixel access and decoding, each beside a baseline measured in the same run:
// - SetGetPixels: a 512 x 512 RGBA32 level written from floats and read back to floats
//   through the pixel operations, against a plain loop doing the same conversions
//   (target >= 0.5x);
// - DecodePVRTC4: a 1024 x 1024 PVRTC 4 bpp image of random blocks, against memcpy of its
//   4 MB of output (target >= 0.01x).
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/image/PVRTCDecoder.h"
#include "runtime/gfx/image/PixelAccess.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kPixelSide = 512;
constexpr int kPVRTCSide = 1024;
// The cast on the first factor makes the whole product a size_t: 1024 x 1024 x 4 = 4,194,304
// bytes.
constexpr size_t kDecodedBytes = size_t(kPVRTCSide) * kPVRTCSide * 4;

// The fixed seed gives both pixel benchmarks the same 262,144 colours. The range reaches 0.1 past
// each end of 0..1, so about one channel in six takes a clamping branch instead of the scaling
// one.
std::vector<ColorRGBAf> RandomColors()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> dist(-0.1f, 1.1f);
    std::vector<ColorRGBAf> colors(size_t(kPixelSide) * kPixelSide);
    for (ColorRGBAf& c : colors)
        c = ColorRGBAf(dist(random), dist(random), dist(random), dist(random));
    return colors;
}

// Clamps first, so that the cast sees only values a byte can hold, then rounds to nearest by
// adding a half before truncating: 0.5 becomes 127.5 + 0.5 = 128, and 0.001 becomes 0.755, which
// truncates to 0.
uint8_t PlainToByte(float v)
{
    return v <= 0.0f ? 0 : v >= 1.0f ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f);
}

void BM_SetGetPixelsPlain(benchmark::State& state)
{
    const std::vector<ColorRGBAf> colors = RandomColors();
    std::vector<uint8_t> image(colors.size() * 4);
    std::vector<ColorRGBAf> back(colors.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < colors.size(); ++i)
        {
            image[i * 4 + 0] = PlainToByte(colors[i].r);
            image[i * 4 + 1] = PlainToByte(colors[i].g);
            image[i * 4 + 2] = PlainToByte(colors[i].b);
            image[i * 4 + 3] = PlainToByte(colors[i].a);
        }
        for (size_t i = 0; i < colors.size(); ++i)
            back[i] = ColorRGBAf(image[i * 4] / 255.0f, image[i * 4 + 1] / 255.0f, image[i * 4 + 2] / 255.0f,
                                 image[i * 4 + 3] / 255.0f);
        // Nothing reads the result, so without these two calls the compiler would be free to drop
        // the conversions being timed.
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(colors.size()));
}

void BM_SetGetPixels(benchmark::State& state)
{
    const std::vector<ColorRGBAf> colors = RandomColors();
    std::vector<uint8_t> image(colors.size() * 4 + 16);
    std::vector<ColorRGBAf> back(colors.size());
    for (auto _ : state)
    {
        // The write covers the full level and the read below takes the same rectangle, so each
        // iteration converts every texel once in each direction, as the plain loop does.
        SetImagePixels(image.data(), kPixelSide, kPixelSide, 4, 0, 0, kPixelSide, kPixelSide,
                       static_cast<int>(colors.size()), colors.data());
        GetImagePixels(image.data(), kPixelSide, kPixelSide, 4, 0, 0, kPixelSide, kPixelSide, back.data());
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(colors.size()));
}

void BM_MemcpyDecoded(benchmark::State& state)
{
    // Both buffers are filled on construction, so their memory has been written before timing
    // starts and the copy does not pay for first use of its pages.
    std::vector<uint8_t> src(kDecodedBytes, 1), dst(kDecodedBytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), kDecodedBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Counts texels, not bytes, so that the rate divides directly into the decoder's.
    state.SetItemsProcessed(state.iterations() * int64_t(kPVRTCSide) * kPVRTCSide);
}

void BM_DecodePVRTC4(benchmark::State& state)
{
    // One 8-byte block covers 4 x 4 texels, which is 4 bits per texel: 256 x 256 blocks x 8 =
    // 524,288 bytes.
    std::vector<uint8_t> blocks(size_t(kPVRTCSide / 4) * (kPVRTCSide / 4) * 8);
    std::mt19937 random(5);
    for (auto& b : blocks)
        b = static_cast<uint8_t>(random());
    std::vector<uint8_t> dst(kDecodedBytes);
    for (auto _ : state)
    {
        DecodePVRTC(33, kPVRTCSide, kPVRTCSide, blocks.data(), blocks.size(), dst.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kPVRTCSide) * kPVRTCSide);
}
} // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    // These names are repeated as text in the pairs below; rename a benchmark in both places.
    benchmark::RegisterBenchmark("SetGetPixelsPlain", &BM_SetGetPixelsPlain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SetGetPixels", &BM_SetGetPixels)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemcpyDecoded", &BM_MemcpyDecoded)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodePVRTC4", &BM_DecodePVRTC4)->Unit(benchmark::kMillisecond);
    // Five repetitions in random interleaved order spread slow drifts of the machine's speed over
    // a benchmark and its baseline alike.
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Texels per second relative to the baseline of the same run (targets: SetGetPixels >= 0.5x, DecodePVRTC4 >= "
        "0.01x):",
        {{"SetGetPixels", "SetGetPixelsPlain"}, {"DecodePVRTC4", "MemcpyDecoded"}},
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1"});
}
