// The sky of a camera on the OpenGL ES 2 and 3 devices over headless EGL: the cube is
// drawn far beyond the camera's far plane and not clipped, every pass of a shader
// draws it, a disabled Skybox component gives way to the render settings' material,
// and no material leaves the background.
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/Skybox.h"

#include "runtime/objects/ManagerSlots.h"

#include <string>

namespace
{
using namespace gles_scene_test;

// One pass per `passes`, each adding `_Color` (blend one one), or, with `byPosition`,
// writing the cube position (the texture coordinate) as colour: 0.5 + 0.5 * p.
std::string SkyShader(int passes, bool byPosition)
{
    std::string pass = R"(
        Pass {
            ZWrite Off
            Cull Off
            Blend One One
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 p;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; p = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
varying highp vec3 p;
void main() { gl_FragColor = COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec3 p;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; p = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
in highp vec3 p;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = COLOR; }
#endif
"
                }
            }
        })";
    const std::string color = byPosition ? "vec4(0.5 + 0.5 * p, 1.0)" : "_Color";
    for (size_t at = pass.find("COLOR"); at != std::string::npos; at = pass.find("COLOR"))
        pass.replace(at, 5, color);
    std::string text = R"(Shader "Test/Sky" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {)";
    for (int i = 0; i < passes; ++i)
        text += pass;
    return text + "\n    }\n    Fallback Off\n}";
}

class SkyboxOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        m_SavedRenderSettings = GetManagerInSlot(kRenderSettingsSlot);
        m_RenderSettings =
            static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, 0));
        m_Objects.push_back(m_RenderSettings->GetInstanceID());
        SetManagerInSlot(kRenderSettingsSlot, m_RenderSettings);
    }
    void TearDown() override
    {
        SetManagerInSlot(kRenderSettingsSlot, m_SavedRenderSettings);
        SceneOnGles::TearDown();
    }

    // A camera at the origin looking down +z, clearing with the sky over dark blue.
    Camera* SkyCamera()
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSkybox);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0.2f, 1));
        camera->SetCullingMask(0);
        return camera;
    }
    void Draw(Camera* camera)
    {
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Skybox* AddSkybox(Camera* camera, Vanta::Material* material)
    {
        auto* sky = static_cast<Skybox*>(Object::Produce(Skybox::kClassID, 0, kMemBaseObject, 0));
        sky->SetMaterial(material);
        camera->GetGameObject().AddComponentInternal(sky);
        return sky;
    }

    Object* m_SavedRenderSettings = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
};
} // namespace

TEST_P(SkyboxOnGles, TheCubeLiesBeyondTheFarPlaneUnclipped)
{
    Camera* camera = SkyCamera();
    camera->SetFar(1000.0f);
    AddSkybox(camera, MakeMaterial(MakeShader(SkyShader(1, true)), ColorRGBAf(1, 1, 1, 1)));
    Draw(camera);
    // The +z face's centre: position (0, 0, 1) gives (128, 128, 255).
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{128, 128, 255, 255}), 2)) << At(kSize / 2, kSize / 2)[2];
    // Towards the top edge the face's y grows: still the sky, never the background.
    const Pixel top = At(kSize / 2, kSize - 3);
    EXPECT_GT(top[1], 160);
    EXPECT_GT(top[2], 250);

    // The projection the sky is drawn with: near at 1 % of the camera's, no far plane.
    const Matrix4x4f projection = camera->GetSkyboxProjection(camera->GetNear() * 0.01f);
    Matrix4x4f expected;
    expected.SetPerspective(camera->GetFov(), camera->GetAspect(), camera->GetNear() * 0.01f, 1000.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection.GetPtr()[i], expected.GetPtr()[i]) << i;
}

TEST_P(SkyboxOnGles, EveryPassDrawsTheCube)
{
    Camera* camera = SkyCamera();
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    AddSkybox(camera, MakeMaterial(MakeShader(SkyShader(2, false)), ColorRGBAf(0.25f, 0.125f, 0, 1)));
    Draw(camera);
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{128, 64, 0, 255}), 2));
    EXPECT_TRUE(Near(At(3, 3), (Pixel{128, 64, 0, 255}), 2));
}

TEST_P(SkyboxOnGles, SixPassesDrawOneFaceEach)
{
    // Pass i adds colour i + 1 in blue steps; the camera sees the +z face (pass 0) ahead.
    Camera* camera = SkyCamera();
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    AddSkybox(camera, MakeMaterial(MakeShader(SkyShader(6, false)), ColorRGBAf(0, 0.5f, 0, 1)));
    Draw(camera);
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{0, 128, 0, 255}), 2));
}

TEST_P(SkyboxOnGles, ADisabledSkyboxGivesWayToTheRenderSettingsAndNoneDrawsNothing)
{
    Shader* shader = MakeShader(SkyShader(1, false));
    Vanta::Material* own = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));
    Vanta::Material* scene = MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1));
    Camera* camera = SkyCamera();
    Skybox* sky = AddSkybox(camera, own);
    m_RenderSettings->m_SkyboxMaterial = scene;
    EXPECT_EQ(camera->GetSkyboxMaterial(), own);
    sky->SetEnabled(false);
    EXPECT_EQ(camera->GetSkyboxMaterial(), scene);
    Draw(camera);
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{0, 255, 51, 255}), 2));

    m_RenderSettings->m_SkyboxMaterial = nullptr;
    EXPECT_EQ(camera->GetSkyboxMaterial(), nullptr);
    Draw(camera);
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{0, 0, 51, 255}), 2));
    // A camera that does not clear with the sky draws none.
    m_RenderSettings->m_SkyboxMaterial = scene;
    camera->SetClearFlags(kClearSolidColor);
    Draw(camera);
    EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), (Pixel{0, 0, 51, 255}), 2));
}

INSTANTIATE_TEST_SUITE_P(Devices, SkyboxOnGles, ::testing::Values(2, 3), VersionName);
