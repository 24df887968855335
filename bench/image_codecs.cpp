// Image decoding into textures, each beside the codec library's own decode of the same
// bytes measured in the same run (target >= 0.8x for both):
// - LoadImagePNG: a 1024 x 1024 RGBA noisy gradient PNG loaded into a texture without
//   mip maps on the recording device, against libpng's simplified reader decoding it to
//   RGBA rows;
// - LoadImageJPEG: the same picture as an RGB JPEG, against libjpeg decoding it to RGB rows.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageCodecsTestSupport.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <vector>

namespace
{
// Encodes a generated picture as PNG and as JPEG, then times the engine's texture loading and the
// bare library decode on the same bytes. The encoded bytes are built on first use and kept for the
// whole run, so both rows of a pair read identical input. The loading rows need the object model
// started and the recording device current, which main arranges before the benchmarks run. Every
// row counts 1024 * 1024 pixels per iteration, so their rates divide directly.
constexpr int kSide = 1024;

const std::vector<uint8_t>& PngBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        image_test::PngSpec spec;
        spec.width = kSide;
        spec.height = kSide;
        spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        return image_test::WritePng(spec, image_test::NoisyGradient(kSide, kSide, 4));
    }();
    return bytes;
}

const std::vector<uint8_t>& JpegBytes()
{
    static const std::vector<uint8_t> bytes =
        image_test::WriteJpeg(kSide, kSide, 3, JCS_RGB, image_test::NoisyGradient(kSide, kSide, 3), 90);
    return bytes;
}

void SetItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_LibpngDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PngBytes();
    for (auto _ : state)
    {
        int w = 0, h = 0;
        // The output vector is allocated and freed within each iteration, so that cost is part of
        // the baseline.
        std::vector<uint8_t> rgba = image_test::ReadPngRGBA(bytes, w, h);
        benchmark::DoNotOptimize(rgba.data());
    }
    SetItems(state);
}

void BM_LibjpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = JpegBytes();
    for (auto _ : state)
    {
        int w = 0, h = 0, c = 0;
        std::vector<uint8_t> rgb = image_test::ReadJpeg(bytes, w, h, c);
        benchmark::DoNotOptimize(rgb.data());
    }
    SetItems(state);
}

// One texture takes all the loads, which keeps object creation and destruction out of the timing.
// The current device must be the RecordingGfxDevice that main installs, as the cast doesn't check
// it.
void LoadInto(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    auto* device = static_cast<gfx_test::RecordingGfxDevice*>(CurrentGfxDevicePtr());
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    for (auto _ : state)
    {
        if (!texture->LoadImage(bytes.data(), bytes.size(), false, false))
            state.SkipWithError("LoadImage failed");
        // Emptied on each pass, or the log of recorded calls would grow with the iteration count
        // and later passes would pay for it.
        device->calls.clear();
        benchmark::DoNotOptimize(texture->GetRawImageData());
    }
    // A successful return alone doesn't show that this picture arrived, so the texture must also
    // have its width of 1024.
    if (texture->GetDataWidth() != kSide)
        state.SkipWithError("not decoded");
    DestroyObjectNow(texture);
    SetItems(state);
}

void BM_LoadImagePNG(benchmark::State& state)
{
    LoadInto(state, PngBytes());
}

void BM_LoadImageJPEG(benchmark::State& state)
{
    LoadInto(state, JpegBytes());
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterGraphicsClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    // Called for their side effect: both pictures are encoded here, before any benchmark starts.
    PngBytes();
    JpegBytes();
    benchmark::RegisterBenchmark("LibpngDecode", &BM_LibpngDecode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadImagePNG", &BM_LoadImagePNG)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LibjpegDecode", &BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadImageJPEG", &BM_LoadImageJPEG)->Unit(benchmark::kMillisecond);
    const int result = vanta::bench::RunWithBaselines(
        argc, argv,
        "Pixels per second relative to the library's own decode in the same run (targets: LoadImagePNG >= 0.8x, "
        "LoadImageJPEG >= 0.8x):",
        {{"LoadImagePNG", "LibpngDecode"}, {"LoadImageJPEG", "LibjpegDecode"}},
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"});
    // The device is a local of main, so the global pointer to it is cleared before it goes out of
    // scope.
    SetCurrentGfxDevice(nullptr);
    return result;
}
