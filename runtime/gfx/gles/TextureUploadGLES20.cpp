/*
 * Carries texture data from memory into GL textures: whole 2D chains, cube maps and rectangles of
 * an existing texture. An upload asks ChooseUploadFormat once how the format travels; then
 * PrepareLevel yields GL-ready pixels for a level and SendLevel passes them on under the matching
 * row of the format table. One ScratchBuffer serves all levels of an upload. GL names live in the
 * texture-id map, sizes in the external allocation records, and a file-wide flag limits the wait
 * for the GPU to once a frame. The wait has to come before the GL texture is made, and binding
 * before the first level is sent.
 */
#include "runtime/gfx/gles/TextureUploadGLES20.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr GLenum kCompressed = 0; // GL type of the block-compressed rows

// The default fallback 4 is RGBA32, so even a row of zeros names a format the data can be
// converted to; rows 8 and 9 name a narrower one.
TextureFormatGLES Row(GLenum format, GLenum srgb, GLenum type, int fallback = 4)
{
    return TextureFormatGLES{format, srgb, type, fallback};
}

// Set by FinishBeforeUpload, cleared by ClearUploadFinishFlag. Left uncleared, it would make later
// frames skip the wait. It is a plain bool without a lock, so both functions belong on one thread.
bool g_FinishedThisFrame = false;

bool IsDXTFamily(int format)
{
    return format >= 10 && format <= 12;
}

// Bytes of one level in the format, 0 for sizes that are not positive.
int64_t LevelBytes(int width, int height, int format)
{
    return width > 0 && height > 0 ? CalculateImageSize(width, height, format) : 0;
}

// The conversion buffer of an upload, reused for all its levels. Its storage stays
// for the next upload (on the render thread) up to 4 MB, so that steady uploads do not
// fault fresh pages in every time.
struct ScratchBuffer
{
    static constexpr size_t kKeptBytes = 4u << 20;
    // Takes the thread's kept storage over and leaves the slot empty, so a second ScratchBuffer
    // alive on the same thread would work on storage of its own.
    ScratchBuffer() : bytes(std::move(Kept())) { Kept().clear(); }
    // Capacity decides, not the size last asked for: a 2048x2048 RGBA32 level needs 16 MB, so that
    // buffer is freed with the object and the next upload starts from an empty one.
    ~ScratchBuffer()
    {
        if (bytes.capacity() <= kKeptBytes)
            Kept().swap(bytes);
    }
    // Grows but never shrinks, so the first and largest level normally settles the size for the
    // chain. The pointer is valid until a later call has to grow the vector. Bytes of the previous
    // level are still in it, so the caller must overwrite whatever it hands on.
    uint8_t* Get(size_t size)
    {
        if (bytes.size() < size)
            bytes.resize(size);
        return bytes.data();
    }
    static std::vector<uint8_t>& Kept()
    {
        thread_local std::vector<uint8_t> kept;
        return kept;
    }
    std::vector<uint8_t> bytes;
};

// The format GL receives for a source format that is already the upload format (float
// pixels travel as half floats).
int GLSideFormat(int uploadFormat)
{
    // Only the pixels change format: upload.format stays ARGBFloat, and its table row already
    // names GL_HALF_FLOAT_OES, so SendLevel picks the type that fits the converted data.
    return uploadFormat == static_cast<int>(TextureFormat::ARGBFloat) ? static_cast<int>(TextureFormat::RGBAHalf)
                                                                      : uploadFormat;
}

