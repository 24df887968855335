// Render textures on the recording device: the description and its setters, creating
// the surfaces, binding targets, grabs, the context-loss release and the temporary pool.
#include "runtime/gfx/rendertexture/RenderTexture.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/serialized/SerializedFileWriter.h"

#include "runtime/core/files/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class RenderTextureTest : public ::testing::Test
{
protected:
    // gtest runs this once per suite, and the two fixture aliases further down form suites of
    // their own, so both calls can be repeated within one process. The graphics registration is
    // added before the object model is started.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The caps are one global structure, so the copy taken here, before the changes, is what
        // lets TearDown hand the original values to the next test.
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMipMappedRenderTextures = true;
        caps.hasMultisampledRenderTextures = true;
        caps.hasImplicitMultisampleResolve = false;
        caps.hasRenderToCubemap = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        device.UseBackBufferSurfaces(640, 480);
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        // The list holds IDs rather than pointers: an object that is already destroyed resolves to
        // null and is skipped instead of being destroyed twice.
        for (InstanceID id : objects)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        SetRenderTargetCameraHooks(nullptr);
        SetTextureSystemHooks(nullptr);
        DestroyTempRenderTexturePool();
        // The device is cleared only after the listed objects are destroyed and the pool is reset,
        // so both still run with a current device.
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // The sizes are set after PostLoad and so skip its clamping: Make(0, 0) really describes a 0
    // by 0 texture until a test calls PostLoad itself. No surfaces exist yet; Create or the first
    // SetActive makes them. The ID goes into the list that TearDown destroys, so tests do not
    // delete the result.
    RenderTexture* Make(int width, int height)
    {
        auto* t = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        t->PostLoad(4);
        t->SetWidth(width);
        t->SetHeight(height);
        objects.push_back(t->GetInstanceID());
        return t;
    }
    // Errors accumulate in the log, so this can return one from an earlier step unless the test
    // clears the log first. An empty string means that no error is recorded.
    std::string LastError() const
    {
        const std::vector<std::string> errors = log.Texts(kLogError);
        return errors.empty() ? "" : errors.back();
    }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    // Holds the IDs of textures from Make only; those from the temporary pool are not entered
    // here.
    std::vector<InstanceID> objects;
};

// A camera rendering at 1024 x 768 for the pool's screen-sized requests.
bool CameraAt1024x768(RenderingCameraInfo& out)
{
    out.pixelRect[0] = 10; // the origin does not count
    out.pixelRect[1] = 20;
    out.pixelRect[2] = 1024;
    out.pixelRect[3] = 768;
    // True tells the pool that a camera is rendering; on false it refuses screen-sized requests.
    return true;
}
} // namespace

TEST_F(RenderTextureTest, SerializedFormHasTheDepthFormatBeforeTheColourFormat)
{
    RenderTexture* t = Make(64, 32);
    t->SetColorFormat(4);
    // Depth 1 and colour 4 differ, so writing the two fields in the wrong order would change the
    // bytes.
    t->SetDepthFormat(1);
    t->SetAntiAliasing(2);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*t);
    serialized::FieldWriter expected;
    expected.String("");
    expected.Int32(64);
    expected.Int32(32);
    expected.Int32(2);
    expected.Int32(1); // depth
    expected.Int32(4); // colour
    expected.Bool(false);
    expected.Bool(true);
    expected.Bool(false);
    // Pads after the three flags; without it the filter and all the fields behind it would sit at
    // other offsets.
    expected.Align();
    expected.Int32(1);  // filter
    expected.Int32(1);  // aniso
    expected.Float(0);  // mip bias
    expected.Int32(1);  // wrap: clamp
    EXPECT_EQ(bytes, expected.Bytes());
    // The reader starts as 1 by 1, so equal bytes at the end show that the sizes came from the
    // stream too, not just the two formats that have checks of their own.
    RenderTexture* read = Make(1, 1);
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetDepthFormat(), 1);
    EXPECT_EQ(read->GetColorFormat(), 4);
    EXPECT_EQ(serialize_test::WriteToBytes(*read), bytes);
}

