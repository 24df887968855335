// Texture upload of the OpenGL ES 2 and 3 devices over arbitrary sizes, formats, mip
// counts, skipped levels, colour spaces and data. GL is a table that records instead
// of calling the driver: every pixel pointer handed to it is read whole (rows as far
// apart as the unpack row length says), so a level that reaches past the data (an
// exactly sized heap block) is caught.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/TextureUploadGLES30.h"

#include <GLES2/gl2ext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
// Being volatile, it forces the store in ReadAll to happen, so the compiler can't drop the byte
// reads as unused work.
volatile uint8_t g_Sink = 0;
// Starts at 1 because GL keeps 0 for "no texture". It is not reset between inputs, so names stay
// distinct until the counter wraps.
GLuint g_NextName = 1;
// Counted in pixels, not bytes. Zero means the rows lie one image width apart, as in GL.
GLint g_RowLength = 0;

// Touches each byte so that a memory checker sees a read beyond the block. A null pointer is
// accepted, because GL allows an image to be specified without data.
void ReadAll(const void* pixels, size_t bytes)
{
    if (!pixels)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(pixels);
    uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum = static_cast<uint8_t>(sum + p[i]);
    g_Sink = static_cast<uint8_t>(g_Sink + sum);
}

// The packed 16-bit types hold a whole pixel in two bytes whatever the format, while the others
// scale with the channel count: GL_RGBA with GL_HALF_FLOAT gives 4 * 2 = 8. An unlisted format
// counts as one channel and an unlisted type as one byte per channel.
size_t BytesPerPixel(GLenum format, GLenum type)
{
    const size_t channels = format == GL_RGBA || format == GL_BGRA_EXT || format == GL_SRGB_ALPHA_EXT ? 4
                            : format == GL_RGB || format == GL_SRGB_EXT                              ? 3
                            : format == GL_LUMINANCE_ALPHA                                           ? 2
                                                                                                      : 1;
    switch (type)
    {
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_5_6_5: return 2;
    case GL_HALF_FLOAT_OES:
    case GL_HALF_FLOAT: return channels * 2;
    case GL_FLOAT: return channels * 4;
    default: return channels;
    }
}

// Reads w x h x d pixels, rows g_RowLength pixels apart when it is set.
void ReadImage(const void* pixels, GLsizei w, GLsizei h, GLsizei d, size_t pixelBytes)
{
    // Must come before the sizes are computed: with h or d at 0, the subtraction of 1 below would
    // wrap to a huge size_t.
    if (w <= 0 || h <= 0 || d <= 0)
        return;
    const size_t row = static_cast<size_t>(g_RowLength > 0 ? g_RowLength : w) * pixelBytes;
    // The last row ends at its last pixel, not at the full row length, so data that stops there
    // isn't reported. With w 5, h 3, a row length of 8 and 4-byte pixels, a row is 32 bytes and
    // the image 32 * 2 + 20 = 84, not 96.
    const size_t image = row * (static_cast<size_t>(h) - 1) + static_cast<size_t>(w) * pixelBytes;
    // Slices before the last take full rows. In the same example with d 2 this reads 32 * 3 + 84 =
    // 180 bytes.
    ReadAll(pixels, row * static_cast<size_t>(h) * (static_cast<size_t>(d) - 1) + image);
}

// The OpenGL ES 3 entry points beyond the core table.
const TextureUploadFunctionsGLES30 kUpload3{
    [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLsizei d, GLint, GLenum format, GLenum type, const void* pixels) {
        ReadImage(pixels, w, h, d, BytesPerPixel(format, type));
    },
    [](GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei size, const void* data) {
        // Compressed data comes with its own byte count, so neither the dimensions nor the row
        // length enter into it.
        ReadAll(data, static_cast<size_t>(size));
    }};

template <typename R, typename... A>
R Noop(A...)
{
    // A non-void entry returns a zero value, which for a GLenum equals GL_NO_ERROR.
    if constexpr (!std::is_void_v<R>)
        return R{};
}
// The argument serves only to deduce the signature; the driver function behind it is not called.
template <typename R, typename... A>
constexpr auto NoopFor(R (*)(A...))
{
    return &Noop<R, A...>;
}

// Every entry does nothing; texture names are handed out; the pixel entries read their data.
GlesCoreFunctions RecordingTable()
{
    GlesCoreFunctions table;
#define VANTA_GLES_NOOP(member, function) table.member = NoopFor(&::function);
    // Fills the table from the core function list, so an entry added there gets a matching no-op.
    // The recording entries below have to be assigned after this, or the no-ops would overwrite
    // them.
    VANTA_GLES_CORE_FUNCTIONS(VANTA_GLES_NOOP)
#undef VANTA_GLES_NOOP
    table.GetIntegerv = [](GLenum, GLint* out) { *out = 0; };
    table.GenTextures = [](GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i)
            names[i] = g_NextName++;
    };
    // Feeds ReadImage, which therefore depends on the row length set last before an upload. Other
    // parameters are ignored.
    table.PixelStorei = [](GLenum name, GLint value) {
        if (name == GL_UNPACK_ROW_LENGTH)
            g_RowLength = value;
    };
    table.TexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                          const void* pixels) { ReadImage(pixels, w, h, 1, BytesPerPixel(format, type)); };
    table.TexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum type,
                             const void* pixels) { ReadImage(pixels, w, h, 1, BytesPerPixel(format, type)); };
    table.CompressedTexImage2D = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size, const void* data) {
        ReadAll(data, static_cast<size_t>(size));
    };
    return table;
}

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // Past the end this yields 0 and does not advance, so a short input still gives a full set of
    // parameters and m_At never exceeds m_Size, which keeps RestSize from wrapping.
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    int Short() { return Byte() | (Byte() << 8); }
    const uint8_t* Rest() const { return m_Data + m_At; }
    size_t RestSize() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

