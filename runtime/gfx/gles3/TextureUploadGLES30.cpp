/*
 * Turns engine texture data into OpenGL ES 3 calls for 2D, cube, sub-image and 3D uploads. An
 * upload binds the texture, looks up the table row of its format and picks a path from the row and
 * the driver's caps. A LevelUploader then sends one level at a time, converting or decoding into
 * its scratch buffer where the path asks for it, while the caller walks the offsets and checks
 * them against the data size. Whole-texture uploads finish by limiting the sampled mip range and
 * replacing the texture's memory record. The entry point table and the row length flag are shared,
 * unlocked state.
 */
#include "runtime/gfx/gles3/TextureUploadGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PVRTCDecoder.h"
#include "runtime/gfx/image/PixelImage.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
const TextureUploadFunctionsGLES30 kDriverFunctions{&glTexImage3D, &glCompressedTexSubImage2D};
// Not null at any time: it starts at the driver's table and the setter turns null back into that
// table, so the calls through it need no check.
const TextureUploadFunctionsGLES30* g_Functions = &kDriverFunctions;

using Row = TextureUploadRowGLES30;

Row Direct(GLenum internal, GLenum srgb, GLenum format, GLenum type)
{
    return Row{kUploadDirect, internal, srgb, format, type, 0};
}
// The GL fields stay zero because a converted format has no transfer of its own. What GL is told
// comes from the row of `fallback`, which the uploader looks up.
Row Converted(int fallback)
{
    return Row{kUploadConverted, 0, 0, 0, 0, fallback};
}
// Format and type stay 0, as compressed GL calls take neither. Leaving out `srgb` means that the
// plain internal format also serves sRGB requests.
Row Compressed(GLenum internal, GLenum srgb = 0)
{
    return Row{kUploadCompressed, internal, srgb, 0, 0, 0};
}

// The ways one upload goes.
enum class Path
{
    // The row has no GL form; the uploader reports the format and sends nothing.
    None,
    Direct,
    Compressed,
    Convert,
    Decompress,
};

// Colour spaces 1 and 2 both ask for the sRGB internal format; every other value, 0 included,
// gives the plain one.
bool WantsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// A row without an sRGB form quietly keeps its plain one: format 7 asked for in sRGB still goes up
// as GL_RGB565.
GLenum InternalFormat(const Row& row, bool srgb)
{
    return srgb && row.srgbInternalFormat != 0 ? row.srgbInternalFormat : row.internalFormat;
}

// Side of level `level` of a side of `size` (shifts past 31 count as 31).
int LevelSide(int size, int level)
{
    // Shifting an int by 32 or more is undefined in C++, hence the cap. Sides stop at 1, so a side
    // of 5 gives 5, 2, 1, 1 and a non-square chain keeps going until its longer side ends.
    return std::max(1, size >> std::min(level, 31));
}

// Sides below 1 give 0 bytes, which the callers take as a level that cannot be sent. The result is
// 64-bit so that callers can compare it with the data size before narrowing it.
int64_t LevelBytes(int width, int height, int format)
{
    return width > 0 && height > 0 ? CalculateImageSize(width, height, format) : 0;
}

