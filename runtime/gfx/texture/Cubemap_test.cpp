/*
 * Tests the cube map from creation through upload, mip rebuilding and serialization. Textures come
 * from the object system through Make, and the fixture destroys them after each test. The
 * recording device is current only where a test sets it, so the creation, mip and serialization
 * checks work on memory alone. The log capture serves both ways: for the exact error of a refused
 * call and for silence on a valid one.
 */
#include "runtime/gfx/texture/Cubemap.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class CubemapTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void TearDown() override
    {
        // Objects go while the device a test may have set is still current; the pointer is cleared
        // afterwards, before the device member dies.
        for (Object* t : objects)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
    }
    template <class T = Cubemap>
    T* Make()
    {
        // The static_cast relies on T::kClassID naming T's own registered class, so Make suits
        // only classes that declare their own ID.
        T* t = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->SetName("sky");
        objects.push_back(t);
        return t;
    }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    std::vector<Object*> objects;
};

TEST_F(CubemapTest, IsARegisteredTexture2D)
{
    Cubemap* cube = Make();
    EXPECT_EQ(cube->GetClassID(), 89);
    EXPECT_EQ(cube->GetDimension(), 4);
    EXPECT_TRUE(Object::IsDerivedFrom(89, 28));
    EXPECT_EQ(Object::ClassIDToName(89), "Cubemap");
    EXPECT_FALSE(Object::ClassIDToRecord(89)->isPlaceholder);
    // The six entries come from the constructor; nothing has been read or assigned yet.
    ASSERT_EQ(cube->GetSourceTextures().size(), 6u);
    for (const PPtr<Texture2D>& source : cube->GetSourceTextures())
        EXPECT_TRUE(source.IsNull());
}

TEST_F(CubemapTest, CreationChecksSizesAndAlwaysMakesSixFaces)
{
    Cubemap* cube = Make();
    struct Case
    {
        int w, h;
        const char* message;
    };
    // 64 x 32 passes the power-of-two check and fails only on squareness; 48 x 48 is the reverse.
    // 64 x 0 breaks both rules and reports the power-of-two error, which is tested first.
    for (const Case& c : {Case{64, 32, "Cubemap faces must be square"}, Case{48, 48, "Texture has non-power of two size"},
                          Case{64, 0, "Texture has non-power of two size"}})
    {
        log.Clear();
        EXPECT_FALSE(cube->InitTexture(c.w, c.h, 4, 0, 6)) << c.w << "x" << c.h;
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].text, c.message);
        EXPECT_EQ(log.Messages()[0].context, cube);
        EXPECT_EQ(cube->GetRawImageData(), nullptr);
    }
    // One image is asked for, yet six are made, because the override ignores the count.
    ASSERT_TRUE(cube->InitTexture(64, 64, 4, 0, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetCompleteImageSize(), 64 * 64 * 4);
    // Every face is addressable.
    PixelImageRef face;
    EXPECT_TRUE(cube->GetPixelImageRef(5, 0, face));
    // A 64 x 64 face takes 16384 bytes, so face 5 starts at byte 81920.
    EXPECT_EQ(face.data, cube->GetRawImageData() + 5 * 64 * 64 * 4);
}

TEST_F(CubemapTest, UploadSendsSixFacesClampedAndDropsPixelsWhenNotReadable)
{
    SetCurrentGfxDevice(&device);
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(16, 16, 4, Texture2D::kFlagMipMap, 1));
    cube->UploadTexture(false);
    EXPECT_TRUE(device.Called("UploadTextureCube"));
    EXPECT_FALSE(device.Called("UploadTexture2D"));
    EXPECT_EQ(cube->GetWrapMode(), 1);
    EXPECT_TRUE(cube->IsUploaded());
    // The upload also enters the texture in the ID map, which makes this lookup succeed.
    EXPECT_EQ(FindTextureByID(cube->GetTextureID()), cube);
    EXPECT_NE(cube->GetRawImageData(), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    // The pixels are still needed for this second upload; they are freed only after being sent,
    // and the size drops to 0 with them.
    cube->SetReadable(false);
    cube->UploadTexture(false);
    EXPECT_EQ(cube->GetRawImageData(), nullptr);
    EXPECT_EQ(cube->GetCompleteImageSize(), 0);
    cube->RebuildMipMaps(); // nothing to rebuild, nothing logged
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(CubemapTest, MipMapsAreRebuiltPerFace)
{
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(8, 8, 4, Texture2D::kFlagMipMap, 6));
    // Fills just the 256 bytes of each top level. The step between faces is the full chain, (64 +
    // 16 + 4 + 1) * 4 = 340 bytes. Values 0 to 200 differ per face, so a chain built from a
    // neighbouring face would show.
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData() + face * cube->GetCompleteImageSize(), face * 40, 8 * 8 * 4);
    cube->RebuildMipMaps();
    // Levels 1 to 3 are 4x4, 2x2 and 1x1; averaging equal bytes must return the same value.
    for (int face = 0; face < 6; ++face)
        for (int level = 1; level < 4; ++level)
        {
            PixelImageRef view;
            ASSERT_TRUE(cube->GetPixelImageRef(face, level, view));
            EXPECT_EQ(view.data[0], face * 40) << face << " " << level;
        }

    Cubemap* dxt = Make();
    // Format 10 is a compressed one, so the rebuild logs an error and leaves the data as it is.
    ASSERT_TRUE(dxt->InitTexture(8, 8, 10, Texture2D::kFlagMipMap, 6));
    dxt->RebuildMipMaps();
    EXPECT_NE(log.Find("Rebuilding mipmaps of compressed textures is not supported"), nullptr);
}

