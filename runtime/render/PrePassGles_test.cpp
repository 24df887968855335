// The light pre-pass path on the OpenGL ES 2 and 3 devices over headless EGL with the
// engine's built-in resource file (lighting shader and light meshes): a lit scene reads
// back as the forward path draws it, a point light lights what its volume holds, and
// objects with a pre-pass sub-shader leave nothing to the forward loop.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/PrePassRenderLoop.h"
#include "runtime/render/RenderServices.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace gles_scene_test;

// One pass of a test shader: its light mode and the bodies of its two programs in the
// OpenGL ES 2 spelling (the ES 3 one is derived).
struct TestPass
{
    const char* lightMode;
    const char* fragment;
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const char kVertex[] = "attribute vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";

// Sub-shaders of passes (each inner vector one sub-shader), culling off, "_Color".
std::string PassShader(const std::vector<std::vector<TestPass>>& subShaders)
{
    std::string text = "Shader \"Test/Passes\" {\n    Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) }\n";
    for (const auto& passes : subShaders)
    {
        text += "    SubShader {\n";
        for (const TestPass& pass : passes)
        {
            const std::string fragment2 = pass.fragment;
            std::string fragment3 = Replace(Replace(fragment2, "gl_FragColor", "_glesFragColor"), "texture2D(", "texture(");
            fragment3 = "out mediump vec4 _glesFragColor;\n" + fragment3;
            const std::string vertex3 = Replace(kVertex, "attribute ", "in ");
            text += std::string("        Pass {\n            Tags { \"LightMode\" = \"") + pass.lightMode +
                    "\" }\n            Cull Off\n            Program \"vp\" {\n"
                    "                SubProgram \"gles \" {\n                    Bind \"vertex\" Vertex\n"
                    "                    \"!!GLES\n#ifdef VERTEX\n" +
                    kVertex + "#endif\n#ifdef FRAGMENT\n" + fragment2 +
                    "#endif\n\"\n                }\n"
                    "                SubProgram \"gles3 \" {\n                    Bind \"vertex\" Vertex\n"
                    "                    \"!!GLES3\n#ifdef VERTEX\n" +
                    vertex3 + "#endif\n#ifdef FRAGMENT\n" + fragment3 + "#endif\n\"\n                }\n            }\n        }\n";
        }
        text += "    }\n";
    }
    return text + "    Fallback Off\n}";
}

// Lambert lighting of a surface facing the camera (world normal (0, 0, -1)): forward from
// the main light's values, the pre-pass from the light buffer the lighting wrote.
const TestPass kForwardLit = {"ForwardBase", "uniform lowp vec4 _Color;\n"
                                             "uniform highp vec4 _WorldSpaceLightPos0;\n"
                                             "uniform highp vec4 _LightColor0;\n"
                                             "void main() {\n"
                                             "  highp float d = max(0.0, dot(vec3(0.0, 0.0, -1.0), _WorldSpaceLightPos0.xyz));\n"
                                             "  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * 2.0 * d, 1.0);\n"
                                             "}\n"};
const TestPass kPrePassBase = {"PrePassBase", "void main() { gl_FragColor = vec4(0.5, 0.5, 0.0, 0.0); }\n"};
const TestPass kPrePassFinal = {"PrePassFinal", "uniform lowp vec4 _Color;\n"
                                                "uniform highp vec4 _ScreenParams;\n"
                                                "uniform sampler2D _LightBuffer;\n"
                                                "void main() {\n"
                                                "  highp vec3 b = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;\n"
                                                "  gl_FragColor = vec4(_Color.rgb * -log2(max(b, vec3(0.0001))), 1.0);\n"
                                                "}\n"};
const TestPass kForwardYellow = {"ForwardBase", "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n"};
// The light buffer as it is read (white: no light).
const TestPass kPrePassShowBuffer = {"PrePassFinal", "uniform highp vec4 _ScreenParams;\n"
                                                     "uniform sampler2D _LightBuffer;\n"
                                                     "void main() {\n"
                                                     "  gl_FragColor = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy);\n"
                                                     "}\n"};

class PrePassOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InitBuiltinTextures();
        InstallRenderServices(); // screen-sized temporaries follow the current camera
        // As the player's device start-up does.
        GetGraphicsCaps().ComputeDeferredSupport(0);
        ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting) << "the device cannot run the light pre-pass";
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
        CleanupBuiltinTextures();
        assets_test::UnloadBuiltinResources();
    }

    // A camera at the origin looking down +z, clearing to black, on the path.
    Pixel RenderCentre(int path, bool hdr = false)
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetRenderingPath(path);
        camera->SetHDR(hdr);
        EXPECT_EQ(camera->GetRenderingPath(), path);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u) << "the path's temporaries went back";
        const Pixel centre = At(kSize / 2, kSize / 2);
        camera->GetGameObject().Deactivate(0);
        return centre;
    }

    vanta::test::TempDir m_Dir;
    bool m_OwnPool = false;
};
} // namespace