// The range test comes first because `format` indexes the caps array; a number outside the table
// counts as not supported.
bool DriverHasFormat(int format)
{
    return format >= 0 && format < kTextureFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

// Chooses the decoder in Decompress. The range matches the four PVRTC rows of the format table.
bool IsPVRTC(int format)
{
    return format >= 30 && format <= 33;
}

// The path of a 2D, cube or sub-image upload, with its console warning.
Path ChoosePath(int format, const Row& row)
{
    // The driver check must come before the switch, which looks at the row kind alone and would
    // hand blocks to a driver that cannot read them.
    if (row.kind == kUploadCompressed && !DriverHasFormat(format))
    {
        PrintConsole("WARNING: %s compressed texture format not supported, decompressing!\n",
                     GetCompressedFormatFamilyName(format));
        return Path::Decompress;
    }
    // These two formats warn about the conversion. Formats 6 and 14 are converted as well, but
    // reach the switch below and stay silent.
    if (format == static_cast<int>(TextureFormat::ARGB32) || format == static_cast<int>(TextureFormat::BGR24))
    {
        PrintConsole("WARNING: no native support for texture format %d, converting to %d!\n", format, row.fallback);
        return Path::Convert;
    }
    switch (row.kind)
    {
    case kUploadCompressed: return Path::Compressed;
    case kUploadConverted: return Path::Convert;
    case kUploadDirect: return Path::Direct;
    default: return Path::None;
    }
}

// Binds the texture (made when the id has no GL name yet) on unit 0 for the upload.
void BindForUpload(GfxDeviceGLES30& device, TextureID texture, TextureDimension dimension)
{
    // Binding comes first because the GL calls that follow act on whatever texture is bound, not
    // on an id passed to them.
    device.BindTextureForEditing(texture, dimension);
    // Source rows are tightly packed. With GL's default alignment of 4, a one pixel wide RGB24
    // level would be read with 4 bytes a row instead of 3 and its rows would shear.
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Dropping the old record first makes a repeated upload replace the texture's count instead of
// adding a second one under the same key. A negative count is stored as 0.
void RecordBytes(TextureID texture, int64_t bytes)
{
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    RegisterExternalAllocation(TextureMemoryKey(texture), static_cast<size_t>(std::max<int64_t>(bytes, 0)), nullptr,
                               __FILE__, __LINE__);
}

// The levels of one upload on one target, sharing one scratch buffer. Each call sends
// one level and answers the bytes GL received, or -1 when nothing could be sent.
class LevelUploader
{
public:
    // The fallback row is filled in for the Convert path alone; on other paths it stays all zeros.
    // The fallbacks in the table (3, 4 and 17) are direct rows, so one lookup is enough.
    LevelUploader(int format, Path path, bool srgb)
        : m_Format(format), m_Row(GetTextureUploadRowGLES30(format)), m_Path(path), m_SRGB(srgb)
    {
        if (path == Path::Convert)
            m_Fallback = GetTextureUploadRowGLES30(m_Row.fallback);
    }

    // Level `level` of w x h pixels from `source` (its `sourceBytes` bytes fit the data).
    int64_t Level(GLenum target, int level, int w, int h, const uint8_t* source, size_t sourceBytes)
    {
        switch (m_Path)
        {
        case Path::Direct:
            GL().TexImage2D(target, level, static_cast<GLint>(InternalFormat(m_Row, m_SRGB)), w, h, 0, m_Row.format,
                            m_Row.type, source);
            return static_cast<int64_t>(sourceBytes);
        case Path::Compressed:
            GL().CompressedTexImage2D(target, level, InternalFormat(m_Row, m_SRGB), w, h, 0,
                                      static_cast<GLsizei>(sourceBytes), source);
            return static_cast<int64_t>(sourceBytes);
        case Path::Convert:
        {
            // The pixels lie in the scratch buffer, which the next level overwrites. That is fine
            // here because GL has copied client memory by the time TexImage2D returns.
            const uint8_t* pixels = Convert(source, w, h);
            if (!pixels)
                return -1;
            GL().TexImage2D(target, level, static_cast<GLint>(InternalFormat(m_Fallback, m_SRGB)), w, h, 0,
                            m_Fallback.format, m_Fallback.type, pixels);
            // Counts what was sent, not what was read: a 2x2 BGRA32 level counts 2 * 4 * 2 = 16
            // bytes of the fallback format.
            return static_cast<int64_t>(w) * GetBytesPerPixel(m_Row.fallback) * h;
        }
        case Path::Decompress:
        {
            int rowPixels = 0;
            const uint8_t* pixels = Decompress(source, sourceBytes, w, h, rowPixels);
            // A failed decode is reported but the level still goes up, as the zeros Decompress
            // wrote beforehand. The chain therefore keeps its level and later levels are still
            // tried.
            if (!m_Decoded)
                ErrorString(FormatString("Decompressing level %d failed!", level).c_str());
            // Decoded rows are whole blocks wide. For a 2x2 level they are 4 pixels apart, so GL
            // must be told to step 4; otherwise it would take pixels 2 and 3 of the first row as
            // the second row.
            SetRowLength(rowPixels != w ? rowPixels : 0);
            GL().TexImage2D(target, level, m_SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels);
            // Row length is GL state that outlives this call. Left at 4, it would make the next
            // tightly packed upload read past its rows.
            SetRowLength(0);
            // The count covers the padded block, not the visible pixels: a 1x1 level counts 4 * 4
            // * 4 = 64 bytes.
            return CalculateImageSize(rowPixels, BlockAligned(h), static_cast<int>(TextureFormat::RGBA32));
        }
        case Path::None: break;
        }
        // Reached by Path::None alone, since the other cases return. The -1 makes UploadLevels
        // stop, so the message appears once per chain and not once per level.
        ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(m_Format)).c_str());
        return -1;
    }

    // A rectangle of an existing level.
    void SubImage(int level, int x, int y, int w, int h, const uint8_t* source, size_t sourceBytes)
    {
        // Follows the same paths as Level, but the target is fixed to GL_TEXTURE_2D and no byte
        // count comes back, because the storage already exists.
        switch (m_Path)
        {
        case Path::Direct:
            GL().TexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, m_Row.format, m_Row.type, source);
            return;
        case Path::Compressed:
            // GL wants the internal format here where TexSubImage2D takes a transfer format, so
            // the row's plain one is passed; `sourceBytes` must be the exact size of the
            // rectangle's blocks.
            g_Functions->compressedTexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, m_Row.internalFormat,
                                                 static_cast<GLsizei>(sourceBytes), source);
            return;
        case Path::Convert:
            if (const uint8_t* pixels = Convert(source, w, h))
                GL().TexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, m_Fallback.format, m_Fallback.type, pixels);
            return;
        case Path::Decompress:
        {
            int rowPixels = 0;
            const uint8_t* pixels = Decompress(source, sourceBytes, w, h, rowPixels);
            if (!m_Decoded)
                ErrorString("Decompressing texture data failed!");
            // Same stepping as in Level: a 2x2 rectangle is taken from rows 4 pixels apart.
            SetRowLength(rowPixels != w ? rowPixels : 0);
            GL().TexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            SetRowLength(0);
            return;
        }
        case Path::None: break;
        }
        ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(m_Format)).c_str());
    }

    // The slices of one 3D level converted into the scratch buffer, one after another.
    const uint8_t* ConvertSlices(const uint8_t* source, int w, int h, int d)
    {
        // Two strides are needed because the formats may differ in pixel size. For format 6 to 17,
        // a 2x2 slice is 64 bytes in the source and 32 in the output.
        const int64_t sourceSlice = LevelBytes(w, h, m_Format);
        const int64_t slice = LevelBytes(w, h, m_Row.fallback);
        // Room for all `d` slices is taken before the loop, so the buffer cannot move while slices
        // are being written and the result is one block, as texImage3D expects.
        uint8_t* out = Scratch(static_cast<size_t>(slice * d));
        for (int z = 0; z < d; ++z)
        {
            PixelImageRef from(w, h, w * GetBytesPerPixel(m_Format), m_Format, const_cast<uint8_t*>(source + z * sourceSlice));
            PixelImageRef to(w, h, w * GetBytesPerPixel(m_Row.fallback), m_Row.fallback, out + z * slice);
            if (!from.data || !to.data)
                return nullptr;
            BlitPixelImage(to, from, 0);
        }
        return out;
    }

    const Row& FallbackRow() const { return m_Fallback; }

