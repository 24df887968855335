/*
 * Drives InitBuiltinTextures and CleanupBuiltinTextures against a recording device and checks the
 * texels made, the uploads, the names bound on the device and the number of live texture objects.
 * The fixture makes the recording device current, switches two capabilities on and destroys the
 * built-in textures, but leaves creation to the test, so a test can still change the device or the
 * capabilities beforehand. Textures, capabilities and current device are process-wide, so TearDown
 * destroys the textures, clears the device and restores the capabilities. Texel checks read the
 * textures' own memory, not what the device received.
 */
#include "runtime/gfx/texture/BuiltinTextures.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/texture/Cubemap.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class BuiltinTexturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The graphics classes are queued before the object model starts, because
        // InitBuiltinTextures makes nothing while the texture classes are unregistered.
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // A full copy, since GetGraphicsCaps hands out the shared object that the next lines
        // change.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasVolumeTextures = true;
        GetGraphicsCaps().supportsTextureFormat[9] = true;
        SetCurrentGfxDevice(&device);
        // Built-in textures left by earlier code in the process would turn the test's
        // InitBuiltinTextures call into a no-op or skew its counts.
        CleanupBuiltinTextures();
    }
    void TearDown() override
    {
        // The clean-up runs while the test's device is still current. The device is a member of
        // the fixture and dies with it, so the global pointer has to be cleared before then.
        CleanupBuiltinTextures();
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    static const uint8_t* Data(BuiltinTexture kind)
    {
        Texture* texture = GetBuiltinTexture(kind);
        // A kind that was not made gives a null texture; both casts then yield null and so does
        // the function. A cube map would take this first branch, as Cubemap derives from
        // Texture2D.
        if (auto* t2 = dynamic_cast<Texture2D*>(texture))
            return t2->GetRawImageData();
        if (auto* t3 = dynamic_cast<Texture3D*>(texture))
            return t3->GetImageData();
        return nullptr;
    }
    // Counts textures of the whole process, not just the built-in ones, so callers compare counts
    // taken at different times instead of expecting a fixed total.
    static int CountTextures()
    {
        std::vector<Object*> textures;
        Object::FindObjectsOfClass(Texture::kClassID, &textures, 0);
        return static_cast<int>(textures.size());
    }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
};

