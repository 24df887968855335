#include "runtime/gfx/image/ImageCodecs.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageCodecsTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using image_test::PngSpec;

class ImageCodecsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override { savedCaps = GetGraphicsCaps(); }
    void TearDown() override
    {
        for (Object* t : objects)
            DestroyObjectNow(t);
        GetGraphicsCaps() = savedCaps;
    }
    Texture2D* Make()
    {
        auto* t = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->SetName("img");
        objects.push_back(t);
        return t;
    }
    // A texture of the format filled with a pattern that differs per byte.
    Texture2D* MakeFilled(int w, int h, int format)
    {
        Texture2D* t = Make();
        EXPECT_TRUE(t->InitTexture(w, h, format, 0, 1));
        const int bytes = w * h * GetBytesPerPixel(format);
        for (int i = 0; i < bytes; ++i)
            t->GetRawImageData()[i] = static_cast<uint8_t>(i * 37 + i / 7);
        return t;
    }
    // The texel (x, y) of image 0 as its stored bytes.
    static std::vector<uint8_t> Texel(const Texture2D& t, int x, int y)
    {
        const int bpp = GetBytesPerPixel(t.GetTextureFormat());
        const uint8_t* p = t.GetRawImageData() + (y * t.GetDataWidth() + x) * bpp;
        return std::vector<uint8_t>(p, p + bpp);
    }

    vanta::test::LogCapture log;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
};

void ExpectErrorImage(const Texture2D& t)
{
    ASSERT_EQ(t.GetDataWidth(), 8);
    ASSERT_EQ(t.GetDataHeight(), 8);
    ASSERT_EQ(t.GetTextureFormat(), 3);
    ASSERT_NE(t.GetRawImageData(), nullptr);
    // Stored rows bottom first: the question mark's dot is row 0, its top bar row 7.
    const char* rows[8] = {"...RR...", "...RR...", "........", "...RR...",
                           "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR.."};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = t.GetRawImageData() + (y * 8 + x) * 3;
            const bool red = rows[y][x] == 'R';
            EXPECT_EQ(p[0], 255) << x << "," << y;
            EXPECT_EQ(p[1], red ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[2], red ? 0 : 255) << x << "," << y;
        }
}

std::vector<uint8_t> Bytes(const DynamicArray<uint8_t>& a)
{
    return std::vector<uint8_t>(a.begin(), a.end());
}