private:
    // Rounds up to a multiple of 4, the block side: 1 gives 4, 4 stays 4 and 5 gives 8.
    static int BlockAligned(int side) { return (side + 3) & ~3; }

    static void SetRowLength(int pixels)
    {
        // Skips the GL call when the row length is already 0. This holds only while every change
        // of GL_UNPACK_ROW_LENGTH during uploads goes through here, since the flag mirrors the GL
        // state.
        if (pixels != 0 || s_RowLengthSet)
            GL().PixelStorei(GL_UNPACK_ROW_LENGTH, pixels);
        s_RowLengthSet = pixels != 0;
    }

    // The buffer grows and never shrinks, so a chain that starts with its largest level allocates
    // once. Old bytes stay in it, and a call that grows it invalidates pointers handed out before.
    uint8_t* Scratch(size_t bytes)
    {
        if (m_Scratch.size() < bytes)
            m_Scratch.resize(bytes);
        return m_Scratch.data();
    }

    // Both images are tightly packed, matching the unpack alignment of 1. The result points into
    // the scratch buffer and holds until the next call; null means that one side had no memory.
    const uint8_t* Convert(const uint8_t* source, int w, int h)
    {
        const int fallback = m_Row.fallback;
        uint8_t* out = Scratch(static_cast<size_t>(LevelBytes(w, h, fallback)));
        PixelImageRef from(w, h, w * GetBytesPerPixel(m_Format), m_Format, const_cast<uint8_t*>(source));
        PixelImageRef to(w, h, w * GetBytesPerPixel(fallback), fallback, out);
        if (!from.data || !to.data)
            return nullptr;
        BlitPixelImage(to, from, 0);
        return out;
    }

    // Decodes the block-aligned level into 32-bit pixels, rows `rowPixels` apart. The
    // scratch is cleared first: a level no decoder takes goes up transparent black.
    const uint8_t* Decompress(const uint8_t* source, size_t sourceBytes, int w, int h, int& rowPixels)
    {
        const int alignedW = BlockAligned(w), alignedH = BlockAligned(h);
        // Widened to size_t before multiplying so that the product is not computed in int. The 4
        // is the byte count of an RGBA32 pixel.
        const size_t bytes = static_cast<size_t>(alignedW) * static_cast<size_t>(alignedH) * 4;
        uint8_t* out = Scratch(bytes);
        // The scratch may still hold the previous level's pixels, which a failing decoder would
        // otherwise leave to be uploaded.
        std::memset(out, 0, bytes);
        rowPixels = alignedW;
        // PVRTC is given the level's real size beside the aligned output size, the other formats
        // the aligned size twice. A 2x2 DXT level is thus decoded as 4x4, one whole block, while a
        // 2x2 PVRTC level passes 2, 2 and 4, 4.
        m_Decoded = IsPVRTC(m_Format) ? DecompressNativeTextureFormat(m_Format, w, h, source, sourceBytes, alignedW,
                                                                      alignedH, out)
                                      : DecompressTextureData(m_Format, alignedW, alignedH, source, sourceBytes,
                                                              alignedW, alignedH, out);
        return out;
    }

    // Static because the row length belongs to GL and not to one uploader; a new uploader must
    // know what the last one left set.
    static inline bool s_RowLengthSet = false;

    int m_Format;
    Row m_Row;
    Row m_Fallback;
    Path m_Path;
    bool m_SRGB;
    // Outcome of the latest Decompress, read by Level and SubImage straight after the call. It
    // stays true on the paths that do not decode.
    bool m_Decoded = true;
    std::vector<uint8_t> m_Scratch;
};