TEST_F(BuiltinTexturesTest, PlainTexturesHoldTheirColoursHiddenAndUploaded)
{
    InitBuiltinTextures();
    struct Case
    {
        BuiltinTexture kind;
        int width, height;
        uint8_t rgba[4];
        bool mips;
    };
    using K = BuiltinTexture;
    // Gray holds 127 and Default2D holds 128, so swapping the two mid-greys fails here. Red is the
    // one entry with a mip chain.
    for (const Case& c : {Case{K::White, 4, 4, {255, 255, 255, 255}, false}, Case{K::Black, 4, 4, {0, 0, 0, 0}, false},
                          Case{K::Red, 4, 4, {255, 0, 0, 0}, true}, Case{K::Gray, 4, 4, {127, 127, 127, 127}, false},
                          Case{K::Bump, 4, 4, {127, 127, 255, 127}, false},
                          Case{K::Default2D, 16, 16, {128, 128, 128, 128}, false}})
    {
        auto* t = dynamic_cast<Texture2D*>(GetBuiltinTexture(c.kind));
        ASSERT_NE(t, nullptr) << int(c.kind);
        EXPECT_EQ(t->GetDataWidth(), c.width);
        EXPECT_EQ(t->GetDataHeight(), c.height);
        EXPECT_EQ(t->GetTextureFormat(), 4);
        EXPECT_EQ(t->HasMipMap(), c.mips);
        EXPECT_EQ(t->GetHideFlags(), 13);
        EXPECT_TRUE(t->IsUploaded());
        // With mips the check runs over the smaller levels too: 4x4, 2x2 and 1x1 make 21 texels,
        // or 84 bytes, against 64 for the top level alone. Averaging a plain colour must leave it
        // unchanged.
        const int levelBytes = c.mips ? static_cast<int>(t->GetCompleteImageSize()) : c.width * c.height * 4;
        for (int i = 0; i < levelBytes; i += 4)
            ASSERT_EQ(0, std::memcmp(t->GetRawImageData() + i, c.rgba, 4)) << int(c.kind) << " at " << i;
    }
    EXPECT_EQ(GetBuiltinWhiteTexture(), GetBuiltinTexture(K::White));
    EXPECT_EQ(GetBuiltinBlackTexture(), GetBuiltinTexture(K::Black));
    EXPECT_EQ(GetBlackTextureID(), GetBuiltinBlackTexture()->GetTextureID());

    auto* ramp = dynamic_cast<Texture2D*>(GetBuiltinTexture(K::GrayscaleRamp));
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetDataWidth(), 256);
    EXPECT_EQ(ramp->GetWrapMode(), 1);
    // Offset 2 picks the third channel, which must equal the column in both rows: column 100 of
    // row 1 is byte (256 + 100) * 4 + 2 = 1426 and holds 100.
    for (int x : {0, 100, 255})
        for (int y : {0, 1})
            EXPECT_EQ(ramp->GetRawImageData()[(y * 256 + x) * 4 + 2], x);

    auto* cube = dynamic_cast<Cubemap*>(GetBuiltinTexture(K::DefaultCube));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDataWidth(), 1);
    EXPECT_EQ(cube->GetWrapMode(), 1);
    // Each face is a single four-byte texel, so this reads the last channel of each face, ending
    // with byte 23 for face 5.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube->GetRawImageData()[face * 4 + 3], 128);
    EXPECT_TRUE(device.Called("UploadTextureCube"));
    EXPECT_TRUE(device.Called("UploadTexture3D"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(BuiltinTexturesTest, ComputedTextures)
{
    InitBuiltinTextures();
    // Dither mask: slice 0 clear, slice 1 only texel 0, slice 15 full.
    Texture3D* dither = dynamic_cast<Texture3D*>(GetBuiltinTexture(BuiltinTexture::DitherMask));
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetFormat(), 1);
    EXPECT_EQ(dither->GetDepth(), 16);
    // One byte per texel and 4 x 4 texels per slice, so slice s starts at s * 16.
    const uint8_t* d = dither->GetImageData();
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_EQ(d[0 * 16 + j], 0) << j;
        EXPECT_EQ(d[1 * 16 + j], j == 0 ? 255 : 0) << j;
        EXPECT_EQ(d[15 * 16 + j], 255) << j;
        // Slice 14 is the complement-side mirror of slice 1: order 0 excluded there.
        EXPECT_EQ(d[14 * 16 + j], j == 0 ? 0 : 255) << j;
    }

    // Halo falloff: centre full, corners empty.
    Texture2D* halo = GetBuiltinHaloTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetTextureFormat(), 1);
    EXPECT_EQ(halo->GetWrapMode(), 1);
    const uint8_t* h = halo->GetRawImageData();
    // Texel (32, 32) of the 64 x 64 image is the centre, where the falloff is 1.
    EXPECT_EQ(h[32 * 64 + 32], 255);
    for (int corner : {0, 63, 63 * 64, 63 * 64 + 63})
        EXPECT_EQ(h[corner], 0) << corner;
    // Column 48 lies 16 texels from the centre, half of the 32-texel radius; 1 - 0.5² = 0.75,
    // stored as 191 after rounding.
    EXPECT_EQ(h[32 * 64 + 48], static_cast<uint8_t>(0.75f * 255 + 0.5f));

    // Light falloff in the 16-bit format: 65535 first, 7 last.
    Texture2D* light = GetBuiltinLightTextureB0();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetTextureFormat(), 9);
    EXPECT_EQ(light->GetDataWidth(), 1024);
    // The image is a byte array, so the 16-bit values are copied out with memcpy instead of being
    // read through a cast pointer.
    uint16_t first = 0, last = 0;
    std::memcpy(&first, light->GetRawImageData(), 2);
    std::memcpy(&last, light->GetRawImageData() + 1023 * 2, 2);
    EXPECT_EQ(first, 65535);
    EXPECT_EQ(last, 7);

    // Random rotations: the generator's first outputs 0x714AC516, 0x714AC336 and
    // 0x215638C0 give angles of 2 pi x 0.58414, 0.58408 and 0.67361.
    const uint8_t* r = Data(BuiltinTexture::RandomRotation);
    // The first angle is the low 23 bits of 0x714AC516, 4900118, over 2^23. Its cosine is about
    // -0.8635 and its sine -0.5043. Each texel holds cos, -sin, sin, cos, mapped from [-1, 1] to a
    // byte: (-0.8635 * 0.5 + 0.5) * 255 = 17.4 gives 17, and the sine gives 63 and its negative
    // 192.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 12),
              (std::vector<uint8_t>{17, 192, 63, 17, 17, 192, 63, 17, 69, 241, 14, 69}));
}

