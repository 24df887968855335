/*
 * Checks the life of a Texture2D from storage to device: size rules, uploads, stored form, queued
 * loading, image extraction and the device's size limit. InitTexture lays out the image and
 * settles the device size from the caps; UploadTexture then sends the main image and, where that
 * one had to be scaled, an unscaled copy as well. The recording device lists the calls made, and
 * the texture remembers its last uploads, which is what the tests compare. Caps, quality level,
 * hooks, upload queue and current device are global, so they must be set before a texture is made
 * and restored afterwards.
 */
#include "runtime/gfx/texture/Texture2D.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace
{
// A 2D texture that notes, at each upload, whether a loading thread could reach the
// upload queue meanwhile.
class QueueProbeTexture : public Texture2D
{
public:
    // Make produces objects by this id and casts the result, so the id must be registered for this
    // class before the first use.
    static constexpr int kClassID = 32; // not in the engine's class table
    QueueProbeTexture(MemoryLabel label, int mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void UploadTexture(bool forceCreate) override
    {
        // The future has to outlive this call. The destructor of a future from std::async waits
        // for its task, and that task may be waiting for the queue this upload holds, so a local
        // future could block for good.
        loaders.push_back(std::async(std::launch::async, [] { return Texture2D::GetQueuedTextureCount(); }));
        // A count that does not come back within 50 ms is taken to mean that the queue is locked
        // during this upload.
        queueWasLocked.push_back(loaders.back().wait_for(std::chrono::milliseconds(50)) ==
                                 std::future_status::timeout);
        Texture2D::UploadTexture(forceCreate);
    }
    std::vector<bool> queueWasLocked;
    // Loading threads that reached for the queue; they get it once the batch is done.
    std::vector<std::future<int>> loaders;
    static void RegisterClass() { RegisterClassRecordOf<QueueProbeTexture>("QueueProbeTexture", false); }
};

// Counts exact matches, so the call text must equal the recorded entry in full.
int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class Texture2DTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        // The two derived fixtures inherit this function, so it runs again for their suites. The
        // static local lets the probe class be registered once per process, and the registry is
        // built again afterwards so that it includes the class.
        static const bool registered = [] {
            QueueProbeTexture::RegisterClass();
            Object::BuildClassRegistry();
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        // Saved before SetCaps changes anything; the tests that set maxTextureSize rely on this
        // copy too.
        savedCaps = GetGraphicsCaps();
        SetCurrentGfxDevice(&device);
        SetCaps(2, false);
        // Each test starts with an empty call list and an empty queue, so the counts below belong
        // to the test alone.
        device.calls.clear();
        Texture2D::ClearUploadQueue();
    }
    void TearDown() override
    {
        // Objects are destroyed while the device is still current. The remaining steps undo global
        // state that a test may have left behind, including the pointer to its hooks.
        for (Object* t : objects)
            DestroyObjectNow(t);
        Texture2D::ClearUploadQueue();
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
        SetTextureQualityLevel(0, false);
        SetTextureSystemHooks(nullptr);
    }
    static void SetCaps(int npot, bool compressedNeedsPOT)
    {
        // 0 stands for no support of sizes that are not powers of two, 1 for restricted and 2 for
        // full support.
        GetGraphicsCaps().npotTextureSupport = npot;
        GetGraphicsCaps().compressedTexturesNeedPowerOfTwo = compressedNeedsPOT;
    }
    template <class T = Texture2D>
    T* Make()
    {
        // A new object has no image until InitTexture runs, and some tests use it in just that
        // state. The cast holds only if T's own class id is registered.
        T* t = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(t);
        return t;
    }
    Texture2D* MakeFilled(int w, int h, int format, bool mips)
    {
        // The storage is filled with the allocator's pattern and not with a picture, so tests that
        // look at pixels write their own first.
        Texture2D* t = Make();
        EXPECT_TRUE(t->InitTexture(w, h, format, mips ? Texture2D::kFlagMipMap : 0, 1));
        return t;
    }

    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
};

TEST_F(Texture2DTest, DeviceSizeFollowsTheCapsAndTheFormat)
{
    struct Case
    {
        const char* name;
        int npot;
        bool compressedNeedsPOT;
        int width, height, format;
        bool mips;
        // The device size, the source of the main upload and the size it is sent at are separate:
        // PVRTC 100 x 100 has a device size of 128 x 128, yet its main upload is 100 x 100 in
        // format 4.
        int glWidth, glHeight;
        bool fromOwnData, unscaled;
        int mainWidth, mainHeight, mainFormat;
        int wrap;
    };
    // With restricted support, 100 x 60 goes out unscaled from the texture's own data and the wrap
    // mode becomes 1. Adding mip maps rules that out: the size becomes 128 x 64, the wrap mode
    // stays 0, and the main image is a scaled one with an unscaled copy beside it.
    const Case cases[] = {
        {"RGB24 100x60, restricted", 1, false, 100, 60, 3, false, 100, 60, true, false, 100, 60, 3, 1},
        {"RGB24 100x60 mips, restricted", 1, false, 100, 60, 3, true, 128, 64, false, true, 128, 64, 3, 0},
        {"PVRTC 100x100, restricted, POT", 1, true, 100, 100, 32, false, 128, 128, false, true, 100, 100, 4, 1},
        {"PVRTC 100x100, full", 2, true, 100, 100, 32, false, 100, 100, true, false, 100, 100, 32, 0},
        {"RGBA32 100x60, none", 0, false, 100, 60, 4, false, 128, 64, false, true, 128, 64, 4, 0},
        {"DXT1 30x30 (block rounding), full", 2, false, 30, 30, 10, false, 32, 32, false, true, 30, 30, 4, 0},
        {"R16 3x3 (not blitter-addressable), none", 0, false, 3, 3, 9, false, 4, 4, false, true, 4, 4, 9, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caps must be in place before the texture is made, since the device size and the wrap
        // mode are already checked ahead of the upload.
        SetCaps(c.npot, c.compressedNeedsPOT);
        Texture2D* t = MakeFilled(c.width, c.height, c.format, c.mips);
        EXPECT_EQ(t->GetGLWidth(), c.glWidth);
        EXPECT_EQ(t->GetGLHeight(), c.glHeight);
        EXPECT_EQ(t->GetWrapMode(), c.wrap);
        device.calls.clear();
        t->UploadTexture(false);
        // Two uploads mean main image plus unscaled copy. The copy has an id of its own, both ids
        // lead back to the texture, and without a copy the main id answers for both.
        EXPECT_EQ(Count(device.calls, "UploadTexture2D"), c.unscaled ? 2 : 1);
        EXPECT_EQ(t->GetLastMainUpload().fromOwnData, c.fromOwnData);
        EXPECT_EQ(t->GetLastMainUpload().width, c.mainWidth);
        EXPECT_EQ(t->GetLastMainUpload().height, c.mainHeight);
        EXPECT_EQ(t->GetLastMainUpload().format, c.mainFormat);
        EXPECT_EQ(t->GetLastMainUpload().flags, 1u); // fresh
        EXPECT_TRUE(t->IsUploaded());
        EXPECT_EQ(t->IsUnscaledUploaded(), c.unscaled);
        EXPECT_EQ(FindTextureByID(t->GetTextureID()), t);
        if (c.unscaled)
        {
            EXPECT_NE(t->GetUnscaledTextureID(), t->GetTextureID());
            EXPECT_EQ(FindTextureByID(t->GetUnscaledTextureID()), t);
            EXPECT_EQ(t->GetLastUnscaledUpload().width, c.glWidth);
            // The copy keeps the texture's own format even where the main image was converted, as
            // in the PVRTC and DXT1 rows.
            EXPECT_EQ(t->GetLastUnscaledUpload().format, c.format);
        }
        else
            EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
    }
}

TEST_F(Texture2DTest, PaddedUsageUploadsThePaddedImageOnly)
{
    SetCaps(0, false);
    Texture2D* t = MakeFilled(3, 2, 4, false);
    uint8_t* p = t->GetRawImageData();
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k)
            p[i * 4 + k] = static_cast<uint8_t>(i * 40 + k);
    // Padded usage: the padded image is the only upload and sets the device size.
    t->SetUsageMode(6);
    t->UploadTexture(false);
    // Width 3 grows to 4 and height 2 already fits, so the texel width is 1/4 rather than 1/3.
    EXPECT_EQ(t->GetGLWidth(), 4);
    EXPECT_EQ(t->GetLastMainUpload().width, 4);
    EXPECT_FALSE(t->IsUnscaledUploaded());
    EXPECT_FLOAT_EQ(t->GetTexelSizeX(), 0.25f);
}

TEST_F(Texture2DTest, InitTextureChecksSizeAndFormat)
{
    vanta::test::LogCapture log;
    Texture2D* t = Make();
    // 10000 is the largest side accepted, and 10001 is refused below. One byte a pixel makes 9999
    // the last index, so both ends of the storage are seen to be filled.
    EXPECT_TRUE(t->InitTexture(10000, 1, 1, 0, 1));
    EXPECT_EQ(t->GetRawImageData()[0], 0xCD);
    EXPECT_EQ(t->GetRawImageData()[9999], 0xCD);
    struct Bad
    {
        int w, h, format;
        const char* message;
    };
    for (const Bad& bad : {Bad{10001, 4, 4, "Texture has out of range width / height"},
                           Bad{-1, 4, 4, "Texture has out of range width / height"},
                           Bad{4, 10001, 4, "Texture has out of range width / height"},
                           Bad{4, 4, 99, "TextureFormat is invalid!"}, Bad{4, 4, 0, "TextureFormat is invalid!"}})
    {
        // A refused call must leave the texture as it was, so the width of 10000 from the first
        // call has to survive every row.
        EXPECT_FALSE(t->InitTexture(bad.w, bad.h, bad.format, 0, 1));
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_EQ(log.Messages().back().text, bad.message);
        EXPECT_EQ(log.Messages().back().context, t);
        EXPECT_EQ(t->GetDataWidth(), 10000); // old storage kept
    }
    // A total beyond 32 bits is refused silently and keeps the old storage.
    const size_t before = log.Messages().size();
    EXPECT_FALSE(t->InitTexture(10000, 10000, 6, 0, 2));
    EXPECT_EQ(log.Messages().size(), before);
    EXPECT_EQ(t->GetDataWidth(), 10000);
    EXPECT_NE(t->GetRawImageData(), nullptr);

    // Mip chain storage and image layout.
    EXPECT_TRUE(t->InitTexture(4, 4, 4, Texture2D::kFlagMipMap, 2));
    // Levels of 4 x 4, 2 x 2 and 1 x 1 at four bytes a pixel take 64 + 16 + 4 = 84 bytes, and
    // level 2 starts at 64 + 16 = 80. The size is that of one image, although two were asked for.
    EXPECT_EQ(t->GetCompleteImageSize(), 84);
    EXPECT_EQ(t->GetMipLevelOffset(2), 80);
    EXPECT_EQ(t->CountDataMipLevels(), 3);
    EXPECT_EQ(t->GetMipCount(), 3);
}

TEST_F(Texture2DTest, ANativeTextureAllocatesNoImageAndAnswersForTheTexturesId)
{
    Texture2D* t = Make();
    // Only the addresses matter: they stand in for native textures and are compared, not read.
    static int outsideTexture;
    static int otherTexture;
    ASSERT_TRUE(t->InitTexture(8, 8, 4, 0, 1, &outsideTexture));
    EXPECT_EQ(t->GetRawImageData(), nullptr);
    EXPECT_EQ(t->GetDataWidth(), 8);
    EXPECT_EQ(TextureIdMapFind(t->GetTextureID()), &outsideTexture);
    // Another native texture replaces the entry; plain storage leaves it alone.
    ASSERT_TRUE(t->InitTexture(8, 8, 4, 0, 1, &otherTexture));
    EXPECT_EQ(TextureIdMapFind(t->GetTextureID()), &otherTexture);
    ASSERT_TRUE(t->InitTexture(8, 8, 4, 0, 1));
    EXPECT_NE(t->GetRawImageData(), nullptr);
    // Plain storage left the entry in place, so the test removes it; otherwise the map would still
    // point at otherTexture after the test.
    TextureIdMapErase(t->GetTextureID());
}

// The object's memory size leaves the image data out: it is the same for any image size.
class Texture2DMemorySizeTest : public Texture2DTest
{
};

TEST_F(Texture2DMemorySizeTest, CountsTheObjectAndNotItsImage)
{
    Texture2D* small = MakeFilled(4, 4, 4, false);
    Texture2D* large = MakeFilled(256, 256, 4, true);
    // The sizes must match although the large texture holds a 256 x 256 image with mip maps, and
    // the bound below is that image's first level, 262144 bytes.
    EXPECT_EQ(small->GetRuntimeMemorySize(), large->GetRuntimeMemorySize());
    EXPECT_GE(large->GetRuntimeMemorySize(), static_cast<int>(sizeof(Texture)));
    EXPECT_LT(large->GetRuntimeMemorySize(), 256 * 256 * 4);
}

TEST_F(Texture2DTest, ResizeAndMipRebuildMessages)
{
    vanta::test::LogCapture log;
    Texture2D* t = MakeFilled(4, 4, 4, true);
    EXPECT_FALSE(t->Resize(8, 8, 10, false));
    EXPECT_EQ(log.Messages().back().text, "Can't resize to a compressed texture format");
    // Width, height, format and mip maps may change in one call, as long as the new format is not
    // a compressed one.
    EXPECT_TRUE(t->Resize(8, 2, 3, true));
    EXPECT_EQ(t->GetDataWidth(), 8);
    EXPECT_EQ(t->GetTextureFormat(), 3);

    Texture2D* dxt = MakeFilled(8, 8, 10, true);
    dxt->RebuildMipMaps();
    EXPECT_EQ(log.Messages().back().text, "Rebuilding mipmaps of compressed textures is not supported");

    // Level 1 of a uniform level 0 is the same colour.
    Texture2D* plain = MakeFilled(4, 4, 4, true);
    // Only level 0, the first 64 bytes, is filled. Levels 1 and 2 start at bytes 64 and 80 and
    // still hold the 0xCD fill, which is 205, so finding 200 there proves that they were rebuilt.
    std::fill(plain->GetRawImageData(), plain->GetRawImageData() + 64, uint8_t(200));
    plain->RebuildMipMaps();
    EXPECT_EQ(plain->GetRawImageData()[64], 200);
    EXPECT_EQ(plain->GetRawImageData()[80], 200);

    // The second argument gives up the readable copy, and from then on Resize refuses.
    t->Apply(false, true);
    EXPECT_FALSE(t->Resize(4, 4, 4, false));
    EXPECT_EQ(log.Messages().back().text, "Texture is not readable.");
}

TEST_F(Texture2DTest, UploadFlagsSkipLevelsAndColorSpace)
{
    Texture2D* t = MakeFilled(8, 8, 4, true);
    // Quality level 2 skips two levels of the chain, while mipCount still reports all four levels
    // of the 8 x 8 image.
    SetTextureQualityLevel(2, false);
    t->UploadTexture(false);
    EXPECT_EQ(t->GetLastMainUpload().flags, 1u);
    EXPECT_EQ(t->GetLastMainUpload().skipMipLevels, 2);
    EXPECT_EQ(t->GetLastMainUpload().mipCount, 4);
    t->UploadTexture(false);
    EXPECT_EQ(t->GetLastMainUpload().flags, 0u); // an update
    // Level 9 asks for more than the chain has, so the skip stops at 3 and the 1 x 1 level is left
    // to upload. Forcing creation makes the upload fresh again, flag 1, where the previous one was
    // an update.
    SetTextureQualityLevel(9, false);
    t->UploadTexture(true);
    EXPECT_EQ(t->GetLastMainUpload().flags, 1u);
    EXPECT_EQ(t->GetLastMainUpload().skipMipLevels, 3);

    Texture2D* hinted = Make();
    hinted->InitTexture(4, 4, 4, Texture2D::kFlagUploadHint, 1);
    hinted->SetStoredColorSpace(1);
    hinted->UploadTexture(false);
    // Flag 1 for a fresh upload and flag 2 for the upload hint add up to 3.
    EXPECT_EQ(hinted->GetLastMainUpload().flags, 3u);
    EXPECT_EQ(hinted->GetLastMainUpload().colorSpace, 0); // Gamma rendering
    // Static because only a pointer is handed over, and it must stay valid until TearDown clears
    // it. With the hook reporting 1, the stored colour space is passed on; before that the upload
    // reported 0.
    static TextureSystemHooks hooks;
    hooks.getActiveColorSpace = [] { return 1; };
    SetTextureSystemHooks(&hooks);
    hinted->UploadTexture(false);
    EXPECT_EQ(hinted->GetLastMainUpload().colorSpace, 1);
}

TEST_F(Texture2DTest, ApplyNoLongerReadableFreesDataAndSurvivesUnloading)
{
    Texture2D* t = MakeFilled(8, 8, 4, false);
    t->Apply(false, true);
    EXPECT_EQ(t->GetRawImageData(), nullptr);
    EXPECT_EQ(t->GetCompleteImageSize(), 0);
    // The device now holds the only copy, so a reload of all textures has to leave it alone; there
    // would be nothing to upload again. An explicit unload, further down, still deletes it.
    EXPECT_TRUE(t->IsKeptOnDevice());
    device.calls.clear();
    ReloadAllTextures(true, true, false); // context loss
    EXPECT_EQ(Count(device.calls, "DeleteTexture"), 0);
    EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 0);
    EXPECT_TRUE(t->IsUploaded());
    t->UnloadFromGfxDevice(true);
    EXPECT_EQ(Count(device.calls, "DeleteTexture"), 1);
    EXPECT_FALSE(t->IsUploaded());

    // A readable texture is unloaded and re-uploaded.
    Texture2D* r = MakeFilled(8, 8, 4, false);
    r->UploadTexture(false);
    device.calls.clear();
    ReloadAllTextures(true, true, false);
    // The first texture still exists but is neither on the device nor in memory, so both counts of
    // 1 come from the readable one.
    EXPECT_EQ(Count(device.calls, "DeleteTexture"), 1);
    EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 1);
}

