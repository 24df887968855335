/*
 * Gives tween tests a clean environment and short ways to look into it. TweenFixture seeds the
 * random generator, empties the probe's record and starts capturing the log before each test, and
 * undoes this afterwards. A test makes objects, launches tweens on them and moves time on with
 * frames, then reads the components, the shared tween registry, the probe's calls or the log. The
 * probe's record is static, so it is shared by every probe and has to be cleared between tests.
 */
#pragma once
// A running player for tweens: the virtual clock, the script random generator
// seeded, the log captured, and a probe component that records the messages a
// tween sends it.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/bindings/ApiBindings.h"
#include "api/services/Time.h"
#include "game/tests/GameTestSupport.h"
#include "game/tween/HashTween.h"
#include "game/tween/TweenArgs.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tween_test
{
using objrt::Ref;
namespace VE = VantaEngine;
using game::HashTween;
using VE::Vector3;
using game::tween_args::SameText;

// Records "<message>@<x of its object>[=<argument>]".
class TweenProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(TweenProbe, VE::RiziBehaviour)

public:
    // One list for all probes, so calls from several objects stay in the order in which they came.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Record(const char* what, Ref<System::Object> value);
    void Began() { Record("start", nullptr); }
    // Ended and Finished both record "complete"; only the argument part tells which of them was
    // called.
    void Ended(Ref<System::Object> value) { Record("complete", value); }
    void Finished() { Record("complete", nullptr); }
    void Stepped(Ref<System::Object> value) { Record("update", value); }
};

class TweenFixture : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // A bundle's script registry names the component's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(HashTween::StaticClass());
        ::ReseedScriptRandomForTests(20261219);
        TweenProbe::Calls().clear();
        // Capturing starts last, so messages logged during set-up are not counted.
        m_Log = std::make_unique<vanta::test::LogCapture>();
    }
    void TearDown() override
    {
        // Capturing ends before the base is torn down, so messages from there are left out.
        m_Log.reset();
        TweenProbe::Calls().clear();
        GameFixture::TearDown();
    }

    static Ref<VE::GameObject> Make(const char* name, Vector3 position = Vector3(0, 0, 0))
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        go->get_transform()->set_position(position);
        return go;
    }
    static Vector3 Pos(const Ref<VE::GameObject>& go) { return go->get_transform()->get_position(); }
    // Frames until the engine's time has reached `seconds`.
    void RunUntil(float seconds)
    {
        // The time is absolute: RunUntil(1.5f) after RunUntil(0.5f) runs one more second. The
        // guard ends the loop if the clock stands still.
        for (int guard = 0; guard < 100000 && VE::Time::get_time() < seconds; ++guard)
            Frames(1);
    }
    static Ref<System::Collections::ArrayList> Registry() { return HashTween::S().tweens; }
    static Ref<System::Collections::Hashtable> Entry(int32_t i)
    {
        return Registry()->get_Item(i).Cast<System::Collections::Hashtable>();
    }
    // Each tween is a component of its object, so counting components counts tweens.
    static int32_t TweenCount(const Ref<VE::GameObject>& go) { return go->GetComponents<HashTween>()->Length(); }
    static Ref<HashTween> FirstTween(const Ref<VE::GameObject>& go) { return go->GetComponent<HashTween>(); }
    int Logged(const std::string& firstLine) const
    {
        int n = 0;
        // Only the text before the first line break is compared, so what follows it does not
        // matter. Without a break, find gives npos and substr keeps the whole text.
        for (const auto& m : m_Log->Messages())
            n += m.text.substr(0, m.text.find('\n')) == firstLine;
        return n;
    }

    std::unique_ptr<vanta::test::LogCapture> m_Log;
};

inline Ref<System::String> Str(const char* text)
{
    return System::String::NewUtf8(text);
}
inline Ref<objrt::Array<Vector3>> Points(std::initializer_list<Vector3> points)
{
    Ref<objrt::Array<Vector3>> a = objrt::Array<Vector3>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Vector3 p : points)
        (*a)[i++] = p;
    return a;
}
}
