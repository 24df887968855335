// Image bytes from downloads and files: loaded into a texture as JPEG or PNG (the 8x8
// error image when neither takes them), with compression on load allowed by the
// capabilities, on the recording device; the result is then encoded as PNG again.
//
// Input: one flag byte, then the image bytes.
//   bit 0  compress on load
//   bit 1  give the pixels up after the upload
// Headers of any size reach the decoders (run under a memory limit, -rss_limit_mb):
// they refuse sizes above the texture limit and data too small for the rows claimed
// before allocating for them.
//
// With VANTA_LOAD_IMAGE_SEEDS set to a folder, the first call writes a few seed images
// there; fuzz/corpus/load_image holds them (written so), and a fuzzing run starts from
// that corpus (the test fuzz_load_image.seeds checks that it holds every seed).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/File.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageCodecs.h"
#include "runtime/gfx/image/ImageCodecsTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Exercise(const uint8_t* data, size_t size, bool compress, bool giveUpPixels)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->LoadImage(data, size, compress, giveUpPixels);
    PixelImageRef view;
    if (texture->GetPixelImageRef(0, 0, view))
    {
        DynamicArray<uint8_t> png;
        EncodeImageToPNG(view, png);
    }
    DestroyObjectNow(texture);
}

// A few images made by the engine's own encoders: PNG of RGBA32, RGB24 and Alpha8,
// and JPEG of colour, each 16x12 with a gradient.
std::vector<std::vector<uint8_t>> MakeSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    for (int format : {4, 3, 1})
    {
        PixelImage image(16, 12, format);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < image.rowBytes; ++x)
                image.GetRow(y)[x] = static_cast<uint8_t>(x * 7 + y * 19);
        DynamicArray<uint8_t> bytes;
        if (EncodeImageToPNG(image, bytes))
            seeds.emplace_back(bytes.begin(), bytes.end());
        if (format == 3)
        {
            DynamicArray<uint8_t> jpeg;
            if (EncodeImageToJPEG(image, jpeg, 80))
                seeds.emplace_back(jpeg.begin(), jpeg.end());
        }
    }
    // Headers claiming far more than their data hold: the PNG and the JPEG at 10000 x
    // 10000 (the largest texture), the JPEG at 20000 x 20000 too.
    const std::vector<uint8_t> png = seeds[0], jpeg = seeds[2];
    seeds.push_back(image_test::WithPngSize(png, 10000, 10000));
    seeds.push_back(image_test::WithJpegFrameSize(jpeg, 10000, 10000));
    seeds.push_back(image_test::WithJpegFrameSize(jpeg, 20000, 20000));
    return seeds;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole(); // the decoders' messages are expected
        SetCurrentGfxDevice(new gfx_test::RecordingGfxDevice());
        GetGraphicsCaps().hasTextureCompressionOnLoad = true;
        const std::vector<std::vector<uint8_t>> seeds = MakeSeeds();
        const char* folder = std::getenv("VANTA_LOAD_IMAGE_SEEDS");
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            // Every seed runs once with each flag combination.
            for (int flags = 0; flags < 4; ++flags)
                Exercise(seeds[i].data(), seeds[i].size(), flags & 1, flags & 2);
            if (folder)
            {
                std::vector<uint8_t> input(1, 0);
                input.insert(input.end(), seeds[i].begin(), seeds[i].end());
                WriteWholeFile(input.data(), input.size(), std::string(folder) + "/seed" + std::to_string(i));
            }
        }
        return true;
    }();
    (void)s_Started;
    if (size < 1)
        return 0;
    static_cast<gfx_test::RecordingGfxDevice*>(CurrentGfxDevicePtr())->calls.clear();
    Exercise(data + 1, size - 1, data[0] & 1, data[0] & 2);
    return 0;
}