// Sends the levels of one face or 2D image whose data lies in [begin, end) of `data`.
// Levels below `skip` are passed over. Answers the bytes GL received and the number of
// levels sent.
int64_t UploadLevels(LevelUploader& uploader, GLenum target, const uint8_t* data, size_t begin, size_t end,
                     int width, int height, int format, int mipCount, int skip, int& levelsSent)
{
    levelsSent = 0;
    int64_t total = 0;
    size_t offset = begin;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSide(width, level), h = LevelSide(height, level);
        const int64_t bytes = LevelBytes(w, h, format);
        // Testing `offset > end` first keeps `end - offset` from wrapping. An 8x8 RGBA32 chain in
        // 338 bytes uses 256 + 64 + 16 = 336; the fourth level needs 4, finds 2 and ends the loop.
        if (bytes <= 0 || offset > end || static_cast<uint64_t>(bytes) > end - offset)
            break; // the level does not fit the data
        const uint8_t* source = data + offset;
        offset += static_cast<size_t>(bytes);
        // The offset has already moved on, so skipped levels are stepped over in the data and must
        // fit it like the others.
        if (level < skip)
            continue;
        // GL levels are renumbered from 0. With a 256 pixel side and `skip` 2, the 64 pixel level
        // becomes GL level 0.
        const int64_t sent = uploader.Level(target, level - skip, w, h, source, static_cast<size_t>(bytes));
        if (sent < 0)
            break;
        total += sent;
        ++levelsSent;
    }
    return total;
}
} // namespace