TEST_F(ImageCodecsTest, PngRoundTripsAreExact)
{
    // Each format's channels, as they come back in ARGB32 (alpha, red, green, blue).
    struct Case
    {
        int format;
        int red, green, blue, alpha; // byte offsets in the source texel, -1: opaque
    };
    for (const Case& c : {Case{3, 0, 1, 2, -1}, Case{4, 0, 1, 2, 3}, Case{5, 1, 2, 3, 0}, Case{8, 2, 1, 0, -1}})
    {
        Texture2D* source = MakeFilled(13, 7, c.format);
        DynamicArray<uint8_t> png;
        ASSERT_TRUE(source->EncodeToPNG(png)) << c.format;
        Texture2D* loaded = Make();
        ASSERT_TRUE(loaded->LoadImage(png.Data(), png.Size(), false, false)) << c.format;
        ASSERT_EQ(loaded->GetTextureFormat(), 5);
        ASSERT_EQ(loaded->GetDataWidth(), 13);
        ASSERT_EQ(loaded->GetDataHeight(), 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
            {
                const std::vector<uint8_t> in = Texel(*source, x, y), out = Texel(*loaded, x, y);
                EXPECT_EQ(out[0], c.alpha < 0 ? 255 : in[c.alpha]) << c.format << " " << x << "," << y;
                EXPECT_EQ(out[1], in[c.red]) << c.format << " " << x << "," << y;
                EXPECT_EQ(out[2], in[c.green]) << c.format << " " << x << "," << y;
                EXPECT_EQ(out[3], in[c.blue]) << c.format << " " << x << "," << y;
            }
        // The file's first row is the texture's top row, read by libpng itself too.
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = image_test::ReadPngRGBA(Bytes(png), w, h);
        ASSERT_EQ(rgba.size(), 13u * 7u * 4u);
        const std::vector<uint8_t> top = Texel(*source, 0, 6);
        EXPECT_EQ(rgba[0], top[c.red]) << c.format;
        EXPECT_EQ(rgba[2], top[c.blue]) << c.format;
    }
}

TEST_F(ImageCodecsTest, PngTransformsPaletteSixteenBitGreyAndInterlace)
{
    // 4x2 palette image with a transparency chunk; rows top first.
    PngSpec palette;
    palette.width = 4;
    palette.height = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {0, 128}; // entry 2 stays opaque
    Texture2D* t = Make();
    const std::vector<uint8_t> paletteFile = image_test::WritePng(palette, {0, 1, 2, 0, 2, 2, 1, 1});
    ASSERT_TRUE(t->LoadImage(paletteFile.data(), paletteFile.size(), false, false));
    ASSERT_EQ(t->GetTextureFormat(), 5);
    // The file's top row is texture row 1.
    EXPECT_EQ(Texel(*t, 0, 1), (std::vector<uint8_t>{0, 255, 0, 0}));
    EXPECT_EQ(Texel(*t, 1, 1), (std::vector<uint8_t>{128, 0, 255, 0}));
    EXPECT_EQ(Texel(*t, 2, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(*t, 2, 0), (std::vector<uint8_t>{128, 0, 255, 0}));

    // 16-bit RGB keeps the high byte of each sample.
    PngSpec deep;
    deep.width = 2;
    deep.height = 1;
    deep.bitDepth = 16;
    const std::vector<uint8_t> deepFile =
        image_test::WritePng(deep, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x01, 0x00, 0xFF, 0x7F, 0x80, 0x80, 0x00});
    ASSERT_TRUE(t->LoadImage(deepFile.data(), deepFile.size(), false, false));
    EXPECT_EQ(Texel(*t, 0, 0), (std::vector<uint8_t>{255, 0x12, 0xAB, 0xFF}));
    EXPECT_EQ(Texel(*t, 1, 0), (std::vector<uint8_t>{255, 0x00, 0x7F, 0x80}));

    // 2-bit grey expands to 8 bits and to three equal channels.
    PngSpec grey;
    grey.width = 4;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 2;
    const std::vector<uint8_t> greyFile = image_test::WritePng(grey, {0x1B}); // 0, 1, 2, 3
    ASSERT_TRUE(t->LoadImage(greyFile.data(), greyFile.size(), false, false));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Texel(*t, x, 0), (std::vector<uint8_t>{255, uint8_t(x * 85), uint8_t(x * 85), uint8_t(x * 85)}));

    // An interlaced image decodes to the same texels as the plain one.
    PngSpec plain;
    plain.width = 19;
    plain.height = 11;
    plain.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    const std::vector<uint8_t> pixels = image_test::NoisyGradient(19, 11, 4);
    PngSpec adam7 = plain;
    adam7.interlaced = true;
    const std::vector<uint8_t> plainFile = image_test::WritePng(plain, pixels);
    const std::vector<uint8_t> adam7File = image_test::WritePng(adam7, pixels);
    ASSERT_NE(plainFile, adam7File);
    Texture2D* u = Make();
    ASSERT_TRUE(t->LoadImage(plainFile.data(), plainFile.size(), false, false));
    ASSERT_TRUE(u->LoadImage(adam7File.data(), adam7File.size(), false, false));
    ASSERT_EQ(u->GetDataWidth(), 19);
    EXPECT_EQ(0, std::memcmp(t->GetRawImageData(), u->GetRawImageData(), 19 * 11 * 4));
    EXPECT_EQ(Texel(*u, 0, 10), (std::vector<uint8_t>{pixels[3], pixels[0], pixels[1], pixels[2]}));
}