TEST_F(RenderTextureTest, PostLoadClampsTheDescription)
{
    // Make leaves both sizes at zero, and PostLoad raises each to 1.
    RenderTexture* t = Make(0, 0);
    t->PostLoad(0);
    EXPECT_EQ(t->GetWidth(), 1);
    EXPECT_EQ(t->GetHeight(), 1);
    // A cube map takes its height from its width, so 128 by 64 becomes 128 by 128.
    RenderTexture* cube = Make(128, 64);
    cube->SetDimension(kTexDimCube);
    cube->PostLoad(0);
    EXPECT_EQ(cube->GetHeight(), 128);
    // Width 100 is not a power of two, and repeat then falls back to clamp even though the fixture
    // sets npotRenderTextureSupport to 2. The texel size is 1 / 100 = 0.01.
    RenderTexture* npot = Make(100, 64);
    npot->GetSettingsForWriting().m_WrapMode = kTextureWrapRepeat;
    npot->PostLoad(0);
    EXPECT_EQ(npot->GetWrapMode(), kTextureWrapClamp);
    EXPECT_FLOAT_EQ(npot->GetTexelSizeX(), 0.01f);
}

TEST_F(RenderTextureTest, CreateRefusesWithItsMessagesAndKeepsTheHalvedSize)
{
    GetGraphicsCaps().maxRenderTextureSize = 1024;
    struct Case
    {
        int width, height, dimension;
        const char* message; // empty: created
        int createdWidth, createdHeight;
    };
    // 4096 by 2048 is halved twice, through 2048 by 1024, until it fits the limit of 1024, and the
    // texture keeps 1024 by 512 as its own size. 3000 by 2000 is refused rather than reduced to
    // 750 by 500. The cube case is square, so it is the 96 that breaks the power-of-two rule.
    const Case cases[] = {
        {0, 16, kTexDim2D, "RenderTexture.Create failed: width & height must be larger than 0", 0, 0},
        {96, 96, kTexDimCube, "RenderTexture.Create failed: cube maps must be power of two and width must match height",
         0, 0},
        {4096, 2048, kTexDim2D, "", 1024, 512},
        {3000, 2000, kTexDim2D, "RenderTexture.Create failed: requested size is too large.", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        // Without this, the case that succeeds would still find the message of the case before it
        // in LastError.
        log.Clear();
        RenderTexture* t = Make(16, 16);
        t->SetDimension(c.dimension);
        t->SetWidth(c.width);
        t->SetHeight(c.height);
        const bool created = t->Create();
        // An empty message stands for success. LastError is empty only without errors, so the next
        // check also requires a successful Create to log none.
        EXPECT_EQ(created, c.message[0] == 0);
        EXPECT_EQ(LastError(), c.message);
        EXPECT_EQ(t->IsCreated(), created);
        if (created)
        {
            EXPECT_EQ(t->GetWidth(), c.createdWidth);
            EXPECT_EQ(t->GetHeight(), c.createdHeight);
        }
    }
    // A failing device leaves the texture described and the total unchanged.
    device.failDepthSurfaces = true;
    // The texture created in the loop is still alive, so both figures are compared with a starting
    // value and not with zero.
    const int64_t before = device.GetRenderTextureMemory();
    const int live = device.liveSurfaces;
    RenderTexture* t = Make(64, 64);
    EXPECT_FALSE(t->Create());
    EXPECT_EQ(LastError(), "RenderTexture.Create failed");
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(device.GetRenderTextureMemory(), before);
    // An unchanged count means that any surface made before the depth surface failed has been
    // given back.
    EXPECT_EQ(device.liveSurfaces, live);
}

TEST_F(RenderTextureTest, SettersRefuseWhileCreated)
{
    RenderTexture* t = Make(64, 64);
    // The value is checked before creation too: 3 is refused and the sample count stays at 1.
    t->SetAntiAliasing(3);
    EXPECT_EQ(LastError(), "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    EXPECT_EQ(t->GetAntiAliasing(), 1);
    ASSERT_TRUE(t->Create());
    // Drops the error from the refused 3, so the check for an empty log covers only the next call.
    log.Clear();
    t->SetAntiAliasing(1); // the current value: nothing
    EXPECT_TRUE(log.All().empty());
    struct Case
    {
        void (*set)(RenderTexture*);
        const char* message;
    };
    // Each setter has a message of its own, so the loop can compare the latest error without
    // clearing the log in between. The values need to differ from the current ones, such as 4
    // samples against 1, because setting the current value may return silently.
    const Case cases[] = {
        {[](RenderTexture* r) { r->SetWidth(32); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture* r) { r->SetColorFormat(0); }, "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture* r) { r->SetDepthFormat(0); }, "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture* r) { r->SetDimension(kTexDimCube); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture* r) { r->SetAntiAliasing(4); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture* r) { r->SetMipMap(true); },
         "Setting mipmap mode of render texture that is loaded not supported!"},
        {[](RenderTexture* r) { r->SetSRGBReadWrite(true); },
         "Changing srgb mode of render texture that is loaded not supported!"},
    };
    for (const Case& c : cases)
    {
        c.set(t);
        EXPECT_EQ(LastError(), c.message);
    }
    EXPECT_EQ(t->GetWidth(), 64);
    EXPECT_EQ(t->GetDimension(), kTexDim2D);
}

TEST_F(RenderTextureTest, AntiAliasedTexturesWithoutImplicitResolveGetThreeSurfaces)
{
    // This twin with one sample is never created; its size estimate alone is the yardstick for the
    // anti-aliased texture.
    RenderTexture* single = Make(256, 256);
    single->SetMipMap(true);
    const int singleEstimate = single->GetRuntimeMemorySize();
    RenderTexture* t = Make(256, 256);
    t->SetMipMap(true);
    t->SetAntiAliasing(4);
    // Cleared so that the records begin with this texture's surfaces. The indices below rely on
    // the creation order colour, resolve, depth.
    device.createdSurfaces.clear();
    const int64_t before = device.GetRenderTextureMemory();
    ASSERT_TRUE(t->Create());
    ASSERT_EQ(device.createdSurfaces.size(), 3u);
    const auto& color = device.createdSurfaces[0];
    const auto& resolve = device.createdSurfaces[1];
    const auto& depth = device.createdSurfaces[2];
    EXPECT_TRUE(color.color && resolve.color && !depth.color);
    // The multisampled colour surface has no texture ID. The texture's own ID belongs to the
    // single-sample surface that it is resolved into.
    EXPECT_EQ(color.texture, 0u);
    EXPECT_EQ(color.samples, 4);
    EXPECT_EQ(resolve.texture, t->GetTextureID());
    EXPECT_EQ(resolve.samples, 1);
    EXPECT_EQ(color.flags & 2u, 0u); // no mip levels with samples
    // The estimate is the single-sample size times the sample count, here 4, and the resolve
    // surface adds nothing to it. The device's total has to rise by the same amount, so that
    // Release can take it off again and end at the starting value.
    EXPECT_EQ(t->GetRuntimeMemorySize(), 4 * singleEstimate);
    EXPECT_EQ(device.GetRenderTextureMemory() - before, 4 * singleEstimate);
    EXPECT_NE(t->GetResolvedColorSurface(), nullptr);
    t->Release();
    EXPECT_EQ(device.GetRenderTextureMemory(), before);
    EXPECT_FALSE(t->IsCreated());
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureUnbindsItWithAnError)
{
    RenderTexture* t = Make(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_EQ(RenderTexture::GetActive(), t);
    // Release has to clear the active pointer as well, or GetActive would go on returning a
    // texture without surfaces.
    t->Release();
    EXPECT_EQ(LastError(), "Releasing render texture that is set to be RenderTexture.active!");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, BindingAnswersWhetherTheTargetChanged)
{
    RenderTexture* t = Make(128, 64);
    ASSERT_TRUE(RenderTexture::SetActive(t));
    EXPECT_TRUE(t->IsCreated()); // made on first use
    EXPECT_EQ(device.viewport[2], 128);
    // The 7 is a marker: a second binding that set the viewport again would turn it back into 128.
    device.viewport[2] = 7;
    EXPECT_FALSE(RenderTexture::SetActive(t));
    EXPECT_EQ(device.viewport[2], 7); // left alone

    // The back buffer answers true each time and takes the camera's pixel rectangle,
    // flipped for the device's origin.
    RenderTargetCameraHooks hooks;
    hooks.getCurrentPixelRect = [](int out[4]) {
        out[0] = 1;
        out[1] = 2;
        out[2] = 300;
        out[3] = 200;
    };
    // With y 2 and height 200 on a back buffer 480 high, the flipped y is 480 - 2 - 200 = 278.
    hooks.flipScreenRectY = [](int rect[4]) { rect[1] = 480 - rect[1] - rect[3]; };
    SetRenderTargetCameraHooks(&hooks);
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(device.viewport[1], 278);
    EXPECT_EQ(device.viewport[2], 300);
    EXPECT_FALSE(device.invertProjection);

    // The flag conversion: 2 -> 8, 4 -> 1, 8 -> 2.
    RenderTexture::SetActive(t, 0, -1, 2 | 4 | 8);
    // The input 14 has to arrive as 11, so handing the bits through unchanged would fail here.
    EXPECT_EQ(device.lastTargetFlags, 8u | 1u | 2u);
}

TEST_F(RenderTextureTest, LeavingAnAntiAliasedTargetResolvesIt)
{
    RenderTexture* aa = Make(64, 64);
    aa->SetAntiAliasing(2);
    RenderTexture* other = Make(64, 64);
    // Binding alone copies nothing; the samples are resolved when another target takes over.
    RenderTexture::SetActive(aa);
    EXPECT_TRUE(device.resolves.empty());
    RenderTexture::SetActive(other);
    ASSERT_EQ(device.resolves.size(), 1u);
    EXPECT_EQ(device.resolves[0].first, aa->GetColorSurface());
    EXPECT_EQ(device.resolves[0].second, aa->GetResolvedColorSurface());
    RenderTexture::SetActive(aa);
    // Going from the other texture back to this one adds no resolve, because the other has a
    // single sample. Binding the same texture again with flag 2 forces a resolve without leaving
    // the target, which makes two in all.
    RenderTexture::SetActive(aa, 0, -1, 2); // the same texture again with flag 2
    EXPECT_EQ(device.resolves.size(), 2u);
}

TEST_F(RenderTextureTest, MipLevelsAreClampedAndShrinkTheViewport)
{
    RenderTexture* mips = Make(256, 256);
    mips->SetMipMap(true);
    // A 256 by 256 texture has levels 0 to 8, since 256 >> 8 = 1, so level 10 is clamped to 8 and
    // the viewport shrinks to 1 by 1.
    RenderTexture::SetActive(mips, 10);
    EXPECT_EQ(device.lastTargetMip, 8);
    EXPECT_EQ(device.viewport[2], 1);
    EXPECT_EQ(device.viewport[3], 1);
    // Without mip levels only level 0 exists, so the same request keeps the full 256.
    RenderTexture* plain = Make(256, 256);
    RenderTexture::SetActive(plain, 10);
    EXPECT_EQ(device.lastTargetMip, 0);
    EXPECT_EQ(device.viewport[2], 256);
}

TEST_F(RenderTextureTest, GrabsAreClippedToTheTexture)
{
    RenderTexture* t = Make(64, 64);
    const int grabs = device.GetGrabCount();
    // The left edge moves from -10 to 0 and the width comes down from 100 to the texture's 64. The
    // height is limited to 64 as well, not to 64 - 5 = 59, although the grab starts at y 5.
    t->GrabPixels(-10, 5, 100, 100);
    ASSERT_EQ(device.grabs.size(), 1u);
    const auto& grab = device.grabs[0];
    EXPECT_EQ(grab.color, t->GetColorSurface()); // created for the grab
    EXPECT_EQ(grab.x, 0);
    EXPECT_EQ(grab.y, 5);
    EXPECT_EQ(grab.width, 64);
    EXPECT_EQ(grab.height, 64);
    EXPECT_EQ(device.GetGrabCount(), grabs + 1);
    // GL devices keep the texel height; others flip it for an upside-down copy.
    t->CorrectVerticalTexelSize(false);
    EXPECT_GT(t->GetTexelSizeY(), 0.0f);
    // Each of the two flags produces a record of its own, hence two entries.
    RenderTexture::DiscardContents(t, true, true);
    EXPECT_EQ(device.discarded.size(), 2u);
    RenderTexture* never = Make(8, 8);
    // A texture without surfaces has nothing to discard, so the count stays at 2.
    never->DiscardContents();
    EXPECT_EQ(device.discarded.size(), 2u);
}

TEST_F(RenderTextureTest, SRGBWriteFollowsTheTargetInLinearSpace)
{
    // Static, because a lambda without captures could not read a plain local, and the test changes
    // the value between calls. 1 is the linear space.
    static int space = 1;
    TextureSystemHooks hooks;
    hooks.getActiveColorSpace = [] { return space; };
    SetTextureSystemHooks(&hooks);
    RenderTexture* srgb = Make(8, 8);
    srgb->SetSRGBReadWrite(true);
    EXPECT_TRUE(srgb->GetSRGB());
    RenderTexture* linear = Make(8, 8);
    UpdateSRGBWriteForTarget(srgb);
    EXPECT_TRUE(device.srgbWrite);
    UpdateSRGBWriteForTarget(linear);
    EXPECT_FALSE(device.srgbWrite);
    // Null stands for the back buffer, which has no sRGB flag to follow and goes by the colour
    // space alone: on for 1, off for 0.
    UpdateSRGBWriteForTarget(nullptr);
    EXPECT_TRUE(device.srgbWrite);
    space = 0;
    UpdateSRGBWriteForTarget(nullptr);
    EXPECT_FALSE(device.srgbWrite);
}

TEST_F(RenderTextureTest, AContextLossReleasesEveryTextureAndBindsTheBackBuffer)
{
    RenderTexture* a = Make(32, 32);
    RenderTexture* b = Make(32, 32);
    ASSERT_TRUE(a->Create());
    // This texture gets its surfaces from the binding and is the active target when ReleaseAll
    // runs.
    RenderTexture::SetActive(b);
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device.boundColor, device.GetBackBufferColorSurface());
    // Release on an active texture logs an error, but ReleaseAll has to take the active one away
    // silently.
    EXPECT_TRUE(log.Texts(kLogError).empty());
    // The description outlives the surfaces, so binding can build them again.
    EXPECT_TRUE(RenderTexture::SetActive(a)); // made again
    EXPECT_TRUE(a->IsCreated());
}

TEST_F(RenderTextureTest, WithoutADeviceNothingIsCreated)
{
    // Both calls answer false and log nothing, unlike a device that is present but fails, where
    // Create reports an error.
    SetCurrentGfxDevice(nullptr);
    RenderTexture* t = Make(32, 32);
    EXPECT_FALSE(t->Create());
    EXPECT_FALSE(RenderTexture::SetActive(t));
    EXPECT_TRUE(log.All().empty());
}

TEST_F(RenderTextureTest, PoolSizesScreenRequestsFromTheRenderingCamera)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    EXPECT_EQ(pool.GetTemporary(-2, -2, 2, 0, 0, 1, 1), nullptr); // no camera
    RenderTargetCameraHooks hooks;
    hooks.getRenderingCamera = &CameraAt1024x768;
    SetRenderTargetCameraHooks(&hooks);
    // -2 asks for half of the camera's size: 1024 / 2 = 512 and 768 / 2 = 384.
    RenderTexture* half = pool.GetTemporary(-2, -2, 2, 0, 0, 1, 1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWidth(), 512);
    EXPECT_EQ(half->GetHeight(), 384);
    // One side of zero or less hands both sides to the camera, so the 256 is dropped and the
    // result is the full 1024 by 768.
    RenderTexture* full = pool.GetTemporary(256, 0, 2, 0, 0, 1, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 1024);
    EXPECT_EQ(full->GetHeight(), 768);
    // Cube maps cannot take the camera's size, and their sides must be equal powers of two, which
    // 64 by 32 is not.
    EXPECT_EQ(pool.GetTemporary(-1, -1, 2, 0, kTempRTCubemap, 1, 1), nullptr);
    EXPECT_EQ(pool.GetTemporary(64, 32, 2, 0, kTempRTCubemap, 1, 1), nullptr);
    // Three samples are refused before the counter is raised, so no number is used up and no
    // object is made.
    const int created = pool.GetCreatedCount();
    EXPECT_EQ(pool.GetTemporary(64, 64, 2, 0, 0, 1, 3), nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), created);
    // ReleaseAll also destroys textures that are still handed out, so the ID has to be read while
    // the pointer is valid.
    const InstanceID halfID = half->GetInstanceID();
    pool.ReleaseAll();
    EXPECT_EQ(ResolveRenderTexturePPtr(halfID), nullptr);
}

