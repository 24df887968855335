// Real time and the toolkit's tweens: millisecond deltas with their carry and
// cap, a tween that runs while the game is paused, ping-pong and easing
// shapes, the default curve, the starters (an end applied at once, a reused
// component) and the colour tween's three receivers.
#include "api/Light.h"
#include "api/Renderer.h"
#include "api/services/Time.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/render/lighting/Light.h"

#include "tests/support/LogCapture.h"
#include "plat/clock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace widgets_test
{
using game::IgnoreTimeScale;
using game::TweenColor;
using game::TweenPosition;
using game::TweenScale;
using game::UITweener;
using Direction = game::AnimationOrTween::Direction;
using VE::Color;
using VE::Vector3;

class UITweenerTest : public WidgetFixture
{
protected:
    void TearDown() override
    {
        VE::Time::set_timeScale(1.0f);
        WidgetFixture::TearDown();
    }
    // One update of the tween after `seconds` of real time.
    static void Advance(UITweener* tween, float seconds)
    {
        const float now = VE::Time::get_realtimeSinceStartup();
        tween->mTimeStarted = true;
        tween->mTimeStart = now - seconds;
        tween->mActual = 0.0f;
        tween->mStartTime = 0.0f;
        tween->Update();
    }
};

TEST_F(UITweenerTest, RealTimeComesInWholeMillisecondsWithACarryAndAOneSecondCap)
{
    Ref<IgnoreTimeScale> t = Make("Clock")->AddComponent<IgnoreTimeScale>();
    t->mTimeStarted = false;
    EXPECT_EQ(t->UpdateRealTimeDelta(10.0f), 0.0f);
    struct Step
    {
        float gap;
        float delta;
    } steps[] = {{0.0163f, 0.016f}, {0.0163f, 0.017f}, {0.0163f, 0.016f}, {0.0004f, 0.0f},
                 {0.0003f, 0.001f}, {5.0f, 1.0f},      {-3.0f, 0.0f}};
    float now = 10.0f;
    float sum = 0.0f;
    for (const Step& s : steps)
    {
        now += s.gap;
        const float d = t->UpdateRealTimeDelta(now);
        EXPECT_NEAR(d, s.delta, 1e-6f) << "gap " << s.gap;
        EXPECT_EQ(t->get_realTimeDelta(), d);
        if (s.gap < 1.0f && s.gap > 0.0f)
            sum += d;
    }
    EXPECT_NEAR(sum, 0.0163f * 3 + 0.0007f, 0.0005f);
}

TEST_F(UITweenerTest, AOnceTweenRunsInRealTimeWhileTheGameIsPaused)
{
    Ref<VE::GameObject> go = Make("Mover");
    Ref<TweenPosition> tw = TweenPosition::Begin(go, 2.0f, Vector3(100, 0, 0));
    int finished = 0;
    tw->onFinished = objrt::NewDelegate<UITweener::OnFinished>([&finished](Ref<UITweener>) { ++finished; });
    VE::Time::set_timeScale(0.0f);
    Frames(1);
    const float start = VE::Time::get_realtimeSinceStartup();
    while (VE::Time::get_realtimeSinceStartup() - start < 1.0f - 1e-4f)
        Frames(1);
    EXPECT_NEAR(tw->get_tweenFactor(), 0.5f, 0.02f);
    EXPECT_NEAR(go->get_transform()->get_localPosition().x, 50.0f, 2.0f);
    Frames(90);
    EXPECT_EQ(tw->get_tweenFactor(), 1.0f);
    EXPECT_EQ(go->get_transform()->get_localPosition().x, 100.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->get_enabled());
}

TEST_F(UITweenerTest, PingPongTurnsAtTheEnds)
{
    Ref<TweenPosition> tw = TweenPosition::Begin(Make("Bounce"), UITweener::Style::PingPong, 1.0f, Vector3(10, 0, 0));
    tw->mFactor = 1.0f;
    Advance(tw.Get(), 0.25f);
    EXPECT_NEAR(tw->get_tweenFactor(), 0.75f, 1e-5f);
    EXPECT_EQ(tw->get_direction(), Direction::Reverse);
    tw->mFactor = 0.1f;
    Advance(tw.Get(), 0.25f);
    EXPECT_NEAR(tw->get_tweenFactor(), 0.15f, 1e-5f);
    EXPECT_EQ(tw->get_direction(), Direction::Forward);
    // A changed duration resets the direction to forward.
    tw->Play(false);
    tw->duration = 2.0f;
    EXPECT_EQ(tw->get_amountPerDelta(), 0.5f);
    EXPECT_EQ(tw->get_direction(), Direction::Forward);
}

TEST_F(UITweenerTest, EasingShapesAndTheDefaultCurve)
{
    using M = UITweener::Method;
    EXPECT_NEAR(UITweener::Ease(M::EaseIn, false, 0.5f), 0.29289f, 1e-4f);
    EXPECT_NEAR(UITweener::Ease(M::EaseIn, true, 0.5f), 0.08579f, 1e-4f);
    EXPECT_NEAR(UITweener::Ease(M::EaseOut, false, 0.5f), 0.70711f, 1e-4f);
    EXPECT_NEAR(UITweener::Ease(M::EaseInOut, false, 0.25f), 0.25f - 1.0f / 6.2831855f, 1e-5f);
    EXPECT_NEAR(UITweener::Ease(M::EaseInOut, true, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(UITweener::BounceLogic(0.363636f), 1.0f, 1e-3f);
    EXPECT_EQ(UITweener::Ease(M::Linear, true, 2.0f), 1.0f);
    Ref<VE::AnimationCurve> curve = UITweener::DefaultCurve();
    EXPECT_EQ(curve->get_length(), 2);
    EXPECT_NEAR(curve->Evaluate(0.3f), 0.3f, 1e-5f);
    EXPECT_EQ(curve->get_Item(1).m_Value, 1.0f);
    EXPECT_EQ(curve->get_keys()->Length(), 2);
}

TEST_F(UITweenerTest, StartersApplyAZeroDurationAtOnceAndReuseTheComponent)
{
    Ref<VE::GameObject> go = Make("Grow");
    go->get_transform()->set_localScale(Vector3(2, 2, 2));
    Ref<TweenScale> tw = TweenScale::Begin(go, 0.0f, Vector3(5, 6, 7));
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3(5, 6, 7));
    EXPECT_FALSE(tw->get_enabled());
    EXPECT_EQ(tw->from, Vector3(2, 2, 2));
    // Every component starts with the one default curve; one begun again gets the
    // default back, whatever became of the curve it had.
    Ref<TweenScale> other = TweenScale::Begin(Make("Other"), 1.0f, Vector3(1, 1, 1));
    ASSERT_TRUE(tw->animationCurve && other->animationCurve);
    EXPECT_EQ(tw->animationCurve.Get(), UITweener::DefaultCurve().Get());
    EXPECT_EQ(other->animationCurve.Get(), UITweener::DefaultCurve().Get());
    Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(3);
    (*keys)[0] = VE::Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
    (*keys)[1] = VE::Keyframe{0.5f, 3.0f, 0.0f, 0.0f};
    (*keys)[2] = VE::Keyframe{1.0f, 1.0f, 0.0f, 0.0f};
    Ref<VE::AnimationCurve> changed = objrt::New<VE::AnimationCurve>(keys);
    tw->animationCurve = changed;
    Ref<TweenScale> again = TweenScale::Begin(go, 1.0f, Vector3(1, 1, 1));
    EXPECT_EQ(again.Get(), tw.Get());
    EXPECT_EQ(again->from, Vector3(5, 6, 7));
    EXPECT_TRUE(again->get_enabled());
    EXPECT_NE(again->animationCurve.Get(), changed.Get());
    for (Ref<TweenScale> t : {again, other})
    {
        EXPECT_EQ(t->animationCurve->get_length(), 2);
        EXPECT_NEAR(t->animationCurve->Evaluate(0.3f), 0.3f, 1e-5f);
        EXPECT_EQ(t->animationCurve->get_Item(1).m_Value, 1.0f);
    }
    // A table to lay out does not exist: the switch goes off at the first update.
    again->updateTable = true;
    again->Sample(0.5f, false);
    EXPECT_FALSE(again->updateTable);
}

// A position tween sampled again in the frame that sampled it already (its Start, then
// the Update pass, no time between) leaves a transform that still holds what it wrote
// alone: a child told of the move once is not told again. A transform moved elsewhere
// in between gets the value written again, bit for bit the same, and so does the next
// frame's sample.
TEST_F(UITweenerTest, APositionSampledAgainInItsFrameMovesItsTransformOnce)
{
    enum class Between
    {
        Nothing,
        MovedElsewhere,
        NextFrame,
    };
    const struct
    {
        const char* name;
        Between between;
        bool written;
    } cases[] = {
        {"nothing in between", Between::Nothing, false},
        {"moved elsewhere", Between::MovedElsewhere, true},
        {"the next frame", Between::NextFrame, true},
    };
    const Vector3 from(3.0f, -7.5f, 0.1f);
    const Vector3 to(10.0f, 20.0f, -0.3f);
    auto bits = [](const Vector3& v) {
        return std::vector<uint32_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                     std::bit_cast<uint32_t>(v.z)};
    };
    for (const auto& c : cases)
    {
        Ref<VE::GameObject> go = Make(c.name);
        Ref<VE::Transform> t = go->get_transform();
        Ref<VE::Transform> child = Make("child")->get_transform();
        child->set_parent(t);
        t->set_localPosition(from);
        Ref<TweenPosition> tp = TweenPosition::Begin(go, 1.0f, to);
        Advance(tp.Get(), 0.25f);
        const float factor = tp->mFactor;
        ASSERT_EQ(factor, 0.25f) << c.name;
        const Vector3 expected = from * (1.0f - factor) + to * factor;
        ASSERT_EQ(bits(t->get_localPosition()), bits(expected)) << c.name;
        ASSERT_TRUE(child->get_hasChanged()) << c.name;
        if (c.between == Between::MovedElsewhere)
            t->set_localPosition(Vector3(-1, -1, -1));
        child->set_hasChanged(false);
        if (c.between == Between::NextFrame)
        {
            // A new clock reading, the same factor.
            const float before = VE::Time::get_realtimeSinceStartup();
            plat::Clock::AdvanceRefreshes(1);
            ASSERT_NE(VE::Time::get_realtimeSinceStartup(), before);
            Advance(tp.Get(), 0.0f);
        }
        else
            tp->Update(); // the same clock reading: no time passed
        EXPECT_EQ(tp->mFactor, factor) << c.name;
        EXPECT_EQ(bits(t->get_localPosition()), bits(expected)) << c.name;
        EXPECT_TRUE(t->get_hasChanged()) << c.name;
        EXPECT_EQ(child->get_hasChanged(), c.written) << c.name;
    }
}

// The default curve is one object every tween holds: a tween read from a stream (a copy
// of one whose curve was changed, a copy of one holding the default) is given a curve of
// its own, and the default, the other tweens and tweens made later keep the identity.
TEST_F(UITweenerTest, ACurveReadIntoOneTweenNeverReachesAnother)
{
    const auto expectDefault = [](const Ref<VE::AnimationCurve>& curve, const char* who) {
        SCOPED_TRACE(who);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->get_length(), 2);
        EXPECT_EQ(curve->get_Item(0).m_Time, 0.0f);
        EXPECT_EQ(curve->get_Item(1).m_Value, 1.0f);
        EXPECT_EQ(curve->get_Item(1).m_InTangent, 1.0f);
        EXPECT_NEAR(curve->Evaluate(0.3f), 0.3f, 1e-6f);
    };
    Ref<TweenPosition> plain = Make("Plain")->AddComponent<TweenPosition>();
    Ref<TweenPosition> bent = Make("Bent")->AddComponent<TweenPosition>();
    ASSERT_EQ(plain->animationCurve.Get(), bent->animationCurve.Get());
    Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(3);
    (*keys)[0] = VE::Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
    (*keys)[1] = VE::Keyframe{0.5f, 3.0f, 0.0f, 0.0f};
    (*keys)[2] = VE::Keyframe{1.0f, 1.0f, 0.0f, 0.0f};
    bent->animationCurve = objrt::New<VE::AnimationCurve>(keys);

    // Copies are read from the originals' fields into new tweens, which start with the default.
    auto copyOf = [](const Ref<TweenPosition>& tween) {
        Ref<VE::GameObject> copy = VE::Object::Instantiate(tween->get_gameObject()).As<VE::GameObject>();
        return copy->GetComponent<TweenPosition>();
    };
    Ref<TweenPosition> bentCopy = copyOf(bent);
    Ref<TweenPosition> plainCopy = copyOf(plain);
    ASSERT_TRUE(bentCopy && plainCopy);
    ASSERT_TRUE(bentCopy->animationCurve);
    EXPECT_NE(bentCopy->animationCurve.Get(), bent->animationCurve.Get());
    EXPECT_NE(bentCopy->animationCurve.Get(), UITweener::DefaultCurve().Get());
    EXPECT_EQ(bentCopy->animationCurve->get_length(), 3);
    EXPECT_EQ(bentCopy->animationCurve->Evaluate(0.5f), 3.0f);
    EXPECT_NE(plainCopy->animationCurve.Get(), UITweener::DefaultCurve().Get());
    expectDefault(plainCopy->animationCurve, "the copy of a tween holding the default");

    expectDefault(UITweener::DefaultCurve(), "the default");
    expectDefault(plain->animationCurve, "the other tween");
    EXPECT_EQ(plain->animationCurve.Get(), UITweener::DefaultCurve().Get());
    Ref<TweenPosition> later = Make("Later")->AddComponent<TweenPosition>();
    EXPECT_EQ(later->animationCurve.Get(), UITweener::DefaultCurve().Get());
    expectDefault(later->animationCurve, "a tween made later");
    // A collection with only the tweens holding the default keeps it whole.
    later = nullptr;
    objrt::gc::Collect();
    objrt::gc::RunPendingFinalizers();
    expectDefault(plain->animationCurve, "the default after a collection");
}

