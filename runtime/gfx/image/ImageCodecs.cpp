#include "runtime/gfx/image/ImageCodecs.h"

#include "runtime/core/files/File.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture2D.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace
{
constexpr int kFormatRGB24 = 3;
constexpr int kFormatRGBA32 = 4;
constexpr int kFormatARGB32 = 5;
constexpr int kFormatBGR24 = 8;
constexpr int kFormatDXT1 = 10;
constexpr int kFormatDXT5 = 12;

// Stored rows of the error image (row 0 is the bottom): the red columns of each row.
const uint8_t* BuildErrorImage()
{
    static uint8_t pixels[kErrorImageSize * kErrorImageSize * 3];
    static const uint8_t kRedColumns[kErrorImageSize] = {
        0x18, // row 0: 3, 4
        0x18, // row 1: 3, 4
        0x00, // row 2
        0x18, // row 3: 3, 4
        0x30, // row 4: 4, 5
        0x66, // row 5: 1, 2, 5, 6
        0x66, // row 6: 1, 2, 5, 6
        0x3C, // row 7: 2, 3, 4, 5
    };
    for (int y = 0; y < kErrorImageSize; ++y)
        for (int x = 0; x < kErrorImageSize; ++x)
        {
            uint8_t* p = pixels + (y * kErrorImageSize + x) * 3;
            const bool red = (kRedColumns[y] >> x) & 1;
            p[0] = 255;
            p[1] = red ? 0 : 255;
            p[2] = red ? 0 : 255;
        }
    return pixels;
}

// The largest side a texture takes (Texture2D::InitTexture refuses larger ones); the
// decoders refuse it from the header, before anything is allocated for the image.
constexpr uint32_t kMaxImageSide = 10000;

bool RefuseImageSize(Texture2D& texture, uint32_t width, uint32_t height)
{
    if (width <= kMaxImageSide && height <= kMaxImageSide)
        return false;
    ErrorStringObject("Texture has out of range width / height", &texture);
    return true;
}

// Whether the texture already has storage of the size and format (then it is kept).
bool HasStorage(const Texture2D& texture, int width, int height, int format)
{
    return texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
           texture.GetTextureFormat() == format && texture.GetRawImageData() != nullptr;
}

// Where decoded RGBA32 (with compression) or texture pixels go; rows bottom-up.
struct DecodeTarget
{
    uint8_t* base = nullptr;
    int64_t rowBytes = 0;
    uint8_t* Row(int height, int k) const { return base + (static_cast<int64_t>(height) - 1 - k) * rowBytes; }
};

// Room for the RGBA32 pixels of a compressed-on-load image: the whole chain with mip maps.
bool PrepareTemporary(std::vector<uint8_t>& temporary, uint32_t width, uint32_t height, bool mipMaps)
{
    if (width > 0xFFFFFFFCu || height > 0xFFFFFFFCu)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixels > static_cast<uint64_t>(INT_MAX) / 4)
        return false;
    const int64_t bytes = mipMaps ? CalculateFullMipChainSize(static_cast<int>(width), static_cast<int>(height),
                                                              kFormatRGBA32)
                                  : static_cast<int64_t>(pixels) * 4;
    if (bytes <= 0 || bytes > INT_MAX)
        return false;
    temporary.assign(static_cast<size_t>(bytes), 0);
    return true;
}

bool PrepareTarget(Texture2D& texture, bool compress, uint32_t width, uint32_t height,
                   std::vector<uint8_t>& temporary, DecodeTarget& target)
{
    if (compress)
    {
        if (!PrepareTemporary(temporary, width, height, texture.HasMipMap()))
            return false;
        target.base = temporary.data();
        target.rowBytes = static_cast<int64_t>(width) * 4;
        return true;
    }
    PixelImageRef view;
    if (!texture.GetPixelImageRef(0, 0, view) || view.width != static_cast<int>(width) ||
        view.height != static_cast<int>(height))
        return false;
    target.base = view.data;
    target.rowBytes = view.rowBytes;
    return true;
}

// ---------------------------------------------------------------------------
// JPEG