// A pure lookup with no device state: whether the driver takes the format is decided later by
// ChoosePath. Numbers without a case, negative ones included, get the default row.
TextureUploadRowGLES30 GetTextureUploadRowGLES30(int format)
{
    switch (format)
    {
    case 1: return Direct(GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
    case 2: return Direct(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case 3: return Direct(GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
    case 4: return Direct(GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
    // Alpha-first bytes; the blitter reorders them to RGBA32.
    case 5: return Converted(4);
    // Four 32-bit floats a pixel: GL_RGBA16F with GL_HALF_FLOAT reads 8 bytes a pixel,
    // so the pixels become half floats first.
    case 6: return Converted(17);
    case 7: return Direct(GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case 8: return Converted(3);
    case 9: return Direct(GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
    case 10: return Compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT);
    case 11: return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT);
    case 12: return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT);
    case 13: return Direct(GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case 14: return Converted(4); // BGRA bytes: GL has no such transfer on every driver
    case 17: return Direct(GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT);
    case 30: return Compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
    case 31: return Compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG);
    case 32: return Compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG);
    case 33: return Compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
    // ETC1 data goes up under the ETC2 name, because ETC2 decoders also read ETC1 blocks and ES 3
    // has ETC2 in its core.
    case 34: return Compressed(GL_COMPRESSED_RGB8_ETC2);
    case 35: return Compressed(GL_ATC_RGB_AMD);
    case 36: return Compressed(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD);
    case 37: return Direct(GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    case 41: return Compressed(GL_COMPRESSED_R11_EAC);
    case 42: return Compressed(GL_COMPRESSED_SIGNED_R11_EAC);
    case 43: return Compressed(GL_COMPRESSED_RG11_EAC);
    case 44: return Compressed(GL_COMPRESSED_SIGNED_RG11_EAC);
    case 45: return Compressed(GL_COMPRESSED_RGB8_ETC2);
    case 46: return Compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2);
    case 47: return Compressed(GL_COMPRESSED_RGBA8_ETC2_EAC);
    // Two format numbers share each ASTC block size from here on, and both give the same GL
    // format.
    case 48:
    case 54: return Compressed(GL_COMPRESSED_RGBA_ASTC_4x4_KHR);
    case 49:
    case 55: return Compressed(GL_COMPRESSED_RGBA_ASTC_5x5_KHR);
    case 50:
    case 56: return Compressed(GL_COMPRESSED_RGBA_ASTC_6x6_KHR);
    case 51:
    case 57: return Compressed(GL_COMPRESSED_RGBA_ASTC_8x8_KHR);
    case 52:
    case 58: return Compressed(GL_COMPRESSED_RGBA_ASTC_10x10_KHR);
    case 53:
    case 59: return Compressed(GL_COMPRESSED_RGBA_ASTC_12x12_KHR);
    default: return Row{};
    }
}

// Used for the console warning. The ranges follow the format table; formats 48 to 59, the ASTC
// ones, have no name here and give "UNKNOWN". The strings are literals, so nobody frees them.
const char* GetCompressedFormatFamilyName(int format)
{
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format == 34)
        return "ETC1";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 41 && format <= 44)
        return "EAC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    return "UNKNOWN";
}