// The shared default is not evaluated on [0, 1): what a tween makes of a factor there is
// bit for bit what a curve with the same keys evaluates to, and so elsewhere, where it is
// evaluated.
TEST_F(UITweenerTest, TheDefaultCurveGivesWhatItsEvaluationGives)
{
    Ref<TweenPosition> tw = Make("Mover")->AddComponent<TweenPosition>();
    ASSERT_EQ(tw->animationCurve.Get(), UITweener::DefaultCurve().Get());
    Ref<VE::AnimationCurve> same = objrt::New<VE::AnimationCurve>(UITweener::DefaultCurve()->get_keys());
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {-0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), 1e-30f, 0.1f, 0.3f, 0.5f,
                                 0.7f, std::nextafter(1.0f, 0.0f), 1.0f, std::nextafter(1.0f, 2.0f), 1.5f, -0.5f,
                                 -1e-30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 0x3f80u)
        values.push_back(std::bit_cast<float>(bits));
    for (float v : values)
    {
        const float got = tw->Curved(v);
        const float evaluated = same->Evaluate(v);
        if (std::isnan(evaluated))
            EXPECT_TRUE(std::isnan(got)) << v;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(evaluated)) << v;
    }
    // Past the keys the default is evaluated (its engine curve then holds the end); on
    // [0, 1) it is not (the end stays held).
    auto* engineDefault = static_cast<::AnimationCurve*>(UITweener::DefaultCurve()->m_Ptr);
    ASSERT_NE(engineDefault, nullptr);
    EXPECT_EQ(tw->Curved(1.0f), 1.0f);
    ASSERT_EQ(engineDefault->GetCache().time, 1.0f);
    for (float v : values)
        if (v >= 0.0f && v < 1.0f)
        {
            tw->Curved(v);
            ASSERT_EQ(engineDefault->GetCache().time, 1.0f) << "evaluated at " << v;
        }
    // A tween holding another curve evaluates it; one holding none passes the factor on.
    tw->animationCurve = same;
    EXPECT_EQ(tw->Curved(0.25f), same->Evaluate(0.25f));
    tw->animationCurve = nullptr;
    EXPECT_EQ(tw->Curved(0.25f), 0.25f);
    EXPECT_EQ(tw->Curved(7.0f), 7.0f);
}

