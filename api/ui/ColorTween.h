#pragma once
// VantaEngine.UI.CoroutineTween: ColorTween, one colour fade as a value, and
// TweenRunner<T>, which runs at most one tween at a time as a coroutine of a host
// component (the last started wins). A tween steps once a frame, on scaled or
// unscaled time, and reports each colour to its callback list.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/events/VantaEvent.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/values/Color.h"
#include "api/values/Mathf.h"
#include "objrt/coro.h"
#include "objrt/register.h"

namespace VantaEngine::UI::CoroutineTween
{
// The colour fade's callback list (one Color argument).
class ColorTweenCallback : public Events::VantaEventOf<Color>
{
    OBJRT_CLASS(ColorTweenCallback, Events::VantaEventOf<Color>)

public:
    void ctor() { VantaEventOf<Color>::ctor(); }
};

// What a tween runner steps, as scripts see it: a value type implements it (through
// its boxes, see objrt::kBoxedValueInterface); TweenRunner<T> calls T's own members.
class ITweenValue : public objrt::Interface
{
    OBJRT_INTERFACE(ITweenValue)

public:
    virtual void TweenValue(float floatPercentage) = 0;
    virtual bool get_ignoreTimeScale() = 0;
    virtual float get_duration() = 0;
    virtual bool ValidTarget() = 0;
};

// Implements ITweenValue.
struct ColorTween
{
    enum class ColorTweenMode : int32_t
    {
        All = 0,
        RGB = 1,
        Alpha = 2,
    };

    objrt::Ref<ColorTweenCallback> m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    objrt::Bool m_IgnoreTimeScale;

    Color get_startColor() { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    // The colour at that fraction of the fade, to every callback (nothing without any).
    void TweenValue(float floatPercentage);
    void AddOnChangedCallback(objrt::Ref<Events::VantaActionOf<Color>> callback);
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }
    float GetDuration() { return m_Duration; }
    bool ValidTarget() { return static_cast<bool>(m_Target); }
};

namespace detail
{
objrt::ClassInfo* TweenRunnerDefinition();
void WarnNoContainer();
}

// The members of ITweenValue that TweenRunner<T> calls on its value type directly
// (ColorTween is the one the library has).
template <class T>
concept TweenValueType = requires(T t, float p) {
    t.TweenValue(p);
    { t.ValidTarget() } -> std::convertible_to<bool>;
    { t.get_duration() } -> std::convertible_to<float>;
    { t.get_ignoreTimeScale() } -> std::convertible_to<bool>;
};

template <TweenValueType T> class TweenRunner : public System::Object
{
public:
    using Base = System::Object;

    objrt::Ref<RiziBehaviour> m_CoroutineContainer;
    objrt::Ref<System::Collections::IEnumerator> m_Tween;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<TweenRunner>(
            objrt::kEngineUIImage, "VantaEngine.UI.CoroutineTween", "TweenRunner`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

    void ctor() { System::Object::ctor(); }
    void Init(objrt::Ref<RiziBehaviour> coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    void StartTween(T info)
    {
        if (!m_CoroutineContainer)
        {
            detail::WarnNoContainer();
            return;
        }
        if (m_Tween)
        {
            m_CoroutineContainer->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = Start(info);
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }

private:
    static objrt::Coro Start(T tweenInfo)
    {
        if (!tweenInfo.ValidTarget())
            co_return;
        float elapsedTime = 0.0f;
        while (elapsedTime < tweenInfo.get_duration())
        {
            elapsedTime += tweenInfo.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            tweenInfo.TweenValue(Mathf::Clamp01(elapsedTime / tweenInfo.get_duration()));
            co_yield nullptr;
        }
        tweenInfo.TweenValue(1.0f);
    }
    static void Register(objrt::ClassBuilder<TweenRunner>& c)
    {
        using namespace objrt::attrs;
        c.GenericInstanceOf(detail::TweenRunnerDefinition(), {objrt::detail::TypeRecordFor<T>()});
        c.Field("m_CoroutineContainer", &TweenRunner::m_CoroutineContainer, Family);
        c.Field("m_Tween", &TweenRunner::m_Tween, Family);
        c.Ctor(&TweenRunner::ctor);
        c.Method("Init", &TweenRunner::Init, Public);
        c.Method("StartTween", &TweenRunner::StartTween, Public);
    }
};
} // namespace VantaEngine::UI::CoroutineTween