TEST_F(Texture2DTest, NoDeviceNoDeviceCalls)
{
    vanta::test::LogCapture log;
    SetCurrentGfxDevice(nullptr);
    Texture2D* t = MakeFilled(8, 8, 4, false);
    // Without a device both calls return without effect, and the image must stay in memory, as
    // nothing has taken it over.
    t->UploadTexture(false);
    t->PostLoad(0);
    EXPECT_FALSE(t->IsUploaded());
    EXPECT_NE(t->GetRawImageData(), nullptr);
    EXPECT_TRUE(device.calls.empty());
    // The device comes back so that the refusal that follows is due to the missing image alone.
    SetCurrentGfxDevice(&device);

    // Without image data the upload is refused with a message.
    Texture2D* empty = Make();
    empty->UploadTexture(false);
    EXPECT_EQ(log.Messages().back().text, "No Texture memory available to upload");
    EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 0);
}

// The stored form of a 4x4 RGBA32 texture with mip maps.
serialized::FieldWriter TextureRecord(int width, int height, int completeSize, int format, bool mips, int imageCount,
                                      const std::vector<uint8_t>& data, int64_t byteCount = -1)
{
    // The order and widths of the fields are the stored format itself, and the round trip compares
    // it byte for byte. The fixed values are those a newly made texture writes. Both alignments
    // belong to the format: one follows the three bools, the other the pixel bytes.
    serialized::FieldWriter w;
    w.String("tex");
    w.Int32(width);
    w.Int32(height);
    w.Int32(completeSize);
    w.Int32(format);
    w.Bool(mips);
    w.Bool(true);
    w.Bool(true);
    w.Align();
    w.Int32(imageCount);
    w.Int32(2);
    w.Int32(1); // filter
    w.Int32(1); // aniso
    w.Float(0.0f);
    w.Int32(0); // wrap
    w.Int32(0); // usage mode
    w.Int32(0); // colour space
    // The length in front of the pixels can be made to disagree with the data: a byteCount of 4000
    // with 84 bytes of data gives a record that promises more than it holds. Any negative value
    // means the true size.
    w.UInt32(static_cast<uint32_t>(byteCount < 0 ? data.size() : byteCount));
    w.Raw(data.data(), data.size());
    w.Align();
    return w;
}

