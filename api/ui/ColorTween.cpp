/*
 * Computes the colour at one point of a fade, hands it to the listeners, and registers the tween
 * types with the runtime. The header's TweenRunner<T> drives TweenValue on its own copy of the
 * tween, so the first callback has to be added before StartTween takes that copy. The two detail
 * functions let that template reach the generic definition and the warning text kept here.
 */
#include "api/ui/ColorTween.h"

#include "objrt/string.h"

namespace VantaEngine::UI::CoroutineTween
{
namespace
{
// Has no members: it only stands for the open generic type, which each TweenRunner<T> names as its
// definition when it registers itself.
class TweenRunnerGeneric : public System::Object
{
    OBJRT_CLASS(TweenRunnerGeneric, System::Object)
};
}

namespace detail
{
objrt::ClassInfo* TweenRunnerDefinition() { return objrt::ClassOf<TweenRunnerGeneric>(); }
// StartTween calls this when Init has given it no container, then returns without applying any
// colour.
void WarnNoContainer()
{
    Debug::LogWarning(System::String::NewUtf8("Coroutine container not configured... did you forget to call Init?"));
}
}

void ColorTween::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    // All four channels are blended first, then the mode puts back the start value of those it
    // leaves out. From (1, 1, 1, 1) to (0, 0, 0, 0) at 0.25 the blend is 0.75 throughout; Alpha
    // sends (1, 1, 1, 0.75), RGB sends (0.75, 0.75, 0.75, 1).
    Color color = Color::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    if (m_TweenMode == ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    else if (m_TweenMode == ColorTweenMode::RGB)
        color.a = m_StartColor.a;
    m_Target->Invoke(color);
}

void ColorTween::AddOnChangedCallback(objrt::Ref<Events::VantaActionOf<Color>> callback)
{
    // The list is created with the first callback, which is also what makes ValidTarget true.
    // Copies of the struct made afterwards share this list; a copy made earlier keeps its null
    // reference.
    if (!m_Target)
        m_Target = objrt::New<ColorTweenCallback>();
    m_Target->AddListener(callback);
}
} // namespace VantaEngine::UI::CoroutineTween

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::CoroutineTween::TweenRunnerGeneric, "VantaEngine.UI.CoroutineTween", "TweenRunner`1")
{
    c.GenericDefinition(1);
}
OBJRT_REGISTER(VantaEngine::UI::CoroutineTween::ColorTween::ColorTweenMode, "VantaEngine.UI.CoroutineTween",
               "ColorTweenMode")
{
    c.Nested<VantaEngine::UI::CoroutineTween::ColorTween>();
    // Names and numbers have to match the C++ enum in the header.
    c.Enum({{"All", 0}, {"RGB", 1}, {"Alpha", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::CoroutineTween::ColorTweenCallback, "VantaEngine.UI.CoroutineTween", "ColorTweenCallback")
{
    c.Nested<VantaEngine::UI::CoroutineTween::ColorTween>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::CoroutineTween::ITweenValue, "VantaEngine.UI.CoroutineTween", "ITweenValue")
{
    using T = VantaEngine::UI::CoroutineTween::ITweenValue;
    c.Method("TweenValue", &T::TweenValue, Public | Virtual | Abstract);
    c.Property("ignoreTimeScale", &T::get_ignoreTimeScale, nullptr, Public | Virtual | Abstract);
    c.Property("duration", &T::get_duration, nullptr, Public | Virtual | Abstract);
    c.Method("ValidTarget", &T::ValidTarget, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::CoroutineTween::ColorTween, "VantaEngine.UI.CoroutineTween", "ColorTween")
{
    using T = VantaEngine::UI::CoroutineTween::ColorTween;
    // The C++ struct does not derive from ITweenValue, so this line is what states the relation to
    // the runtime.
    c.Implements<VantaEngine::UI::CoroutineTween::ITweenValue>();
    c.Field("m_Target", &T::m_Target, Private);
    c.Field("m_StartColor", &T::m_StartColor, Private);
    c.Field("m_TargetColor", &T::m_TargetColor, Private);
    c.Field("m_TweenMode", &T::m_TweenMode, Private);
    c.Field("m_Duration", &T::m_Duration, Private);
    c.Field("m_IgnoreTimeScale", &T::m_IgnoreTimeScale, Private);
    c.Property("startColor", &T::get_startColor, &T::set_startColor, Public);
    c.Property("targetColor", &T::get_targetColor, &T::set_targetColor, Public);
    c.Property("tweenMode", &T::get_tweenMode, &T::set_tweenMode, Public);
    c.Property("duration", &T::get_duration, &T::set_duration, Public);
    c.Property("ignoreTimeScale", &T::get_ignoreTimeScale, &T::set_ignoreTimeScale, Public);
    c.Method("TweenValue", &T::TweenValue, Public | Virtual | Final);
    c.Method("AddOnChangedCallback", &T::AddOnChangedCallback, Public);
    c.Method("GetIgnoreTimescale", &T::GetIgnoreTimescale, Public);
    c.Method("GetDuration", &T::GetDuration, Public);
    c.Method("ValidTarget", &T::ValidTarget, Public | Virtual | Final);
}