struct JpegErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void JpegOutputMessage(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    PrintConsole("%s\n", buffer);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// A source over bytes in memory that completes cut data with an end-of-image marker.
struct JpegMemorySource
{
    jpeg_source_mgr pub;
    JOCTET endMarker[2];
};

void JpegInitSource(j_decompress_ptr)
{
}

boolean JpegFillInputBuffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->endMarker[0] = 0xFF;
    source->endMarker[1] = JPEG_EOI;
    source->pub.next_input_byte = source->endMarker;
    source->pub.bytes_in_buffer = 2;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegTermSource(j_decompress_ptr)
{
}

void InstallJpegMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t size)
{
    if (!cinfo->src)
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    jpeg_source_mgr* source = cinfo->src;
    source->init_source = JpegInitSource;
    source->fill_input_buffer = JpegFillInputBuffer;
    source->skip_input_data = JpegSkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = JpegTermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}

// The most the library may allocate for one image: the coefficients of every block of
// the largest image taken (three full-size components, 128 bytes a block), which a
// progressive image keeps whole, and room for the rest.
constexpr long kJpegMaxMemory = 3L * (kMaxImageSide / 8) * (kMaxImageSide / 8) * 128 + (64L << 20);

// Whether the bytes after the header can hold the first scan. Every block of a
// Huffman-coded DC or sequential scan takes at least one bit, so data much smaller than
// the image claims is refused before the library or the texture allocate for it. A
// first scan of AC coefficients (a progression the format does not allow) has no such
// bound and is refused too.
bool JpegDataCanHoldFirstScan(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.progressive_mode && cinfo.Ss != 0)
        return false;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
    {
        const jpeg_component_info* component = cinfo.cur_comp_info[i];
        blocks += static_cast<uint64_t>(component->width_in_blocks) * component->height_in_blocks;
    }
    return cinfo.src->bytes_in_buffer >= blocks / 8;
}

// Everything the library may leave behind when it jumps back lives outside the frame
// that calls setjmp.
struct JpegDecodeState
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
};