TEST_P(PrePassOnGles, ADirectionalLightReadsBackAsTheForwardPathDrawsIt)
{
    Vanta::Material* material = MakeMaterial(MakeShader(PassShader({{kForwardLit, kPrePassBase, kPrePassFinal}})),
                                             ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
    MakeRenderer("quad", Vector3f(0, 0, 10), material);
    Light* sun = MakeLight("sun", kLightDirectional, Vector3f(0, 5, 0));
    sun->SetIntensity(0.5f);
    // Turned 36.87° about y: the surface's facing gets 0.8 of the light.
    const float half = std::atan2(0.6f, 0.8f) * 0.5f;
    sun->GetGameObject().GetTransformComponent()->SetRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));

    const Pixel forward = RenderCentre(kRenderPathForward);
    const Pixel prePass = RenderCentre(kRenderPathPrePass);
    EXPECT_TRUE(Near(forward, Pixel{163, 122, 82, 255}, 2)) << forward[0] << " " << forward[1] << " " << forward[2];
    EXPECT_TRUE(Near(prePass, forward, 2)) << prePass[0] << " " << prePass[1] << " " << prePass[2];
}

TEST_P(PrePassOnGles, APointLightLightsTheSurfaceInsideItsVolumeByItsDistance)
{
    Vanta::Material* material =
        MakeMaterial(MakeShader(PassShader({{kPrePassBase, kPrePassFinal}})), ColorRGBAf(1, 1, 1, 1));
    MakeRenderer("quad", Vector3f(0, 0, 10), material);
    // 1.5 in front of the quad's centre, range 3: x = 0.25 of the range squared, the light
    // meets the surface head on. Its volume lies wholly between the near and far planes.
    Light* lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 8.5f), 3.0f);
    lamp->SetIntensity(0.25f);
    const float atten = LightAttenuationCurve(0.25f);
    const float light = 0.5f * atten; // colour × intensity × 2 × N·L × attenuation
    const int expected = static_cast<int>(std::lround(light * 255.0f));
    const Pixel centre = RenderCentre(kRenderPathPrePass);
    EXPECT_NEAR(centre[0], expected, 3);
    EXPECT_NEAR(centre[1], expected, 3);
    EXPECT_NEAR(centre[2], expected, 3);
    // Outside the light's reach the surface stays unlit.
    EXPECT_EQ(At(4, kSize / 2), (Pixel{0, 0, 0, 255}));
}

TEST_P(PrePassOnGles, ObjectsWithAPrePassSubShaderLeaveNothingToTheForwardLoop)
{
    // Sub-shader 0 serves the pre-pass, sub-shader 1 the forward path (yellow): a pre-pass
    // camera shows only the pre-pass colour, a forward one only yellow.
    Vanta::Material* material =
        MakeMaterial(MakeShader(PassShader({{kPrePassBase, kPrePassShowBuffer}, {kForwardYellow}})),
                     ColorRGBAf(1, 1, 1, 1));
    MakeRenderer("quad", Vector3f(0, 0, 10), material);
    // No light: the light buffer is the neutral white stand-in.
    EXPECT_EQ(RenderCentre(kRenderPathPrePass), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(RenderCentre(kRenderPathForward), (Pixel{255, 255, 0, 255}));
    const int hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(hdrKeyword));
    // With HDR an unlit light buffer is transparent black and the final pass's HDR
    // variant is chosen.
    if (GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
    {
        EXPECT_EQ(RenderCentre(kRenderPathPrePass, true), (Pixel{0, 0, 0, 0}));
        EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(hdrKeyword));
    }
    else
        printf("no HDR render textures on OpenGL ES %d\n", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Devices, PrePassOnGles, ::testing::Values(2, 3), VersionName);