// Prepares one level for GL: decodes it, converts it, or hands the source through.
// Null when the level cannot be made (the caller ends the upload).
const uint8_t* PrepareLevel(const UploadFormatGLES& upload, int sourceFormat, const uint8_t* source,
                            size_t sourceBytes, int width, int height, ScratchBuffer& scratch)
{
    if (upload.decompress)
    {
        // Room for at least one full 4x4 block is reserved: a 2x2 level gets 64 bytes although its
        // decoded texels take only 16.
        const int paddedWidth = std::max(width, 4), paddedHeight = std::max(height, 4);
        uint8_t* out = scratch.Get(static_cast<size_t>(paddedWidth) * paddedHeight * 4);
        // The decoder writes the level's pixels as rows of `width` texels from the start,
        // red first in memory for every family: no channel swap is needed after it.
        if (!DecompressTextureData(sourceFormat, width, height, source, sourceBytes, width, height, out))
        {
            // No decoder for the format: the level arrives as transparent black.
            std::memset(out, 0, static_cast<size_t>(width) * height * 4);
        }
        return out;
    }
    const int glFormat = GLSideFormat(upload.format);
    // The caller's own memory goes to GL here without a copy, so it must stay valid until
    // SendLevel has returned.
    if (sourceFormat == glFormat || upload.compressed)
        return source;
    const int64_t bytes = LevelBytes(width, height, glFormat);
    uint8_t* out = scratch.Get(static_cast<size_t>(bytes) + 16);
    if (sourceFormat == static_cast<int>(TextureFormat::ARGB32) && glFormat == static_cast<int>(TextureFormat::RGBA32))
    {
        // The most common conversion, the blitter's result by a byte rotation per pixel.
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < pixels; ++i)
        {
            uint32_t p;
            std::memcpy(&p, source + i * 4, 4);
            // ARGB bytes in memory become RGBA on a little-endian CPU. Half-transparent red, bytes
            // 80 FF 00 00, loads as 0x0000FF80; the shift right gives 0x000000FF, the alpha moved
            // to the top adds 0x80000000, and 0x800000FF is stored as FF 00 00 80. The memcpy
            // calls allow a source that is not aligned to four bytes.
            p = (p >> 8) | (p << 24);
            std::memcpy(out + i * 4, &p, 4);
        }
        return out;
    }
    // Both images have tightly packed rows (width times bytes per pixel), which is what the unpack
    // alignment of 1 set before the upload expects.
    PixelImageRef from(width, height, width * GetBytesPerPixel(sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    PixelImageRef to(width, height, width * GetBytesPerPixel(glFormat), glFormat, out);
    if (!from.data || !to.data)
        return nullptr;
    BlitPixelImage(to, from, 0);
    return out;
}

// Sends one prepared level; false (after the log line) when GL cannot take the format.
bool SendLevel(GLenum target, int level, const UploadFormatGLES& upload, bool srgb, int width, int height,
               const uint8_t* pixels)
{
    if (upload.compressed)
    {
        int64_t size = 0;
        const GLenum internal = GetCompressedUploadInfo(upload.format, srgb, width, height, size);
        // Zero is also reached through the sRGB column: the PVRTC, ETC1 and ATC rows have no sRGB
        // enum, so such a texture fails here even though the driver takes its linear form.
        if (internal == 0)
        {
            ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(upload.format)).c_str());
            return false;
        }
        GL().CompressedTexImage2D(target, level, internal, width, height, 0, static_cast<GLsizei>(size), pixels);
        return true;
    }
    const TextureFormatGLES row = GetTextureFormatGLES(upload.format);
    const GLenum format = srgb ? row.srgbFormat : row.format;
    if (format == 0)
    {
        ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(upload.format)).c_str());
        return false;
    }
    // BGRA is the one row whose internal format differs from the pixel format; the others pass the
    // same enum twice, since OpenGL ES 2 wants the two to match.
    const GLenum internal = format == GL_BGRA_EXT ? GL_RGBA : format;
    GL().TexImage2D(target, level, static_cast<GLint>(internal), width, height, 0, format, row.type, pixels);
    return true;
}

// Only a texture that already has a GL name can still be used by queued draws, so new textures
// never cause the wait. This is why it must run before EnsureGLTexture, after which every id would
// look live.
void FinishBeforeUpload(TextureID texture)
{
    if (GetGraphicsCapsGLES().finishBeforeTextureUpload && !g_FinishedThisFrame && FindGLTexture(texture) != 0)
    {
        GL().Finish();
        g_FinishedThisFrame = true;
    }
}

// GL's default unpack alignment of 4 would misread tightly packed rows: a 2-texel RGB24 row is 6
// bytes, but GL would step 8 to reach the next one.
void BindForUpload(GfxDevice& device, TextureID texture, TextureDimension dimension)
{
    device.SetTexture(kShaderFragment, 0, 0, texture, dimension, 0.0f);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
} // namespace

