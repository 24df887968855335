#pragma once
// The screen chrome's tests: the game's running player on the virtual clock, with
// frames of a chosen length (whole display refreshes of 1/60 s) and coroutines
// stepped by hand between frames, each step reading the last frame's time.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/tests/GameTestSupport.h"
#include "game/tween/HashTween.h"
#include "objrt/text.h"
#include "runtime/player/TimeManager.h"
#include "runtime/scripting/RiziScript.h"

#include <cmath>

namespace chrome_test
{
using objrt::Ref;
namespace VE = VantaEngine;

inline Ref<System::String> S(const char* text)
{
    return System::String::NewUtf8(text);
}

class ChromeFixture : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_Player->time->SetMaximumDeltaTime(1.0f);
        m_Player->time->SetFixedDeltaTime(0.25f);
        Frames(3, 15); // the player's first frames run on the default step
        // A bundle's script registry names the tween component's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
    }
    // One frame of that many seconds (a multiple of 1/60).
    void Step(float seconds) { Frames(1, static_cast<uint64_t>(std::lround(seconds * 60.0f))); }
    static Ref<VE::GameObject> Make(const char* name, VE::Vector3 position = VE::Vector3(0, 0, 0))
    {
        Ref<VE::GameObject> object = objrt::New<VE::GameObject>(S(name));
        object->get_transform()->set_position(position);
        return object;
    }
};

inline void ExpectNear(VE::Vector3 actual, VE::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}
