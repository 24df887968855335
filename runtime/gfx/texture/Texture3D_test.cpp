/*
 * Checks volume textures against a recording device that lists the calls it gets, so uploads can
 * be counted without a GPU. The fixture makes each object through the object model, switches
 * volume support on and puts the global state back afterwards. Stored records are built field by
 * field and compared with what the textures write, then damaged to see them refused. The last
 * tests cover slice extraction, memory size and the raw allocation.
 */
#include "runtime/gfx/texture/Texture3D.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class Texture3DTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    // The capabilities are global, so they are saved before the change. Without hasVolumeTextures,
    // UploadTexture would return false before reaching the device.
    void SetUp() override
    {
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasVolumeTextures = true;
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // Objects go first, while the device is still current, so their cleanup can delete
        // uploaded textures. The pointer is then cleared because the device is a member that dies
        // with the fixture.
        for (Object* t : objects)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // The fixture keeps the object and destroys it in TearDown, so tests must not. The name is the
    // one that the expected records start with.
    template <class T>
    T* Make()
    {
        T* t = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->SetName("vol");
        objects.push_back(t);
        return t;
    }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
};

TEST_F(Texture3DTest, CreationChecksSizeAndFormat)
{
    Texture3D* t = Make<Texture3D>();
    struct Case
    {
        int w, h, d, format;
        const char* message;
    };
    // Each case fails in a different way: 12 is no power of two, 2048 is one but lies above 1024,
    // and formats 13 and 10 are valid numbers above the limit of 9 for volumes. All fail before
    // the allocation, so the data stays null.
    for (const Case& c : {Case{16, 16, 12, 4, "Texture3D has non-power of two size"},
                          Case{2048, 1, 1, 4, "Texture3D has out of range width / height / depth"},
                          Case{4, 4, 4, 13, "Invalid texture format for Texture3D"},
                          Case{4, 4, 4, 10, "Invalid texture format for Texture3D"}})
    {
        EXPECT_FALSE(t->InitTexture(c.w, c.h, c.d, c.format, false));
        EXPECT_EQ(log.Messages().back().text, c.message);
        EXPECT_EQ(log.Messages().back().context, t);
        EXPECT_EQ(t->GetImageData(), nullptr);
    }
    // Levels of 64, 8 and 1 texels at 4 bytes give 292 bytes, so index 291 is the last one and
    // still holds the fill.
    ASSERT_TRUE(t->InitTexture(4, 4, 4, 4, true));
    EXPECT_EQ(t->GetMipCount(), 3);
    EXPECT_EQ(t->GetImageDataSize(), 292u);
    EXPECT_EQ(t->GetImageData()[291], 0xCD);

    // Level 1: 2 columns and 2 x 2 rows.
    std::vector<ColorRGBAf> colors(8, ColorRGBAf(1, 0, 0, 1));
    // Level 1 starts at byte 256 and its 8 texels end at 288. Byte 285 is the green of the last
    // texel, and byte 288 opens level 2.
    t->SetPixels(8, colors.data(), 1);
    EXPECT_EQ(t->GetImageData()[256], 255);
    EXPECT_EQ(t->GetImageData()[256 + 7 * 4 + 1], 0);
    EXPECT_EQ(t->GetImageData()[256 + 8 * 4], 0xCD); // level 2 untouched
    // Three levels are numbered 0 to 2, so 3 is the first invalid one.
    t->SetPixels(8, colors.data(), 3);
    EXPECT_EQ(log.Messages().back().text, "Invalid mip level");
    // One colour short of the 8 texels; SetPixels passes the count on, and the complaint comes
    // from SetImagePixels.
    t->SetPixels(7, colors.data(), 1);
    EXPECT_EQ(log.Messages().back().text, "Array size must be at least width*height");

    device.calls.clear();
    t->Apply(true);
    EXPECT_EQ(Count(device.calls, "UploadTexture3D"), 1);
    EXPECT_TRUE(t->IsUploaded());
    EXPECT_EQ(FindTextureByID(t->GetTextureID()), t);
    // Losing the capability stops the upload but leaves the CPU data in place.
    GetGraphicsCaps().hasVolumeTextures = false;
    EXPECT_FALSE(t->UploadTexture(true));
    EXPECT_NE(t->GetImageData(), nullptr);
}

