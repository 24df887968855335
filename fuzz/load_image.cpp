// Image bytes from downloads and files: loaded into a texture as JPEG or PNG (the 8x8
// error image when neither takes them), with compression on load allowed by the
// capabilities, on the recording device; the result is then encoded as PNG again.
//
// Input: one flag byte, then the image bytes.
//   bit 0  compress on load
//   bit 1  give the pixels up after the upload
// Images whose header announces a side above 2048 pixels are skipped (memory, not
// correctness: larger sizes only take longer).
//
// With VANTA_LOAD_IMAGE_SEEDS set to a folder, the first call writes a few seed images
// there (a fuzzing run starts from them instead of empty input).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/File.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageCodecs.h"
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
constexpr uint32_t kMaxSide = 2048;

uint32_t ReadBE16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}

uint32_t ReadBE32(const uint8_t* p)
{
    return (ReadBE16(p) << 16) | ReadBE16(p + 2);
}

// The PNG header's size, or any JPEG frame header's size, above the limit.
bool AnnouncesLargeImage(const uint8_t* data, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 24 && std::memcmp(data, kSignature, 8) == 0)
        return ReadBE32(data + 16) > kMaxSide || ReadBE32(data + 20) > kMaxSide;
    for (size_t i = 0; i + 9 <= size; ++i)
    {
        if (data[i] != 0xFF)
            continue;
        const uint8_t marker = data[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC &&
            (ReadBE16(data + i + 5) > kMaxSide || ReadBE16(data + i + 7) > kMaxSide))
            return true;
    }
    return false;
}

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
    return seeds;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SetConsoleHook(&vanta::fuzz::Silence); // the decoders' messages are expected
        SetCurrentGfxDevice(new gfx_test::RecordingGfxDevice());
        GetGraphicsCaps().compressTexturesOnLoad = true;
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
    if (AnnouncesLargeImage(data + 1, size - 1))
        return 0;
    Exercise(data + 1, size - 1, data[0] & 1, data[0] & 2);
    return 0;
}