TEST_F(RenderTextureTest, PoolReusesReturnedTexturesAndCollectsThemAfterFifteenFrames)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* first = pool.GetTemporary(64, 64, 2, 0, 0, 1, 1);
    RenderTexture* second = pool.GetTemporary(64, 64, 2, 0, 0, 1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The number in the name is the pool's count of textures made, so it starts anew with each
    // pool.
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");
    EXPECT_EQ(first->GetHideFlags(), kDontSave);
    // This one goes back first and so stands at the front of the free list, where the search
    // begins.
    pool.Release(second);
    pool.Release(first);
    first->GetSettingsForWriting().m_WrapMode = kTextureWrapRepeat;
    RenderTexture* again = pool.GetTemporary(64, 64, 2, 0, 0, 1, 1);
    EXPECT_EQ(again, second); // the first returned
    // It now queues behind the other one, so the next request gets the texture whose wrap mode was
    // changed above. Handing out resets the sampler settings, which turns repeat back into clamp.
    pool.Release(again);
    RenderTexture* reused = pool.GetTemporary(64, 64, 2, 0, 0, 1, 1);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->GetWrapMode(), kTextureWrapClamp);
    EXPECT_EQ(reused->GetAnisoLevel(), 0);

    // Null does nothing; a second release logs once.
    pool.Release(nullptr);
    // The first call moves the texture to the free list; the second no longer finds it among the
    // handed-out ones and logs.
    pool.Release(reused);
    pool.Release(reused);
    EXPECT_EQ(log.CountMessages("Attempting to release RenderTexture that were not gotten as a temp buffer"), 1);

    // Returned in frame 100: reusable in 115, gone in the collection of 116.
    while (pool.GetFrame() < 100)
        pool.GarbageCollect(15);
    RenderTexture* aged = pool.GetTemporary(32, 32, 2, 0, 0, 1, 1);
    const InstanceID agedID = aged->GetInstanceID();
    pool.Release(aged);
    while (pool.GetFrame() < 115)
        pool.GarbageCollect(15);
    EXPECT_NE(ResolveRenderTexturePPtr(agedID), nullptr);
    // Frame 115 gave an age of 15, which does not exceed the limit; this call raises it to 16.
    pool.GarbageCollect(15);
    EXPECT_EQ(pool.GetFrame(), 116);
    EXPECT_EQ(ResolveRenderTexturePPtr(agedID), nullptr);

    // Read/write sRGB in Gamma space never matches a returned texture: it is stored
    // without sRGB. In Linear space it does.
    RenderTexture* srgb = pool.GetTemporary(16, 16, 2, 0, 0, kRTReadWriteSRGB, 1);
    EXPECT_FALSE(srgb->GetSRGB());
    pool.Release(srgb);
    // The request asks for sRGB and the returned texture reports none, so the walk passes it by
    // and a new one is made.
    RenderTexture* srgbAgain = pool.GetTemporary(16, 16, 2, 0, 0, kRTReadWriteSRGB, 1);
    EXPECT_NE(srgbAgain, srgb);
    pool.Release(srgbAgain);
    static int space = 1;
    TextureSystemHooks hooks;
    hooks.getActiveColorSpace = [] { return space; };
    SetTextureSystemHooks(&hooks);
    RenderTexture* linearSRGB = pool.GetTemporary(16, 16, 2, 0, 0, kRTReadWriteSRGB, 1);
    EXPECT_TRUE(linearSRGB->GetSRGB());
    pool.Release(linearSRGB);
    EXPECT_EQ(pool.GetTemporary(16, 16, 2, 0, 0, kRTReadWriteSRGB, 1), linearSRGB);

    // A level load collects everything returned.
    pool.Release(linearSRGB);
    // The frame is raised before ages are compared, so even a texture returned just now has age 1,
    // above the limit of 0.
    pool.GarbageCollect(0);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetHandedOutCount(), 0u);
}

