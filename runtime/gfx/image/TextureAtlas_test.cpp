/*
 * Runs the packer on small textures made in memory and checks the atlas size, format, pixels,
 * blocks and rectangles. The fixture starts the object model, lets a test change the shared
 * graphics caps and undoes that afterwards, and destroys the textures its helpers made. Most tests
 * set padding to 0 and no upload, so the expected layouts can be worked out by hand; upload tests
 * first install a recording device. The splitting tree is also tested on its own.
 */
#include "runtime/gfx/image/TextureAtlas.h"

#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A DXT1 block of one colour (RGB565, indices all 0).
const uint8_t kRedBlock[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
// Little-endian 0x001F sets the five low bits of RGB565, which are blue; 0xF800 above sets the
// five high bits, red.
const uint8_t kBlueBlock[8] = {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};

class TextureAtlasTest : public ::testing::Test
{
protected:
    // Runs once per test suite, so again for the fixture derived from this one. The class
    // registration is added before the object model starts.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The caps are shared by the whole process, so they are copied here and put back in
        // TearDown. The 4096 keeps the device from limiting tests that do not set a limit of their
        // own.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    void TearDown() override
    {
        // Textures go first, while a device they may have been uploaded to is still current.
        for (Object* t : objects)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // Makes a texture with no storage yet and records it, so tests need not free what they create.
    Texture2D* Make(const char* name = "tex")
    {
        auto* t = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->SetName(name);
        objects.push_back(t);
        return t;
    }
    // A texture of one ARGB32 colour (every image byte of the level chain set).
    Texture2D* Solid(int w, int h, uint8_t a, uint8_t r, uint8_t g, uint8_t b, bool mips = false, int format = 5)
    {
        Texture2D* t = Make();
        EXPECT_TRUE(t->InitTexture(w, h, format, mips ? Texture2D::kFlagMipMap : 0, 1));
        const int bpp = GetBytesPerPixel(format);
        // Steps through the complete image, so lower mip levels get the same colour. For 16-bit
        // formats two bytes are copied per pixel, that is a and r.
        for (int i = 0; i < t->GetCompleteImageSize(); i += bpp)
        {
            const uint8_t argb[4] = {a, r, g, b};
            std::memcpy(t->GetRawImageData() + i, argb, static_cast<size_t>(bpp));
        }
        return t;
    }
    Texture2D* Blocks(int w, int h, int format, const uint8_t colour[8], bool mips = false)
    {
        Texture2D* t = Make("blocks");
        EXPECT_TRUE(t->InitTexture(w, h, format, mips ? Texture2D::kFlagMipMap : 0, 1));
        const int blockSize = format == 10 ? 8 : 16;
        for (int i = 0; i < t->GetCompleteImageSize(); i += blockSize)
        {
            // The fill shows up in the first half of a DXT5 block, its alpha; the colour always
            // goes in the last 8 bytes, which for DXT1 is the whole block.
            std::memset(t->GetRawImageData() + i, 0x11, static_cast<size_t>(blockSize));
            std::memcpy(t->GetRawImageData() + i + blockSize - 8, colour, 8);
        }
        return t;
    }
    // Level 0 of a 32-bit atlas, and only valid for that. In ARGB32 the byte offsets 0 to 3 are
    // alpha, red, green and blue.
    static const uint8_t* Texel(const Texture2D& atlas, int x, int y)
    {
        return atlas.GetRawImageData() + (static_cast<int64_t>(y) * atlas.GetDataWidth() + x) * 4;
    }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    // Raw pointers, destroyed by TearDown.
    std::vector<Object*> objects;
};

TEST_F(TextureAtlasTest, TwoTexturesSideBySide)
{
    Texture2D* atlas = Make("atlas");
    Texture2D* textures[2] = {Solid(64, 64, 255, 200, 0, 0), Solid(64, 64, 255, 0, 200, 0)};
    Rectf rects[2];
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 2, textures, rects, 0, false, false));
    // The area of 8192 has a root of 90, which gives a width of 128, and 8192 / 128 = 64 gives the
    // height. The second image therefore starts at x = 64.
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    EXPECT_EQ(atlas->GetTextureFormat(), 5);
    EXPECT_EQ(rects[0], Rectf(0, 0, 0.5f, 1));
    EXPECT_EQ(rects[1], Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(Texel(*atlas, 10, 10)[1], 200);
    EXPECT_EQ(Texel(*atlas, 100, 60)[2], 200);
}

TEST_F(TextureAtlasTest, DuplicatesPackOnceAndNullsGetEmptyRects)
{
    Texture2D* atlas = Make("atlas");
    Texture2D* a = Solid(64, 64, 255, 1, 2, 3);
    Texture2D* textures[3] = {a, nullptr, a};
    // Starting values that no packing would produce show that each entry is written, the null one
    // included.
    Rectf rects[3] = {Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9)};
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 3, textures, rects, 0, false, false));
    // Packed twice, the texture would need a 128x64 atlas.
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    EXPECT_EQ(rects[0], Rectf(0, 0, 1, 1));
    EXPECT_EQ(rects[2], rects[0]);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
}