TEST_F(Texture2DTest, StoredFormIsByteExactAndRoundTrips)
{
    Texture2D* t = MakeFilled(4, 4, 4, true);
    t->SetName("tex");
    // Values i * 3 run from 0 to 249 without wrapping, so each byte is different and a shifted or
    // swapped one is noticed.
    std::vector<uint8_t> pixels(84);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 3);
    std::copy(pixels.begin(), pixels.end(), t->GetRawImageData());
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*t);
    EXPECT_EQ(bytes, TextureRecord(4, 4, 84, 4, true, 1, pixels).Bytes());

    Texture2D* read = Make();
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetDataWidth(), 4);
    EXPECT_EQ(read->GetCompleteImageSize(), 84);
    EXPECT_TRUE(read->HasMipMap());
    ASSERT_NE(read->GetRawImageData(), nullptr);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), read->GetRawImageData()));
    // Reading alone settles the device size and the texel size; the upload waits for PostLoad.
    EXPECT_EQ(read->GetGLWidth(), 4);
    EXPECT_FLOAT_EQ(read->GetTexelSizeX(), 0.25f);
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
    read->PostLoad(0);
    EXPECT_TRUE(read->IsUploaded());

    // A texture saved after its CPU copy was given back reads as no data.
    Texture2D* gone = Make();
    // A complete size of 0 with no bytes is a valid record, unlike the mismatched ones in
    // CorruptRecordsLoadNoDataAndUploadNothing. It loads without an image, and PostLoad then makes
    // no device call.
    serialize_test::ReadFromBytes(*gone, TextureRecord(4, 4, 0, 4, false, 1, {}).Bytes());
    EXPECT_EQ(gone->GetRawImageData(), nullptr);
    device.calls.clear();
    gone->PostLoad(0);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(Texture2DTest, CorruptRecordsLoadNoDataAndUploadNothing)
{
    const std::vector<uint8_t> good(84, 7);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A 4 x 4 image with mip maps needs 84 bytes. The row with 64 agrees with itself but not with
    // that chain, so the size has to be worked out from the dimensions and not taken from the
    // record. The huge image count times 84 does not fit in 32 bits.
    const Case cases[] = {
        {"short bytes", TextureRecord(4, 4, 84, 4, true, 1, std::vector<uint8_t>(80, 7)).Bytes()},
        {"long bytes", TextureRecord(4, 4, 84, 4, true, 1, std::vector<uint8_t>(88, 7)).Bytes()},
        {"count beyond the record", TextureRecord(4, 4, 84, 4, true, 1, good, 4000).Bytes()},
        {"wrong complete size", TextureRecord(4, 4, 64, 4, true, 1, std::vector<uint8_t>(64, 7)).Bytes()},
        {"width 20000", TextureRecord(20000, 4, 84, 4, true, 1, good).Bytes()},
        {"format 99", TextureRecord(4, 4, 84, 99, true, 1, good).Bytes()},
        {"image count -1", TextureRecord(4, 4, 84, 4, true, -1, good).Bytes()},
        {"image count huge", TextureRecord(4, 4, 84, 4, true, 0x7FFFFFFF, good).Bytes()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so a message from an earlier row cannot satisfy the check.
        vanta::test::LogCapture log;
        Texture2D* t = Make();
        serialize_test::ReadFromBytes(*t, c.bytes);
        EXPECT_EQ(t->GetRawImageData(), nullptr);
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_NE(log.Messages().back().text.find("is not loaded"), std::string::npos) << log.Messages().back().text;
        device.calls.clear();
        // Each route to the device is tried, as none of them may upload a texture whose record was
        // rejected.
        t->PostLoad(0);
        t->PostLoad(1);
        t->UploadToGfxDevice();
        EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 0);
    }
}