// Every returned texture stays reusable until a collection ages it out, however many are
// returned within a frame; the collection of frame F + 16 destroys those returned in F.
using TempRenderTexturePoolBoundTest = RenderTextureTest;

TEST_F(TempRenderTexturePoolBoundTest, ReturnedTexturesStayUntilTheCollectionAgesThemOut)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // The width keeps growing across the four rounds, so each request in the filling loop has to
    // make a new object.
    int size = 1;
    for (size_t returned : {size_t(1), size_t(64), size_t(65), size_t(200)})
    {
        pool.ReleaseAll();
        std::vector<InstanceID> ids;
        for (size_t i = 0; i < returned; ++i)
        {
            RenderTexture* texture = pool.GetTemporary(size, 8, 0, 0, 0, 1, 1);
            ++size; // never the size of a returned one
            ASSERT_NE(texture, nullptr);
            ids.push_back(texture->GetInstanceID());
            pool.Release(texture);
        }
        EXPECT_EQ(pool.GetFreeCount(), returned);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_NE(ResolveRenderTexturePPtr(ids[i]), nullptr) << returned << " returned, texture " << i;
        // The oldest returned is still handed out again.
        RenderTexture* oldest = pool.GetTemporary(size - static_cast<int>(returned), 8, 0, 0, 0, 1, 1);
        // The width has moved on by the number returned, so subtracting that gives the round's
        // first one: after 64 textures of widths 2 to 65 it stands at 66, and 66 - 64 = 2.
        ASSERT_NE(oldest, nullptr);
        EXPECT_EQ(oldest->GetInstanceID(), ids.front()) << returned;
        // It goes back within the same frame, so its age stays equal to the others' and one
        // collection still removes them all.
        pool.Release(oldest);
        // Fifteen collections keep them; the sixteenth destroys them all.
        for (int frame = 0; frame < 15; ++frame)
            pool.GarbageCollect(kTempRenderTextureMaxUnusedFrames);
        EXPECT_EQ(pool.GetFreeCount(), returned);
        pool.GarbageCollect(kTempRenderTextureMaxUnusedFrames);
        EXPECT_EQ(pool.GetFreeCount(), 0u);
        for (InstanceID id : ids)
            EXPECT_EQ(ResolveRenderTexturePPtr(id), nullptr) << returned;
    }
    // A texture destroyed while returned leaves the list at the next request's walk.
    pool.ReleaseAll();
    RenderTexture* destroyed = pool.GetTemporary(4, 4, 0, 0, 0, 1, 1);
    pool.Release(destroyed);
    DestroyObjectNow(destroyed);
    // The pool is not told about the destruction, so the dead entry still counts until a walk
    // meets it.
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    RenderTexture* other = pool.GetTemporary(4, 4, 0, 0, 0, 1, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.Release(other);
    pool.ReleaseAll();
}

