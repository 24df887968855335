// VantaEngine.Camera over the bridge: the camera list, the main camera, projections
// set from script, rays and copying.
#include "api/Camera.h"

#include "objrt/exceptions.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// Only ManagedException is caught here, so an exception of another type leaves the helper and
// fails the running test instead of being compared as text.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

// Gives each test a running player, a script registry and a 200 x 100 window. Objects are
// remembered by instance id, not by pointer, so a test may destroy one itself without leaving a
// dangling entry.
class ScriptCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made first and released last in TearDown, so the registry and the test's objects live
        // inside the player's lifetime.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        // The script registry maps engine classes to their script classes.
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        ASSERT_NE(GetCameraRegistryPtr(), nullptr);
        // The window rectangle is shared beyond this fixture, so the old value is kept and put
        // back in TearDown.
        m_SavedWindow = GetWindowRect();
        // This size gives an aspect of 2 and a screen centre of (100, 50), the numbers the
        // projection test counts on.
        SetCameraWindowRect(Rectf(0, 0, 200, 100));
    }
    void TearDown() override
    {
        // Runs newest first and looks each id up again. An object the test already destroyed is
        // not found and is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        SetCameraWindowRect(m_SavedWindow);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }

    ::Camera* MakeCamera(const char* name, float depth, uint16_t tag = 0)
    {
        // Tag and depth are set before Activate, so the camera already has both when its game
        // object becomes active. The returned pointer belongs to the game object, which TearDown
        // destroys through its id.
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->SetTag(tag);
        auto* camera = static_cast<::Camera*>(Object::Produce(::Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        camera->SetDepth(depth);
        gameObject->AddComponentInternal(camera);
        gameObject->Activate();
        return camera;
    }
    static Ref<VE::Camera> Wrap(::Camera* camera)
    {
        // Goes through the engine object's own script wrapper, which is why tests can compare two
        // Wrap results of one camera by address.
        return Ref<VE::Camera>::FromRaw(GetScriptingWrapper(camera));
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    std::vector<InstanceID> m_Objects;
    Rectf m_SavedWindow{};
};

// The cameras are made with depths 1, 0 and 2, so the expected order b, a, c can only come from
// sorting by depth, not from the order of creation.
TEST_F(ScriptCameraTest, AllCamerasFillsLongerArraysAndRefusesShortOnes)
{
    ::Camera* a = MakeCamera("a", 1);
    ::Camera* b = MakeCamera("b", 0);
    ::Camera* c = MakeCamera("c", 2);
    EXPECT_EQ(VE::Camera::get_allCamerasCount(), 3);
    // The last slot is filled beforehand. Finding it null afterwards proves that the call clears
    // the slots past the third camera instead of leaving them alone.
    auto five = objrt::Array<Ref<VE::Camera>>::New(5);
    (*five)[4] = Wrap(a);
    EXPECT_EQ(VE::Camera::GetAllCameras(five), 3);
    EXPECT_EQ((*five)[0].Get(), Wrap(b).Get());
    EXPECT_EQ((*five)[1].Get(), Wrap(a).Get());
    EXPECT_EQ((*five)[2].Get(), Wrap(c).Get());
    EXPECT_EQ((*five)[3].Get(), nullptr);
    EXPECT_EQ((*five)[4].Get(), nullptr);

    // Two slots for three cameras: the call raises rather than filling the part that fits.
    auto two = objrt::Array<Ref<VE::Camera>>::New(2);
    EXPECT_EQ(RaisedBy([&] { VE::Camera::GetAllCameras(two); }),
              "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.");
    // A null array is a different failure from a short one and raises a different exception type.
    EXPECT_EQ(RaisedBy([&] { VE::Camera::GetAllCameras(nullptr); }), "System.NullReferenceException: (null)");
    EXPECT_EQ(VE::Camera::get_allCameras()->Length(), 3);
    // A null target texture keeps the screen.
    Wrap(a)->set_targetTexture(nullptr);
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 0u);
    EXPECT_EQ(Wrap(a)->get_targetTexture().Get(), nullptr);
}

// All three cameras have depth 0. The first is disabled and the second is untagged, so the lookup
// has to pass over both and settle on the third.
TEST_F(ScriptCameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera)
{
    EXPECT_EQ(VE::Camera::get_main().Get(), nullptr);
    ::Camera* disabled = MakeCamera("disabled", 0, 5);
    disabled->SetEnabled(false);
    MakeCamera("untagged", 0);
    ::Camera* second = MakeCamera("second", 0, 5);
    EXPECT_EQ(VE::Camera::get_main().Get(), Wrap(second).Get());
}

TEST_F(ScriptCameraTest, ProjectionsFromScriptAndRays)
{
    Ref<VE::Camera> camera = Wrap(MakeCamera("camera", 0));
    camera->set_orthographic(true);
    camera->set_orthographicSize(2);
    // With a half height of 2, m11 is 1 / 2 = 0.5. The half width is 2 * 2 = 4, so m00 is 1 / 4 =
    // 0.25.
    VE::Matrix4x4 ortho = camera->get_projectionMatrix();
    EXPECT_FLOAT_EQ(ortho.m11, 0.5f);
    EXPECT_FLOAT_EQ(ortho.m00, 0.25f); // aspect 2 of the 200 x 100 window
    EXPECT_FLOAT_EQ(ortho.m33, 1.0f);

    camera->set_orthographic(false);
    // Starts from the camera's own perspective matrix and changes one element, so the 3 in m00 can
    // be told from a computed value.
    VE::Matrix4x4 custom = camera->get_projectionMatrix();
    custom.m00 = 3.0f;
    camera->set_projectionMatrix(custom);
    // A matrix set from script stays in force when the field of view changes. The new angle is
    // still stored and takes effect at ResetProjectionMatrix.
    camera->set_fieldOfView(20);
    EXPECT_FLOAT_EQ(camera->get_projectionMatrix().m00, 3.0f);
    camera->ResetProjectionMatrix();
    // The field of view of 20 degrees is halved to 10, and 1 / tan(10 degrees) is about 5.671.
    EXPECT_NEAR(camera->get_projectionMatrix().m11, 1.0f / std::tan(10.0f * 3.14159265f / 180.0f), 1e-4f);

    // The z of the position does not change the ray.
    VE::Ray near = camera->ScreenPointToRay(VE::Vector3(30, 40, 0));
    VE::Ray far = camera->ScreenPointToRay(VE::Vector3(30, 40, 500));
    EXPECT_FLOAT_EQ(near.m_Origin.x, far.m_Origin.x);
    EXPECT_FLOAT_EQ(near.m_Direction.y, far.m_Direction.y);

    // A point straight ahead lands on the centre of the window, 200 / 2 and 100 / 2. The z that
    // comes back is the distance from the camera, 10, not a depth between 0 and 1.
    VE::Vector3 screen = camera->WorldToScreenPoint(VE::Vector3(0, 0, 10));
    EXPECT_NEAR(screen.x, 100.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 50.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    VE::Rect pixels = camera->get_pixelRect();
    EXPECT_EQ(pixels.m_Width, 200.0f);
}

TEST_F(ScriptCameraTest, CopyFromTakesTheSettingsAndANullSourceLogs)
{
    ::Camera* source = MakeCamera("source", 3);
    // Both values differ from those of the target, whose depth is 0, so equality afterwards shows
    // a real copy.
    source->SetFov(33);
    source->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(4, 5, 6));
    ::Camera* target = MakeCamera("target", 0);
    Wrap(target)->CopyFrom(Wrap(source));
    EXPECT_FLOAT_EQ(target->GetFov(), 33);
    EXPECT_FLOAT_EQ(target->GetDepth(), 3);
    // The copy reaches past the camera component: the target's transform moves to the source's
    // position as well.
    EXPECT_EQ(target->GetPosition(), Vector3f(4, 5, 6));

    vanta::test::LogCapture log;
    // A null source is reported in the log and raises nothing; a raised exception would end the
    // test here.
    Wrap(target)->CopyFrom(nullptr);
    EXPECT_NE(log.ConsoleText().find("Camera to copy from must not be null"), std::string::npos);
}

TEST_F(ScriptCameraTest, RenderWithShaderRendersNowAndRestoresTheDevice)
{
    // The device is a local object made current for this test, so it has to be unset again before
    // the function returns.
    gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);
    ::Camera* camera = MakeCamera("camera", 0);
    ::Camera* other = MakeCamera("other", 1);
    // Another camera is made current and the viewport gets four distinct numbers, so the checks
    // below notice if the render leaves its own state behind.
    GetCameraRegistry().SetCurrentCamera(other);
    device.SetViewport(1, 2, 3, 4);
    // Drops the calls recorded so far, so the count covers the render alone.
    device.calls.clear();
    // No shader and no tag: a plain render of the camera.
    Wrap(camera)->RenderWithShader(nullptr, nullptr);
    // At least two are needed: one viewport for the render and one to put the old viewport back.
    EXPECT_GE(std::count(device.calls.begin(), device.calls.end(), "SetViewport"), 2);
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), other);
    SetCurrentGfxDevice(nullptr);
}
} // namespace

