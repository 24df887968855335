#pragma once
// The UI kit tests' scene: a running player loop on the virtual clock where
// the shell (a 320 x 480 point view over a 640 x 960 pixel screen) turns the
// fingers into the frame's touches, an orthographic UI camera at z -100 shows
// one world unit per pixel with the screen's centre at the origin, and items
// are 100 x 100 box colliders whose events and messages a probe records.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/sprites/ui/sk2dUIItem.h"
#include "game/sprites/ui/sk2dUIManager.h"
#include "game/sprites/ui/sk2dUIProgressBar.h"
#include "game/sprites/ui/sk2dUISoundItem.h"
#include "objrt/gc.h"
#include "objrt/rooted.h"
#include "objrt/icalls.h"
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
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The test program's own script image (each program defines its own).
#ifndef UIKIT_TEST_IMAGE
#define UIKIT_TEST_IMAGE "uikit-tests.dll"
#endif

namespace uikit_test
{
namespace VE = VantaEngine;
using objrt::Ref;

inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// The items' message target: records each message with the sender's name.
class MessageProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(MessageProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    static void Note(const char* what, const Ref<System::Object>& sender)
    {
        Ref<game::sk2dUIItem> item = sender.Cast<game::sk2dUIItem>();
        Seen().push_back(objrt::ToUtf8(item->get_gameObject()->get_name()) + ":msg " + what);
    }
    void MsgDown(Ref<System::Object> s) { Note("down", s); }
    void MsgUp(Ref<System::Object> s) { Note("up", s); }
    void MsgClick(Ref<System::Object> s) { Note("click", s); }
    void MsgRelease(Ref<System::Object> s) { Note("release", s); }
};
} // namespace uikit_test

namespace uikit_test
{
using game::sk2dUICamera;
using game::sk2dUIItem;
using game::sk2dUIManager;
using game::sk2dUITime;
using game::sk2dUITouch;
using Lines = std::vector<std::string>;

// Scene loading lives in the player's scene layer, which this program does not
// link: keeping an object across loads has nothing to do here.
inline void KeepAcrossLoads(System::Object*) {}

inline std::string Logged(const vanta::test::LogCapture& log)
{
    std::string all;
    for (const auto& m : log.Messages())
        all += m.text + "\n";
    return all + log.ConsoleText();
}

class UIKitInputTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        objrt::ResetStatics();
        m_Shell.Start(WithKeyboard());
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        Seen().clear();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(
            {"VantaEngine.dll", "VantaEngine.UI.dll", "MorvaKits.dll", "Morva.dll", UIKIT_TEST_IMAGE});
        m_Registry->PostLoad(0);
        const char* keep = "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)";
        if (objrt::icalls::Resolve(keep) == nullptr)
            objrt::icalls::Add(keep, &KeepAcrossLoads);
        m_Manager = Add<sk2dUIManager>(NewObject("sk2dUIManager"));
        m_UICamera = NewCamera("camera", 0);
        m_Target = NewObject("Target");
        Add<MessageProbe>(m_Target);
        Frame(2);
    }
    // Whether the shell's on-screen keyboard is bound (the text field's tests).
    virtual bool WithKeyboard() const { return false; }
    void TearDown() override
    {
        Touch().Reset();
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

    ::GameObject* NewObject(const char* name, ::GameObject* parent = nullptr)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        if (!parent)
            m_Roots.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }
    static Ref<VE::GameObject> Script(::GameObject* gameObject)
    {
        return Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(gameObject));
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
        return added ? Ref<T>::FromRaw(static_cast<RiziBehaviour*>(added)->GetInstance()) : nullptr;
    }
    template <class T> static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }
    // An orthographic UI camera at z -100, one world unit a pixel.
    Ref<sk2dUICamera> NewCamera(const char* name, float depth)
    {
        ::GameObject* go = NewObject(name);
        go->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        auto* camera = AddNative<::Camera>(go);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(480.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetDepth(depth);
        return Add<sk2dUICamera>(go);
    }
    // A 100 x 100 item at (x, y, z) whose events and messages are recorded as
    // "<name>:<event>", "<name>:item <event>" and "<name>:msg <event>".
    Ref<sk2dUIItem> NewItem(const char* name, float x, float y, float z = 0, ::GameObject* parent = nullptr)
    {
        ::GameObject* go = NewObject(name, parent);
        go->GetTransformComponent()->SetPosition(Vector3f(x, y, z));
        AddNative<BoxCollider>(go)->SetSize(Vector3f(100, 100, 0));
        Ref<sk2dUIItem> item = Add<sk2dUIItem>(go);
        item->sendMessageTarget = Script(m_Target);
        item->SendMessageOnDownMethodName = System::String::NewUtf8("MsgDown");
        item->SendMessageOnUpMethodName = System::String::NewUtf8("MsgUp");
        item->SendMessageOnClickMethodName = System::String::NewUtf8("MsgClick");
        item->SendMessageOnReleaseMethodName = System::String::NewUtf8("MsgRelease");
        const char* n = name; // names are literals
        using Plain = sk2dUIItem::Plain;
        using WithItem = sk2dUIItem::ItemHandler;
        auto plain = [n](const char* e) {
            return objrt::NewDelegate<Plain>([n, e]() { Seen().push_back(std::string(n) + ":" + e); });
        };
        auto withItem = [n](const char* e) {
            return objrt::NewDelegate<WithItem>([n, e](Ref<sk2dUIItem>) { Seen().push_back(std::string(n) + ":item " + e); });
        };
        item->add_OnDown(plain("down"));
        item->add_OnDownUIItem(withItem("down"));
        item->add_OnUp(plain("up"));
        item->add_OnUpUIItem(withItem("up"));
        item->add_OnClick(plain("click"));
        item->add_OnClickUIItem(withItem("click"));
        item->add_OnRelease(plain("release"));
        item->add_OnReleaseUIItem(withItem("release"));
        item->add_OnHoverOver(plain("over"));
        item->add_OnHoverOut(plain("out"));
        return item;
    }
    static ::GameObject* Native(const Ref<VE::Component>& c)
    {
        return static_cast<::GameObject*>(ScriptingObjectToEngineObject(
            reinterpret_cast<ScriptingObject*>(c->get_gameObject().Raw()), ::GameObject::kClassID));
    }

    // The world point (x, y) as the shell's touch point (top-left origin, points).
    static plat::Point At(float x, float y) { return {(x + 320.0f) / 2.0f, (480.0f - y) / 2.0f}; }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ProcessInputForFrame();
            m_Shell.Player().Frame(1);
        }
    }
    Lines FrameSeen()
    {
        Seen().clear();
        Frame();
        return Seen();
    }
    // Only the plain events (the item events and messages follow the same order).
    static Lines Plain(const Lines& lines)
    {
        Lines out;
        for (const std::string& l : lines)
            if (l.find(":item ") == std::string::npos && l.find(":msg ") == std::string::npos)
                out.push_back(l);
        return out;
    }

    gui_test::GUIShellScene m_Shell;
    Rectf m_SavedWindow;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Roots;
    std::set<objrt::ClassInfo*> m_Scripts;
    Ref<sk2dUIManager> m_Manager;
    Ref<sk2dUICamera> m_UICamera;
    ::GameObject* m_Target = nullptr;
};
} // namespace uikit_test