// Follows the field order of Texture3D::Transfer. The dataSize field and the length of bytes are
// separate arguments so that a test can make them disagree.
serialized::FieldWriter VolumeRecord(int w, int h, int d, uint32_t format, bool mips, uint32_t dataSize,
                                     const std::vector<uint8_t>& bytes)
{
    serialized::FieldWriter f;
    f.String("vol");
    f.Int32(w);
    f.Int32(h);
    f.Int32(d);
    f.UInt32(format);
    f.Bool(mips);
    // The flag takes a single byte, so padding is needed before the next 32-bit field.
    f.Align();
    f.UInt32(dataSize);
    f.Int32(0); // filter: point
    f.Int32(1);
    f.Float(0.0f);
    f.Int32(1); // clamp
    f.UInt32(static_cast<uint32_t>(bytes.size()));
    f.Raw(bytes.data(), bytes.size());
    f.Align();
    return f;
}

TEST_F(Texture3DTest, StoredFormRoundTripsAndRefusesMismatchedSizes)
{
    Texture3D* t = Make<Texture3D>();
    ASSERT_TRUE(t->InitTexture(4, 4, 4, 4, true));
    // Fills the 292 counted bytes only; the spare pixel after them is not stored.
    std::fill(t->GetImageData(), t->GetImageData() + 292, uint8_t(9));
    t->SetFilterMode(0);
    t->SetWrapMode(1);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*t);
    EXPECT_EQ(bytes, VolumeRecord(4, 4, 4, 4, true, 292, std::vector<uint8_t>(292, 9)).Bytes());

    Texture3D* read = Make<Texture3D>();
    serialize_test::ReadFromBytes(*read, bytes);
    ASSERT_NE(read->GetImageData(), nullptr);
    EXPECT_EQ(read->GetImageDataSize(), 292u);
    EXPECT_EQ(read->GetDepth(), 4);
    EXPECT_EQ(read->GetWrapMode(), 1);
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
    device.calls.clear();
    read->PostLoad(0);
    EXPECT_EQ(Count(device.calls, "UploadTexture3D"), 1);

    struct Bad
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first record agrees with itself, 200 and 200, but not with the 292 bytes that its size
    // needs. The second has the right size field and only 100 bytes. The last two fail on depth
    // and format before sizes are compared.
    const Bad bad[] = {
        {"size field too small", VolumeRecord(4, 4, 4, 4, true, 200, std::vector<uint8_t>(200, 1)).Bytes()},
        {"bytes short", VolumeRecord(4, 4, 4, 4, true, 292, std::vector<uint8_t>(100, 1)).Bytes()},
        {"depth out of range", VolumeRecord(4, 4, 100000, 4, false, 292, std::vector<uint8_t>(292, 1)).Bytes()},
        {"compressed format", VolumeRecord(4, 4, 4, 12, false, 292, std::vector<uint8_t>(292, 1)).Bytes()},
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.name);
        Texture3D* v = Make<Texture3D>();
        serialize_test::ReadFromBytes(*v, b.bytes);
        EXPECT_EQ(v->GetImageData(), nullptr);
        EXPECT_NE(log.Messages().back().text.find("is not loaded"), std::string::npos);
        // Both ways to upload stop on the null data, so the recorder must stay empty.
        device.calls.clear();
        v->PostLoad(0);
        v->UploadToGfxDevice();
        EXPECT_TRUE(device.calls.empty());
    }
}

