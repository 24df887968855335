// Image filter chains and blits on the OpenGL ES 2 and 3 devices over headless EGL with
// the engine's built-in resource file: which textures each filter of a pass reads and
// writes, when the pass's temporaries go back to the pool, the copy a forced chain
// makes without filters, the LDR switch of an HDR pass, the shared depth of a pass
// target, and the blits themselves.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/RenderServices.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace
{
using namespace gles_scene_test;

// What one filter call saw at the moment it ran. The pool count and the chain's first texture are
// copied here because Run changes both before the test can look.
struct FilterCall
{
    Object* component;
    RenderTexture* source;
    RenderTexture* destination;
    size_t handedOut;
    RenderTexture* first;
    int destinationFormat;
    bool sharesSourceDepth;
};
// Lives as long as the process, so SetUp has to clear it between tests.
std::vector<FilterCall>& Calls()
{
    static std::vector<FilterCall> calls;
    return calls;
}
// The callback is a plain function without user data, so it reaches the chain under test through
// this pointer.
ImageFilterChain* s_Chain = nullptr;

void Record(Object* component, RenderTexture* source, RenderTexture* destination)
{
    // As a filter would: its destination becomes the target.
    SetRenderTargetForBlit(destination, 0);
    // Compared after the target is set, so it shows the depth surface that is really bound. The
    // screen as destination counts as not sharing.
    const bool shares =
        destination && source && CurrentGfxDevice().GetActiveRenderDepthSurface() == source->GetDepthSurface();
    // A format of -1 stands for the screen, which has no render texture to ask.
    Calls().push_back(FilterCall{component, source, destination, GetTempRenderTexturePool()->GetHandedOutCount(),
                                 s_Chain ? s_Chain->GetFirstTexture() : nullptr,
                                 destination ? destination->GetColorFormat() : -1, shares});
}

// Gives each test a current camera, the built-in shaders and a temporary pool, so that a chain can
// be prepared and run directly without rendering the camera.
class ImageFiltersOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The file must be in place before the built-in resources are initialised; the copy shader
        // that the blits use comes from it.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InstallRenderServices();
        // A pool made here is destroyed at the end; one that already existed is only emptied,
        // since it is not this fixture's to destroy.
        if (!GetTempRenderTexturePool())
        {
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
        Calls().clear();
        m_Camera = MakeCamera();
        m_CameraID = m_Camera->GetInstanceID();
        // The chain asks for temporaries by camera size, so without a current camera Prepare would
        // have nothing to measure them by.
        GetCameraRegistry().SetCurrentCamera(m_Camera);
        s_Chain = &m_Camera->GetImageFilters();
    }
    void ReleaseDeviceObjects() override
    {
        s_Chain = nullptr;
        // The fixture's objects are gone by now: the camera is looked up by its id.
        if (auto* camera = dynamic_cast<Camera*>(Object::FindByInstanceID(m_CameraID)))
        {
            ImageFilterChain& chain = camera->GetImageFilters();
            // The tokens may be destroyed already; removal only compares their addresses.
            for (Object* token : m_Tokens)
                chain.RemoveImageFilter(token, &Record);
        }
        if (m_OwnPool)
            DestroyTempRenderTexturePool();
        else if (GetTempRenderTexturePool())
            GetTempRenderTexturePool()->ReleaseAll();
        assets_test::UnloadBuiltinResources();
    }
    // A filter whose component is a fresh object (no game object: all share position -1).
    Object* AddFilter(bool transformsToLDR = false, bool afterOpaque = false)
    {
        // A material is no component, so its position is -1, and entries with equal positions keep
        // the order in which they were added. It still has to be a live object, because Run skips
        // filters whose component is gone.
        Object* token = MakeMaterial(nullptr, ColorRGBAf(1, 1, 1, 1));
        m_Tokens.push_back(token);
        m_Camera->GetImageFilters().AddImageFilter(ImageFilter{token, &Record, transformsToLDR, afterOpaque});
        return token;
    }
    size_t HandedOut() const { return GetTempRenderTexturePool()->GetHandedOutCount(); }
    // Reads from whichever framebuffer is bound at the time, so the caller binds the wanted one
    // first.
    Pixel ReadBack(int x, int y) const
    {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    vanta::test::TempDir m_Dir;
    bool m_OwnPool = false;
    Camera* m_Camera = nullptr;
    InstanceID m_CameraID = 0;
    std::vector<Object*> m_Tokens;
};
} // namespace