// Keeps the pointer and does not copy the table, so the caller's table must stay alive until
// another one or null is set.
void SetTextureUploadFunctionsGLES30(const TextureUploadFunctionsGLES30* functions)
{
    g_Functions = functions ? functions : &kDriverFunctions;
}

void UploadTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, int dimension, const uint8_t* data,
                           size_t dataSize, int width, int height, int format, int mipCount, int skipMipLevels,
                           int colorSpace)
{
    if (dimension != kTexDim2D)
    {
        // The levels go to GL_TEXTURE_2D: a texture bound as anything else would leave
        // them in whatever 2D texture unit 0 holds.
        ErrorString(FormatString("Incorrect texture dimension! (dimension = %d)", dimension).c_str());
        return;
    }
    // The bind and the path choice come before the argument checks, so even an upload without data
    // binds the texture and may print its format warning.
    BindForUpload(device, texture, kTexDim2D);
    const TextureUploadRowGLES30 row = GetTextureUploadRowGLES30(format);
    const Path path = ChoosePath(format, row);
    if (mipCount < 1 || width < 1 || height < 1 || !data)
    {
        // Nothing was sent, so a count left by an earlier upload is replaced with 0.
        RecordBytes(texture, 0);
        return;
    }
    // At least the last level is always left to send. The check above guarantees `mipCount` is 1
    // or more; std::clamp is undefined when its upper bound is below its lower one.
    const int skip = std::clamp(skipMipLevels, 0, mipCount - 1);
    LevelUploader uploader(format, path, WantsSRGB(colorSpace));
    int levels = 0;
    const int64_t total = UploadLevels(uploader, GL_TEXTURE_2D, data, 0, dataSize, width, height, format, mipCount,
                                       skip, levels);
    // GL treats a mipmapped texture as incomplete when levels up to the maximum are absent.
    // Lowering the maximum to the last level sent keeps a shortened or skipped chain usable.
    if (levels > 0)
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    RecordBytes(texture, total);
}

void UploadTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize,
                             size_t faceDataSize, int size, int format, int mipCount, int colorSpace)
{
    BindForUpload(device, texture, kTexDimCube);
    const TextureUploadRowGLES30 row = GetTextureUploadRowGLES30(format);
    const Path path = ChoosePath(format, row);
    LevelUploader uploader(format, path, WantsSRGB(colorSpace));
    int64_t total = 0;
    // Starts at the full chain and drops to the shortest face, because a mip level of a cube is
    // usable only when all six faces have it.
    int fewestLevels = mipCount;
    for (int face = 0; face < 6 && data && size > 0 && mipCount > 0; ++face)
    {
        // Faces start `faceDataSize` bytes apart, whatever their levels add up to. The product is
        // formed in 64 bits and the end is cut to the data, so a short last face loses levels
        // instead of reading beyond the buffer.
        const uint64_t begin = static_cast<uint64_t>(face) * faceDataSize;
        const uint64_t end = std::min<uint64_t>(begin + faceDataSize, dataSize);
        int levels = 0;
        if (begin < end)
            total += UploadLevels(uploader, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), data,
                                  static_cast<size_t>(begin), static_cast<size_t>(end), size, size, format, mipCount,
                                  0, levels);
        // A face that starts past the data has sent 0 levels, which brings the minimum to 0 and
        // leaves GL_TEXTURE_MAX_LEVEL untouched.
        fewestLevels = std::min(fewestLevels, levels);
    }
    if (fewestLevels > 0)
        GL().TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, fewestLevels - 1);
    RecordBytes(texture, total);
}