TEST_F(UITweenerTest, TheColourTweenWritesAWidgetAMaterialAndALight)
{
    Ref<VE::GameObject> panel = Make("Panel");
    panel->AddComponent<game::UIPanel>();
    Ref<VE::GameObject> go = Make("Tinted", panel);
    Ref<game::UISprite> sprite = go->AddComponent<game::UISprite>();
    Ref<VE::MeshRenderer> renderer = go->AddComponent<VE::MeshRenderer>();
    renderer->set_material(MakeMaterial("Tint"));
    auto* native = static_cast<::GameObject*>(Object::FindByInstanceID(go->GetInstanceID()));
    auto* light = static_cast<::Light*>(Object::Produce(::Light::kClassID, 0, kMemBaseObject, 0));
    light->Reset();
    native->AddComponentInternal(light);

    Ref<TweenColor> tw = TweenColor::Begin(go, 0.0f, Color(0, 0, 0.005f, 1));
    EXPECT_FALSE(tw->get_enabled());
    EXPECT_EQ(sprite->get_color(), Color(0, 0, 0.005f, 1));
    EXPECT_EQ(go->get_renderer()->get_material()->get_color(), Color(0, 0, 0.005f, 1));
    Ref<VE::Light> l = go->GetComponent<VE::Light>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->get_color(), Color(0, 0, 0.005f, 1));
    EXPECT_FALSE(l->get_enabled()); // r + g + b below 0.01
    TweenColor::Begin(go, 0.0f, Color(0.004f, 0.004f, 0.004f, 1));
    EXPECT_TRUE(l->get_enabled());
    // A fresh object: the colour read with nothing to read is black.
    EXPECT_EQ(Make("Bare")->AddComponent<TweenColor>()->get_color(), Color(0, 0, 0, 1));
}

TEST_F(UITweenerTest, AVolumeTweenWithoutASourceSaysSoAndStops)
{
    vanta::test::LogCapture log;
    Ref<game::TweenVolume> tw = Make("Quiet")->AddComponent<game::TweenVolume>();
    tw->Sample(0.5f, false);
    EXPECT_EQ(FirstLines(log, "TweenVolume needs an AudioSource to work with"), 1);
    EXPECT_FALSE(tw->get_enabled());
}
}