TEST_P(ImageFiltersOnGles, OneFinalFilterReadsTheCameraTextureAndWritesTheTargetWithoutAnotherTemporary)
{
    Object* filter = AddFilter();
    ImageFilterChain& chain = m_Camera->GetImageFilters();
    chain.Prepare(false, false, 1);
    RenderTexture* first = chain.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), kSize);
    // Counted after Prepare, so it includes the two chain textures; the callback must see the same
    // number if no extra one was taken.
    const size_t taken = HandedOut();
    // The arguments after the target are: not forced, final pass, nothing grabbed, no HDR.
    chain.Run(nullptr, false, false, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].component, filter);
    EXPECT_EQ(Calls()[0].source, first);
    // Null is the screen: a single filter is also the last one and writes the target itself.
    EXPECT_EQ(Calls()[0].destination, nullptr);
    EXPECT_EQ(Calls()[0].handedOut, taken);
    EXPECT_EQ(HandedOut(), 0u) << "the final pass gives both chain textures back";
    EXPECT_EQ(chain.GetFirstTexture(), nullptr);
}

TEST_P(ImageFiltersOnGles, ThreeFinalFiltersPingPongThroughOneExtraTemporary)
{
    AddFilter();
    AddFilter();
    AddFilter();
    ImageFilterChain& chain = m_Camera->GetImageFilters();
    chain.Prepare(false, false, 1);
    RenderTexture* first = chain.GetFirstTexture();
    const size_t taken = HandedOut();
    chain.Run(nullptr, false, false, false, false);
    ASSERT_EQ(Calls().size(), 3u);
    // The path checked here is first, extra, first, screen: the second filter writes back into the
    // texture the first one read.
    RenderTexture* extra = Calls()[0].destination;
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(extra, first);
    EXPECT_EQ(Calls()[0].source, first);
    // One more than after Prepare, taken before the first callback runs.
    EXPECT_EQ(Calls()[0].handedOut, taken + 1);
    EXPECT_EQ(Calls()[1].source, extra);
    EXPECT_EQ(Calls()[1].destination, first);
    EXPECT_EQ(Calls()[2].source, first);
    EXPECT_EQ(Calls()[2].destination, nullptr);
    // The extra temporary is returned as the spare, the two chain textures by the end of the final
    // pass.
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(ImageFiltersOnGles, AForcedChainWithoutFiltersCopiesTheCameraTextureToTheTarget)
{
    ImageFilterChain& chain = m_Camera->GetImageFilters();
    // Forcing makes Prepare take textures although the chain has no filters; without it the call
    // would return at once.
    chain.Prepare(true, false, 1);
    RenderTexture* first = chain.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    // Stands in for the camera's drawing: the texture is filled with green.
    RenderTexture::SetActive(first, 0, -1);
    const float green[4] = {0, 1, 0, 1};
    ClearRenderTarget(7, green, 1.0f, 0);
    RenderTexture::SetActive(nullptr, 0, -1);
    // The screen is made black, so green found there later can only come from the copy.
    const float black[4] = {0, 0, 0, 1};
    ClearRenderTarget(7, black, 1.0f, 0);
    chain.Run(nullptr, true, false, false, false);
    // The copy counts as a write to the target, so the last target is the screen given to Run.
    EXPECT_EQ(chain.GetLastTarget(), nullptr);
    EXPECT_EQ(HandedOut(), 0u);
    EXPECT_EQ(At(3, 3), (Pixel{0, 255, 0, 255}));
    // Together with the point near the opposite corner this shows that the quad reaches across the
    // whole screen.
    EXPECT_EQ(At(kSize - 3, kSize - 3), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(ImageFiltersOnGles, InAnHDRPassTheFilterThatTransformsToLDRGetsAnLDRTargetAndItsSourceGoesAtOnce)
{
    // Where the device has no HDR format the HDR temporaries are of the default format;
    // which texture goes where, and when, is the same.
    const int hdrFormat = CurrentGfxDevice().GetDefaultHDRRenderTextureFormat();
    // The formats can be told apart only when the device has a separate HDR one, so the format
    // check below depends on this.
    const bool distinct = hdrFormat != CurrentGfxDevice().GetDefaultRenderTextureFormat();
    AddFilter();
    // The middle filter is the one that switches, which gives a filter before it in HDR and one
    // after it in LDR.
    AddFilter(true);
    AddFilter();
    ImageFilterChain& chain = m_Camera->GetImageFilters();
    chain.Prepare(false, true, 1);
    RenderTexture* first = chain.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    // The first texture is HDR at this point; during the pass an LDR one replaces it.
    EXPECT_EQ(first->GetColorFormat(), hdrFormat);
    chain.Run(nullptr, false, false, false, true);
    ASSERT_EQ(Calls().size(), 3u);
    RenderTexture* hdrExtra = Calls()[0].destination;
    EXPECT_EQ(Calls()[0].destinationFormat, hdrFormat);
    // The second filter reads the HDR temporary and writes a new LDR one, which takes
    // the first texture's place in the chain.
    EXPECT_EQ(Calls()[1].source, hdrExtra);
    if (distinct)
    {
        EXPECT_NE(Calls()[1].destinationFormat, hdrFormat);
    }
    // The replacement is taken while the old first texture is still handed out, so the two cannot
    // be the same.
    EXPECT_NE(Calls()[1].destination, first);
    EXPECT_EQ(Calls()[1].first, Calls()[1].destination);
    // By the third filter the HDR temporary it read is back in the pool.
    EXPECT_EQ(Calls()[2].source, Calls()[1].destination);
    // During the second call three textures are out: the LDR one, the chain's second and the HDR
    // temporary. Before the third call the HDR one is released, leaving two.
    EXPECT_EQ(Calls()[2].handedOut, Calls()[1].handedOut - 1);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(ImageFiltersOnGles, APassTargetOfTheSourcesSizeSharesTheSourcesDepth)
{
    AddFilter();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // Has the camera's size and a depth buffer of its own, so sharing can be seen as a choice and
    // not as the lack of another depth.
    RenderTexture* same = pool.GetTemporary(kSize, kSize, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ImageFilterChain& chain = m_Camera->GetImageFilters();
    chain.Prepare(false, false, 1);
    chain.Run(same, false, false, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Calls()[0].sharesSourceDepth);
    // The chain never releases the pass target, so the test returns what it took.
    pool.Release(same);

    // A target of another size keeps its own depth.
    Calls().clear();
    RenderTexture* half = pool.GetTemporary(kSize / 2, kSize / 2, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    // Needed again because the final pass before it gave both chain textures back.
    chain.Prepare(false, false, 1);
    chain.Run(half, false, false, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_FALSE(Calls()[0].sharesSourceDepth);
    pool.Release(half);
}

TEST_P(ImageFiltersOnGles, BlitCopyCopiesATextureExactlyAndABadPassNumberDrawsNothing)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Registers the texture with the fixture's objects instead of destroying it in the test.
    m_Objects.push_back(texture->GetInstanceID());
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(4, 4, 4 /* RGBA32 */, 0, 1));
    texture->SetFilterMode(0);
    std::vector<Pixel> colors(16);
    for (int i = 0; i < 16; ++i)
    {
        // Every texel differs and all values fit a byte: the last one, i = 15, is 240, 15, 105. A
        // shifted or mirrored copy would therefore show.
        colors[static_cast<size_t>(i)] = Pixel{i * 16, 255 - i * 16, i * 7, 255};
        for (int k = 0; k < 4; ++k)
            texture->GetRawImageData()[i * 4 + k] = static_cast<uint8_t>(colors[static_cast<size_t>(i)][k]);
    }
    texture->Apply(false, false);

    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // As large as the source, so each pixel must match exactly one texel.
    RenderTexture* target = pool.GetTemporary(4, 4, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(target, nullptr);
    BlitCopy(texture, target);
    RenderTexture::SetActive(target, 0, -1);
    // OpenGL ES 2 has a single framebuffer binding, which glReadPixels reads from, so the target's
    // cached framebuffer is bound by hand.
    if (GetParam() == 2)
        if (const uint32_t* framebuffer = FindCachedFramebufferGLES(CurrentTargetSetGLES()))
            glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Row y of the target must equal row y of the source data, which also shows that the
            // copy did not turn the picture over.
            EXPECT_EQ(ReadBack(x, y), colors[static_cast<size_t>(y * 4 + x)]) << x << ", " << y;
        }
    RenderTexture::SetActive(nullptr, 0, -1);

    // Starts after the copy, so the message can only come from the blit below.
    vanta::test::LogCapture log;
    Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, "Internal-BlitCopy.shader"));
    ASSERT_NE(shader, nullptr);
    Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    // Pass 5 lies past the material's passes, so BlitMaterial logs the error in place of drawing a
    // quad.
    BlitMaterial(texture, target, material, 5, true);
    EXPECT_NE(log.Find("Invalid pass number for Graphics.Blit"), nullptr);
    pool.Release(target);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(ImageFiltersOnGles, FiltersRunInTheOrderOfTheirComponents)
{
    GameObject* gameObject = NewObject("filters", Vector3f(0, 0, 0));
    // Three components on one object, so their positions rise in the order a, b, c.
    Camera* a = Add<Camera>(*gameObject);
    Camera* b = Add<Camera>(*gameObject);
    Camera* c = Add<Camera>(*gameObject);
    ImageFilterChain chain;
    // Added out of order on purpose: c comes first, a moves in front of it, and b walks past c and
    // stops behind a.
    for (Object* component : {static_cast<Object*>(c), static_cast<Object*>(a), static_cast<Object*>(b)})
        chain.AddImageFilter(ImageFilter{component, &Record, false, false});
    ASSERT_EQ(chain.GetFinalFilters().size(), 3u);
    EXPECT_EQ(chain.GetFinalFilters()[0].component, a);
    EXPECT_EQ(chain.GetFinalFilters()[1].component, b);
    EXPECT_EQ(chain.GetFinalFilters()[2].component, c);
    // Removal must close the gap and leave the order of the others alone, so c moves up to index
    // 1.
    chain.RemoveImageFilter(b, &Record);
    ASSERT_EQ(chain.GetFinalFilters().size(), 2u);
    EXPECT_EQ(chain.GetFinalFilters()[1].component, c);
}

TEST_P(ImageFiltersOnGles, TheShellsLowerResolutionFrameIsStretchedOverTheBackBufferThroughTheCopy)
{
    // The shell's target: a 32 x 32 GL texture, left half red and right half blue,
    // shown through the screen manager's blit texture.
    std::vector<uint8_t> texels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* t = &texels[static_cast<size_t>((y * 32 + x) * 4)];
            // Columns 0 to 15 are red and 16 to 31 blue, so the border lies in the exact middle
            // and stays there when stretched.
            t[0] = x < 16 ? 255 : 0;
            t[1] = 0;
            t[2] = x < 16 ? 0 : 255;
            t[3] = 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete. Nearest sampling also keeps the colours pure beside the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    void* memory = AllocateForObject(sizeof(LowerResBlitTexture), kMemBaseObject, 16, __FILE__, __LINE__);
    // Built in memory from the engine's object allocator; the id it gets next lets the fixture
    // find and destroy it later.
    auto* blit = ::new (memory) LowerResBlitTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(blit);
    m_Objects.push_back(blit->GetInstanceID());
    blit->Reset();
    blit->SetSize(32, 32);
    blit->SetBlitTexelSize(1.0f / 32, 1.0f / 32);
    // Ties the engine's texture id to the GL texture made above, so that binding the blit texture
    // binds these texels.
    MapTextureIdGLES(static_cast<int>(blit->GetTextureID()), texture);

    const float green[4] = {0, 1, 0, 1};
    RenderTexture::SetActive(nullptr, 0, -1);
    // Green occurs nowhere in the source, so a part of the screen the quad missed would be
    // noticed.
    ClearRenderTarget(7, green, 1.0f, 0);
    BlitCopy(blit, nullptr);
    EXPECT_EQ(At(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(2, kSize - 3), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(kSize - 3, kSize - 3), (Pixel{0, 0, 255, 255}));
    // Two pixels right of the middle must already be blue, which fixes the place of the border
    // after stretching.
    EXPECT_EQ(At(kSize / 2 + 2, 5), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The mapping is cleared before the GL texture is deleted, because the engine object lives on
    // until the fixture cleans up.
    MapTextureIdGLES(static_cast<int>(blit->GetTextureID()), 0);
    glDeleteTextures(1, &texture);
}

// The parameter is the OpenGL ES version, 2 or 3; the tests branch on it where reading back
// differs.
INSTANTIATE_TEST_SUITE_P(Devices, ImageFiltersOnGles, ::testing::Values(2, 3), VersionName);

namespace
{
// The copy's material is made once and kept while its shader lives; unloading the
// built-in resources (its shader destroyed) and loading them again gives a material of
// the new shader, so the copy still copies instead of drawing the error shader.
class BlitCopyMaterialOnGles : public ImageFiltersOnGles
{
protected:
    // A 4 x 4 texture of distinct colours, copied into a pooled target and read back.
    void ExpectCopied()
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture->GetInstanceID());
        texture->Reset();
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(texture->InitTexture(4, 4, 4 /* RGBA32 */, 0, 1));
        texture->SetFilterMode(0);
        std::vector<Pixel> colors(16);
        for (int i = 0; i < 16; ++i)
        {
            // Red falls while blue rises, from 255, 0, 0 to 15, 135, 240, so no two texels are
            // alike and the error shader's single colour could not pass.
            colors[static_cast<size_t>(i)] = Pixel{255 - i * 16, i * 9, i * 16, 255};
            for (int k = 0; k < 4; ++k)
                texture->GetRawImageData()[i * 4 + k] = static_cast<uint8_t>(colors[static_cast<size_t>(i)][k]);
        }
        texture->Apply(false, false);
        TempRenderTexturePool& pool = *GetTempRenderTexturePool();
        RenderTexture* target =
            pool.GetTemporary(4, 4, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
        ASSERT_NE(target, nullptr);
        BlitCopy(texture, target);
        RenderTexture::SetActive(target, 0, -1);
        if (GetParam() == 2)
            if (const uint32_t* framebuffer = FindCachedFramebufferGLES(CurrentTargetSetGLES()))
                glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                EXPECT_EQ(ReadBack(x, y), colors[static_cast<size_t>(y * 4 + x)]) << x << ", " << y;
            }
        RenderTexture::SetActive(nullptr, 0, -1);
        // Returned on each call, so the helper can run before and after the resources are
        // reloaded.
        pool.Release(target);
    }
    // A second directory for the reloaded resource file, apart from the one SetUp installed.
    vanta::test::TempDir m_OtherDir;
};
} // namespace

TEST_P(BlitCopyMaterialOnGles, IsKeptWhileItsShaderLivesAndMadeAgainWhenTheShaderGoes)
{
    Vanta::Material* material = BlitCopyMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 13);
    EXPECT_NE(material->GetShader(), Shader::GetErrorShader());
    // A second request while the shader lives must give the same object, and so must one after the
    // material has been used for drawing.
    EXPECT_EQ(BlitCopyMaterial(), material);
    ExpectCopied();
    EXPECT_EQ(BlitCopyMaterial(), material);

    // Destroys the copy shader but not the material, which is the state that makes
    // BlitCopyMaterial build a new one.
    assets_test::UnloadBuiltinResources();
    ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_OtherDir / "vanta default resources"));
    InitializeBuiltinResources();
    // Not compared with the earlier pointer: that material was destroyed, and a new object could
    // be placed at the same address.
    Vanta::Material* again = BlitCopyMaterial();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetShader(), Shader::GetErrorShader());
    // Checks pixels as well, since a material with a live shader could still draw something other
    // than the source.
    ExpectCopied();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The derived fixture is a suite of its own, so it needs its own instantiation to run at all.
INSTANTIATE_TEST_SUITE_P(Devices, BlitCopyMaterialOnGles, ::testing::Values(2, 3), VersionName);

namespace
{
// A filter that copies its source to its destination.
void CopyFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    BlitCopy(source, destination);
}

// A filter that destroys the game object of its camera (the component) at once.
void DestroyOwnCameraFilter(Object* component, RenderTexture*, RenderTexture*)
{
    // Destroys at once and not at the end of the frame, so the camera is gone before the callback
    // returns to the chain.
    if (auto* camera = dynamic_cast<Camera*>(component))
        DestroyObjectImmediate(&camera->GetGameObject());
}

// Renders one camera by hand. Pending renderer changes are flushed first, because culling would
// otherwise work on old data.
void RenderCamera(Camera& camera)
{
    FlushRendererUpdates();
    CameraCullOutput output;
    camera.Cull(output);
    camera.Render(output, kRenderFlagFullSetup);
}
} // namespace

