// Render paths on the OpenGL ES 2 and 3 devices over headless EGL, with the engine's
// built-in resource file: the camera depth-normals texture drawn with the built-in
// replacement shader, and the temporaries of a camera render back in the pool at its end.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/shaders/PropertySheet.h"
#include "tests/support/TempDir.h"

#include <string>

namespace
{
using namespace gles_scene_test;

// The unlit test shader with a "RenderType" tag.
std::string TaggedUnlit(const char* renderType)
{
    std::string text = scene_test::kUnlitColorShader;
    const std::string marker = "SubShader {";
    text.insert(text.find(marker) + marker.size(),
                std::string("\n        Tags { \"RenderType\" = \"") + renderType + "\" }");
    return text;
}

// Reads pixels of the camera's depth-normals texture while the camera renders (the
// texture goes back to the pool when the render ends).
class DepthNormalsProbe : public RenderQueueHook
{
public:
    DepthNormalsProbe(Camera& camera, int version) : m_Camera(camera), m_Version(version) {}
    void RenderQueueHookCallback(const CameraCullOutput&) override
    {
        RenderTexture* texture = m_Camera.GetDepthNormalsTexture();
        if (!texture)
            return;
        seen = true;
        width = texture->GetWidth();
        height = texture->GetHeight();
        RenderTexture* previous = RenderTexture::GetActive();
        RenderTexture::SetActive(texture, 0, -1);
        // The OpenGL ES 2 device binds a target at its next use; read through its framebuffer.
        if (m_Version == 2)
            if (const uint32_t* framebuffer = FindCachedFramebufferGLES(CurrentTargetSetGLES()))
                glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
        centre = Read(width / 2, height / 2);
        corner = Read(1, 1);
        RenderTexture::SetActive(previous, 0, -1);
        handedOut = GetTempRenderTexturePool()->GetHandedOutCount();
    }
    bool seen = false;
    int width = 0, height = 0;
    size_t handedOut = 0;
    Pixel centre{}, corner{};

private:
    static Pixel Read(int x, int y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    Camera& m_Camera;
    int m_Version;
};

class RenderPathsOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InstallRenderServices(); // screen-sized temporaries follow the current camera
        if (!GetTempRenderTexturePool())
        {
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
    }
    void ReleaseDeviceObjects() override
    {
        if (m_OwnPool)
            DestroyTempRenderTexturePool();
        else if (GetTempRenderTexturePool())
            GetTempRenderTexturePool()->ReleaseAll();
        assets_test::UnloadBuiltinResources();
    }

    static void UseBuiltinQuad(MeshRenderer* renderer)
    {
        auto* mesh = dynamic_cast<Mesh*>(GetBuiltinResourceStore().GetResource(Mesh::kClassID, "Quad.fbx"));
        ASSERT_NE(mesh, nullptr);
        auto* filter =
            static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID));
        filter->SetSharedMesh(mesh);
    }

    vanta::test::TempDir m_Dir;
    bool m_OwnPool = false;
};
} // namespace

TEST_P(RenderPathsOnGles, DepthNormalsTextureHoldsTheTaggedObjectsAndGoesBackToThePoolAfterTheRender)
{
    Vanta::Material* material = MakeMaterial(MakeShader(TaggedUnlit("Opaque")), ColorRGBAf(1, 0, 0, 1));
    // The built-in quad faces the camera the way its normals do (the depth shaders cull
    // back faces).
    UseBuiltinQuad(MakeRenderer("near", Vector3f(0, 0, 10), material));
    // An object whose render type no built-in depth sub-shader carries is left out.
    Vanta::Material* other = MakeMaterial(MakeShader(TaggedUnlit("Overlay")), ColorRGBAf(0, 1, 0, 1));
    MakeRenderer("untagged", Vector3f(5, 5, 10), other);

    Camera* camera = MakeCamera();
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetDepthTextureMode(2);
    DepthNormalsProbe probe(*camera, GetParam());
    GetCameraRegistry().AddRenderQueueHook(&probe, 1000);
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    camera->Render(output, kRenderFlagFullSetup);
    GetCameraRegistry().RemoveRenderQueueHook(&probe);

    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.width, kSize);
    EXPECT_EQ(probe.height, kSize);
    EXPECT_GE(probe.handedOut, 1u);
    // Cleared to the flat normal at the far plane; the quad writes a depth near 0 in
    // its two last channels (10 / 1000 of the far plane).
    EXPECT_TRUE(Near(probe.corner, Pixel{128, 128, 255, 255}, 1)) << probe.corner[2];
    EXPECT_LT(probe.centre[2], 10);
    EXPECT_NEAR(probe.centre[0], 128, 8);
    EXPECT_NEAR(probe.centre[1], 128, 8);
    // The quad at (5, 5, 10) is inside the view but has no depth sub-shader.
    EXPECT_EQ(camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(At(kSize / 2, kSize / 2), (Pixel{255, 0, 0, 255})) << "the camera itself still draws";
}

// A shader with a forward sub-shader (yellow) and a vertex-lit one (white).
std::string TwoPathShader()
{
    const std::string unlit = scene_test::kUnlitColorShader;
    const size_t begin = unlit.find("    SubShader {");
    const size_t end = unlit.rfind("    Fallback Off");
    std::string sub = unlit.substr(begin, end - begin);
    auto withPass = [&](const char* mode, const char* colour) {
        std::string text = sub;
        const std::string pass = "Pass {";
        text.insert(text.find(pass) + pass.size(), std::string("\n            Tags { \"LightMode\" = \"") + mode + "\" }");
        const std::string use = "_Color;";
        for (size_t at = text.find("= _Color;"); at != std::string::npos; at = text.find("= _Color;", at + 1))
            text.replace(at, std::string("= _Color;").size(), std::string("= ") + colour + ";");
        (void)use;
        return text;
    };
    return "Shader \"Test/Two Paths\" {\n" + withPass("ForwardBase", "vec4(1.0, 1.0, 0.0, 1.0)") +
           withPass("Vertex", "vec4(1.0, 1.0, 1.0, 1.0)") + "    Fallback Off\n}";
}

TEST_P(RenderPathsOnGles, VertexLitAndPrePassCamerasClearAndDrawTheirPathsPasses)
{
    Vanta::Material* material = MakeMaterial(MakeShader(TwoPathShader()), ColorRGBAf(1, 0, 0, 1));
    MakeRenderer("quad", Vector3f(0, 0, 10), material);
    struct Case
    {
        int path;
        Pixel expected;
    } cases[] = {
        {kRenderPathVertex, {255, 255, 255, 255}},
        {kRenderPathForward, {255, 255, 0, 255}},
        {kRenderPathPrePass, {255, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        camera->SetRenderingPath(c.path);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(At(kSize / 2, kSize / 2), c.expected);
        EXPECT_EQ(At(2, 2), (Pixel{0, 0, 255, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        camera->GetGameObject().Deactivate(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, RenderPathsOnGles, ::testing::Values(2, 3), VersionName);