TEST_F(TextureAtlasTest, OversizedSourceIsHalvedPerSideAndNotKeptCompressed)
{
    Texture2D* atlas = Make("atlas");
    Texture2D* wide = Blocks(4096, 256, 10, kRedBlock);
    Texture2D* textures[1] = {wide};
    Rectf rects[1];
    // The source is halved to 2048x256. The first guess is 1024x512; the height then doubles to
    // 1024 and 2048 and the width last, so the atlas ends at 2048x2048.
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 1, textures, rects, 0, false, false));
    // Halving changed the image, so its blocks could not be copied and the atlas is ARGB32.
    EXPECT_EQ(atlas->GetTextureFormat(), 5);
    EXPECT_EQ(atlas->GetDataWidth(), 2048);
    EXPECT_EQ(rects[0], Rectf(0, 0, 1, 256.0f / atlas->GetDataHeight()));
    // The blocks were decoded into the atlas: opaque red.
    const uint8_t* texel = Texel(*atlas, 1000, 100);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 255);
    EXPECT_EQ(texel[2], 0);
    EXPECT_EQ(Texel(*atlas, 1000, 300)[0], 0); // outside the placement: cleared
}

TEST_F(TextureAtlasTest, DxtSourcesMakeADxtAtlasOnBlockBoundaries)
{
    Texture2D* atlas = Make("atlas");
    // None of the sizes is a multiple of 4, so unaligned splits would start neighbours inside a
    // block. With alignment the three land at x = 0, 64 and 96 in a 128x64 atlas.
    Texture2D* textures[3] = {Blocks(62, 62, 10, kRedBlock), Blocks(30, 30, 10, kBlueBlock),
                              Blocks(18, 18, 10, kBlueBlock)};
    Rectf rects[3];
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 3, textures, rects, 0, false, false));
    ASSERT_EQ(atlas->GetTextureFormat(), 10);
    const int W = atlas->GetDataWidth(), H = atlas->GetDataHeight();
    for (int i = 0; i < 3; ++i)
    {
        const int x = static_cast<int>(rects[i].x * W), y = static_cast<int>(rects[i].y * H);
        EXPECT_EQ(x % 4, 0) << i;
        EXPECT_EQ(y % 4, 0) << i;
        // The block at the placement's corner is the source's.
        const uint8_t* block = atlas->GetRawImageData() + ((y / 4) * (W / 4) + x / 4) * 8;
        EXPECT_EQ(0, std::memcmp(block, i == 0 ? kRedBlock : kBlueBlock, 8)) << i;
    }
}

TEST_F(TextureAtlasTest, DxtOneBlocksGainOpaqueAlphaInADxtFiveAtlas)
{
    Texture2D* atlas = Make("atlas");
    const uint8_t alphaColour[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // One DXT5 source is enough to make the whole atlas DXT5.
    Texture2D* dxt5 = Blocks(32, 32, 12, alphaColour);
    Texture2D* dxt1 = Blocks(32, 32, 10, kBlueBlock);
    Texture2D* textures[2] = {dxt5, dxt1};
    Rectf rects[2];
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 2, textures, rects, 0, false, false));
    ASSERT_EQ(atlas->GetTextureFormat(), 12);
    const int W = atlas->GetDataWidth(), H = atlas->GetDataHeight();
    const int x = static_cast<int>(rects[1].x * W), y = static_cast<int>(rects[1].y * H);
    const uint8_t* block = atlas->GetRawImageData() + ((y / 4) * (W / 4) + x / 4) * 16;
    // Opaque alpha bytes, then the DXT1 block unchanged. The 0x11 fill of the DXT5 source must not
    // appear here.
    const uint8_t expected[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(block, expected, 16));
}