TEST_F(BuiltinTexturesTest, WithoutWideFormatOrVolumeTextures)
{
    // These must change before InitBuiltinTextures, which picks formats and skips volume textures
    // as it creates them.
    GetGraphicsCaps().supportsTextureFormat[9] = false;
    GetGraphicsCaps().hasVolumeTextures = false;
    InitBuiltinTextures();
    Texture2D* light = GetBuiltinLightTextureB0();
    EXPECT_EQ(light->GetTextureFormat(), 1);
    EXPECT_EQ(light->GetRawImageData()[0], 255);
    // The last value, 7 of 65535 in the 16-bit format, is about 0.0001 and rounds to 0 in eight
    // bits.
    EXPECT_EQ(light->GetRawImageData()[1023], 0);
    EXPECT_EQ(GetBuiltinTexture(BuiltinTexture::DitherMask), nullptr);
    EXPECT_EQ(GetBuiltinTexture(BuiltinTexture::Default3D), nullptr);
    EXPECT_EQ(GetDefaultTextureID(kTexDim3D), 0u);
    EXPECT_FALSE(device.Called("UploadTexture3D"));
    int dither = -1;
    ASSERT_TRUE(FindBuiltinTexture("_DitherMaskLOD", dither));
    // The name still exists on the device, but with no texture behind it the bound ID is 0.
    EXPECT_EQ(device.GetBuiltinParamValues().GetTextureEnv(dither).textureID, 0u);
}

TEST_F(BuiltinTexturesTest, DefaultIdsAndDeviceBindings)
{
    InitBuiltinTextures();
    const TextureID default2D = GetBuiltinTexture(BuiltinTexture::Default2D)->GetTextureID();
    EXPECT_NE(default2D, 0u);
    EXPECT_EQ(GetDefaultTextureID(kTexDim2D), default2D);
    EXPECT_EQ(GetDefaultTextureID(kTexDimAny), default2D);
    EXPECT_EQ(GetDefaultTextureID(kTexDim3D), GetBuiltinTexture(BuiltinTexture::Default3D)->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(kTexDimCube), GetBuiltinTexture(BuiltinTexture::DefaultCube)->GetTextureID());
    // Dimensions without a neutral texture give 0 instead of falling back to the 2D one.
    EXPECT_EQ(GetDefaultTextureID(kTexDimUnknown), 0u);
    EXPECT_EQ(GetDefaultTextureID(kTexDimNone), 0u);

    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    struct Case
    {
        const char* name;
        BuiltinTexture kind;
        float w, h;
    };
    using K = BuiltinTexture;
    for (const Case& c : {Case{"white", K::White, 4, 4}, Case{"grey", K::Gray, 4, 4},
                          Case{"greyscaleRamp", K::GrayscaleRamp, 256, 2}, Case{"vanta_LightmapInd", K::Black, 4, 4},
                          Case{"_DitherMaskLOD", K::DitherMask, 4, 4},
                          Case{"vanta_RandomRotation16", K::RandomRotation, 16, 16}})
    {
        int index = -1, vector = -1;
        ASSERT_TRUE(FindBuiltinTexture(c.name, index)) << c.name;
        ASSERT_TRUE(FindBuiltinVector((std::string(c.name) + "_TexelSize").c_str(), vector)) << c.name;
        Texture* texture = GetBuiltinTexture(c.kind);
        EXPECT_EQ(values.GetTextureEnv(index).textureID, texture->GetTextureID()) << c.name;
        EXPECT_EQ(values.GetTextureEnv(index).dimension, texture->GetDimension()) << c.name;
        const BuiltinVector& v = values.GetVector(vector);
        // Exact float comparison works because the sizes are powers of two, whose reciprocals have
        // no rounding error: the ramp gives (1/256, 1/2, 256, 2).
        EXPECT_EQ(v.x, 1.0f / c.w) << c.name;
        EXPECT_EQ(v.y, 1.0f / c.h) << c.name;
        EXPECT_EQ(v.z, c.w) << c.name;
        EXPECT_EQ(v.w, c.h) << c.name;
    }
}