TEST_F(ImageCodecsTest, PngGammaChunkCorrectsForScreenGammaTwo)
{
    // A file gamma of 0.5 against a screen gamma of 2.0 leaves the samples as they are;
    // 1.0 brightens mid grey (out = in^(1/2)).
    PngSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    Texture2D* t = Make();
    spec.gamma = 0.5;
    std::vector<uint8_t> file = image_test::WritePng(spec, {64});
    ASSERT_TRUE(t->LoadImage(file.data(), file.size(), false, false));
    EXPECT_EQ(Texel(*t, 0, 0)[1], 64);
    spec.gamma = 1.0;
    file = image_test::WritePng(spec, {64});
    ASSERT_TRUE(t->LoadImage(file.data(), file.size(), false, false));
    EXPECT_NEAR(Texel(*t, 0, 0)[1], 128, 1);
}

TEST_F(ImageCodecsTest, GreyJpegFillsEqualChannelsLikeTheLibrary)
{
    const std::vector<uint8_t> grey = image_test::NoisyGradient(24, 16, 1);
    const std::vector<uint8_t> file = image_test::WriteJpeg(24, 16, 1, JCS_GRAYSCALE, grey);
    int w = 0, h = 0, components = 0;
    const std::vector<uint8_t> reference = image_test::ReadJpeg(file, w, h, components);
    ASSERT_EQ(components, 1);
    Texture2D* t = Make();
    ASSERT_TRUE(t->LoadImage(file.data(), file.size(), false, false));
    ASSERT_EQ(t->GetTextureFormat(), 3);
    ASSERT_EQ(t->GetDataWidth(), 24);
    ASSERT_EQ(t->GetDataHeight(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const std::vector<uint8_t> texel = Texel(*t, x, 15 - y);
            EXPECT_EQ(texel[0], texel[1]);
            EXPECT_EQ(texel[1], texel[2]);
            EXPECT_NEAR(texel[0], reference[y * 24 + x], 1) << x << "," << y;
        }
}

TEST_F(ImageCodecsTest, ColourJpegLandsInRedGreenBlueOrderBottomUp)
{
    // Flat quadrants survive compression closely: red top-left, blue bottom-right.
    std::vector<uint8_t> rgb(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* p = &rgb[(y * 32 + x) * 3];
            const bool left = x < 16, top = y < 16;
            p[0] = top && left ? 255 : 0;
            p[1] = top && !left ? 255 : 0;
            p[2] = !top && !left ? 255 : 0;
        }
    const std::vector<uint8_t> file = image_test::WriteJpeg(32, 32, 3, JCS_RGB, rgb, 95);
    Texture2D* t = Make();
    ASSERT_TRUE(t->LoadImage(file.data(), file.size(), false, false));
    auto near = [](const std::vector<uint8_t>& texel, int r, int g, int b) {
        return std::abs(texel[0] - r) < 8 && std::abs(texel[1] - g) < 8 && std::abs(texel[2] - b) < 8;
    };
    EXPECT_TRUE(near(Texel(*t, 4, 28), 255, 0, 0));
    EXPECT_TRUE(near(Texel(*t, 28, 28), 0, 255, 0));
    EXPECT_TRUE(near(Texel(*t, 28, 4), 0, 0, 255));
    EXPECT_TRUE(near(Texel(*t, 4, 4), 0, 0, 0));
}

TEST_F(ImageCodecsTest, MatchingTextureKeepsObjectAndStorage)
{
    Texture2D* t = Make();
    ASSERT_TRUE(t->InitTexture(64, 64, 3, 0, 1));
    uint8_t* storage = t->GetRawImageData();
    const std::vector<uint8_t> file =
        image_test::WriteJpeg(64, 64, 3, JCS_RGB, image_test::NoisyGradient(64, 64, 3));
    ASSERT_TRUE(t->LoadImage(file.data(), file.size(), false, false));
    EXPECT_EQ(t->GetRawImageData(), storage);
    EXPECT_EQ(t->GetTextureFormat(), 3);
    // Another size replaces the storage.
    const std::vector<uint8_t> small = image_test::WriteJpeg(8, 8, 3, JCS_RGB, image_test::NoisyGradient(8, 8, 3));
    ASSERT_TRUE(t->LoadImage(small.data(), small.size(), false, false));
    EXPECT_EQ(t->GetDataWidth(), 8);
}

TEST_F(ImageCodecsTest, CutJpegDecodesWithWarning)
{
    const std::vector<uint8_t> whole =
        image_test::WriteJpeg(64, 64, 3, JCS_RGB, image_test::NoisyGradient(64, 64, 3));
    Texture2D* t = Make();
    ASSERT_TRUE(t->LoadImage(whole.data(), whole.size() / 2, false, false));
    EXPECT_EQ(t->GetDataWidth(), 64);
    EXPECT_EQ(t->GetTextureFormat(), 3);
    EXPECT_NE(log.ConsoleText().find("Premature end of JPEG file"), std::string::npos) << log.ConsoleText();
}

TEST_F(ImageCodecsTest, UndecodableBytesGiveTheErrorImage)
{
    // Six bytes, a CMYK JPEG (four components), a PNG cut short, and a JPEG wider than a
    // texture may be: every one leaves the error image and answers true.
    const std::vector<uint8_t> cmyk =
        image_test::WriteJpeg(8, 8, 4, JCS_CMYK, std::vector<uint8_t>(8 * 8 * 4, 100));
    PngSpec spec;
    spec.width = 16;
    spec.height = 16;
    std::vector<uint8_t> cutPng = image_test::WritePng(spec, image_test::NoisyGradient(16, 16, 3));
    cutPng.resize(cutPng.size() - 20);
    const std::vector<uint8_t> wide =
        image_test::WriteJpeg(10008, 1, 1, JCS_GRAYSCALE, std::vector<uint8_t>(10008, 7));
    const std::vector<uint8_t> six = {0x89, 'P', 'N', 'G', 0x0D, 0x0A};
    for (const std::vector<uint8_t>* bytes : std::vector<const std::vector<uint8_t>*>{&six, &cmyk, &cutPng, &wide})
    {
        Texture2D* t = Make();
        EXPECT_TRUE(t->LoadImage(bytes->data(), bytes->size(), false, false));
        ExpectErrorImage(*t);
    }
    // The JPEG attempt on bytes that are no JPEG says why on the console.
    EXPECT_NE(log.ConsoleText().find("Not a JPEG file"), std::string::npos);
    EXPECT_TRUE(log.Find("Texture has out of range width / height") != nullptr);
}

// Headers that claim far more pixels than their few hundred bytes of data can hold.
struct ClaimingHeader
{
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;   // the error logged for it, if any
    const char* console; // the console message for it, if any
};

std::vector<ClaimingHeader> ClaimingHeaders()
{
    const std::vector<uint8_t> colour = image_test::NoisyGradient(8, 8, 3);
    const std::vector<uint8_t> progressive = image_test::WriteJpeg(8, 8, 3, JCS_RGB, colour, 90, true);
    const std::vector<uint8_t> baseline = image_test::WriteJpeg(8, 8, 3, JCS_RGB, colour);
    PngSpec spec;
    spec.width = 1;
    spec.height = 1;
    const std::vector<uint8_t> png = image_test::WritePng(spec, {10, 20, 30});
    constexpr const char* kTooLarge = "Texture has out of range width / height";
    constexpr const char* kTooShort = "Premature end of JPEG file";
    return {
        {"progressive JPEG claiming 20000 x 20000", image_test::WithJpegFrameSize(progressive, 20000, 20000),
         kTooLarge, nullptr},
        {"progressive JPEG claiming 10000 x 10000", image_test::WithJpegFrameSize(progressive, 10000, 10000),
         nullptr, kTooShort},
        {"baseline JPEG claiming 10000 x 10000", image_test::WithJpegFrameSize(baseline, 10000, 10000), nullptr,
         kTooShort},
        {"PNG claiming 10000 x 10000", image_test::WithPngSize(png, 10000, 10000), nullptr, nullptr},
    };
}

TEST_F(ImageCodecsTest, HeadersClaimingMoreThanTheDataHoldGiveTheErrorImage)
{
    // Refused from the header: above the texture size limit (as the texture would), or
    // too short for the rows (as data cut short would be, with the library's warning).
    for (const ClaimingHeader& c : ClaimingHeaders())
    {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 1000u);
        Texture2D* t = Make();
        EXPECT_TRUE(t->LoadImage(c.bytes.data(), c.bytes.size(), false, false));
        ExpectErrorImage(*t);
        if (c.error)
        {
            EXPECT_TRUE(log.Find(c.error) != nullptr);
        }
        if (c.console)
        {
            EXPECT_NE(log.ConsoleText().find(c.console), std::string::npos);
        }
    }

    // Data that do hold the rows still decode, however well they compress.
    PngSpec grey;
    grey.width = grey.height = 2048;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    const std::vector<uint8_t> black = image_test::WritePng(grey, std::vector<uint8_t>(2048 * 2048, 0));
    const std::vector<uint8_t> blackJpeg =
        image_test::WriteJpeg(2048, 2048, 1, JCS_GRAYSCALE, std::vector<uint8_t>(2048 * 2048, 0), 90, true);
    for (const std::vector<uint8_t>* bytes : {&black, &blackJpeg})
    {
        Texture2D* t = Make();
        EXPECT_TRUE(t->LoadImage(bytes->data(), bytes->size(), false, false));
        EXPECT_EQ(t->GetDataWidth(), 2048);
        EXPECT_EQ(t->GetDataHeight(), 2048);
        EXPECT_EQ(Texel(*t, 1000, 1000)[1], 0);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTA_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTA_SANITIZED_BUILD 1
#endif
#endif

#ifndef VANTA_SANITIZED_BUILD
// The process's address space in bytes, from /proc/self/status.
uint64_t AddressSpaceBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    uint64_t kilobytes = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmSize: %" SCNu64, &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes * 1024;
}
#endif

TEST_F(ImageCodecsTest, ClaimingHeadersDecodeWithinAMemoryLimit)
{
#ifdef VANTA_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#else
    // Each image is loaded in a child process whose address space may grow by 256 MB
    // only: an allocation for the claimed size fails there (the library says so, or the
    // child ends). Exit codes: 2 not the error image, 3 no limit, 4 not refused from the
    // header.
    for (const ClaimingHeader& c : ClaimingHeaders())
    {
        SCOPED_TRACE(c.name);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const rlimit limit{AddressSpaceBytes() + (256ull << 20), RLIM_INFINITY};
            int code = 3;
            if (setrlimit(RLIMIT_AS, &limit) == 0)
            {
                Texture2D* t = Make();
                t->LoadImage(c.bytes.data(), c.bytes.size(), false, false);
                const bool error = t->GetDataWidth() == kErrorImageSize && t->GetDataHeight() == kErrorImageSize;
                // Refused for what the header claims, not for an allocation the limit stopped.
                const bool refusedEarly = (!c.error || log.Find(c.error)) &&
                                          (!c.console || log.ConsoleText().find(c.console) != std::string::npos);
                code = error ? (refusedEarly ? 0 : 4) : 2;
            }
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status))
        {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
#endif
}

TEST_F(ImageCodecsTest, JpegRoundTripStaysWithinTolerance)
{
    Texture2D* source = Make();
    ASSERT_TRUE(source->InitTexture(48, 32, 3, 0, 1));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
        {
            uint8_t* p = source->GetRawImageData() + (y * 48 + x) * 3;
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = static_cast<uint8_t>(200 - x * 2);
        }
    PixelImageRef view;
    ASSERT_TRUE(source->GetPixelImageRef(0, 0, view));
    DynamicArray<uint8_t> jpeg;
    ASSERT_TRUE(EncodeImageToJPEG(view, jpeg, 95));
    // The library reads it upright: its first row is the texture's top row.
    int w = 0, h = 0, components = 0;
    const std::vector<uint8_t> reference = image_test::ReadJpeg(Bytes(jpeg), w, h, components);
    ASSERT_EQ(w, 48);
    ASSERT_EQ(components, 3);
    EXPECT_NEAR(reference[(0 * 48 + 40) * 3 + 1], 31 * 7, 6);
    EXPECT_NEAR(reference[(0 * 48 + 40) * 3 + 0], 200, 6);

    Texture2D* loaded = Make();
    ASSERT_TRUE(loaded->LoadImage(jpeg.Data(), jpeg.Size(), false, false));
    ASSERT_EQ(loaded->GetTextureFormat(), 3);
    int worst = 0;
    for (int i = 0; i < 48 * 32 * 3; ++i)
        worst = std::max(worst, std::abs(loaded->GetRawImageData()[i] - source->GetRawImageData()[i]));
    EXPECT_LE(worst, 12);
}

TEST_F(ImageCodecsTest, EncodeToPngRefusesBlockFormatsAndMissingPixels)
{
    Texture2D* dxt = Make();
    ASSERT_TRUE(dxt->InitTexture(8, 8, 12, 0, 1));
    DynamicArray<uint8_t> out;
    EXPECT_FALSE(dxt->EncodeToPNG(out));
    EXPECT_TRUE(log.Find("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8") != nullptr);
    EXPECT_EQ(out.Size(), 0u);
    Texture2D* empty = Make();
    EXPECT_FALSE(empty->EncodeToPNG(out));
    EXPECT_TRUE(log.Find("Unable to retrieve image reference") != nullptr);
    // Alpha8 and RGB565 encode (RGBA and RGB).
    for (int format : {1, 7})
    {
        DynamicArray<uint8_t> bytes;
        EXPECT_TRUE(MakeFilled(5, 3, format)->EncodeToPNG(bytes)) << format;
        int w = 0, h = 0;
        EXPECT_EQ(image_test::ReadPngRGBA(Bytes(bytes), w, h).size(), 5u * 3u * 4u);
    }
}

TEST_F(ImageCodecsTest, PngFileIsWrittenWhole)
{
    vanta::test::TempDir dir;
    Texture2D* source = MakeFilled(4, 4, 4);
    PixelImageRef view;
    ASSERT_TRUE(source->GetPixelImageRef(0, 0, view));
    const std::string path = dir.Path() + "/shot.png";
    ASSERT_TRUE(WriteImageAsPNGFile(view, path));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(bytes, path));
    int w = 0, h = 0;
    EXPECT_EQ(image_test::ReadPngRGBA(std::vector<uint8_t>(bytes.begin(), bytes.end()), w, h).size(), 64u);
    EXPECT_FALSE(WriteImageAsPNGFile(view, dir.Path() + "/missing/shot.png"));
}