// Numbers without a case, such as 5 (ARGB32), get format 0 and fallback 4, which routes them
// through conversion. In the sRGB column a repeated linear enum means that an sRGB request is
// quietly taken as linear, while 0 makes the upload fail. Rows 6 and 14 depend on extensions, so a
// row alone does not prove support; ChooseUploadFormat also asks the caps.
TextureFormatGLES GetTextureFormatGLES(int format)
{
    switch (format)
    {
    case 1: return Row(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE);
    case 2: return Row(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case 3: return Row(GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE);
    case 4: return Row(GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE);
    case 6: return Row(GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES);
    case 7: return Row(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case 8: return Row(0, 0, 0, 3);
    case 9: return Row(0, 0, 0, 1);
    case 10: return Row(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, kCompressed);
    case 11: return Row(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, kCompressed);
    case 12: return Row(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, kCompressed);
    case 13: return Row(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case 14: return Row(GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    case 30: return Row(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, kCompressed);
    case 31: return Row(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, kCompressed);
    case 32: return Row(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, kCompressed);
    case 33: return Row(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, kCompressed);
    case 34: return Row(GL_ETC1_RGB8_OES, 0, kCompressed);
    case 35: return Row(GL_ATC_RGB_AMD, 0, kCompressed);
    case 36: return Row(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, kCompressed);
    default: return Row(0, 0, 0);
    }
}

// A format goes up unchanged only when it has a row and the caps report it. Otherwise it becomes
// the row's fallback, by decoding if it is compressed and by conversion if not. BGR24 (8), for
// example, becomes RGB24 (3), and DXT5 (12) without driver support is decoded to RGBA32 (4).
UploadFormatGLES ChooseUploadFormat(int format)
{
    UploadFormatGLES out;
    out.compressed = IsCompressedTextureFormat(format);
    const TextureFormatGLES row = GetTextureFormatGLES(format);
    // The range test has to come first, as it guards the array index against format numbers read
    // from damaged data.
    const bool supported = format >= 0 && format < kTextureFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
    if (row.format != 0 && supported)
    {
        out.format = format;
        return out;
    }
    if (out.compressed)
    {
        // From here on the level counts as uncompressed, so SendLevel takes the glTexImage2D path
        // with the fallback format. Compressed formats not named below are decoded without a
        // warning.
        out.compressed = false;
        out.decompress = true;
        if (format >= 30 && format <= 33)
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (IsDXTFamily(format))
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    out.format = row.fallback;
    return out;
}

// The size is written even when the result is 0, so the return value alone tells whether the
// format can be sent.
GLenum GetCompressedUploadInfo(int format, bool srgb, int width, int height, int64_t& size)
{
    const TextureFormatGLES row = GetTextureFormatGLES(format);
    size = LevelBytes(width, height, format);
    return srgb ? row.srgbFormat : row.format;
}

bool UseSRGBColumn(int colorSpace)
{
    return (colorSpace == 1 || colorSpace == 2) && GetGraphicsCapsGLES().hasSRGBReadWrite;
}

GLuint FindGLTexture(TextureID texture)
{
    // The map stores the GL name itself in the pointer value, not the address of anything, so it
    // must not be dereferenced. A null entry reads as name 0, which GL never hands out.
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}

GLuint EnsureGLTexture(TextureID texture)
{
    GLuint name = FindGLTexture(texture);
    if (name == 0)
    {
        GL().GenTextures(1, &name);
        TextureIdMapSet(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    }
    return name;
}

const void* TextureMemoryKey(TextureID texture)
{
    // Texture ids are small numbers; the records of other memory are addresses.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(texture));
}

void ClearUploadFinishFlag()
{
    g_FinishedThisFrame = false;
}

// Walks the chain from the largest level down, sending those that fit the data, the skip count and
// the size limit. A wrong dimension returns before the old record is dropped, so the texture and
// its record stay as they were.
void UploadTexture2DGLES(GfxDevice& device, TextureID texture, int dimension, const uint8_t* data, size_t dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels, int colorSpace)
{
    FinishBeforeUpload(texture);
    if (dimension != kTexDim2D)
    {
        ErrorString(FormatString("Incorrect texture dimension! (dimension = %d)", dimension).c_str());
        return;
    }
    const UploadFormatGLES upload = ChooseUploadFormat(format);
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    EnsureGLTexture(texture);
    BindForUpload(device, texture, kTexDim2D);
    if (mipCount < 1 || width < 1 || height < 1)
    {
        // An empty upload still leaves the id with a GL texture and a record of 0 bytes.
        RegisterExternalAllocation(TextureMemoryKey(texture), 0, nullptr, __FILE__, __LINE__);
        return;
    }
    const bool srgb = UseSRGBColumn(colorSpace);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Capped so that the last level is always kept: with 3 levels and a skip of 5, levels 0 and 1
    // go and level 2 is sent.
    const int skipBelow = std::min(mipCount - 1, skipMipLevels);
    ScratchBuffer scratch;
    int64_t offset = 0;
    int64_t total = 0;
    int skipped = 0;
    int lastLevel = -1;
    int w = width, h = height;
    for (int level = 0; level < mipCount; ++level, w = std::max(1, w / 2), h = std::max(1, h / 2))
    {
        const int64_t bytes = LevelBytes(w, h, format);
        if (bytes <= 0 || offset + bytes > static_cast<int64_t>(dataSize) || !data)
            break; // the level does not fit the data
        const uint8_t* source = data + offset;
        // The offset moves on before the skip test because skipped levels still occupy their place
        // in the data; the recorded total counts them too, in bytes of the source format.
        offset += bytes;
        total += bytes;
        // Sizes only shrink along the chain, so all skipped levels lie at its start. Subtracting
        // their count therefore numbers the sent levels 0, 1, 2 without gaps, as GL needs for a
        // complete chain.
        if (level < skipBelow || w > maxSize || h > maxSize)
        {
            ++skipped;
            continue;
        }
        const uint8_t* pixels =
            PrepareLevel(upload, format, source, static_cast<size_t>(bytes), w, h, scratch);
        if (!pixels)
            break;
        const int glLevel = level - skipped;
        if (!SendLevel(GL_TEXTURE_2D, glLevel, upload, srgb, w, h, pixels))
            return; // nothing is recorded
        lastLevel = glLevel;
    }
    // Tells GL where the chain ends when it stops before 1x1, as it does after short data;
    // otherwise a mipmapped filter would find the texture incomplete.
    if (GetGraphicsCapsGLES().hasMipMaxLevel && lastLevel >= 0)
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, lastLevel);
    RegisterExternalAllocation(TextureMemoryKey(texture), static_cast<size_t>(total), nullptr, __FILE__, __LINE__);
}

// Replaces a rectangle of a texture that already has storage. Bad input returns silently, and the
// memory record is left alone because the texture's size does not change.
void UploadTextureSubData2DGLES(GfxDevice& device, TextureID texture, const uint8_t* data, size_t dataSize,
                                int mipLevel, int x, int y, int width, int height, int format, int colorSpace)
{
    FinishBeforeUpload(texture);
    UploadFormatGLES upload = ChooseUploadFormat(format);
    if (FindGLTexture(texture) == 0 || width < 1 || height < 1 || !data)
        return;
    if (upload.compressed)
        return; // compressed sub-images are not sent
    const int64_t bytes = LevelBytes(width, height, format);
    if (bytes <= 0 || bytes > static_cast<int64_t>(dataSize))
        return;
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // glTexSubImage2D writes to the texture bound on the active unit, so unit 0, where the texture
    // was just bound, is made active explicitly.
    GL().ActiveTexture(GL_TEXTURE0);
    GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ScratchBuffer scratch;
    // A compressed format the driver lacks is decoded like a whole level.
    const uint8_t* pixels = PrepareLevel(upload, format, data, static_cast<size_t>(bytes), width, height, scratch);
    if (!pixels)
        return;
    const TextureFormatGLES row = GetTextureFormatGLES(upload.format);
    const GLenum glFormat = UseSRGBColumn(colorSpace) ? row.srgbFormat : row.format;
    if (glFormat == 0)
        return;
    GL().TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, row.type, pixels);
}

// Faces lie faceDataSize apart, each with its own mip chain. Without data or with a size below 1
// no level is sent, but the GL texture and a record of 0 bytes are still made.
void UploadTextureCubeGLES(GfxDevice& device, TextureID texture, const uint8_t* data, size_t dataSize,
                           size_t faceDataSize, int size, int format, int mipCount, int colorSpace)
{
    FinishBeforeUpload(texture);
    const UploadFormatGLES upload = ChooseUploadFormat(format);
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    EnsureGLTexture(texture);
    BindForUpload(device, texture, kTexDimCube);
    const bool srgb = UseSRGBColumn(colorSpace);
    ScratchBuffer scratch;
    int64_t total = 0;
    for (int face = 0; face < 6 && data && size > 0; ++face)
    {
        // Computed from the face number rather than carried on from the last offset, so a face
        // that ends early does not shift the next. With 4x4 RGBA32 faces of three levels (64 + 16
        // + 4 = 84 bytes), face 2 starts at byte 168.
        const uint64_t faceStart = static_cast<uint64_t>(face) * faceDataSize;
        if (faceStart > dataSize)
            break;
        int64_t offset = static_cast<int64_t>(faceStart);
        int s = size;
        for (int level = 0; level < mipCount; ++level, s = std::max(1, s / 2))
        {
            const int64_t bytes = LevelBytes(s, s, format);
            // A level must fit the whole data and its own face's share, or it would read texels of
            // the next face. The break ends only this face.
            if (bytes <= 0 || offset + bytes > static_cast<int64_t>(dataSize) ||
                offset + bytes > static_cast<int64_t>(faceStart + faceDataSize))
                break;
            const uint8_t* pixels =
                PrepareLevel(upload, format, data + offset, static_cast<size_t>(bytes), s, s, scratch);
            offset += bytes;
            total += bytes;
            if (!pixels)
                break;
            // The six face targets are consecutive enums in the order +X, -X, +Y, -Y, +Z, -Z, so
            // the face number can be added; the data must hold the faces in that order.
            if (!SendLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), level, upload, srgb, s, s,
                           pixels))
                return;
        }
    }
    RegisterExternalAllocation(TextureMemoryKey(texture), static_cast<size_t>(total), nullptr, __FILE__, __LINE__);
}