TEST_F(Texture3DTest, SparseTextureIsStoredButNeverUploaded)
{
    SparseTexture* s = Make<SparseTexture>();
    s->Init(256, 128, 4, 3);
    s->SetStoredColorSpace(1);
    s->SetAnisoLevel(4);
    // The mip count comes before the format here, while Init takes them the other way round. No
    // byte count follows the settings, because the class stores no texels.
    serialized::FieldWriter expected;
    expected.String("vol");
    expected.Int32(256);
    expected.Int32(128);
    expected.Int32(3);
    expected.UInt32(4);
    expected.Int32(1);
    expected.Int32(1);
    expected.Int32(4);
    expected.Float(0.0f);
    expected.Int32(0);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*s);
    EXPECT_EQ(bytes, expected.Bytes());
    SparseTexture* read = Make<SparseTexture>();
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_TRUE(read->HasMipMap());
    EXPECT_EQ(read->GetDataWidth(), 256);
    EXPECT_EQ(read->GetAnisoLevel(), 4);
    EXPECT_EQ(read->GetStoredColorSpace(), 1);
    device.calls.clear();
    read->PostLoad(0);
    read->UploadToGfxDevice();
    ReloadAllTextures(true, true, true);
    EXPECT_EQ(Count(device.calls, "UploadTexture2D"), 0);
    EXPECT_EQ(Count(device.calls, "DeleteTexture"), 0);
}
TEST_F(Texture3DTest, ExtractImageCopiesTheFirstSliceThroughTheBaseClass)
{
    Texture3D* t = Make<Texture3D>();
    // The call goes through a Texture reference to show that the virtual function is overridden.
    const Texture& base = *t;
    PixelImage out(4, 4, 4);
    EXPECT_FALSE(base.ExtractImage(out, 0)) << "no data";
    ASSERT_TRUE(t->InitTexture(4, 4, 4, 4, false));
    // A slice is 4 x 4 texels of 4 bytes, or 64 bytes; the four slices hold 10, 20, 30 and 40, so
    // a wrong slice shows in the value.
    for (int slice = 0; slice < 4; ++slice)
        std::fill(t->GetImageData() + slice * 64, t->GetImageData() + (slice + 1) * 64, uint8_t(10 * (slice + 1)));
    // Whatever the index, the image is slice 0 of the top level.
    for (int index : {0, 1, 3, -1, 4})
    {
        // Cleared on each pass, so that a result left from the previous index cannot satisfy the
        // checks.
        std::fill(out.data, out.data + 64, uint8_t(0));
        ASSERT_TRUE(base.ExtractImage(out, index)) << index;
        EXPECT_EQ(out.data[0], 10) << index;
        EXPECT_EQ(out.data[63], 10) << index;
    }
}

// Inherits the whole fixture. GoogleTest runs SetUpTestSuite again for this suite, so the
// registration there has to bear being repeated.
class Texture3DMemorySizeTest : public Texture3DTest
{
};

// The memory size of a volume is the bytes of all its levels.
TEST_F(Texture3DMemorySizeTest, TheMemorySizeIsTheDataOfAllLevels)
{
    Texture3D* t = Make<Texture3D>();
    EXPECT_EQ(t->GetRuntimeMemorySize(), 0);
    ASSERT_TRUE(t->InitTexture(4, 4, 4, 4, false));
    EXPECT_EQ(t->GetRuntimeMemorySize(), 4 * 4 * 4 * 4);
    ASSERT_TRUE(t->InitTexture(4, 4, 4, 4, true));
    EXPECT_EQ(t->GetRuntimeMemorySize(), static_cast<int>(t->GetImageDataSize()));
    EXPECT_EQ(t->GetRuntimeMemorySize(), 4 * (64 + 8 + 1));
}
} // namespace

namespace
{
// A volume's storage holds its data and one pixel more, 32-byte aligned; a made volume
// gets exactly that and fills it with 0xCD.
TEST(Texture3DAllocateDataTest, DataSizeAndOnePixelAligned)
{
    const struct
    {
        uint64_t size;
        int format;
        size_t pixel;
    } cases[] = {{0, 5, 4}, {8, 1, 1}, {4096, 5, 4}, {96, 3, 3}};
    // A size of 0 must still give a block, since the extra pixel remains. Writing size plus pixel
    // bytes touches the whole promised range.
    for (const auto& c : cases)
    {
        uint8_t* data = Texture3D::AllocateData(c.size, c.format);
        ASSERT_NE(data, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 32, 0u) << c.size;
        std::memset(data, 0x5A, static_cast<size_t>(c.size) + c.pixel);
        FreeWithLabel(data, kMemTexture);
    }
}
} // namespace