TEST_F(ImageCodecsTest, CompressionOnLoadLeavesABlockTextureAndAnswersFalse)
{
    GetGraphicsCaps().hasTextureCompressionOnLoad = true;
    const std::vector<uint8_t> jpeg = image_test::WriteJpeg(16, 16, 3, JCS_RGB, image_test::NoisyGradient(16, 16, 3));
    PngSpec spec;
    spec.width = 8;
    spec.height = 8;
    const std::vector<uint8_t> png = image_test::WritePng(spec, image_test::NoisyGradient(8, 8, 3));
    Texture2D* t = Make();
    EXPECT_FALSE(t->LoadImage(jpeg.data(), jpeg.size(), true, false));
    EXPECT_EQ(t->GetTextureFormat(), 10);
    EXPECT_FALSE(t->LoadImage(png.data(), png.size(), true, false));
    EXPECT_EQ(t->GetTextureFormat(), 12);
    // Without the flag the call does not compress.
    EXPECT_TRUE(t->LoadImage(png.data(), png.size(), false, false));
    EXPECT_EQ(t->GetTextureFormat(), 5);
    // Without the capability neither.
    GetGraphicsCaps().hasTextureCompressionOnLoad = false;
    EXPECT_TRUE(t->LoadImage(jpeg.data(), jpeg.size(), true, false));
    EXPECT_EQ(t->GetTextureFormat(), 3);
}