bool DecodeJPEG(JpegDecodeState& s, Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                std::vector<uint8_t>& temporary)
{
    s.cinfo.err = jpeg_std_error(&s.error.base);
    s.error.base.error_exit = JpegErrorExit;
    s.error.base.output_message = JpegOutputMessage;
    if (setjmp(s.error.jump))
    {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.mem->max_memory_to_use = kJpegMaxMemory;
    InstallJpegMemorySource(&s.cinfo, data, size);
    jpeg_read_header(&s.cinfo, TRUE);
    // Grey and colour images only (1 or 3 components); the library expands grey and
    // orders the samples red, green, blue (and opaque alpha for the RGBA32 target of
    // compression on load), so rows are decoded straight into their place.
    const J_COLOR_SPACE space = s.cinfo.jpeg_color_space;
    const bool accepted = (space == JCS_GRAYSCALE && s.cinfo.num_components == 1) ||
                          ((space == JCS_YCbCr || space == JCS_RGB) && s.cinfo.num_components == 3);
    if (!accepted || RefuseImageSize(texture, s.cinfo.image_width, s.cinfo.image_height))
    {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    // Arithmetic coding has no per-block size bound (and the codec never took it).
    if (s.cinfo.arith_code)
        ERREXIT(&s.cinfo, JERR_ARITH_NOTIMPL);
    if (!JpegDataCanHoldFirstScan(s.cinfo))
    {
        WARNMS(&s.cinfo, JWRN_JPEG_EOF);
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    s.cinfo.out_color_space = compress ? JCS_EXT_RGBA : JCS_EXT_RGB;
    jpeg_start_decompress(&s.cinfo);

    const uint32_t width = s.cinfo.output_width;
    const uint32_t height = s.cinfo.output_height;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(s.cinfo.output_components);
    if (rowBytes > static_cast<uint64_t>(INT_MAX) || s.cinfo.output_components != (compress ? 4 : 3))
    {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }

    const int format = compress ? kFormatDXT1 : kFormatRGB24;
    DecodeTarget target;
    if (width > static_cast<uint32_t>(INT_MAX) || height > static_cast<uint32_t>(INT_MAX) ||
        (!HasStorage(texture, static_cast<int>(width), static_cast<int>(height), format) &&
         !texture.InitTexture(static_cast<int>(width), static_cast<int>(height), format,
                              texture.HasMipMap() ? Texture2D::kFlagMipMap : 0, 1)) ||
        !PrepareTarget(texture, compress, width, height, temporary, target))
    {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }

    // Scanline k lands in row height - 1 - k: the image is stored bottom-up.
    while (s.cinfo.output_scanline < height)
    {
        JSAMPROW row = target.Row(static_cast<int>(height), static_cast<int>(s.cinfo.output_scanline));
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1)
            break;
    }
    jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    return true;
}

// ---------------------------------------------------------------------------
// PNG

struct PngReadCursor
{
    const uint8_t* next = nullptr;
    size_t remaining = 0;
};

void PngReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<PngReadCursor*>(png_get_io_ptr(png));
    const size_t count = std::min<size_t>(length, cursor->remaining);
    std::memcpy(out, cursor->next, count);
    cursor->next += count;
    cursor->remaining -= count;
    if (count < length)
        png_error(png, "Read Error"); // a short read would leave the rest of the buffer undefined
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

[[noreturn]] void PngJumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// What the library may hold while it reads the chunks before the image data (text,
// palettes, profiles, chunks it skips): what the file's bytes can hold, with room for its
// own state. A chunk's header may claim up to 2 GB; the library warns of a chunk longer
// than its limit but still allocates for it, so its allocations go through PngAllocate,
// which refuses what would pass the budget (a chunk it cannot hold is skipped, or the
// image refused, as the library decides). Once the header's size is checked against the
// data the budget is lifted for the rows.
constexpr size_t kPngMetadataRoom = 1u << 20;

size_t PngMetadataBudget(size_t size)
{
    return kPngMetadataRoom + std::min<size_t>(size, SIZE_MAX / 4) * 2;
}

struct PngMemory
{
    size_t budget = SIZE_MAX;
    size_t live = 0;
};

// Each block starts with its size, so that a release gives its bytes back to the budget.
constexpr size_t kPngBlockPrefix = 16;

png_voidp PngAllocate(png_structp png, png_alloc_size_t bytes)
{
    auto* memory = static_cast<PngMemory*>(png_get_mem_ptr(png));
    if (memory->live > memory->budget || bytes > memory->budget - memory->live || bytes > SIZE_MAX - kPngBlockPrefix)
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(bytes + kPngBlockPrefix));
    if (!block)
        return nullptr;
    const size_t size = bytes;
    std::memcpy(block, &size, sizeof size);
    memory->live += size;
    return block + kPngBlockPrefix;
}

void PngRelease(png_structp png, png_voidp pointer)
{
    if (!pointer)
        return;
    auto* block = static_cast<uint8_t*>(pointer) - kPngBlockPrefix;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    auto* memory = static_cast<PngMemory*>(png_get_mem_ptr(png));
    memory->live -= std::min(size, memory->live);
    std::free(block);
}

// The size the IHDR chunk, which must come first, gives; false when the bytes do not start
// with one.
bool PeekPngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = (uint32_t{data[16]} << 24) | (uint32_t{data[17]} << 16) | (uint32_t{data[18]} << 8) | data[19];
    height = (uint32_t{data[20]} << 24) | (uint32_t{data[21]} << 16) | (uint32_t{data[22]} << 8) | data[23];
    return true;
}

struct PngDecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReadCursor cursor;
    PngMemory memory;
    size_t metadataBudget = 0;
    std::vector<png_bytep> rows;
};