TEST_F(Texture2DTest, QueuedTexturesUploadOnTheMainThreadStep)
{
    struct Case
    {
        int count;
        bool locked;
    };
    // Eight textures of 100 KiB are uploaded with the queue locked throughout, while two leave it
    // open to loading threads during their uploads.
    for (const Case& c : {Case{8, true}, Case{2, false}})
    {
        SCOPED_TRACE(c.count);
        std::vector<QueueProbeTexture*> textures;
        for (int i = 0; i < c.count; ++i)
        {
            QueueProbeTexture* t = Make<QueueProbeTexture>();
            ASSERT_TRUE(t->InitTexture(160, 160, 4, 0, 1)); // 100 KiB
            textures.push_back(t);
        }
        // PostLoadThreaded runs on another thread, as in loading, and only queues the textures.
        // Waiting for that thread makes the count checked next exact.
        std::async(std::launch::async, [&] {
            for (QueueProbeTexture* t : textures)
                t->PostLoadThreaded();
        }).wait();
        EXPECT_EQ(Texture2D::GetQueuedTextureCount(), c.count);
        Texture2D::UploadQueuedTextures();
        EXPECT_EQ(Texture2D::GetQueuedTextureCount(), 0);
        for (QueueProbeTexture* t : textures)
        {
            // The probes that were held up can finish now that the batch is over. They are waited
            // for here, before the results are read and the textures destroyed.
            for (std::future<int>& loader : t->loaders)
                loader.wait();
            EXPECT_TRUE(t->IsUploaded());
            // One entry means one upload: a queued texture must not be sent twice.
            ASSERT_EQ(t->queueWasLocked.size(), 1u);
            EXPECT_EQ(t->queueWasLocked[0], c.locked);
        }
    }
    // A queued texture destroyed before the step leaves the queue.
    Texture2D* t = MakeFilled(4, 4, 4, false);
    t->PostLoadThreaded();
    // Make put this texture last in the list. It is taken out before being destroyed by hand, or
    // TearDown would destroy it a second time.
    objects.pop_back();
    DestroyObjectNow(t);
    EXPECT_EQ(Texture2D::GetQueuedTextureCount(), 0);
}