TEST_F(ImageCodecsTest, LoadImageUploadsAndCanGiveUpThePixels)
{
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current(&device);
    const std::vector<uint8_t> jpeg = image_test::WriteJpeg(16, 16, 3, JCS_RGB, image_test::NoisyGradient(16, 16, 3));
    Texture2D* t = Make();
    ASSERT_TRUE(t->LoadImage(jpeg.data(), jpeg.size(), false, false));
    EXPECT_TRUE(device.Called("UploadTexture2D"));
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_NE(t->GetRawImageData(), nullptr);
    Texture2D* u = Make();
    ASSERT_TRUE(u->LoadImage(jpeg.data(), jpeg.size(), false, true));
    EXPECT_FALSE(u->IsReadable());
    EXPECT_EQ(u->GetRawImageData(), nullptr);
    // A texture that gave up its pixels takes a new image of the same size.
    ASSERT_TRUE(u->LoadImage(jpeg.data(), jpeg.size(), false, false));
    EXPECT_EQ(u->GetDataWidth(), 16);
    EXPECT_EQ(u->GetTextureFormat(), 3);
    for (Object* o : objects)
        DestroyObjectNow(o);
    objects.clear();
}

// What hostile and large images cost is bounded by the bytes they make the process ask
// for (support/AllocationCount.h), counted while LoadImage runs.
class ImageMemoryBoundTest : public ImageCodecsTest
{
};

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(value >> (24 - 8 * k)));
}