// The free list's and the handed-out set's nodes are blocks of the process-wide node
// pools ("mempoolalloc", 32768-byte bubbles, on the list of pools), given back on return.
using TempRenderTexturePoolNodesTest = RenderTextureTest;

TEST_F(TempRenderTexturePoolNodesTest, TheListsNodesComeFromTheSharedNodePools)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    pool.ReleaseAll();
    FixedBlockPool& freeNodes = TempRenderTexturePool::GetFreeListNodePool();
    FixedBlockPool& setNodes = TempRenderTexturePool::GetHandedOutNodePool();
    EXPECT_EQ(freeNodes.GetBubbleSize(), 32768);
    EXPECT_EQ(setNodes.GetBubbleSize(), 32768);
    // The node pools are shared by the whole process and may already hold blocks for others, so
    // only differences are checked.
    const int freeBefore = freeNodes.GetUsedBlockCount();
    const int setBefore = setNodes.GetUsedBlockCount();
    std::vector<RenderTexture*> textures;
    for (int i = 0; i < 5; ++i)
        textures.push_back(pool.GetTemporary(8 + i, 8, 0, 0, 0, 1, 1));
    EXPECT_EQ(setNodes.GetUsedBlockCount(), setBefore + 5);
    // Each return frees a set node and takes a list node: 5 - 3 = 2 remain in the set and 3 appear
    // in the list.
    for (int i = 0; i < 3; ++i)
        pool.Release(textures[static_cast<size_t>(i)]);
    EXPECT_EQ(setNodes.GetUsedBlockCount(), setBefore + 2);
    EXPECT_EQ(freeNodes.GetUsedBlockCount(), freeBefore + 3);
    pool.ReleaseAll();
    EXPECT_EQ(setNodes.GetUsedBlockCount(), setBefore);
    EXPECT_EQ(freeNodes.GetUsedBlockCount(), freeBefore);
}