bool DecodePNG(PngDecodeState& s, Texture2D& texture, bool compress, std::vector<uint8_t>& temporary)
{
    // A size above the texture limit is refused before the library reads anything.
    uint32_t claimedWidth = 0, claimedHeight = 0;
    if (PeekPngSize(s.cursor.next, s.cursor.remaining, claimedWidth, claimedHeight) &&
        RefuseImageSize(texture, claimedWidth, claimedHeight))
        return false;
    s.metadataBudget = PngMetadataBudget(s.cursor.remaining);
    s.memory.budget = s.metadataBudget;
    s.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngJumpOnError, PngIgnoreWarning, &s.memory,
                                     PngAllocate, PngRelease);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
    {
        png_destroy_read_struct(&s.png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(s.png)))
    {
        png_destroy_read_struct(&s.png, &s.info, nullptr);
        return false;
    }
    png_set_read_fn(s.png, &s.cursor, PngReadData);
    // The library's own limits: the image size a texture takes, and no chunk or expanded
    // text or profile larger than the budget.
    png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(s.png, s.metadataBudget);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (RefuseImageSize(texture, width, height))
        png_error(s.png, "image too large");
    // Deflate expands at most 1032 times (258 bytes from two bits): data that cannot hold
    // the rows is refused before the texture is allocated for them.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * png_get_channels(s.png, s.info) * bitDepth + 7) / 8;
    if (rowBytes * height > (static_cast<uint64_t>(s.cursor.remaining) + 1) * 1032)
        png_error(s.png, "not enough image data");
    s.memory.budget = SIZE_MAX;

    png_set_strip_16(s.png);
    png_set_packing(s.png);
    const bool hasTransparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) || hasTransparency)
        png_set_expand(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    if (!compress)
        png_set_swap_alpha(s.png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
        png_set_filler(s.png, 0xFF, compress ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (png_get_gAMA(s.png, s.info, &fileGamma))
        png_set_gamma(s.png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(width) * 4)
        png_error(s.png, "unexpected row size");

    const int format = compress ? kFormatDXT5 : kFormatARGB32;
    DecodeTarget target;
    if (width > static_cast<uint32_t>(INT_MAX) || height > static_cast<uint32_t>(INT_MAX) ||
        (!HasStorage(texture, static_cast<int>(width), static_cast<int>(height), format) &&
         !texture.InitTexture(static_cast<int>(width), static_cast<int>(height), format,
                              texture.HasMipMap() ? Texture2D::kFlagMipMap : 0, 1)) ||
        !PrepareTarget(texture, compress, width, height, temporary, target))
        png_error(s.png, "no target image");

    s.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        s.rows[i] = target.Row(static_cast<int>(height), static_cast<int>(i));
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(s.png, s.rows.data(), nullptr, height);
    // The chunks after the image data are held to the same budget as those before it.
    s.memory.budget = s.memory.live + std::min(s.metadataBudget, SIZE_MAX - s.memory.live);
    png_read_end(s.png, nullptr);
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    return true;
}

void PngWriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<DynamicArray<uint8_t>*>(png_get_io_ptr(png));
    out->InsertRange(out->end(), data, data + length);
}

void PngFlush(png_structp)
{
}

struct PngEncodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PixelImage converted;
};

bool EncodePNG(PngEncodeState& s, DynamicArray<uint8_t>& out)
{
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngJumpOnError, PngIgnoreWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
    {
        png_destroy_write_struct(&s.png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(s.png)))
    {
        png_destroy_write_struct(&s.png, &s.info);
        return false;
    }
    out.Reserve(out.Size() + 4096);
    png_set_write_fn(s.png, &out, PngWriteData, PngFlush);
    png_set_compression_level(s.png, 1);
    const PixelImage& image = s.converted;
    const bool rgb = image.format == kFormatRGB24 || image.format == kFormatBGR24;
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    // Blue, green, red rows are written as red, green, blue.
    if (image.format == kFormatBGR24)
        png_set_bgr(s.png);
    for (int y = image.height - 1; y >= 0; --y)
        png_write_row(s.png, image.GetRow(y));
    png_write_end(s.png, s.info);
    png_destroy_write_struct(&s.png, &s.info);
    return true;
}

// ---------------------------------------------------------------------------
// JPEG encoding

constexpr size_t kJpegOutputBufferSize = 65535;

struct JpegDestination
{
    jpeg_destination_mgr pub;
    DynamicArray<uint8_t>* out;
    JOCTET* buffer;
    int flushes;
    size_t pending;
};

void JpegInitDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kJpegOutputBufferSize;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->out->InsertRange(d->out->end(), d->buffer, d->buffer + kJpegOutputBufferSize);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kJpegOutputBufferSize;
    ++d->flushes;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
    d->pending = kJpegOutputBufferSize - d->pub.free_in_buffer;
}

struct JpegEncodeState
{
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    JpegDestination destination;
    std::vector<JOCTET> buffer;
    PixelImage converted;
};

