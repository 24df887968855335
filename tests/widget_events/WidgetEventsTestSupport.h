#pragma once
// The scene around an event-camera test: the shell (a 320 x 480 point view over a
// 640 x 960 pixel screen, touch input, the player loop on the virtual clock), a script
// registry that knows the engine's, the UI library's, the toolkit's, the game's and the
// tests' images, orthographic cameras whose world units are screen pixels (the screen's
// centre at the origin), and widgets: objects with a box collider and a probe that
// records every notification as "name:notification[ argument]". TearDown destroys all of
// it; every test starts with fresh class statics.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/widgets/UICamera.h"
#include "objrt/gc.h"
#include "objrt/rooted.h"
#include "objrt/register.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/Collider.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace widget_events_test
{
namespace VE = VantaEngine;
using objrt::Ref;

// Lines of notifications, as the probes write them.
using Lines = std::vector<std::string>;

// What the probes saw, one line per notification.
inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// Records every notification of the event camera that reaches its object.
class NotificationProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(NotificationProbe, VE::RiziBehaviour)

public:
    // 1: a drag handler that makes the click depend on the travel; 2: one that cancels it.
    int32_t dragMode;

    void ctor() { VE::RiziBehaviour::ctor(); }
    void Record(const std::string& what);
    void OnPress(bool pressed) { Record(std::string("OnPress ") + (pressed ? "true" : "false")); }
    void OnSelect(bool selected) { Record(std::string("OnSelect ") + (selected ? "true" : "false")); }
    void OnHover(bool over) { Record(std::string("OnHover ") + (over ? "true" : "false")); }
    void OnClick() { Record("OnClick"); }
    void OnDoubleClick() { Record("OnDoubleClick"); }
    void OnDrag(VE::Vector2 delta);
    void OnDrop(Ref<VE::GameObject> dropped);
    // The method a button message names in these tests.
    void OnButtonMessage(Ref<VE::GameObject> sender);
};

class WidgetEventsTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        objrt::ResetStatics();
        m_Shell.Start(m_WithKeyboard);
        m_SavedWindow = GetWindowRect();
        SetScreen(640, 960);
        Seen().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(
            {"VantaEngine.dll", "VantaEngine.UI.dll", "MorvaKits.dll", "Morva.dll", "widget-events-tests.dll"});
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (Object* root = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(root);
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        GetTimeManager()->SetTimeScale(1.0f);
        SetCameraWindowRect(m_SavedWindow);
        m_Shell.Stop();
        objrt::ResetStatics();
        for (int pass = 0; pass < 2; ++pass)
        {
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
    }

    // The screen's size, and the cameras' window with it.
    static void SetScreen(int width, int height)
    {
        gui_test::GUIShellScene::SetScreen(width, height);
        SetCameraWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)));
    }

    ::GameObject* NewObject(const char* name, ::GameObject* parent = nullptr, int layer = 0)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        if (!parent)
            m_Roots.push_back(gameObject->GetInstanceID());
        gameObject->SetLayer(layer);
        gameObject->Activate();
        return gameObject;
    }
    static Ref<VE::GameObject> Script(::GameObject* gameObject)
    {
        return Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(gameObject));
    }
    static ::Object* NativeObject(const Ref<VE::Object>& wrapper)
    {
        return ScriptingObjectToEngineObject(reinterpret_cast<ScriptingObject*>(wrapper.Raw()), 0);
    }
    static ::GameObject* Native(const Ref<VE::GameObject>& wrapper)
    {
        return static_cast<::GameObject*>(ScriptingObjectToEngineObject(
            reinterpret_cast<ScriptingObject*>(wrapper.Raw()), ::GameObject::kClassID));
    }
    template <class T> Ref<T> Add(::GameObject* gameObject)
    {
        ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(T::StaticClass());
        if (!m_Scripts.count(T::StaticClass()))
        {
            CreateRiziScriptForClass(klass);
            m_Scripts.insert(T::StaticClass());
        }
        std::string error;
        ::Object* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                       reinterpret_cast<ScriptingClassPtr>(klass), &error);
        EXPECT_NE(added, nullptr) << error;
        if (!added)
            return nullptr;
        return Ref<T>::FromRaw(static_cast<RiziBehaviour*>(added)->GetInstance());
    }
    template <class T> static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }

    // An orthographic camera at z -100 looking along +z over the whole screen, one world
    // unit a pixel, with an event camera; it draws the layers of the mask.
    Ref<game::UICamera> EventCamera(const char* name, float depth = 0.0f, uint32_t cullingMask = ~0u)
    {
        ::GameObject* gameObject = NewObject(name);
        gameObject->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        auto* camera = AddNative<::Camera>(gameObject);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(480.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetDepth(depth);
        camera->SetCullingMask(cullingMask);
        return Add<game::UICamera>(gameObject);
    }
    // A widget: a box collider of the size (world units, that is pixels) at the position,
    // with a probe.
    Ref<NotificationProbe> Widget(const char* name, float x, float y, float z = 0.0f, float width = 100.0f,
                                  float height = 100.0f, ::GameObject* parent = nullptr, int layer = 0)
    {
        ::GameObject* gameObject = NewObject(name, parent, layer);
        gameObject->GetTransformComponent()->SetPosition(Vector3f(x, y, z));
        AddNative<BoxCollider>(gameObject)->SetSize(Vector3f(width, height, 0.0f));
        return Add<NotificationProbe>(gameObject);
    }

    // A screen pixel (bottom-left origin) as the shell's touch point (top-left origin).
    static plat::Point Point(float pixelX, float pixelY) { return {pixelX / 2.0f, (960.0f - pixelY) / 2.0f}; }
    // The world point (x, y) of the cameras above as a touch point.
    static plat::Point At(float x, float y) { return Point(x + 320.0f, y + 480.0f); }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }

    // That many frames of the shell, one display refresh each: the touches so far, then
    // the engine frame.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ProcessInputForFrame();
            m_Shell.Player().Frame(1);
        }
    }
    std::vector<std::string> FrameSeen(int count = 1)
    {
        Seen().clear();
        Frame(count);
        return Seen();
    }
    // Down, a frame, up, a frame.
    std::vector<std::string> Tap(plat::Point point, int taps = 1)
    {
        Seen().clear();
        Touch().Down(0, point, taps);
        Frame();
        Touch().Up(0, point);
        Frame();
        return Seen();
    }

    // Fixtures of fields that open the shell's on-screen keyboard set this first.
    bool m_WithKeyboard = false;
    gui_test::GUIShellScene m_Shell;
    Rectf m_SavedWindow;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Roots;
    std::set<objrt::ClassInfo*> m_Scripts;
};
} // namespace widget_events_test
