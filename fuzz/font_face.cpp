// Fonts from damaged or hostile bytes: the bytes are a dynamic font's embedded font
// file, or a Font record read and post-loaded; either way characters are then
// requested and rasterised at sizes 0, 16 and 64 in every style, packed into the
// font's texture on the recording device.
//
// Input: one selector byte, then the bytes.
//   bit 0     0 font file bytes, 1 a Font record
//   bits 1-2  the rendering mode (0..3)
//   bits 3-7  the characters requested: 'A', 'g', ' ', U+00E9, U+4E00 and the first
//             code units of the bytes, by these bits
#include "fuzz/support/Check.h"
#include "fuzz/support/Silence.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/text/TextTestSupport.h"

#include <cstdint>
#include <vector>

namespace
{
using namespace text_test;

template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

void Exercise(Font& font, const uint8_t* data, size_t size, uint8_t selector)
{
    std::vector<uint16_t> characters = {'A', 'g', ' ', 0xE9, 0x4E00};
    for (size_t i = 0; i + 1 < size && characters.size() < 8u + (selector >> 3u); i += 2)
        characters.push_back(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
    for (int size : {0, 16, 64})
        for (unsigned style = 0; style < 4; ++style)
        {
            font.RequestCharacters(characters.data(), static_cast<int>(characters.size()), size, style);
            for (uint16_t c : characters)
            {
                Rectf vert, uv;
                bool flipped;
                if (font.GetCharacterRenderInfo(c, size, style, vert, uv, flipped) && font.IsDynamic())
                    vanta::fuzz::Check(uv.x >= 0.0f && uv.x <= 1.0f && uv.width >= 0.0f);
                font.GetCharacterWidth(c, size, style);
                unsigned w = 0, h = 0;
                int pitch = 0;
                float advance = 0;
                if (const uint8_t* bytes = GetCharacterBitmap(font, w, h, pitch, vert, advance, c, size, style))
                {
                    // Every row the engine reports is readable.
                    volatile uint8_t sum = 0;
                    for (unsigned r = 0; r < h; ++r)
                        sum = static_cast<uint8_t>(sum + bytes[size_t(r) * size_t(pitch < 0 ? -pitch : pitch) + w - 1]);
                }
            }
        }
    // Every upload lies inside the texture.
    Texture2D* texture = font.GetTexture2D();
    if (texture)
        for (const auto& upload : static_cast<gfx_test::RecordingGfxDevice*>(CurrentGfxDevicePtr())->subDataUploads)
            if (upload.texture == texture->GetTextureID())
                vanta::fuzz::Check(upload.x >= 0 && upload.y >= 0 && upload.x + upload.width <= texture->GetDataWidth() &&
                                   upload.y + upload.height <= texture->GetDataHeight() &&
                                   size_t(upload.dataSize) == size_t(upload.width) * size_t(upload.height));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gfx_test::RecordingGfxDevice* s_Device = [] {
        StartTextObjectModel();
        vanta::fuzz::SilenceConsole(); // damaged fonts are reported
        auto* device = new gfx_test::RecordingGfxDevice();
        device->keepSubDataBytes = false;
        SetCurrentGfxDevice(device);
        GetGraphicsCaps().maxTextureSize = 1024;
        SetFontFolders({});
        return device;
    }();
    if (size < 1)
        return 0;
    s_Device->calls.clear();
    s_Device->subDataUploads.clear();
    const uint8_t selector = data[0];
    ++data;
    --size;

    Texture2D* texture = Produce<Texture2D>();
    Font* font = Produce<Font>();
    font->Reset();
    if (selector & 1)
    {
        DynamicArray<uint8_t> buffer;
        buffer.Assign(data, data + size);
        ReadObjectFromMemory(*font, buffer, 0);
        if (font->IsDynamic())
            font->m_Texture = PPtr<Texture>(texture);
        else
            font->m_FallbackFonts.clear();
    }
    else
    {
        font->m_ConvertCase = Font::kDynamicConvertCase;
        font->m_FontSize = 16;
        font->m_Texture = PPtr<Texture>(texture);
        font->m_FontData.assign(data, data + size);
        font->m_FontNames = {"Fuzz"};
    }
    font->m_FontRenderingMode = (selector >> 1) & 3;
    font->PostLoad(1);
    Exercise(*font, data, size, selector);
    DestroyObjectNow(font);
    DestroyObjectNow(texture);
    return 0;
}