TEST_F(TextureAtlasTest, FormatAndMipRules)
{
    struct Case
    {
        int formatA, formatB;
        bool mipsA, mipsB;
        int atlasFormat;
        bool atlasMips;
    };
    // Mips on one source alone give the atlas mips but rule out DXT. Two different 16-bit formats
    // still make a 16-bit atlas, with ARGB4444 preferred, while one 32-bit source makes it ARGB32.
    for (const Case& c : {Case{5, 5, true, false, 5, true}, Case{10, 10, true, false, 5, true},
                          Case{2, 13, false, false, 2, false}, Case{2, 5, false, false, 5, false},
                          Case{10, 10, true, true, 10, true}})
    {
        Texture2D* atlas = Make("atlas");
        auto make = [&](int format, bool mips) {
            return format == 10 ? Blocks(16, 16, 10, kRedBlock, mips) : Solid(16, 16, 255, 9, 9, 9, mips, format);
        };
        Texture2D* textures[2] = {make(c.formatA, c.mipsA), make(c.formatB, c.mipsB)};
        Rectf rects[2];
        ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 2, textures, rects, 0, false, false));
        EXPECT_EQ(atlas->GetTextureFormat(), c.atlasFormat) << c.formatA << "/" << c.formatB;
        EXPECT_EQ(atlas->HasMipMap(), c.atlasMips) << c.formatA << "/" << c.formatB;
    }
    // Without ARGB4444 support 16-bit sources make an RGBA4444 atlas.
    GetGraphicsCaps().supportsTextureFormat[2] = false;
    Texture2D* atlas = Make("atlas");
    Texture2D* textures[1] = {Solid(16, 16, 255, 9, 9, 9, false, 13)};
    Rectf rect;
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 1, textures, &rect, 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), 13);
}

TEST_F(TextureAtlasTest, MipLevelsAreCopiedScaled)
{
    Texture2D* atlas = Make("atlas");
    Texture2D* textures[2] = {Solid(32, 32, 255, 50, 0, 0, true), Solid(32, 32, 255, 0, 70, 0, true)};
    Rectf rects[2];
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 2, textures, rects, 0, false, false));
    ASSERT_TRUE(atlas->HasMipMap());
    PixelImageRef level1;
    ASSERT_TRUE(atlas->GetPixelImageRef(0, 1, level1));
    // Level 0 is 64x32 with the second image at x = 32, so in level 1 that image starts at 16: x =
    // 4 samples the first and x = 20 the second.
    EXPECT_EQ(level1.width, 32);
    EXPECT_EQ(level1.data[(4 * 32 + 4) * 4 + 1], 50);
    EXPECT_EQ(level1.data[(4 * 32 + 20) * 4 + 2], 70);
}

TEST_F(TextureAtlasTest, TooManyImagesFailAtTheHundredthShrinkAndLeaveEverything)
{
    Texture2D* atlas = Make("atlas");
    ASSERT_TRUE(atlas->InitTexture(4, 4, 5, 0, 1));
    // An unchanged storage pointer shows that the atlas was not initialised again.
    uint8_t* storage = atlas->GetRawImageData();
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 5; ++i)
        textures.push_back(Solid(4, 4, 255, 1, 1, 1));
    std::vector<Rectf> rects(5, Rectf(7, 7, 7, 7));
    // Four 4x4 images fill 8x8. Images under 5 pixels are not shrunk, so the fifth never fits and
    // the attempts run out. Upload is requested, yet failure returns before reaching it.
    EXPECT_FALSE(PackTexturesIntoAtlas(atlas, 8, 5, textures.data(), rects.data(), 0, true, false));
    EXPECT_EQ(atlas->GetRawImageData(), storage);
    EXPECT_EQ(atlas->GetDataWidth(), 4);
    for (const Rectf& r : rects)
        EXPECT_EQ(r, Rectf(7, 7, 7, 7));
    // Four fit the 8x8 atlas.
    EXPECT_TRUE(PackTexturesIntoAtlas(atlas, 8, 4, textures.data(), rects.data(), 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 8);
    EXPECT_EQ(atlas->GetDataHeight(), 8);
}

TEST_F(TextureAtlasTest, LargeImagesShrinkUntilTheyFit)
{
    Texture2D* atlas = Make("atlas");
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
        textures.push_back(Solid(64, 64, 255, 1, 1, 1));
    std::vector<Rectf> rects(3);
    // At 48 and 36 two images side by side need 96 and 72 pixels, more than 64; at 27 they need
    // 54.
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 64, 3, textures.data(), rects.data(), 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    // 64 -> 48 -> 36 -> 27: three 27x27 squares fit 64x64 after three shrinks.
    for (const Rectf& r : rects)
        EXPECT_EQ(r.width, 27.0f / 64.0f);
}

TEST_F(TextureAtlasTest, LimitIsTheSmallerOfMaximumAndDeviceRoundedDownToAPowerOfTwo)
{
    struct Case
    {
        // The side is the expected packed size of the 100-pixel source, in pixels.
        int maxSize, deviceMax, side;
    };
    // A 100x100 source: halved while above the limit.
    for (const Case& c : {Case{100, 4096, 50}, Case{2048, 96, 50}, Case{128, 4096, 100}, Case{3, 4096, 100 / 16}})
    {
        GetGraphicsCaps().maxTextureSize = c.deviceMax;
        Texture2D* atlas = Make("atlas");
        Texture2D* textures[1] = {Solid(100, 100, 255, 1, 2, 3)};
        Rectf rect;
        ASSERT_TRUE(PackTexturesIntoAtlas(atlas, c.maxSize, 1, textures, &rect, 0, false, false));
        // Multiplying by the atlas width turns the relative width back into pixels.
        EXPECT_EQ(rect.width * atlas->GetDataWidth(), static_cast<float>(c.side)) << c.maxSize << " " << c.deviceMax;
    }
}