TEST_P(ImageFiltersOnGles, ACameraThatDoesNotClearTheScreenHandsItsFiltersWhatWasThereBefore)
{
    Camera* back = MakeCamera();
    back->SetClearFlags(kClearSolidColor);
    back->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    RenderCamera(*back);
    // Its red picture stays on the screen; the camera itself has done its part.
    back->GetGameObject().Deactivate(0);

    MakeRenderer("quad", Vector3f(0, 0, 10), MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(0, 1, 0, 1)));
    Camera* front = MakeCamera();
    // Only depth is cleared, so the screen's colour should show behind the quad. With a filter the
    // camera draws into a texture, and that colour has to be brought there first.
    front->SetClearFlags(kClearDepthOnly);
    front->GetImageFilters().AddImageFilter(ImageFilter{front, &CopyFilter, false, false});
    // Confirms that the grab is what the render below will go through, before its result is
    // judged.
    ASSERT_TRUE(front->NeedsScreenGrab(front->ForceIntoTexture()));
    RenderCamera(*front);
    // The filter's source held the screen's red under the camera's quad.
    EXPECT_EQ(At(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(kSize / 2, kSize / 2), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(HandedOut(), 0u);
    // The fixture only removes the entries made by AddFilter, so this one is taken out here.
    front->GetImageFilters().RemoveImageFilter(front, &CopyFilter);
}

TEST_P(ImageFiltersOnGles, ACameraWithAPartialRectFiltersOnlyInsideIt)
{
    // Both cameras in one frame (a frame starts from black).
    m_Device->BeginFrame();
    Camera* whole = MakeCamera();
    whole->SetClearFlags(kClearSolidColor);
    whole->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    RenderCamera(*whole);

    Camera* half = MakeCamera();
    // The right half of the screen at full height, so the border lies at x = kSize / 2.
    half->SetRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    half->SetClearFlags(kClearSolidColor);
    half->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    half->GetImageFilters().AddImageFilter(ImageFilter{half, &CopyFilter, false, false});
    RenderCamera(*half);
    m_Device->EndFrame();
    EXPECT_EQ(At(kSize / 4, kSize / 2), (Pixel{0, 0, 255, 255})) << "left of the rect stays as it was";
    // The column just left of the border must keep the first camera's blue, and the one just right
    // of it, checked below, must be red; a filter quad over the whole screen would fail here.
    EXPECT_EQ(At(kSize / 2 - 1, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(kSize * 3 / 4, kSize / 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(At(kSize / 2 + 1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(HandedOut(), 0u);
    half->GetImageFilters().RemoveImageFilter(half, &CopyFilter);
}

TEST_P(ImageFiltersOnGles, AFilterDestroyingItsOwnCameraEndsTheRenderAndReturnsItsTextures)
{
    MakeRenderer("quad", Vector3f(0, 0, 10), MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(0, 1, 0, 1)));
    // Destruction is tried in both passes, since after an after-opaque filter there would still be
    // transparent drawing and a final pass to come.
    for (bool afterOpaque : {false, true})
    {
        SCOPED_TRACE(afterOpaque);
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        // Taken beforehand, because the pointer must not be used once the render has destroyed the
        // camera.
        const InstanceID id = camera->GetInstanceID();
        camera->GetImageFilters().AddImageFilter(ImageFilter{camera, &DestroyOwnCameraFilter, false, afterOpaque});
        RenderCamera(*camera);
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
        // No entry is removed here: the chain went with its camera, and its textures must be back
        // in the pool all the same.
        EXPECT_EQ(HandedOut(), 0u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
