// Player settings: the stored record with the fix-ups of older values, the repair of
// out-of-range values and the colour space against the device's sRGB support.
#include "runtime/assets/PlayerSettings.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/gfx/gles/GlesCaps.h"

#include "runtime/serialize/ObjectCopy.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The caller owns the object and has to destroy it at the end of the test.
PlayerSettings* MakeSettings()
{
    return assets_test::MakeObject<PlayerSettings>();
}

// A copy of the settings through their stored record.
void RoundTrip(PlayerSettings& from, PlayerSettings& to, DynamicArray<uint8_t>* bytes = nullptr)
{
    // The bytes live in a temporary buffer that ends with this function, which is why a caller who
    // wants them passes an array to copy into.
    DynamicArray<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToMemory(from, buffer, 0);
    ReadObjectFromMemory(to, buffer, 0);
    if (bytes)
        *bytes = buffer;
}

// The query is a plain function pointer and cannot capture anything, so the test steers its answer
// through this variable.
bool g_SRGB = false;
bool SRGBQuery()
{
    return g_SRGB;
}
} // namespace

TEST(PlayerSettingsTest, OlderValuesAreFixedWhenRead)
{
    assets_test::StartAssetsEngine();
    struct Case
    {
        // The first case has two old values (9000 to 4, 1 to 6), the second mixes a current value
        // with an old one (2 to 0), and the third has to pass through unchanged.
        int iosGraphics, resolution, expectedIosGraphics, expectedResolution;
    } cases[] = {{9000, 1, 4, 6}, {3, 2, 3, 0}, {-1, 5, -1, 5}};
    for (const Case& c : cases)
    {
        PlayerSettings* stored = MakeSettings();
        PlayerSettings* read = MakeSettings();
        stored->targetIOSGraphics = c.iosGraphics;
        stored->targetResolution = c.resolution;
        // Writing fixes the written object too, after its value was written.
        DynamicArray<uint8_t> buffer(kMemTempAlloc);
        // The old values are still in the buffer, so the expectations below test the fix made
        // while reading, not the one made on the written object.
        WriteObjectToMemory(*stored, buffer, 0);
        ReadObjectFromMemory(*read, buffer, 0);
        EXPECT_EQ(read->targetIOSGraphics, c.expectedIosGraphics) << c.iosGraphics;
        EXPECT_EQ(read->targetResolution, c.expectedResolution) << c.resolution;
        DestroyObjectNow(stored);
        DestroyObjectNow(read);
    }
}

TEST(PlayerSettingsTest, RepairClampsRenderingPathAndColourSpace)
{
    assets_test::StartAssetsEngine();
    PlayerSettings* settings = MakeSettings();
    struct Case
    {
        int path, colour, expectedPath, expectedColour;
    } cases[] = {{7, 5, 2, 1}, {-3, -1, 0, 0}, {1, 1, 1, 1}};
    // One object serves all cases, so both fields are set anew each time. The cases cover values
    // above the range, below it and inside it.
    for (const Case& c : cases)
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.colour;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c.expectedPath);
        EXPECT_EQ(settings->m_ActiveColorSpace, c.expectedColour);
    }
    // Linear only where the device reads and writes sRGB.
    settings->m_ActiveColorSpace = 1;
    // With null the capability record answers, and it is expected to report no sRGB here, so the
    // stored 1 reads as 0.
    SetSRGBReadWriteQuery(nullptr);
    EXPECT_EQ(settings->GetActiveColorSpace(), 0);
    SetSRGBReadWriteQuery(&SRGBQuery);
    g_SRGB = false;
    EXPECT_EQ(settings->GetActiveColorSpace(), 0);
    g_SRGB = true;
    EXPECT_EQ(settings->GetActiveColorSpace(), 1);
    // The query is shared by the whole process; leaving SRGBQuery installed would change the
    // answers in later tests.
    SetSRGBReadWriteQuery(nullptr);

    vanta::test::LogCapture log;
    EXPECT_TRUE(settings->GetAutorotationAllowed(3));
    settings->allowedAutorotateToPortraitUpsideDown = false;
    EXPECT_FALSE(settings->GetAutorotationAllowed(1));
    // 4 is the first value past the valid range. The two calls before it are in range and log
    // nothing, so exactly one message is expected.
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "orientation out of range");
    DestroyObjectNow(settings);
}

