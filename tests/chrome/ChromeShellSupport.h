#pragma once
// The screen chrome's tests that need the interface's cameras and touches: the shell
// (its screen, touch input and the player loop on the virtual clock) with the event
// camera over a 640 x 960 screen (one world unit a pixel, the centre at the origin),
// a fresh sandbox home, frames of a chosen length and touches injected as the shell
// does. Objects made by script are destroyed at the end like the scene's.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "plat/sandbox.h"
#include "tests/chrome/ChromeTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include <cmath>
#include <vector>

namespace chrome_test
{
using objrt::Ref;
namespace VE = VantaEngine;

class ChromeShellTest : public widget_events_test::WidgetEventsTest
{
protected:
    void SetUp() override
    {
        plat::SetHomeDirectory(m_Home.Path());
        WidgetEventsTest::SetUp();
        // Keeping an object across level loads belongs to level switching (the game's
        // services ask for it); until the engine registers it, a stand-in records them.
        if (objrt::icalls::Resolve(game_test::kKeepAcrossLoads) == nullptr || game_test::KeepStandInInstalled())
        {
            game_test::KeepStandInInstalled() = true;
            objrt::icalls::Add(game_test::kKeepAcrossLoads, &game_test::KeepAcrossLoads);
        }
        m_Shell.Player().time->SetMaximumDeltaTime(1.0f);
        m_Camera = EventCamera("camera");
        Steps(3, 0.25f); // the player's first frames run on the default step
    }
    void TearDown() override
    {
        std::vector<::Object*> gameObjects;
        ::Object::FindObjectsOfClass(::GameObject::kClassID, &gameObjects, 0);
        std::vector<InstanceID> ids;
        for (::Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (::Object* gameObject = ::Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        m_Roots.clear();
        WidgetEventsTest::TearDown();
    }
    // One frame of that many seconds (a multiple of 1/60), after the touches so far.
    void Step(float seconds)
    {
        ProcessInputForFrame();
        m_Shell.Player().Frame(static_cast<uint64_t>(std::lround(seconds * 60.0f)));
    }
    void Steps(int count, float seconds)
    {
        for (int i = 0; i < count; ++i)
            Step(seconds);
    }
    static Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        if (parent)
            go->get_transform()->set_parent(parent->get_transform());
        return go;
    }

    vanta::test::TempDir m_Home;
    Ref<game::UICamera> m_Camera;
};
}