bool EncodeJPEG(JpegEncodeState& s, DynamicArray<uint8_t>& out, int quality)
{
    s.cinfo.err = jpeg_std_error(&s.error.base);
    s.error.base.error_exit = JpegErrorExit;
    s.error.base.output_message = JpegOutputMessage;
    if (setjmp(s.error.jump))
    {
        jpeg_destroy_compress(&s.cinfo);
        return false;
    }
    jpeg_create_compress(&s.cinfo);
    s.destination.pub.init_destination = JpegInitDestination;
    s.destination.pub.empty_output_buffer = JpegEmptyOutputBuffer;
    s.destination.pub.term_destination = JpegTermDestination;
    s.destination.out = &out;
    s.destination.buffer = s.buffer.data();
    s.destination.flushes = 0;
    s.destination.pending = 0;
    s.cinfo.dest = &s.destination.pub;
    s.cinfo.image_width = static_cast<JDIMENSION>(s.converted.width);
    s.cinfo.image_height = static_cast<JDIMENSION>(s.converted.height);
    s.cinfo.input_components = 3;
    s.cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, quality, FALSE);
    jpeg_start_compress(&s.cinfo, TRUE);
    for (int y = s.converted.height - 1; y >= 0; --y)
    {
        JSAMPROW row = s.converted.GetRow(y);
        jpeg_write_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_compress(&s.cinfo);
    out.InsertRange(out.end(), s.buffer.data(), s.buffer.data() + s.destination.pending);
    jpeg_destroy_compress(&s.cinfo);
    return true;
}
} // namespace

const uint8_t* GetErrorImageRGB24()
{
    static const uint8_t* pixels = BuildErrorImage();
    return pixels;
}

bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                           std::vector<uint8_t>& temporary)
{
    JpegDecodeState state{};
    return DecodeJPEG(state, texture, data, size, compress, temporary);
}

bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                          std::vector<uint8_t>& temporary)
{
    if (!data || size <= 7 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    PngDecodeState state;
    state.cursor = {data, size};
    return DecodePNG(state, texture, compress, temporary);
}

bool EncodeImageToPNG(const PixelImageRef& image, DynamicArray<uint8_t>& out)
{
    if (!image.data || image.width <= 0 || image.height <= 0)
        return false;
    PngEncodeState state;
    const int format = static_cast<int>(image.format);
    const int target = format == kFormatBGR24                               ? kFormatBGR24
                       : (format == kFormatRGB24 || format == 7 /*RGB565*/) ? kFormatRGB24
                                                                            : kFormatRGBA32;
    state.converted.ConvertFrom(image, image.width, image.height, target, 0);
    if (!state.converted.data)
        return false;
    const uint32_t before = out.Size();
    return EncodePNG(state, out) && out.Size() > before;
}

bool EncodeImageToJPEG(const PixelImageRef& image, DynamicArray<uint8_t>& out, int quality)
{
    if (!image.data || image.width <= 0 || image.height <= 0)
        return false;
    JpegEncodeState state{};
    state.converted.ConvertFrom(image, image.width, image.height, kFormatBGR24, 0);
    if (!state.converted.data)
        return false;
    state.buffer.resize(kJpegOutputBufferSize);
    return EncodeJPEG(state, out, quality);
}

bool WriteImageAsPNGFile(const PixelImageRef& image, const std::string& path)
{
    DynamicArray<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteWholeFile(bytes.Data(), bytes.Size(), path);
}

// ---------------------------------------------------------------------------
// Texture2D

bool Texture2D::LoadImage(const uint8_t* data, size_t size, bool compress, bool markNonReadable)
{
    compress = compress && GetGraphicsCaps().hasTextureCompressionOnLoad;
    std::vector<uint8_t> temporary;
    if (!DecodeJPEGIntoTexture(*this, data, size, compress, temporary))
    {
        std::vector<uint8_t>().swap(temporary);
        if (!DecodePNGIntoTexture(*this, data, size, compress, temporary))
        {
            if (InitTexture(kErrorImageSize, kErrorImageSize, kFormatRGB24, 0, 1))
                std::memcpy(m_Data, GetErrorImageRGB24(), kErrorImageSize * kErrorImageSize * 3);
        }
    }
    // Nothing here compresses on load: the block texture keeps its fill bytes.
    if (m_TextureFormat == kFormatDXT1 || m_TextureFormat == 11 || m_TextureFormat == kFormatDXT5)
        return false;
    std::vector<uint8_t>().swap(temporary);
    Apply(true, markNonReadable);
    return true;
}

bool Texture2D::EncodeToPNG(DynamicArray<uint8_t>& out) const
{
    Texture2D* self = const_cast<Texture2D*>(this);
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", self);
        return false;
    }
    PixelImageRef view;
    if (!GetPixelImageRef(0, 0, view))
    {
        ErrorStringObject("Unable to retrieve image reference", self);
        return false;
    }
    if (!EncodeImageToPNG(view, out))
    {
        ErrorStringObject(FormatString("Failed to encode to %s", "PNG").c_str(), self);
        return false;
    }
    return true;
}