GfxDeviceGLES20& Device()
{
    static GfxDeviceGLES20* device = [] {
        vanta::fuzz::SilenceConsole();
        const GlesCoreFunctions table = RecordingTable();
        // The table is installed before the device is constructed, so GL calls made during
        // construction already find it.
        SetGlesCoreFunctions(&table);
        return new GfxDeviceGLES20();
    }();
    return *device;
}

GfxDeviceGLES30& Device30()
{
    static GfxDeviceGLES30* device = [] {
        // The ES 3 device also needs the core table, so the ES 2 setup has to run first.
        Device();
        SetTextureUploadFunctionsGLES30(&kUpload3);
        return new GfxDeviceGLES30();
    }();
    return *device;
}

// The OpenGL ES 3 device: 2D with skipped levels, a sub-image, a cube, a 3D texture.
void Upload30(int operation, const uint8_t* pixels, size_t bytes, int format, int width, int height, int mipCount,
              int skip, int colorSpace, uint8_t flags)
{
    GfxDeviceGLES30& device = Device30();
    const TextureID texture = 12;
    const int size = static_cast<int>(bytes);
    switch (operation)
    {
    case 0:
        device.UploadTexture2D(texture, (flags & 64) ? kTexDimCube : kTexDim2D, pixels, size, width, height,
                               static_cast<TextureFormat>(format), mipCount, 0, skip,
                               static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(colorSpace));
        break;
    case 1:
        // The remainders reuse sizes already read, so no further input bytes are consumed: a width
        // of 299 gives 3.
        device.UploadTextureSubData2D(texture, pixels, size, mipCount, width % 8, height % 8, width, height,
                                      static_cast<TextureFormat>(format), static_cast<TextureColorSpace>(colorSpace));
        break;
    case 2:
        // The data is split evenly over six faces, rounding down: 100 bytes give 16 per face, with
        // 4 left over.
        device.UploadTextureCube(texture, pixels, size, size / 6, width, static_cast<TextureFormat>(format), mipCount,
                                 0, static_cast<TextureColorSpace>(colorSpace));
        break;
    default:
        // Width and height are cut to 0..63 and the depth runs from 1 to 12, which keeps the
        // volume small.
        device.UploadTexture3D(texture, pixels, size, width % 64, height % 64, 1 + skip, static_cast<TextureFormat>(format),
                               mipCount, 0);
        break;
    }
    device.DeleteTexture(texture);
}
} // namespace

// The order of the reads is the input layout: selector, format, two bytes each for width and
// height, mip count, skip, colour space and flags, ten bytes in all, then texture data. Reordering
// them changes the meaning of saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Device();
    Input input(data, size);
    const uint8_t selector = input.Byte();
    const bool gles3 = (selector & 0x80) != 0;
    // The top bit picks the device: 0x82 runs ES 3 operation 2, while 0x05 runs ES 2 operation 5 %
    // 3 = 2.
    const int operation = gles3 ? (selector & 3) : selector % 3;
    const int format = input.Byte() % 64;
    const int width = input.Short() % 300;
    const int height = input.Short() % 300;
    const int mipCount = input.Byte() % 12;
    const int skip = input.Byte() % 12;
    const int colorSpace = input.Byte() % 4;
    const uint8_t flags = input.Byte();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Gives 16 to 2048. Low flag bits of 3 give 128, so widths up to 299 can exceed the limit.
    caps.maxTextureSize = 16 << (flags & 7);
    // Format runs to 63 and may lie beyond the known formats; the check keeps the write inside the
    // array.
    if (format < kTextureFormatCount)
        caps.supportsTextureFormat[format] = (flags & 8) != 0;
    GetGraphicsCapsGLES().hasSRGBReadWrite = (flags & 16) != 0;
    GetGraphicsCapsGLES().hasMipMaxLevel = (flags & 32) != 0;

    // The texture data: exactly the bytes left.
    const size_t bytes = input.RestSize();
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes ? bytes : 1]);
    if (bytes)
        std::memcpy(pixels.get(), input.Rest(), bytes);
    if (gles3)
    {
        Upload30(operation, pixels.get(), bytes, format, width, height, mipCount, skip, colorSpace, flags);
        return 0;
    }
    GfxDeviceGLES20& device = Device();
    const TextureID texture = 11;
    switch (operation)
    {
    case 0:
        device.UploadTexture2D(texture, (flags & 64) ? kTexDimCube : kTexDim2D, pixels.get(), static_cast<int>(bytes),
                               width, height, static_cast<TextureFormat>(format), mipCount, 0, skip,
                               static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(colorSpace));
        break;
    case 1:
        // Gives the texture id a 1x1 RGBA32 upload, with a data size of 0, ahead of the sub-image
        // call on the same id.
        device.UploadTexture2D(texture, kTexDim2D, pixels.get(), 0, 1, 1, TextureFormat::RGBA32, 1, 0, 0,
                               static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
        device.UploadTextureSubData2D(texture, pixels.get(), static_cast<int>(bytes), mipCount, width % 8,
                                      height % 8, width, height, static_cast<TextureFormat>(format),
                                      static_cast<TextureColorSpace>(colorSpace));
        break;
    default:
        device.UploadTextureCube(texture, pixels.get(), static_cast<int>(bytes), static_cast<int>(bytes / 6), width,
                                 static_cast<TextureFormat>(format), mipCount, 0,
                                 static_cast<TextureColorSpace>(colorSpace));
        break;
    }
    // The id is the same for each input, so it is deleted before the next one uses it.
    device.DeleteTexture(texture);
    return 0;
}
