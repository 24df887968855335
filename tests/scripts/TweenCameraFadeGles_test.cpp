// The tweens' full-screen fade on OpenGL ES 2 and 3 over headless EGL: the overlay
// is one GUI texture drawn by the camera's GUI layer over the scene, added once at a
// time, and CameraFadeTo tweens its alpha, so a faded scene reads back in the
// overlay's colour and an unfaded one in its own.
#include "api/GUIElements.h"
#include "api/Screen.h"
#include "api/services/Time.h"
#include "game/tween/HashTween.h"
#include "objrt/icalls.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Material.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace gles_scene_test;
using game::HashTween;
using objrt::Ref;
namespace VE = VantaEngine;

bool LayerCamera(GameObject& gameObject, GUILayerCamera& out)
{
    auto* camera = static_cast<Camera*>(gameObject.FindComponentOfExactClass(Camera::kClassID));
    if (!camera)
        return false;
    out.cullingMask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect(true);
    out.pixelRect = GUIRect{rect.x, rect.y, rect.width, rect.height};
    return true;
}

int32_t ScreenSide()
{
    return kSize;
}

class TweenCameraFadeOnGles : public SceneOnGles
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
        // The GUI texture's class start names the texture property it draws with; the
        // player's start-up runs it, this process's object model does not.
        GUITexture::InitClass();
        const GUILayerHooks hooks{&LayerCamera, nullptr};
        SetGUILayerHooks(&hooks);
        // The shell answers the screen's size in a player.
        for (const char* name : {"VantaEngine.Screen::get_width", "VantaEngine.Screen::get_height"})
        {
            objrt::icalls::Fn known = objrt::icalls::Resolve(name);
            if (known == nullptr || known == reinterpret_cast<objrt::icalls::Fn>(&ScreenSide))
                objrt::icalls::Add(name, &ScreenSide);
        }
        objrt::ResetStatics();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll"});
        m_Registry->PostLoad(0);
        CreateRiziScriptForClass(HashTween::StaticClass());
    }
    void ReleaseDeviceObjects() override
    {
        // What the tweens made: the overlay, its textures and the materials' copies.
        for (int classID : {GameObject::kClassID, Texture2D::kClassID, Vanta::Material::kClassID, Mesh::kClassID,
                            RiziScript::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                if (object != GetBuiltinWhiteTexture())
                {
                    if (classID == GameObject::kClassID)
                        DestroyObjectImmediate(object);
                    else
                        DestroyObjectNow(object);
                }
        }
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
        objrt::ResetStatics();
        SetGUILayerHooks(nullptr);
        ForgetGUITextureMaterial();
        CleanupBuiltinTextures();
        assets_test::UnloadBuiltinResources();
    }

    // A red quad in front of a camera that clears to white and has a GUI layer.
    Camera* Scene()
    {
        Vanta::Material* red = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(1, 0, 0, 1));
        MakeRenderer("quad", Vector3f(0, 0, 2), red);
        Camera* camera = MakeCamera();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
        Add<GUILayer>(camera->GetGameObject())->SetEnabled(true);
        return camera;
    }
    void Draw(Camera* camera)
    {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Frames of the player's loop until `seconds` more have passed.
    void Run(float seconds)
    {
        const float end = VE::Time::get_time() + seconds;
        for (int guard = 0; guard < 10000 && VE::Time::get_time() < end; ++guard)
            m_Player->Frame();
    }
    void ExpectPixel(int x, int y, const Pixel& expected)
    {
        const Pixel got = At(x, y);
        EXPECT_TRUE(Near(got, expected, 3))
            << "pixel " << x << ", " << y << ": " << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    }

    vanta::test::TempDir m_Dir;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
};

TEST_P(TweenCameraFadeOnGles, OneOverlayAtATime)
{
    Ref<VE::GameObject> fade = HashTween::CameraFadeAdd();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->get_name()->ToUtf8(), "HashTween Camera Fade");
    EXPECT_TRUE(fade->get_transform()->get_position() == VE::Vector3(0.5f, 0.5f, 999999));
    Ref<VE::GUITexture> overlay = fade->get_guiTexture();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->get_color() == VE::Color(0.5f, 0.5f, 0.5f, 0));
    Ref<VE::Texture2D> texture = overlay->get_texture().Cast<VE::Texture2D>();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), kSize);
    EXPECT_EQ(texture->get_height(), kSize);
    const auto* native = static_cast<::Texture2D*>(texture->m_VantaRuntimeReferenceData.cachedPtr);
    EXPECT_EQ(native->GetTextureFormat(), static_cast<int>(VE::TextureFormat::ARGB32));
    EXPECT_FALSE(native->HasMipMap());

    // While it exists a second add changes nothing.
    EXPECT_FALSE(HashTween::CameraFadeAdd());
    EXPECT_TRUE(HashTween::S().cameraFade.Raw() == fade.Raw());
    HashTween::CameraFadeDepth(10);
    EXPECT_TRUE(fade->get_transform()->get_position() == VE::Vector3(0.5f, 0.5f, 10));
    Ref<VE::Texture2D> white = HashTween::CameraTexture(VE::Color(1, 1, 1, 1));
    HashTween::CameraFadeSwap(white);
    EXPECT_TRUE(overlay->get_texture().Raw() == white.Raw());

    // Destroyed at the end of the frame; then a new overlay.
    HashTween::CameraFadeDestroy();
    EXPECT_FALSE(HashTween::CameraFadeAdd()) << "not destroyed yet";
    m_Player->Frame();
    Ref<VE::GameObject> again = HashTween::CameraFadeAdd(white, 5);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.Raw() == fade.Raw());
    EXPECT_EQ(again->get_transform()->get_position().z, 5.0f);
}

TEST_P(TweenCameraFadeOnGles, FadingToOneCoversTheSceneAndToZeroShowsItAgain)
{
    vanta::test::LogCapture log;
    Camera* camera = Scene();
    HashTween::CameraFadeTo(1, 0.5f);
    EXPECT_EQ(log.Messages().size(), 1u) << "no overlay yet";
    ASSERT_TRUE(HashTween::CameraFadeAdd());
    m_Player->Frame();
    Draw(camera);
    ExpectPixel(kSize / 2, kSize / 2, {255, 0, 0, 255});
    ExpectPixel(2, 2, {255, 255, 255, 255});

    HashTween::CameraFadeTo(1, 0.5f);
    Run(0.6f);
    EXPECT_TRUE(HashTween::S().cameraFade->get_guiTexture()->get_color() == VE::Color(0.5f, 0.5f, 0.5f, 1));
    Draw(camera);
    // The overlay's black over the whole scene: the quad no longer shows.
    ExpectPixel(kSize / 2, kSize / 2, {0, 0, 0, 255});
    ExpectPixel(2, 2, {0, 0, 0, 255});
    ExpectPixel(kSize - 3, kSize - 3, {0, 0, 0, 255});

    HashTween::CameraFadeTo(0, 0.5f);
    Run(0.6f);
    Draw(camera);
    ExpectPixel(kSize / 2, kSize / 2, {255, 0, 0, 255});
    ExpectPixel(2, 2, {255, 255, 255, 255});
    EXPECT_EQ(HashTween::Count(), 0);
    for (size_t i = 1; i < log.Messages().size(); ++i)
        ADD_FAILURE() << log.Messages()[i].text;
}

INSTANTIATE_TEST_SUITE_P(Devices, TweenCameraFadeOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