TEST_F(TextureAtlasTest, NodeSplitsAndPlacements)
{
    AtlasNode root(0, 0, 8, 8);
    // The 8x8 root is cut into two 8x4 strips, then the first strip into two 4x4 cells, and the
    // image takes the left one.
    AtlasNode* leaf = root.Insert(4, 4, 0, false);
    ASSERT_NE(leaf, nullptr);
    // A tie (dw = dh) splits horizontally: child 0 takes the full width.
    ASSERT_NE(root.child[0], nullptr);
    EXPECT_EQ(root.child[0]->width, 8.0f);
    EXPECT_EQ(root.child[0]->height, 4.0f);
    EXPECT_EQ(root.child[1]->y, 4.0f);
    EXPECT_EQ(leaf->x, 0.0f);
    EXPECT_EQ(leaf->width, 4.0f);
    EXPECT_TRUE(leaf->used);
    AtlasNode* second = root.Insert(4, 4, 0, false);
    ASSERT_NE(second, nullptr);
    // The free right half of the first strip is used before the second strip.
    EXPECT_EQ(second->x, 4.0f);
    EXPECT_EQ(second->y, 0.0f);
    // No free node is 9 wide, and a refused insert returns null.
    EXPECT_EQ(root.Insert(9, 1, 0, false), nullptr);
    // Aligned placement: a 5-wide image leaves its neighbour on the next multiple of 4.
    AtlasNode aligned(0, 0, 16, 4);
    ASSERT_NE(aligned.Insert(5, 4, 0, true), nullptr);
    // The first image is 5 wide, so the cut is rounded from 5 to 8.
    AtlasNode* next = aligned.Insert(4, 4, 0, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->x, 8.0f);
}

TEST_F(TextureAtlasTest, UnreadableSourcesAndUpload)
{
    // The device has to be current before Apply, which uploads to it.
    SetCurrentGfxDevice(&device);
    Texture2D* gone = Solid(16, 16, 255, 5, 5, 5);
    gone->Apply(false, true); // uploaded and its pixels given up
    ASSERT_EQ(gone->GetRawImageData(), nullptr);
    Texture2D* atlas = Make("atlas");
    Texture2D* textures[2] = {gone, Solid(16, 16, 255, 6, 6, 6)};
    Rectf rects[2];
    // An unreadable source does not fail the packing: it still gets its place and rectangle.
    ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 2, textures, rects, 0, true, true));
    EXPECT_TRUE(atlas->IsUploaded());
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_TRUE(device.Called("UploadTexture2D"));
    EXPECT_NE(log.Find("Texture is not accessible."), nullptr); // the unreadable source's area stays clear

    // Repeats the case for DXT sources, which take the block copy path and log a different
    // message, one that names the texture.
    Texture2D* blocksGone = Blocks(16, 16, 10, kRedBlock);
    blocksGone->Apply(false, true);
    Texture2D* dxtAtlas = Make("atlas");
    Texture2D* dxt[2] = {blocksGone, Blocks(16, 16, 10, kBlueBlock)};
    ASSERT_TRUE(PackTexturesIntoAtlas(dxtAtlas, 2048, 2, dxt, rects, 0, false, false));
    EXPECT_NE(log.Find("Could not read texture data for texture 'blocks'. Make sure that Read/Write access is "
                       "enabled in the texture importer advanced settings"),
              nullptr);
}

// Adds nothing to the fixture; it gives the access test a suite name of its own.
class TextureAtlasReadAccessTest : public TextureAtlasTest
{
};

TEST_F(TextureAtlasReadAccessTest, AnAtlasMadeNoLongerReadableLosesBothAccessFlags)
{
    SetCurrentGfxDevice(&device);
    // Running both values shows that the flags are dropped on request and not by the upload
    // itself.
    for (const bool makeNoLongerReadable : {false, true})
    {
        Texture2D* atlas = Make("atlas");
        Texture2D* textures[1] = {Solid(16, 16, 255, 6, 6, 6)};
        Rectf rects[1];
        ASSERT_TRUE(PackTexturesIntoAtlas(atlas, 2048, 1, textures, rects, 0, true, makeNoLongerReadable));
        // Readability and read permission are separate flags, so each is checked.
        EXPECT_EQ(atlas->IsReadable(), !makeNoLongerReadable);
        EXPECT_EQ(atlas->GetReadAllowed(), !makeNoLongerReadable);
    }
}
} // namespace