// The PNG with a chunk of the type holding `data` whose header claims `claimed` bytes,
// right after the image header or right before the end chunk.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type, const std::vector<uint8_t>& data,
                               uint32_t claimed, bool afterImageData)
{
    std::vector<uint8_t> chunk;
    AppendBigEndian(chunk, claimed);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    AppendBigEndian(chunk, image_test::Crc32(chunk.data() + 4, chunk.size() - 4));
    const size_t at = afterImageData ? png.size() - 12 : 33; // signature and header; end chunk
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    return png;
}

std::vector<uint8_t> Deflated(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

TEST_F(ImageMemoryBoundTest, ChunksClaimingMoreThanTheFileHoldsCostWhatItHolds)
{
    // A 65 KB file whose text, palette, profile, metadata or unknown chunk claims
    // 2^31 - 1 bytes: the library is held to a budget of the file's size (it warns of
    // such a chunk but would allocate for it all the same), the chunk cannot be read
    // whole, and the image is refused.
    PngSpec spec;
    spec.width = spec.height = 4;
    const std::vector<uint8_t> png = image_test::WritePng(spec, image_test::NoisyGradient(4, 4, 3));
    std::vector<uint8_t> payload = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    payload.resize(65000, 'x');
    struct Case
    {
        const char* type;
        bool afterImageData;
    };
    const Case cases[] = {{"zTXt", false}, {"tEXt", false}, {"iTXt", false}, {"sPLT", false}, {"iCCP", false},
                          {"eXIf", false}, {"prIv", false}, {"zTXt", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + (c.afterImageData ? " after the image data" : ""));
        const std::vector<uint8_t> bytes = WithChunk(png, c.type, payload, 0x7FFFFFFFu, c.afterImageData);
        ASSERT_LT(bytes.size(), 66000u);
        Texture2D* t = Make();
        vanta::test::AllocationCount count;
        EXPECT_TRUE(t->LoadImage(bytes.data(), bytes.size(), false, false));
        EXPECT_LT(count.Largest(), 2u << 20);
        EXPECT_LT(count.Bytes(), 8u << 20);
        ExpectErrorImage(*t);
    }
}

TEST_F(ImageMemoryBoundTest, TextsOfALegalImageStillDecodeWithIt)
{
    // Chunks the file does hold, a compressed text that expands to 200 KB among them, are
    // read as before and the pixels decode.
    PngSpec spec;
    spec.width = spec.height = 8;
    const std::vector<uint8_t> pixels = image_test::NoisyGradient(8, 8, 3);
    std::vector<uint8_t> png = image_test::WritePng(spec, pixels);
    std::vector<uint8_t> ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<uint8_t> deflated = Deflated(std::string(200000, 'a'));
    ztxt.insert(ztxt.end(), deflated.begin(), deflated.end());
    std::vector<uint8_t> text = {'T', 'i', 't', 'l', 'e', 0};
    text.resize(3000, 't');
    png = WithChunk(png, "zTXt", ztxt, static_cast<uint32_t>(ztxt.size()), false);
    png = WithChunk(png, "tEXt", text, static_cast<uint32_t>(text.size()), true);
    int w = 0, h = 0;
    const std::vector<uint8_t> reference = image_test::ReadPngRGBA(png, w, h);
    ASSERT_EQ(reference.size(), 8u * 8u * 4u) << "the library itself reads the file";
    Texture2D* t = Make();
    ASSERT_TRUE(t->LoadImage(png.data(), png.size(), false, false));
    ASSERT_EQ(t->GetDataWidth(), 8);
    ASSERT_EQ(t->GetTextureFormat(), 5);
    // ARGB32, stored bottom row first.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const std::vector<uint8_t> texel = Texel(*t, x, 7 - y);
            const uint8_t* expected = &reference[(y * 8 + x) * 4];
            EXPECT_EQ(texel, (std::vector<uint8_t>{255, expected[0], expected[1], expected[2]})) << x << ", " << y;
        }
}