void UploadTextureSubData2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize,
                                  int mipLevel, int x, int y, int width, int height, int format, int colorSpace)
{
    BindForUpload(device, texture, kTexDim2D);
    const TextureUploadRowGLES30 row = GetTextureUploadRowGLES30(format);
    const Path path = ChoosePath(format, row);
    if (!data || width < 1 || height < 1)
        return;
    // The source must hold the rectangle tightly packed: 4x4 pixels of RGBA32 need 64 bytes. The
    // memory record is left alone, as the texture's storage does not change size.
    const int64_t bytes = LevelBytes(width, height, format);
    if (bytes <= 0 || static_cast<uint64_t>(bytes) > dataSize)
        return; // the rectangle does not fit the data
    // Sub-images keep the texture's plain internal format.
    (void)colorSpace;
    LevelUploader uploader(format, path, false);
    uploader.SubImage(mipLevel, x, y, width, height, data, static_cast<size_t>(bytes));
}

void UploadTexture3DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, size_t dataSize, int width,
                           int height, int depth, int format, int mipCount)
{
    BindForUpload(device, texture, kTexDim3D);
    const TextureUploadRowGLES30 row = GetTextureUploadRowGLES30(format);
    const bool convert = row.kind == kUploadConverted;
    // This function does not go through ChoosePath, so it prints the conversion warning for these
    // two formats itself.
    if (format == static_cast<int>(TextureFormat::ARGB32) || format == static_cast<int>(TextureFormat::BGR24))
        PrintConsole("WARNING: no native support for texture format %d, converting to %d!\n", format, row.fallback);
    if (row.kind == kUploadCompressed)
    {
        ErrorString("Compressed 3D textures are not supported!");
        RecordBytes(texture, 0);
        return;
    }
    if (row.kind == kUploadNoGLForm)
    {
        ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(format)).c_str());
        RecordBytes(texture, 0);
        return;
    }
    LevelUploader uploader(format, convert ? Path::Convert : Path::Direct, false);
    // Refers to a member of `uploader` or to the local `row`; both outlive the loop.
    const TextureUploadRowGLES30& sent = convert ? uploader.FallbackRow() : row;
    int64_t total = 0;
    int levels = 0;
    size_t offset = 0;
    for (int level = 0; level < mipCount && data && width > 0 && height > 0 && depth > 0; ++level)
    {
        // Depth halves along with width and height, as GL requires for 3D mip levels. An 8x8x2
        // texture continues with 4x4x1.
        const int w = LevelSide(width, level), h = LevelSide(height, level), d = LevelSide(depth, level);
        const int64_t slice = LevelBytes(w, h, format);
        // Divides the remaining bytes rather than multiplying the slice, so a huge depth cannot
        // overflow the test. Two 16-byte slices fit 32 bytes (32 / 2 = 16) but not 31 (15). `d` is
        // at least 1.
        if (slice <= 0 || offset > dataSize || static_cast<uint64_t>(slice) > (dataSize - offset) / d)
            break; // the level does not fit the data
        const int64_t bytes = slice * d;
        const uint8_t* source = data + offset;
        offset += static_cast<size_t>(bytes);
        const uint8_t* pixels = convert ? uploader.ConvertSlices(source, w, h, d) : source;
        if (!pixels)
            break;
        g_Functions->texImage3D(GL_TEXTURE_3D, level, static_cast<GLint>(sent.internalFormat), w, h, d, 0, sent.format,
                                sent.type, pixels);
        // Converted levels count in the fallback format's size, matching what texImage3D was
        // given.
        total += convert ? LevelBytes(w, h, row.fallback) * d : bytes;
        ++levels;
    }
    if (levels > 0)
        GL().TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    RecordBytes(texture, total);
}
