#pragma once
// The scene around a UI library test: the shell (a 320 × 480 point view over a
// 640 × 960 pixel screen, touch input, the player loop), a script registry that
// knows the engine's, the UI library's and the tests' images, and game objects with
// script components added by the tests. TearDown destroys all of it and resets the
// UI library's process-wide state.
#include "api/Canvas.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "objrt/rooted.h"
#include "objrt/register.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/ui/CanvasRegistry.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ui_test
{
namespace VE = VantaEngine;
using objrt::Ref;
using vanta::test::LogCapture;

// What the probes saw, one line per event.
inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

void ResetUIState();

// The first line of each message logged (the message without its stack trace).
inline std::vector<std::string> Logged(const LogCapture& log, int modeMask = ~0)
{
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(modeMask))
        lines.push_back(text.substr(0, text.find('\n')));
    return lines;
}

class UIEventsTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        m_Shell.Start(false);
        // The fixture cleared the loop's hooks: the canvas registry puts its own back.
        CanvasRegistry::Create();
        Seen().clear();
        ResetUIState();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", TestImage()});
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
        ResetUIState();
        CanvasRegistry::Destroy();
        m_Shell.Stop();
    }

    // The image that holds the test's own script classes.
    virtual const char* TestImage() const { return "ui-events-tests.dll"; }

    // An active game object with a transform, under the parent when one is given.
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
    // A script component of class T added to the game object (its Awake and OnEnable run).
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

    gui_test::GUIShellScene m_Shell;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Roots;
    std::set<objrt::ClassInfo*> m_Scripts;
};
} // namespace ui_test