TEST_F(CubemapTest, SerializesSixNullSourceTextures)
{
    Cubemap* cube = Make();
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*cube);
    ASSERT_GE(bytes.size(), 52u);
    // The source list is written last: a four-byte count and six eight-byte references make 4 + 6
    // * 8 = 52 bytes. Null references are all zero, so only the low byte of the count, 6, is set.
    std::vector<uint8_t> tail(bytes.end() - 52, bytes.end());
    std::vector<uint8_t> expected(52, 0);
    expected[0] = 6;
    EXPECT_EQ(tail, expected);

    TypeTree tree;
    GenerateTypeTree(*cube, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "Cubemap");
    // The last child, because Transfer handles the base class's fields before its own list.
    const TypeTree& sources = tree.m_Children.back();
    EXPECT_EQ(sources.m_Name, "m_SourceTextures");
    EXPECT_EQ(sources.m_Type, "vector");
    ASSERT_EQ(sources.m_Children.size(), 1u);
    const TypeTree& array = sources.m_Children.front();
    EXPECT_EQ(array.m_Name, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(array.m_Children.front().m_Name, "size");
    EXPECT_EQ(array.m_Children.front().m_Type, "int");
    EXPECT_EQ(array.m_Children.back().m_Name, "data");
    EXPECT_EQ(array.m_Children.back().m_Type, "PPtr<Texture2D>");

    // A cube map read back keeps its faces and its six references.
    ASSERT_TRUE(cube->InitTexture(4, 4, 4, 0, 6));
    // The cube map can refer to itself here because it is a Texture2D as well.
    cube->GetSourceTexturesForWriting()[2] = PPtr<Texture2D>::FromInstanceID(cube->GetInstanceID());
    Cubemap* copy = Make();
    const std::vector<uint8_t> full = serialize_test::WriteToBytes(*cube);
    // Consuming exactly the bytes written shows that reading and writing agree on the layout.
    EXPECT_EQ(serialize_test::ReadFromBytes(*copy, full), full.size());
    EXPECT_EQ(copy->GetImageCount(), 6);
    EXPECT_NE(copy->GetRawImageData(), nullptr);
    EXPECT_EQ(copy->GetSourceTextures().size(), 6u);
}

TEST_F(CubemapTest, ReadStorageThatIsNotSixSquareFacesIsDropped)
{
    // A 2D texture's record followed by an empty reference list, as a cube map's file.
    struct Case
    {
        int w, h, images;
    };
    // The first case has square images but only one of them; the second has six images that are
    // not square. Either is enough for CheckReadFaces to drop the storage.
    for (const Case& c : {Case{4, 4, 1}, Case{8, 4, 6}})
    {
        Texture2D* flat = Make<Texture2D>();
        ASSERT_TRUE(flat->InitTexture(c.w, c.h, 4, 0, c.images));
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*flat);
        // Four zero bytes are the count of an empty source list, the part a cube map reads after
        // the Texture2D fields.
        bytes.insert(bytes.end(), 4, 0);
        Cubemap* cube = Make();
        // The whole record is still consumed: dropping the faces does not cut the read short.
        EXPECT_EQ(serialize_test::ReadFromBytes(*cube, bytes), bytes.size());
        EXPECT_EQ(cube->GetRawImageData(), nullptr) << c.w << "x" << c.h << " " << c.images;
        SetCurrentGfxDevice(&device);
        // Loading finishes with a device current, yet no cube upload may reach it, as there are no
        // pixels to send.
        cube->PostLoad(0);
        EXPECT_FALSE(device.Called("UploadTextureCube"));
        SetCurrentGfxDevice(nullptr);
    }
}
} // namespace