TEST(PlayerSettingsTest, ADefaultRecordReadsBackEqual)
{
    assets_test::StartAssetsEngine();
    PlayerSettings* stored = MakeSettings();
    PlayerSettings* read = MakeSettings();
    // Clearing one flag at index 0 and one in the middle makes the transfer order visible in the
    // bytes; with all flags equal, a wrong order would go unnoticed.
    stored->m_SupportedAspectRatios.enabled[0] = false; // Others
    stored->m_SupportedAspectRatios.enabled[3] = false; // 16:10
    // These fields start out different from the stored ones, so equality afterwards shows that
    // reading replaced them, including a string that becomes empty.
    read->companyName = "changed";
    read->iPhoneBundleIdentifier = "changed";
    read->defaultScreenWidth = 1;
    DynamicArray<uint8_t> bytes(kMemTempAlloc);
    RoundTrip(*stored, *read, &bytes);
    EXPECT_EQ(read->companyName, "");
    EXPECT_EQ(read->iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(read->defaultScreenWidth, 1024);
    EXPECT_EQ(read->defaultScreenHeightWeb, 600);
    EXPECT_EQ(read->accelerometerFrequency, 60);
    EXPECT_TRUE(read->use24BitDepthBuffer);
    EXPECT_EQ(read->macFullscreenMode, 2);
    for (int i = 0; i < AspectRatios::kCount; ++i)
        EXPECT_EQ(read->m_SupportedAspectRatios.enabled[i], stored->m_SupportedAspectRatios.enabled[i]) << i;
    // The aspect bytes: 4:3, 5:4, 16:10, 16:9, Others, three padding bytes, then the
    // bundle identifier's length.
    const std::string identifier = "com.Company.ProductName";
    // The checks below step back 40 bytes from the end: 4 for the last flags, 1 of padding, 23 for
    // the identifier, 4 for its length and 8 for the aspects. More than 23 + 16 = 39 bytes keeps
    // the pointers inside the buffer.
    ASSERT_GT(bytes.Size(), identifier.size() + 16);
    const uint8_t* end = bytes.Data() + bytes.Size();
    // The identifier is padded to 24 bytes; two bools and two padding bytes follow it.
    const uint8_t* identifierBytes = end - 4 - 1 - identifier.size();
    // Confirms that the offset is right before the aspect bytes are located relative to it.
    ASSERT_EQ(std::memcmp(identifierBytes, identifier.data(), identifier.size()), 0);
    const uint8_t* aspects = identifierBytes - 4 - 8;
    // Read in transfer order: 4:3 and 5:4 on, 16:10 off, 16:9 on, Others off, then three zero
    // padding bytes.
    const uint8_t expected[8] = {1, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(aspects, expected, 8), 0);
    DestroyObjectNow(stored);
    DestroyObjectNow(read);
}

#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/player/ObjectDestruction.h"

TEST(PlayerSettingsTest, TheDefaultCursorIsAppliedOnlyFromAFileReadWithADevice)
{
    assets_test::StartAssetsEngine();
    PlayerSettings* settings = MakeSettings();
    Object* texture = Object::Produce(Object::CStringToClassID("Texture2D"), 0, kMemBaseObject, kCreateObjectDefault);
    Object* other = Object::Produce(Object::CStringToClassID("Mesh"), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(texture, nullptr);
    settings->defaultCursor = PPtr<Object>(texture);
    settings->cursorHotspot = Vector2f{3.0f, 4.0f};
    // Gives 0 both when there is no cursor record and when the record holds no texture, so "not
    // applied" looks the same in either case.
    auto cursor = [] {
        const CursorRecord* record = GetCursorRecord();
        return record ? record->defaultCursor.texture : 0;
    };
    // A record left by an earlier test could already name a texture, so the test starts without
    // one.
    DestroyCursorRecord();
    settings->PostLoad(2); // no device
    EXPECT_EQ(cursor(), 0);
    {
        gfx_test::RecordingGfxDevice device;
        // The device is current only inside this block. It is declared before the scope object, so
        // it outlives it and is not destroyed while still current.
        gfx_test::ScopedCurrentDevice current(&device);
        // Texture and device are both valid here, so only the mode can be what keeps the cursor
        // from being applied.
        settings->PostLoad(0); // made from code
        settings->PostLoad(3);
        EXPECT_EQ(cursor(), 0);
        // Not a texture: nothing.
        settings->defaultCursor = PPtr<Object>(other);
        // Mode and device now allow it, which leaves the class check in ApplyDefaultCursor as the
        // only reason for the 0.
        settings->PostLoad(1);
        EXPECT_EQ(cursor(), 0);
        settings->defaultCursor = PPtr<Object>(texture);
        settings->PostLoad(1);
        ASSERT_EQ(cursor(), texture->GetInstanceID());
        // The hotspot reaches the current cursor as well as the default one, with x and y kept
        // apart by the different values 3 and 4.
        EXPECT_EQ(GetCursorRecord()->current.hotSpotX, 3.0f);
        EXPECT_EQ(GetCursorRecord()->current.hotSpotY, 4.0f);
    }
    DestroyCursorRecord();
    DestroyObjectImmediate(settings, true);
    DestroyObjectImmediate(texture, true);
    DestroyObjectImmediate(other, true);
}

// An orientation outside 0..3 is reported at the engine's own place: line 199, no file.
TEST(PlayerSettingsLogTest, AnOrientationOutOfRangeIsReportedAtLine199)
{
    assets_test::StartAssetsEngine();
    auto* settings = static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, 0));
    ASSERT_NE(settings, nullptr);
    vanta::test::LogCapture log;
    // Covers the lower side of the range; 4, just above it, is tried in the repair test.
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "orientation out of range");
    EXPECT_EQ(log.Messages()[0].line, 199);
    DestroyObjectNow(settings);
}

// Without a query installed, the colour space follows what the OpenGL ES device found.
TEST(PlayerSettingsColorSpaceTest, TheDevicesSRGBCapabilityDecidesWithoutAnInstalledQuery)
{
    assets_test::StartAssetsEngine();
    PlayerSettings* settings = MakeSettings();
    settings->m_ActiveColorSpace = 1;
    // A reference to the shared record, not a copy: writes below are seen by the default query at
    // once, so the old value is saved and put back at the end.
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const bool saved = gles.hasSRGBReadWrite;
    // Puts the default query in place whatever ran before, so the result depends on the capability
    // flag alone.
    SetSRGBReadWriteQuery(nullptr);
    gles.hasSRGBReadWrite = true;
    EXPECT_EQ(settings->GetActiveColorSpace(), 1);
    gles.hasSRGBReadWrite = false;
    EXPECT_EQ(settings->GetActiveColorSpace(), 0);
    gles.hasSRGBReadWrite = saved;
    DestroyObjectNow(settings);
}