TEST_F(BuiltinTexturesTest, SecondCallCreatesNothingAndAnotherDeviceGetsThemAgain)
{
    const int before = CountTextures();
    // The graphics-started list does not make them: the render settings' class graphics
    // start does, through InitBuiltinTextures.
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].InvokeAll();
    EXPECT_EQ(CountTextures(), before);
    InitBuiltinTextures();
    const int after = CountTextures();
    // One object for each BuiltinTexture kind before Count, with both volume textures included
    // because SetUp enabled them.
    EXPECT_EQ(after - before, 13);
    Texture2D* white = GetBuiltinWhiteTexture();
    // The number of recorded device calls; if it stays equal, the repeated call neither uploaded
    // nor bound anything through a recorded call.
    const int uploads = static_cast<int>(device.calls.size());
    InitBuiltinTextures();
    EXPECT_EQ(CountTextures(), after);
    EXPECT_EQ(GetBuiltinWhiteTexture(), white);
    EXPECT_EQ(static_cast<int>(device.calls.size()), uploads);

    // Made under another device (or none): a call under this one makes them again for it.
    SetCurrentGfxDevice(nullptr);
    // The textures made under the recording device go first, so that the next call builds a set
    // with no device at all.
    CleanupBuiltinTextures();
    InitBuiltinTextures();
    EXPECT_EQ(CountTextures(), after);
    const InstanceID madeWithoutDevice = GetBuiltinWhiteTexture()->GetInstanceID();
    SetCurrentGfxDevice(&device);
    const size_t callsBefore = device.calls.size();
    InitBuiltinTextures();
    // An equal count together with a new instance ID shows that the old set was destroyed, not
    // left alive beside the new one.
    EXPECT_EQ(CountTextures(), after);
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_NE(GetBuiltinWhiteTexture()->GetInstanceID(), madeWithoutDevice);
    EXPECT_EQ(Object::FindByInstanceID(madeWithoutDevice), nullptr);
    EXPECT_GT(device.calls.size(), callsBefore);

    // Destroyed by a pass over every texture (not through their clean-up): made again.
    DestroyObjectNow(GetBuiltinWhiteTexture());
    // The getter must report null once the object is gone, not hand out a stale pointer.
    ASSERT_EQ(GetBuiltinWhiteTexture(), nullptr);
    InitBuiltinTextures();
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    // Remaking after one loss must not duplicate the twelve textures that survived.
    EXPECT_EQ(CountTextures(), after);

    CleanupBuiltinTextures();
    EXPECT_EQ(CountTextures(), before);
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
}

TEST_F(BuiltinTexturesTest, WithoutDeviceTexturesAreMadeButNotUploaded)
{
    SetCurrentGfxDevice(nullptr);
    InitBuiltinTextures();
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_FALSE(GetBuiltinWhiteTexture()->IsUploaded());
    // The texels are filled without a device, so only the upload is missing.
    EXPECT_NE(GetBuiltinWhiteTexture()->GetRawImageData(), nullptr);
    // The recording device exists but is not current, so nothing may reach it.
    EXPECT_TRUE(device.calls.empty());
}
} // namespace