TEST_F(Texture2DTest, ExtractImageScalesTheBestLevel)
{
    vanta::test::LogCapture log;
    Texture2D* t = MakeFilled(4, 4, 4, true);
    // All 84 bytes, every level included, get the same value, so the result is 90 whichever level
    // is used.
    std::fill(t->GetRawImageData(), t->GetRawImageData() + 84, uint8_t(90));
    PixelImage out(2, 2, 4);
    EXPECT_TRUE(t->ExtractImage(out, 0));
    EXPECT_EQ(out.data[0], 90);
    // Through the base class too: the atlas packer and video code hold a Texture&.
    out.data[0] = 0;
    const Texture& base = *t;
    EXPECT_TRUE(base.ExtractImage(out, 0));
    EXPECT_EQ(out.data[0], 90);
    // The levels are 4 x 4, 2 x 2 and 1 x 1, so a target of 2 x 2 picks level 1. A target larger
    // than the image gets level 0, the largest there is.
    EXPECT_EQ(t->BestMipLevelForSize(2, 2), 1);
    EXPECT_EQ(t->BestMipLevelForSize(1, 1), 2);
    EXPECT_EQ(t->BestMipLevelForSize(8, 8), 0);
    Texture2D* empty = Make();
    EXPECT_FALSE(empty->ExtractImage(out, 0));
    EXPECT_EQ(log.Messages().back().text, "Texture is not accessible.");
}

