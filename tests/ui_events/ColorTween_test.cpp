// Colour tweens on a host component's coroutine in a running player loop.
#include "api/ui/ColorTween.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "objrt/reflection.h"
#include "tests/ui_events/UIEventsTestSupport.h"

#include <cstdio>

namespace ui_test
{
using VE::Color;
using VE::UI::CoroutineTween::ColorTween;
using Runner = VE::UI::CoroutineTween::TweenRunner<ColorTween>;

// Nine significant digits tell any two different float values apart, so comparing the texts is as
// strict as comparing the channels. The longest channel takes 15 characters, so four of them with
// the punctuation need 68 and fit the buffer.
inline std::string ColorText(Color c)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g, %.9g)", c.r, c.g, c.b, c.a);
    return text;
}

// A component that owns a tween runner and records each colour reported to it in the shared Seen()
// list, which the tests then compare.
class TweenHost : public VE::RiziBehaviour
{
    OBJRT_CLASS(TweenHost, VE::RiziBehaviour)

public:
    Ref<Runner> m_Runner;

    void ctor()
    {
        RiziBehaviour::ctor();
        m_Runner = objrt::New<Runner>();
        // The runner needs a host before StartTween; without Init it logs a warning and applies
        // nothing.
        m_Runner->Init(this);
    }
    void OnColor(Color c) { Seen().push_back(ColorText(c)); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::TweenHost, "UITests", "TweenHost")
{
    using T = ui_test::TweenHost;
    // Scripts see this field as private although the C++ member is public for the tests.
    c.Field("m_Runner", &T::m_Runner, objrt::attrs::Private);
    c.Ctor(&T::ctor);
    c.Method("OnColor", &T::OnColor, objrt::attrs::Public);
}

namespace ui_test
{
namespace
{
class ColorTweenTest : public UIEventsTest
{
protected:
    // A fade from black to white with the host's recorder as its callback.
    ColorTween Fade(Ref<TweenHost> host, float duration, bool ignoreTimeScale = false)
    {
        // The mode is left at its initial value, which fades all four channels. Alpha starts at 0
        // too, so every channel runs from 0 to 1.
        ColorTween tween{};
        tween.set_startColor(Color{0, 0, 0, 0});
        tween.set_targetColor(Color{1, 1, 1, 1});
        tween.set_duration(duration);
        tween.set_ignoreTimeScale(ignoreTimeScale);
        tween.AddOnChangedCallback(objrt::NewDelegate<VE::Events::VantaActionOf<Color>>(host, &TweenHost::OnColor));
        return tween;
    }
    const std::string kWhite = ColorText(Color{1, 1, 1, 1});
};

TEST_F(ColorTweenTest, AZeroDurationAppliesTheTargetAtOnceAndEnds)
{
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    host->m_Runner->StartTween(Fade(host, 0.0f));
    // The extra frames would expose a second report; the target must arrive exactly once.
    Frame(3);
    EXPECT_EQ(Seen(), std::vector<std::string>{kWhite});
}

TEST_F(ColorTweenTest, TheTargetIsAppliedOnReachingTheDurationAndOnceMore)
{
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    Frame();
    // The duration is built from the measured step, so the number of updates is known: the first
    // lands at 1 / 1.5, about 0.667, and the second, at 2 / 1.5, is held at 1. The closing call
    // then reports white again.
    const float step = VE::Time::get_deltaTime();
    ASSERT_GT(step, 0.0f);
    host->m_Runner->StartTween(Fade(host, step * 1.5f));
    Frame(4);
    // Uses the same float division as the expected progress, since a rounded literal could differ
    // in the last digit of the text.
    const float first = step / (step * 1.5f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{ColorText(Color{first, first, first, first}), kWhite, kWhite}));
}

TEST_F(ColorTweenTest, AnInactiveHostJumpsToTheEnd)
{
    ::GameObject* holder = NewObject("host");
    Ref<TweenHost> host = Add<TweenHost>(holder);
    Script(holder)->SetActive(false);
    // No frame runs after this call, so the target can't come from a coroutine step in spite of
    // the one-second duration.
    host->m_Runner->StartTween(Fade(host, 1.0f));
    EXPECT_EQ(Seen(), std::vector<std::string>{kWhite});
    EXPECT_FALSE(host->m_Runner->m_Tween);
}

TEST_F(ColorTweenTest, ModesKeepTheStartChannelsTheyDoNotFade)
{
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    struct Case
    {
        ColorTween::ColorTweenMode mode;
        Color expected;
    } cases[] = {
        {ColorTween::ColorTweenMode::RGB, {0.5f, 0, 0.5f, 0.2f}},
        {ColorTween::ColorTweenMode::Alpha, {1, 0, 0, 0.6f}},
        {ColorTween::ColorTweenMode::All, {0.5f, 0, 0.5f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        // The duration and the runner play no part here: TweenValue takes the progress directly
        // and calls back at once.
        ColorTween tween = Fade(host, 1.0f);
        tween.set_startColor(Color{1, 0, 0, 0.2f});
        tween.set_targetColor(Color{0, 0, 1, 1});
        tween.set_tweenMode(c.mode);
        Seen().clear();
        // Halfway from (1, 0, 0, 0.2) to (0, 0, 1, 1) is (0.5, 0, 0.5, 0.6). RGB keeps the start
        // alpha of 0.2, and Alpha keeps the start colour (1, 0, 0).
        tween.TweenValue(0.5f);
        EXPECT_EQ(Seen(), std::vector<std::string>{ColorText(c.expected)}) << static_cast<int>(c.mode);
    }
}

TEST_F(ColorTweenTest, UnscaledTimeFinishesAtTimeScaleZeroAndScaledTimeDoesNot)
{
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    VE::Time::set_timeScale(0.0f);
    Frame();
    host->m_Runner->StartTween(Fade(host, 0.05f, true));
    Frame(10);
    ASSERT_FALSE(Seen().empty());
    // Only the last value is compared, because the values before it depend on how much unscaled
    // time each frame takes.
    EXPECT_EQ(Seen().back(), kWhite);

    // The last started tween wins: the scaled one replaces a running unscaled one.
    host->m_Runner->StartTween(Fade(host, 0.05f, true));
    host->m_Runner->StartTween(Fade(host, 0.05f, false));
    // Cleared after both starts, so the list holds just what the ten frames report. With no scaled
    // time passing, progress stays at 0 and each frame reports the start colour; a surviving
    // unscaled tween would add others.
    Seen().clear();
    Frame(10);
    EXPECT_EQ(Seen().size(), 10u);
    for (const std::string& seen : Seen())
        EXPECT_EQ(seen, ColorText(Color{0, 0, 0, 0}));
}

TEST_F(ColorTweenTest, ARunnerWithoutHostWarnsAndATweenWithoutCallbackDoesNothing)
{
    Ref<Runner> lonely = objrt::New<Runner>();
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    LogCapture log;
    // Even a zero duration applies nothing without a host; the final check for an empty list
    // covers this call as well.
    lonely->StartTween(Fade(host, 0.0f));
    EXPECT_EQ(Logged(log), std::vector<std::string>{"Coroutine container not configured... did you forget to call Init?"});
    ColorTween silent{};
    silent.set_duration(0.01f);
    host->m_Runner->StartTween(silent);
    Frame(3);
    EXPECT_TRUE(Seen().empty());
}
TEST_F(ColorTweenTest, AColorTweenIsATweenValueToScripts)
{
    using VE::UI::CoroutineTween::ITweenValue;
    objrt::ClassInfo* iface = objrt::FindClass("VantaEngine.UI.CoroutineTween", "ITweenValue");
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface, objrt::ClassOf<ITweenValue>());
    EXPECT_TRUE(iface->isInterface);
    objrt::ClassInfo* tweenClass = objrt::ClassOf<ColorTween>();
    EXPECT_TRUE(tweenClass->IsSubclassOf(iface));

    // The interface's members called on a boxed tween run the tween's own.
    Ref<TweenHost> host = Add<TweenHost>(NewObject("host"));
    // Boxing copies the tween together with its callback, so calls on the box still reach the
    // host's recorder.
    Ref<System::Object> boxed = objrt::Box(Fade(host, 0.5f, true));
    System::Object* exception = nullptr;
    // One lookup serves members with and without parameters, hence no fixed count. The lambda
    // returns a value, so ASSERT can't be used in it and a missing method is handled by returning
    // null.
    auto call = [&](const char* name, void** args) {
        const objrt::MethodInfo* m = objrt::reflection::FindMethod(iface, name, -1);
        EXPECT_NE(m, nullptr) << name;
        return m ? m->Invoke(boxed.Raw(), args, &exception) : nullptr;
    };
    EXPECT_EQ(objrt::Unbox<float>(Ref<System::Object>(call("get_duration", nullptr))), 0.5f);
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(Ref<System::Object>(call("get_ignoreTimeScale", nullptr))));
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(Ref<System::Object>(call("ValidTarget", nullptr))));
    float end = 1.0f;
    // Arguments are passed as an array of pointers to the values, so the float must stay alive
    // until the call returns.
    void* endArgs[] = {&end};
    call("TweenValue", endArgs);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Seen(), std::vector<std::string>{kWhite});
}
} // namespace
} // namespace ui_test
