// Grab passes on the recording device: the copy into a pooled texture, its global
// texture property and matrix, sharing by name, and returning or forgetting the grabs;
// the player's services around the pool and a context loss.
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/shaders/GrabPass.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/materials/MaterialTestSupport.h"

using namespace materials_test;

namespace
{
bool Camera64x48(RenderingCameraInfo& out)
{
    out.pixelRect[2] = 64;
    out.pixelRect[3] = 48;
    out.renderRect[0] = -4;
    out.renderRect[2] = 64;
    out.renderRect[3] = 48;
    out.projection[0] = 2.0f;
    return true;
}

// A grab pass held for the test (passes are reference counted).
struct GrabPassRef
{
    ShaderLang::Pass* pass = new ShaderLang::Pass(ShaderLang::kPassGrab);
    ~GrabPassRef() { pass->Release(); }
    ShaderLang::Pass* operator->() const { return pass; }
};

class GrabPassTest : public MaterialsTest
{
protected:
    void SetUp() override
    {
        MaterialsTest::SetUp();
        UseDevice(kGfxRendererOpenGLES20);
        m_Device->UseBackBufferSurfaces(64, 48);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 1024;
        caps.npotRenderTextureSupport = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        CreateTempRenderTexturePool();
        RenderTargetCameraHooks hooks;
        hooks.getRenderingCamera = &Camera64x48;
        SetRenderTargetCameraHooks(&hooks);
    }
    void TearDown() override
    {
        ForgetGrabTextures();
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        SetRenderTargetCameraHooks(nullptr);
        MaterialsTest::TearDown();
    }
    const ShaderLang::TexEnvState* GlobalEnv(const char* name)
    {
        return ShaderLang::GlobalProperties()->FindTexEnv(FastPropertyName(name));
    }
};
} // namespace

TEST_F(GrabPassTest, NamedGrabsShareOneCopyUntilTheCameraReleasesThem)
{
    GrabPassRef pass;
    pass->SetGrabTextureName(FastPropertyName("_Behind"));
    GrabPassRef second;
    second->SetGrabTextureName(FastPropertyName("_Behind"));
    EXPECT_EQ(pass->ApplyPass(0, nullptr, nullptr), nullptr); // draws nothing
    EXPECT_EQ(second->ApplyPass(0, nullptr, nullptr), nullptr);
    ASSERT_EQ(m_Device->grabs.size(), 1u);
    RenderTexture* grab = GetGrabTexture(FastPropertyName("_Behind"));
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->GetWidth(), 64);
    EXPECT_EQ(grab->GetHeight(), 48);
    EXPECT_EQ(grab->GetFilterMode(), kTextureFilterBilinear);
    EXPECT_EQ(m_Device->grabs[0].x, 0); // the render rectangle clipped to the texture
    EXPECT_EQ(m_Device->grabs[0].width, 60);

    const ShaderLang::TexEnvState* env = GlobalEnv("_Behind");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->textureID, grab->GetTextureID());
    EXPECT_EQ(env->texGenMode, kTexGenEyeLinear);
    // (0.5 scale, 0.5 offset) x projection; GL devices keep y upright.
    EXPECT_FLOAT_EQ(env->matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(env->matrix[5], 0.5f);
    EXPECT_FLOAT_EQ(env->matrix[12], 0.5f);
    EXPECT_FALSE(env->identity);

    ReleaseGrabTextures();
    EXPECT_EQ(GetGrabTexture(FastPropertyName("_Behind")), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetFreeCount(), 1u);
    pass->ApplyPass(0, nullptr, nullptr);
    EXPECT_EQ(m_Device->grabs.size(), 2u); // copied again
    EXPECT_EQ(GetGrabTexture(FastPropertyName("_Behind")), grab);
}

TEST_F(GrabPassTest, UnnamedGrabsCopyEachTimeAfterReturningTheEarlierTexture)
{
    GrabPassRef pass;
    pass->ApplyPass(0, nullptr, nullptr);
    RenderTexture* first = GetGrabTexture(FastPropertyName::FromIndex(-1));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(GlobalEnv("_GrabTexture"), nullptr);
    pass->ApplyPass(0, nullptr, nullptr);
    EXPECT_EQ(m_Device->grabs.size(), 2u);
    // Returned first, the earlier texture is the one taken again.
    EXPECT_EQ(GetGrabTexture(FastPropertyName::FromIndex(-1)), first);
    EXPECT_EQ(GetTempRenderTexturePool()->GetCreatedCount(), 1);

    // A level load forgets the grabs after the pool's collection.
    CollectTempRenderTexturesAfterLevelLoad();
    EXPECT_EQ(GetGrabTexture(FastPropertyName::FromIndex(-1)), first);
    ForgetGrabTextures();
    EXPECT_EQ(GetGrabTexture(FastPropertyName::FromIndex(-1)), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 1u); // still handed out: forgotten
}

TEST_F(GrabPassTest, WithoutACameraNothingIsGrabbed)
{
    SetRenderTargetCameraHooks(nullptr);
    GrabPassRef pass;
    EXPECT_EQ(pass->ApplyPass(0, nullptr, nullptr), nullptr);
    EXPECT_TRUE(m_Device->grabs.empty());
    EXPECT_EQ(GetGrabTexture(FastPropertyName::FromIndex(-1)), nullptr);
}

TEST_F(GrabPassTest, PlayerServicesCollectThePoolAndReleaseTexturesOnAContextLoss)
{
    PlayerLoopServices saved = GetPlayerLoopServices();
    InstallShaderPlayerServices();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* texture = pool.GetTemporary(32, 32, 2, 0, 0, 1, 1);
    const InstanceID id = texture->GetInstanceID();
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());

    // A context loss: the back buffer is bound and the surfaces go.
    ReloadGraphicsResources(kReloadRenderTextures);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);

    pool.Release(texture);
    for (int frame = 0; frame < 16; ++frame)
        GetPlayerLoopServices().tempRenderTextureGarbageCollect(15);
    EXPECT_EQ(ResolveRenderTexturePPtr(id), nullptr);
    GetPlayerLoopServices() = saved;
    SetGraphicsResourceReloadHooks(nullptr);
}