// Uploads that would pass the device's largest texture size once rounded to powers of two.
class Texture2DDeviceLimitTest : public Texture2DTest
{
};

TEST_F(Texture2DDeviceLimitTest, TheScaledImageIsBuiltAtASizeTheDeviceTakes)
{
    // The device takes 4096 x 4096 and no sizes but powers of two. An image whose rounded
    // size fits uploads as it always did, the padded copy beside it; one whose rounded
    // size does not is scaled straight to the largest halving that fits (the levels the
    // device would have kept of the whole chain), its padded copy, which the device could
    // not take, not built.
    struct Case
    {
        const char* name;
        int width, height;
        bool mips;
        int mainWidth, mainHeight, mainMips;
        bool unscaled;
        bool warned;
    };
    // 5000 x 100 rounds to 8192 x 128, and one halving gives 4096 x 64. 100 x 9000 rounds to 128 x
    // 16384 and needs two, giving 32 x 4096. A chain from 4096 down to 1 has 13 levels. 4000
    // rounds to exactly 4096, which still fits and brings no warning.
    const Case cases[] = {
        {"300 x 200", 300, 200, false, 512, 256, 1, true, false},
        {"4000 x 100, rounded to the limit", 4000, 100, false, 4096, 128, 1, true, false},
        {"5000 x 100", 5000, 100, false, 4096, 64, 1, false, true},
        {"5000 x 100 with mip maps", 5000, 100, true, 4096, 64, 13, false, true},
        {"100 x 9000", 100, 9000, false, 32, 4096, 1, false, true},
    };
    GetGraphicsCaps().maxTextureSize = 4096;
    SetCaps(0, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vanta::test::LogCapture log;
        Texture2D* t = MakeFilled(c.width, c.height, 4, c.mips);
        device.calls.clear();
        t->UploadTexture(false);
        EXPECT_EQ(Count(device.calls, "UploadTexture2D"), c.unscaled ? 2 : 1);
        EXPECT_EQ(t->GetLastMainUpload().width, c.mainWidth);
        EXPECT_EQ(t->GetLastMainUpload().height, c.mainHeight);
        EXPECT_EQ(t->GetLastMainUpload().mipCount, c.mainMips);
        // The data sent must be as large as the chain at the reduced size, so that the size, level
        // count and bytes of the upload agree.
        EXPECT_EQ(t->GetLastMainUpload().dataSize,
                  static_cast<int>(CalculateMipMappedImageSize(c.mainWidth, c.mainHeight, 4, c.mainMips)));
        EXPECT_TRUE(t->IsUploaded());
        EXPECT_EQ(t->IsUnscaledUploaded(), c.unscaled);
        if (!c.unscaled)
        {
            EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
        }
        // The capture is new for each row, so the first text is the first message of this texture.
        // The expected warning has to come ahead of any other.
        const bool warned = !log.Texts().empty() &&
                            log.Texts().front().find("the graphics device takes at most 4096 x 4096") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << (log.Texts().empty() ? std::string() : log.Texts().front());
        // The device size is the texture's own rule still.
        EXPECT_EQ(t->GetGLWidth(), Texture2D::GetGLTextureSize(c.width, c.mips, 4));
    }
}