// The camera's members the scripts read under a second name or as an enumeration.
class ScriptCameraMembersTest : public ScriptCameraTest
{
};

TEST_F(ScriptCameraMembersTest, IsOrthoGraphicFollowsOrthographicBothWays)
{
    ::Camera* engine = MakeCamera("camera", 0);
    Ref<VE::Camera> camera = Wrap(engine);
    // Each pass writes once from the script and once from the engine, and reads both names after
    // each write.
    for (bool value : {true, false, true})
    {
        camera->set_orthographic(value);
        EXPECT_EQ(camera->get_isOrthoGraphic(), value);
        EXPECT_EQ(camera->get_orthographic(), value);
        // Set on the engine's side, read from the script through both names.
        engine->SetOrthographic(!value);
        EXPECT_EQ(camera->get_isOrthoGraphic(), !value);
        EXPECT_EQ(camera->get_orthographic(), !value);
    }
    // A destroyed camera raises through either name.
    DestroyObjectImmediate(engine->GetGameObjectPtr());
    // Finding the type name at position 0 checks only the start of the text, so the message after
    // it is left open.
    EXPECT_EQ(RaisedBy([&] { camera->get_isOrthoGraphic(); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(ScriptCameraMembersTest, TheDepthTextureModeCrossesAsItsFlags)
{
    ::Camera* engine = MakeCamera("camera", 0);
    Ref<VE::Camera> camera = Wrap(engine);
    EXPECT_EQ(camera->get_depthTextureMode(), VE::DepthTextureMode::None);
    camera->set_depthTextureMode(VE::DepthTextureMode::Depth);
    EXPECT_EQ(engine->GetDepthTextureMode(), 1);
    // Reading first and adding the flag keeps Depth set: 1 | 2 gives 3 on the engine's side.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | VE::DepthTextureMode::DepthNormals);
    EXPECT_EQ(engine->GetDepthTextureMode(), 3);
    EXPECT_EQ(camera->get_depthTextureMode() & VE::DepthTextureMode::DepthNormals, VE::DepthTextureMode::DepthNormals);
    // Writes the mode on the engine's side to check the opposite direction; 2 alone must read back
    // without Depth.
    engine->SetDepthTextureMode(2);
    EXPECT_EQ(camera->get_depthTextureMode(), VE::DepthTextureMode::DepthNormals);
    camera->set_depthTextureMode(VE::DepthTextureMode::None);
    EXPECT_EQ(engine->GetDepthTextureMode(), 0);
}