TEST_F(RenderTextureTest, ThePoolIsMadeAndDestroyedWithTheEngine)
{
    // The engine's start and shutdown steps own the pool; the class has no callbacks.
    const ClassCallbacks* callbacks = GetClassCallbacks(RenderTexture::kClassID);
    ASSERT_NE(callbacks, nullptr);
    EXPECT_EQ(callbacks->init, nullptr);
    EXPECT_EQ(callbacks->cleanup, nullptr);
    // Resetting an empty pool pointer does nothing, so this works whether or not a pool exists.
    DestroyTempRenderTexturePool();
    CreateTempRenderTexturePool();
    ASSERT_NE(GetTempRenderTexturePool(), nullptr);
    RenderTexture* handedOut = GetTempRenderTexturePool()->GetTemporary(8, 8, 0, 0, 0, 1, 1);
    // The first texture is still out, so an equal request finds nothing in the free list and makes
    // a second one.
    RenderTexture* returned = GetTempRenderTexturePool()->GetTemporary(8, 8, 0, 0, 0, 1, 1);
    const InstanceID ids[2] = {handedOut->GetInstanceID(), returned->GetInstanceID()};
    GetTempRenderTexturePool()->Release(returned);
    // Shut-down: every pooled texture goes, then the pool.
    GetTempRenderTexturePool()->ReleaseAll();
    // This only resets the pointer to the pool, which is why ReleaseAll comes first.
    DestroyTempRenderTexturePool();
    EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
    for (InstanceID id : ids)
        EXPECT_EQ(ResolveRenderTexturePPtr(id), nullptr);
}