TEST_F(Texture2DDeviceLimitTest, AnImageTheDeviceCannotTakeLeavesNoStaleCopies)
{
    GetGraphicsCaps().maxTextureSize = 4096;
    SetCaps(0, false);
    // A padded texture is its padded copy: past the limit it is refused, with the reason.
    {
        vanta::test::LogCapture log;
        Texture2D* padded = MakeFilled(5000, 100, 4, false);
        // In this usage mode the padded image is the only upload, so there is no scaled image to
        // fall back on when 8192 x 128 is too large.
        padded->SetUsageMode(6);
        device.calls.clear();
        padded->UploadTexture(false);
        EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 0);
        EXPECT_FALSE(padded->IsUploaded());
        EXPECT_TRUE(log.Find("Texture is too large for the graphics device: 5000 x 100 is padded to 8192 x 128, the "
                             "device takes at most 4096 x 4096") != nullptr);
    }
    // A texture that grows past the limit in place gives up the unscaled texture its
    // smaller image had: the main texture answers for it.
    Texture2D* t = MakeFilled(300, 200, 4, false);
    t->UploadTexture(false);
    ASSERT_TRUE(t->IsUnscaledUploaded());
    // The same texture object grows, so what its 300 x 200 image left on the device is still
    // attached to it when the next upload starts.
    ASSERT_TRUE(t->InitTexture(5000, 100, 4, Texture2D::kFlagKeepStorage, 1));
    device.calls.clear();
    t->UploadTexture(false);
    // The one deletion is the old unscaled copy. Left in place, it would go on showing the smaller
    // image under the unscaled id.
    EXPECT_EQ(Count(device.calls, "DeleteTexture"), 1);
    EXPECT_FALSE(t->IsUnscaledUploaded());
    EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
    EXPECT_EQ(t->GetLastMainUpload().width, 4096);
}
} // namespace