// A grey PNG whose row y is all y % 251, written row by row.
std::vector<uint8_t> WriteRowsPng(int width, int height)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, image_test::AbortOnPngError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, image_test::AppendPng, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y)
    {
        std::fill(row.begin(), row.end(), static_cast<uint8_t>(y % 251));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST_F(ImageMemoryBoundTest, AnImageOfTheLargestSizeCostsItsPixelsAndWhatTheDeviceTakes)
{
    // 10000 x 10000 is the largest size a texture takes. On a device of 4096 x 4096 that
    // takes only sizes that are powers of two, its upload was built at 16384 x 16384
    // (the scaled image and the padded copy, 1 GiB each) for the device to drop; now
    // the scaled image is built at 4096 x 4096 and the copy, which the device could not
    // take, not at all.
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current(&device);
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().npotTextureSupport = 0;
    const std::vector<uint8_t> bytes = WriteRowsPng(10000, 10000);
    ASSERT_LT(bytes.size(), 1u << 20);
    Texture2D* t = Make();
    uint64_t allocated = 0;
    {
        vanta::test::AllocationCount count;
        ASSERT_TRUE(t->LoadImage(bytes.data(), bytes.size(), false, false));
        allocated = count.Bytes();
    }
    constexpr uint64_t kPixels = 10000ull * 10000 * 4, kUploaded = 4096ull * 4096 * 4;
    EXPECT_GE(allocated, kPixels) << "the texture's own pixels are counted";
    EXPECT_LT(allocated, kPixels + kUploaded + (32u << 20));
    EXPECT_EQ(t->GetDataWidth(), 10000);
    EXPECT_EQ(t->GetDataHeight(), 10000);
    EXPECT_EQ(t->GetTextureFormat(), 5);
    EXPECT_EQ(Texel(*t, 5, 0), (std::vector<uint8_t>{255, 210, 210, 210})); // the last row, 9999 % 251
    EXPECT_EQ(t->GetLastMainUpload().width, 4096);
    EXPECT_EQ(t->GetLastMainUpload().height, 4096);
    EXPECT_FALSE(t->IsUnscaledUploaded());
    EXPECT_TRUE(log.Find("Texture of 10000 x 10000 is uploaded at 4096 x 4096 instead of 16384 x 16384: the graphics "
                         "device takes at most 4096 x 4096") != nullptr);
    for (Object* o : objects)
        DestroyObjectNow(o);
    objects.clear();
}
} // namespace
