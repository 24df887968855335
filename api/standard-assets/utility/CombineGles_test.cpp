// Mesh combining on a real OpenGL ES 3 device over headless EGL: six quads of two
// materials under one object drawn by a camera, then merged by CombineChildren into a
// mesh per material; the merged scene takes fewer draws and gives the same pixels.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"
#include "api/standard-assets/utility/MeshCombining.h"
#include "runtime/render/Camera.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace effects_test;


class CombineOnGles : public EffectsOnGles
{
protected:
    Vanta::Material* Colour(float r, float g, float b)
    {
        if (!m_Shader)
            m_Shader = MakeShader(scene_test::kUnlitColorShader);
        return MakeMaterial(m_Shader, ColorRGBAf(r, g, b, 1));
    }
    Shader* m_Shader = nullptr;
    // One frame of a camera at the origin looking down +z on black: the renderers it
    // drew, its draw calls (dynamic batching may join renderers) and the picture.
    int Draw(std::vector<uint8_t>& pixels, int& drawCalls)
    {
        CurrentGfxDevice().GetFrameStats().ResetCounters();
        const int renderers = DrawWithCameraOnBlackAnyCount();
        drawCalls = CurrentGfxDevice().GetFrameStats().counters.drawCalls;
        pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return renderers;
    }
    int DrawWithCameraOnBlackAnyCount()
    {
        if (!m_Camera)
        {
            m_Camera = MakeCamera();
            m_Camera->SetClearFlags(kClearSolidColor);
            m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        }
        FlushRendererUpdates();
        CameraCullOutput output;
        m_Camera->Cull(output);
        m_Camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return static_cast<int>(output.visibleNodes.Size());
    }
    Camera* m_Camera = nullptr;
};

TEST_P(CombineOnGles, TheMergedRocksTakeFewerDrawsForTheSamePixels)
{
    Vanta::Material* red = Colour(1, 0, 0);
    Vanta::Material* green = Colour(0, 1, 0);
    ::GameObject* parent = NewObject("Rocks", Vector3f(0, 0, 6));
    parent->Activate();
    for (int i = 0; i < 6; ++i)
    {
        MeshRenderer* quad =
            MakeRenderer("Rock", Vector3f((i % 3) * 1.2f - 1.2f, (i / 3) * 1.2f - 0.6f, 6), i % 2 ? green : red);
        quad->GetGameObject().GetTransformComponent()->SetParent(parent->GetTransformComponent());
    }
    std::vector<uint8_t> before, after;
    int callsBefore = 0, callsAfter = 0;
    EXPECT_EQ(Draw(before, callsBefore), 6);
    int lit = 0;
    for (size_t i = 0; i < before.size(); i += 4)
        lit += before[i] > 200 || before[i + 1] > 200;
    EXPECT_GT(lit, 100) << "the quads are in view";

    Ref<VE::GameObject> rocks = Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(parent));
    Ref<SA::CombineChildren> combine = rocks->AddComponent<SA::CombineChildren>();
    combine->Start();
    EXPECT_EQ(Draw(after, callsAfter), 2) << "one merged renderer per material";
    EXPECT_EQ(callsAfter, 2) << "one draw per material";
    EXPECT_LE(callsAfter, callsBefore);
    EXPECT_EQ(after, before) << "the same picture";
}

INSTANTIATE_TEST_SUITE_P(Devices, CombineOnGles, ::testing::Values(3), VersionName);
} // namespace
