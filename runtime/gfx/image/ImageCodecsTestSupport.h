#pragma once
// Writes and reads PNG and JPEG bytes straight through libpng and libjpeg, for tests,
// benchmarks and fuzz seeds of the engine's own codecs. Rows are given and returned top
// row first, as the files store them. Valid input only: library errors abort.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace image_test
{
struct PngSpec
{
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette image
    double gamma = 0.0;                // written when positive
};

inline void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void AbortOnPngError(png_structp, png_const_charp message)
{
    std::fprintf(stderr, "test PNG writer: %s\n", message);
    std::abort();
}

// `pixels` holds the rows top first, packed as the colour type and bit depth say
// (16-bit samples big-endian).
inline std::vector<uint8_t> WritePng(const PngSpec& spec, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, AbortOnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (spec.gamma > 0.0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(spec.height);
    for (int y = 0; y < spec.height; ++y)
        rows[y] = const_cast<uint8_t*>(pixels.data()) + y * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes a PNG to 8-bit RGBA rows, top first (the library's own simplified reader).
inline std::vector<uint8_t> ReadPngRGBA(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return out;
}

// `pixels`: rows top first with `components` bytes a pixel in `space` (JCS_GRAYSCALE,
// JCS_RGB or JCS_CMYK).
inline std::vector<uint8_t> WriteJpeg(int width, int height, int components, J_COLOR_SPACE space,
                                      const std::vector<uint8_t>& pixels, int quality = 90, bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + cinfo.next_scanline * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Decodes a JPEG with the library's defaults: rows top first, output components as
// the library chooses (1 for grey, 3 for colour in R, G, B order).
inline std::vector<uint8_t> ReadJpeg(const std::vector<uint8_t>& bytes, int& width, int& height, int& components)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    components = cinfo.output_components;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * components);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * width * components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// A noisy gradient, `components` bytes a pixel, rows top first (fixed seed).
inline std::vector<uint8_t> NoisyGradient(int width, int height, int components)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    uint32_t state = 12345u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
            {
                state = state * 1664525u + 1013904223u;
                const int base = (x * 255 / std::max(1, width - 1) + y * 255 / std::max(1, height - 1) * (c + 1)) / (c + 2);
                const int value = base + static_cast<int>((state >> 24) & 15) - 8;
                pixels[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
    return pixels;
}

// The JPEG with the size in its frame header replaced (the data stay those of the
// original size).
inline std::vector<uint8_t> WithJpegFrameSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    for (size_t i = 2; i + 9 <= jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2))
        {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    std::abort();
}

inline uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with the size in its header replaced and the header's checksum made right.
inline std::vector<uint8_t> WithPngSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    auto put = [&](size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k)
            png[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    };
    put(16, width);
    put(20, height);
    put(29, Crc32(png.data() + 12, 17)); // chunk type and the 13 header bytes
    return png;
}
} // namespace image_test
