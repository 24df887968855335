// Texture records read from damaged or hostile bytes: the bytes are read as a 2D, 3D
// or sparse texture record, post-loaded on the recording device, and every level of
// every image that was accepted is read through the pixel operations; PVRTC levels are
// decoded at sizes taken from the input into exactly sized buffers.
//
// Input: one selector byte, then the record (or, for PVRTC, two size bytes and blocks).
//   bits 0-1  0 Texture2D, 1 Texture3D, 2 SparseTexture, 3 PVRTC decode
//   bit 2     non-power-of-two support restricted instead of full
//   bit 3     compressed textures need power-of-two sizes
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PVRTCDecoder.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
void ReadRecord(T& object, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    serialize_test::ReadFromBytes(object, bytes);
}

void Exercise2D(const uint8_t* data, size_t size)
{
    Texture2D* texture = Produce<Texture2D>();
    ReadRecord(*texture, data, size);
    texture->PostLoad(0);
    if (texture->GetRawImageData())
    {
        for (int image = 0; image < texture->GetImageCount(); ++image)
            for (int level = 0; level < texture->CountDataMipLevels(); ++level)
            {
                const int w = std::max(1, texture->GetDataWidth() >> level);
                const int h = std::max(1, texture->GetDataHeight() >> level);
                std::vector<ColorRGBAf> colors(static_cast<size_t>(w) * h);
                if (level < texture->GetMipCount())
                    texture->GetPixels(0, 0, w, h, level, colors.data(), image);
                if (image == 0)
                {
                    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
                    texture->ExtractMipLevelRGBA32(level, rgba.data());
                }
            }
        texture->GetPixelBilinear(0, 0.3f, 0.7f);
        texture->SetPixel(0, -1, 5, ColorRGBAf(1, 0, 0, 1));
        texture->Apply(true, false);
    }
    texture->UnloadFromGfxDevice(true);
    texture->UploadToGfxDevice();
    DestroyObjectNow(texture);
}

void Exercise3D(const uint8_t* data, size_t size)
{
    Texture3D* texture = Produce<Texture3D>();
    ReadRecord(*texture, data, size);
    texture->PostLoad(0);
    if (texture->GetImageData())
    {
        for (int level = 0; level < texture->GetMipCount(); ++level)
        {
            const int count = std::max(1, texture->GetDataWidth() >> level) *
                              std::max(1, texture->GetDataHeight() >> level) * std::max(1, texture->GetDepth() >> level);
            std::vector<ColorRGBAf> colors(static_cast<size_t>(count), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
            texture->SetPixels(count, colors.data(), level);
        }
        texture->Apply(true);
    }
    DestroyObjectNow(texture);
}

void DecodeLevel(const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    const int format = 30 + (data[0] & 3);
    const int width = 1 << (data[1] % 9);
    const int height = 1 << (data[2] % 9);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::unique_ptr<uint8_t[]> out(new uint8_t[bytes]);
    // The source is a block of exactly the bytes left.
    std::unique_ptr<uint8_t[]> source(new uint8_t[size - 3 ? size - 3 : 1]);
    std::memcpy(source.get(), data + 3, size - 3);
    DecodePVRTC(format, width, height, source.get(), size - 3, out.get());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gfx_test::RecordingGfxDevice* s_Device = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole(); // damaged-record messages are expected
        auto* device = new gfx_test::RecordingGfxDevice();
        SetCurrentGfxDevice(device);
        GetGraphicsCaps().hasVolumeTextures = true;
        return device;
    }();
    if (size < 1)
        return 0;
    s_Device->calls.clear();
    const uint8_t selector = data[0];
    GetGraphicsCaps().npotTextureSupport = selector & 4 ? 1 : 2;
    GetGraphicsCaps().compressedTexturesNeedPowerOfTwo = (selector & 8) != 0;
    switch (selector & 3)
    {
    case 0:
        Exercise2D(data + 1, size - 1);
        break;
    case 1:
        Exercise3D(data + 1, size - 1);
        break;
    case 2:
    {
        SparseTexture* sparse = Produce<SparseTexture>();
        ReadRecord(*sparse, data + 1, size - 1);
        sparse->PostLoad(0);
        DestroyObjectNow(sparse);
        break;
    }
    default:
        DecodeLevel(data + 1, size - 1);
        break;
    }
    return 0;
}
