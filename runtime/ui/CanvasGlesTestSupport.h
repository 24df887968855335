#pragma once
// Canvases drawn on a real OpenGL ES device over headless EGL with the engine's own
// "UI/Default" shader: an overlay canvas drawn after the cameras (a nested canvas and a
// group of alpha 0.5 among its elements), a camera canvas and a world canvas drawn by
// the camera among its renderers, and a camera rendered on request; colours, draw
// order and alpha are read back. Feed decides how the renderers get their quads.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasBatchRuns.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace canvas_gles_test
{
using namespace gles_scene_test;

// The shader text of a row of the built-in resource file, unescaped.
inline std::string BuiltinShaderText(const std::string& rowName)
{
    std::ifstream file(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt", std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    const size_t row = text.find("string m_Name \"" + rowName + "\"");
    if (row == std::string::npos)
        return {};
    const std::string key = "string m_Script \"";
    size_t at = text.find(key, row) + key.size();
    std::string out;
    for (; at < text.size() && text[at] != '"'; ++at)
    {
        if (text[at] == '\\' && at + 1 < text.size())
        {
            const char next = text[++at];
            out += next == 'n' ? '\n' : next;
        }
        else
            out += text[at];
    }
    return out;
}

class CanvasOnGles : public SceneOnGles
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterCanvasUIClasses);
        s_Added = true;
        SceneOnGles::SetUpTestSuite();
    }
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        objects_test::RebuildMessageRegistry([] {});
        ASSERT_NE(GetCanvasRegistry(), nullptr);
        if (!GetScreenManagerPtr())
            SetScreenManager(std::make_unique<ScreenManager>());
        m_SavedScreen[0] = GetScreenManager().GetWidth();
        m_SavedScreen[1] = GetScreenManager().GetHeight();
        GetScreenManager().SetScreenSize(kSize, kSize);
        SetCameraWindowRect(Rectf(0, 0, kSize, kSize));
        const std::string text = BuiltinShaderText("UI-Default.shader");
        ASSERT_FALSE(text.empty());
        m_Material = MakeMaterial(MakeShader(text), ColorRGBAf(1, 1, 1, 1));
        // Elements hand their texture over with the material; the batches bind it as "_MainTex".
        m_White = CreateBuiltinTexture2D(4, 4, 4 /* RGBA32 */, [](uint8_t* texel, int, int, int, int) {
            texel[0] = texel[1] = texel[2] = texel[3] = 255;
        }, false);
        ASSERT_NE(m_White, nullptr);
        m_Objects.push_back(m_White->GetInstanceID());
        // The material names the same white texture, as the canvas's default material
        // does not: the batches' own textures replace it per draw.
        m_Material->SetTexture(FastPropertyName("_MainTex"), m_White);
    }
    void TearDown() override
    {
        SceneOnGles::TearDown();
        GetScreenManager().SetScreenSize(static_cast<float>(m_SavedScreen[0]), static_cast<float>(m_SavedScreen[1]));
    }

    GameObject* UI(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithRectTransform(name, parent);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    static void ActivateAll(GameObject& gameObject)
    {
        gameObject.Activate();
        Transform* transform = gameObject.GetTransformComponent();
        for (int i = 0; transform && i < transform->GetChildrenCount(); ++i)
            ActivateAll(*transform->GetChild(i)->GetGameObjectPtr());
    }
    Canvas* MakeCanvas(GameObject& gameObject, int mode)
    {
        Canvas* canvas = Add<Canvas>(gameObject);
        canvas->SetRenderMode(mode);
        return canvas;
    }
    // A renderer holding a quad over the rectangle in the element's local space, in one
    // colour, with the material and the white texture.
    CanvasRenderer* Quad(GameObject& gameObject, const Rectf& r, ColorRGBA32 color)
    {
        CanvasRenderer* renderer = Add<CanvasRenderer>(gameObject);
        UIVertex v[4];
        QuadVertices(r, color, v);
        Feed(*renderer, v, 4);
        return renderer;
    }
    static void QuadVertices(const Rectf& r, ColorRGBA32 color, UIVertex (&v)[4])
    {
        const Vector3f corners[4] = {
            {r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
        for (int i = 0; i < 4; ++i)
        {
            v[i] = UIVertex{};
            v[i].position = corners[i];
            v[i].normal = Vector3f(0, 0, -1);
            v[i].color = color;
            v[i].tangent = Vector4f(1, 0, 0, -1);
        }
    }
    // Hands the vertices, the material and the white texture to the renderer.
    virtual void Feed(CanvasRenderer& renderer, const UIVertex* vertices, int count)
    {
        renderer.SetVertices(vertices, count);
        renderer.SetMaterial(m_Material, m_White);
    }

    static CanvasGroup* Group(GameObject& gameObject, float alpha)
    {
        CanvasGroup* group = Add<CanvasGroup>(gameObject);
        DynamicArray<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*group, bytes, 0);
        std::memcpy(bytes.begin() + bytes.Size() - 8, &alpha, sizeof(alpha));
        ReadObjectFromMemory(*group, bytes, 0);
        return group;
    }
    Camera* BlackCamera()
    {
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
    void RenderCamera(Camera& camera)
    {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera.Cull(output);
        camera.Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static int BatchCount(Canvas& canvas)
    {
        int count = 0;
        for (auto& entry : canvas.GetBatchTable())
            count += entry.second.GetBatchCount();
        return count;
    }
    // The runs the canvas's element list cuts into.
    static int RunCount(Canvas& canvas)
    {
        const CanvasBatchData& data = canvas.GetBatchData();
        std::vector<CanvasElement> sorted(data.elements.Size());
        const int kept = SortCanvasElements(data.elements.begin(), static_cast<int>(data.elements.Size()), sorted.data());
        DynamicArray<BatchRun> runs(kMemTempAlloc);
        BuildBatchRuns(sorted.data(), sorted.data() + kept, runs);
        return static_cast<int>(runs.Size());
    }

    // The cases, each drawn through the renderers Feed fills.
    void CheckOverlayCanvas()
    {
        // The canvas covers the screen with its origin at the centre.
        GameObject* root = UI("overlay");
        Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
        GameObject* red = UI("red", root);
        GameObject* green = UI("green", root);
        GameObject* nestedObject = UI("nested", root);
        GameObject* blue = UI("blue", nestedObject);
        GameObject* faded = UI("faded", root);
        GameObject* white = UI("white", faded);
        Quad(*red, Rectf(-64, -64, 64, 64), ColorRGBA32(255, 0, 0, 255));
        Quad(*green, Rectf(-32, -32, 64, 64), ColorRGBA32(0, 255, 0, 255));
        Canvas* nested = MakeCanvas(*nestedObject, kRenderModeScreenSpaceOverlay);
        Quad(*blue, Rectf(8, 8, 48, 48), ColorRGBA32(0, 0, 255, 255));
        Group(*faded, 0.5f);
        Quad(*white, Rectf(-64, 16, 32, 32), ColorRGBA32(255, 255, 255, 255));
        ActivateAll(*root);
        ASSERT_EQ(nested->GetParentCanvas(), canvas);

        Camera* camera = BlackCamera();
        GetPlayerLoopHooks().Call(kHookCanvasFrameStart); // fits the overlay to the screen
        RenderCamera(*camera);
        GetPlayerLoopHooks().Call(kHookCanvasRenderOverlay);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        EXPECT_TRUE(Near(At(10, 10), Pixel{255, 0, 0, 255}, 2)) << At(10, 10)[0];
        // The later green quad covers the red one where they overlap.
        EXPECT_TRUE(Near(At(48, 48), Pixel{0, 255, 0, 255}, 2)) << At(48, 48)[1];
        EXPECT_TRUE(Near(At(96, 96), Pixel{0, 0, 255, 255}, 2)) << At(96, 96)[2];
        // White at half alpha over black.
        const Pixel half = At(16, 96);
        EXPECT_TRUE(Near(half, Pixel{128, 128, 128, half[3]}, 2)) << half[0];
        EXPECT_TRUE(Near(At(120, 10), Pixel{0, 0, 0, 255}, 2));
        // The nested canvas's marker splits the root's elements; batches are the runs.
        EXPECT_EQ(BatchCount(*canvas), RunCount(*canvas));
        EXPECT_EQ(BatchCount(*nested), 1);
    }

    // A batch draws with its elements' texture, not the one its material names: a red
    // texture handed over with the material shows red where the material holds white.
    void CheckBatchTextureReplacesTheMaterials()
    {
        Texture2D* red = CreateBuiltinTexture2D(4, 4, 4 /* RGBA32 */, [](uint8_t* texel, int, int, int, int) {
            texel[0] = texel[3] = 255;
            texel[1] = texel[2] = 0;
        }, false);
        ASSERT_NE(red, nullptr);
        m_Objects.push_back(red->GetInstanceID());
        GameObject* root = UI("overlay");
        MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
        GameObject* textured = UI("textured", root);
        GameObject* plain = UI("plain", root);
        CanvasRenderer* renderer = Add<CanvasRenderer>(*textured);
        UIVertex v[4];
        QuadVertices(Rectf(-64, -64, 64, 128), ColorRGBA32(255, 255, 255, 255), v);
        renderer->SetVertices(v, 4);
        renderer->SetMaterial(m_Material, red);
        Quad(*plain, Rectf(0, -64, 64, 128), ColorRGBA32(255, 255, 255, 255));
        ActivateAll(*root);

        Camera* camera = BlackCamera();
        GetPlayerLoopHooks().Call(kHookCanvasFrameStart);
        RenderCamera(*camera);
        GetPlayerLoopHooks().Call(kHookCanvasRenderOverlay);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(Near(At(32, 64), Pixel{255, 0, 0, 255}, 2)) << At(32, 64)[1];
        // The next batch, of the same material, draws with its own texture again.
        EXPECT_TRUE(Near(At(96, 64), Pixel{255, 255, 255, 255}, 2)) << At(96, 64)[1];
    }

    void CheckCameraAndWorldCanvases()
    {
        Camera* camera = BlackCamera();
        // A camera canvas filling the view in red; a world canvas nearer the camera with a
        // green square in the middle.
        GameObject* screenRoot = UI("camera canvas");
        Canvas* cameraCanvas = MakeCanvas(*screenRoot, kRenderModeScreenSpaceCamera);
        cameraCanvas->SetCamera(camera);
        GameObject* backdrop = UI("backdrop", screenRoot);
        Quad(*backdrop, Rectf(-64, -64, 128, 128), ColorRGBA32(255, 0, 0, 255));
        ActivateAll(*screenRoot);

        GameObject* worldRoot = UI("world canvas");
        Canvas* worldCanvas = MakeCanvas(*worldRoot, kRenderModeWorldSpace);
        GameObject* square = UI("square", worldRoot);
        Quad(*square, Rectf(-5, -5, 10, 10), ColorRGBA32(0, 255, 0, 255));
        worldRoot->GetTransformComponent()->SetPosition(Vector3f(0, 0, 50));
        ActivateAll(*worldRoot);
        ASSERT_EQ(cameraCanvas->GetEffectiveRenderMode(), kRenderModeScreenSpaceCamera);

        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.Call(kHookCanvasFrameStart);
        hooks.Call(kHookCanvasAfterUpdateA);
        hooks.Call(kHookCanvasWillRender);
        hooks.Call(kHookCanvasAfterUpdateB);
        hooks.Call(kHookCanvasAfterUpdateC);
        EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 1);
        RenderCamera(*camera);

        EXPECT_TRUE(Near(At(64, 64), Pixel{0, 255, 0, 255}, 2)) << At(64, 64)[0];
        EXPECT_TRUE(Near(At(4, 4), Pixel{255, 0, 0, 255}, 2)) << At(4, 4)[0];
        EXPECT_TRUE(Near(At(124, 124), Pixel{255, 0, 0, 255}, 2));
        EXPECT_EQ(BatchCount(*worldCanvas), 1);
    }

    void CheckCameraRenderedOnRequest()
    {
        // Nothing is submitted beforehand: the render hands the world canvas to the camera.
        Camera* camera = BlackCamera();
        GameObject* worldRoot = UI("world canvas");
        MakeCanvas(*worldRoot, kRenderModeWorldSpace);
        GameObject* square = UI("square", worldRoot);
        Quad(*square, Rectf(-5, -5, 10, 10), ColorRGBA32(0, 0, 255, 255));
        worldRoot->GetTransformComponent()->SetPosition(Vector3f(0, 0, 50));
        ActivateAll(*worldRoot);
        FlushRendererUpdates();
        camera->RenderWithShader(kRenderFlagFullSetup, nullptr, "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(Near(At(64, 64), Pixel{0, 0, 255, 255}, 2)) << At(64, 64)[2];
        EXPECT_TRUE(Near(At(4, 4), Pixel{0, 0, 0, 255}, 2));
    }

    Vanta::Material* m_Material = nullptr;
    Texture2D* m_White = nullptr;
    int m_SavedScreen[2] = {0, 0};
};
} // namespace canvas_gles_test
