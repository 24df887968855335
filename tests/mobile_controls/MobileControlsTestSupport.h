#pragma once
// The scene around a mobile-controls test: the shell (a 320 × 480 point view over a
// 640 × 960 pixel screen, touch input, the accelerometer, the player loop) with the
// physics kit restarted and a physics manager, a grey-box ground whose top is at y 0,
// and helpers that make joysticks, characters and cameras. Touches are given in screen
// pixels (origin at the lower left, as scripts read them).
#include "Classes/Vanta/MotionInput.h"
#include "api/GUIElements.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/standard-assets/mobile/Joystick.h"
#include "plat/view.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/ui_events/UIEventsTestSupport.h"

#include <cmath>

namespace mobile_test
{
namespace VE = VantaEngine;
namespace SA = standard_assets;
using objrt::Ref;

class MobileControlsTest : public ui_test::UIEventsTest
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        // Before the first test starts the object model: physics, the materials that
        // the texture scrollers' renderers carry and the textures of touch pads.
        if (!s_Added)
        {
            AddClassRegistration(&RegisterPhysicsClasses);
            AddClassRegistration(&RegisterShaderClasses);
            AddClassRegistration(&RegisterGraphicsClasses);
        }
        s_Added = true;
    }
    void SetUp() override
    {
        ui_test::UIEventsTest::SetUp();
        m_Registry->SetAssemblyNames(
            {"VantaEngine.dll", "VantaEngine.UI.dll", "VantaEngine.StandardAssets.dll", TestImage()});
        RestartPhysicsForTesting();
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Physics->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->PostLoad(0);
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        ShellQueryHooks hooks;
        hooks.acceleration = &GetAcceleration;
        SetShellQueryHooks(&hooks);
        SA::Joystick::ForgetJoysticks();
    }
    void TearDown() override
    {
        ui_test::UIEventsTest::TearDown();
        SA::Joystick::ForgetJoysticks();
        SetShellQueryHooks(nullptr);
        ResetMotionInputForTests();
        SetCameraWindowRect(m_SavedWindow);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(m_Physics);
        RestartPhysicsForTesting();
    }
    const char* TestImage() const override { return "mobile-controls-tests.dll"; }

    template <class T> static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }
    static Ref<VE::Transform> TransformOf(::GameObject* gameObject) { return Script(gameObject)->get_transform(); }

    // The ground: a box 20 × 0.5 × 20 whose top is at y 0.
    void Ground()
    {
        ::GameObject* ground = NewObject("Ground");
        TransformOf(ground)->set_position(VE::Vector3(0, -0.25f, 0));
        AddNative<BoxCollider>(ground)->SetSize(Vector3f(20, 0.5f, 20));
    }
    // A wall box of the size at the position.
    void Wall(const char* name, VE::Vector3 position, Vector3f size)
    {
        ::GameObject* wall = NewObject(name);
        TransformOf(wall)->set_position(position);
        AddNative<BoxCollider>(wall)->SetSize(size);
    }
    // A character controller of radius 0.5 and height 2 standing on the ground at (x, z).
    ::GameObject* Character(const char* name, float x = 0.0f, float z = 0.0f)
    {
        ::GameObject* player = NewObject(name);
        TransformOf(player)->set_position(VE::Vector3(x, 1.05f, z));
        auto* controller = AddNative<CharacterController>(player);
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        return player;
    }
    // A joystick on a GUITexture whose rest rectangle is the inset (pixels).
    Ref<SA::Joystick> Stick(const char* name, VE::Rect inset, bool touchPad = false)
    {
        ::GameObject* holder = NewObject(name);
        // A zero scale: the pixel inset alone places the texture.
        TransformOf(holder)->set_localScale(VE::Vector3(0, 0, 0));
        Ref<VE::GUITexture> gui = Script(holder)->AddComponent<VE::GUITexture>();
        gui->set_pixelInset(inset);
        gui->set_color(VE::Color(1, 1, 1, 1));
        Ref<SA::Joystick> stick = Add<SA::Joystick>(holder);
        stick->touchPad = touchPad;
        return stick;
    }
    // Touches in screen pixels: the view's points are half of them, y from the top.
    static plat::Point Points(float x, float y) { return {x * 0.5f, 480.0f - y * 0.5f}; }
    static void Down(int finger, float x, float y) { plat::TouchInjector::Get().Down(finger, Points(x, y)); }
    static void Move(int finger, float x, float y) { plat::TouchInjector::Get().Move(finger, Points(x, y)); }
    static void Up(int finger, float x, float y) { plat::TouchInjector::Get().Up(finger, Points(x, y)); }

    static VE::Vector3 Pos(::GameObject* gameObject) { return TransformOf(gameObject)->get_position(); }

    PhysicsManager* m_Physics = nullptr;
    Rectf m_SavedWindow;
};
} // namespace mobile_test
