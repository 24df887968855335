/*
 * Runs a count as a HashTween value tween on the label's object and turns the floats it reports
 * into label text. A start call stores the target and the formatting flag, and updates come back
 * through AnimateNumberCallback. The running count, the early finish and the finished test share
 * Text, so they agree on how a number is written.
 */
#include "game/screens/battle/MorvaAnimatedText.h"

#include "api/GameObject.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace
{
}

void MorvaAnimatedText::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_textAnimationSpeed = 2.0f;
}

void MorvaAnimatedText::Awake()
{
    m_currentTweenLabel = GetComponent<UILabel>();
}

// The duration follows the distance: 0 to 300 takes 300 / 150 = 2 seconds. The cast comes before
// the division, so fractions of a second are kept.
void MorvaAnimatedText::StartAnimateNumber(int32_t from, int32_t to, bool formatting)
{
    StartAnimateNumber(from, to, static_cast<float>(to - from) / kSpeed, formatting);
}

void MorvaAnimatedText::StartAnimateNumber(int32_t from, int32_t to, float time, bool formatting)
{
    // Recorded before the label check, so a start made before Awake has found the label still
    // leaves a target for StopAndFinishAnimateNumber to write.
    isTextFormattingRequired = formatting;
    m_isAnimationStarted = true;
    m_toValue = to;
    if (!Alive(m_currentTweenLabel))
        return;
    // The callback is passed as a string, so it must stay equal to the method name registered
    // below.
    HashTween::ValueTo(m_currentTweenLabel->get_gameObject(),
                       HashTween::HashOf("from", static_cast<float>(from), "to", static_cast<float>(to), "time", time,
                                         "onupdate", "AnimateNumberCallback", "onupdatetarget", get_gameObject()));
}

void MorvaAnimatedText::AnimateNumberCallback(float value)
{
    // The cast drops the fraction: 149.9 is written as 149.
    Write(static_cast<int32_t>(value));
}

void MorvaAnimatedText::StopAndFinishAnimateNumber()
{
    // The tween is stopped before the target is written, so that no later update replaces it.
    if (Alive(m_currentTweenLabel))
        HashTween::Stop(m_currentTweenLabel->get_gameObject());
    Write(m_toValue);
}

// Judged by the text on the label, not by the tween's state; a missing label or null text counts
// as not finished.
bool MorvaAnimatedText::IsAnimationFinished()
{
    return Alive(m_currentTweenLabel) && m_currentTweenLabel->get_text() &&
           objrt::ToUtf8(m_currentTweenLabel->get_text()) == objrt::ToUtf8(Text(m_toValue));
}

objrt::Ref<System::String> MorvaAnimatedText::Text(int32_t value)
{
    return isTextFormattingRequired ? VantaExtensions::GeneralExtensions::Format(objrt::Box(value))
                                    : objrt::fmt::ToString(value);
}

void MorvaAnimatedText::Write(int32_t value)
{
    if (Alive(m_currentTweenLabel) && Alive(m_currentTweenLabel->get_gameObject()))
        m_currentTweenLabel->set_text(Text(value));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaAnimatedText, "", "MorvaAnimatedText")
{
    using T = game::MorvaAnimatedText;
    c.Field("m_currentTweenLabel", &T::m_currentTweenLabel, Private | NotSerialized);
    c.Field("isTextFormattingRequired", &T::isTextFormattingRequired, Public);
    c.Field("m_toValue", &T::m_toValue, Private | NotSerialized);
    c.Field("m_textAnimationSpeed", &T::m_textAnimationSpeed, Public);
    c.Field("m_isAnimationStarted", &T::m_isAnimationStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // The name is overloaded, so the signature is spelled out to pick which overload is
    // registered.
    c.Method<void(int32_t, int32_t, bool)>("StartAnimateNumber", &T::StartAnimateNumber, Public);
    c.Method<void(int32_t, int32_t, float, bool)>("StartAnimateNumber", &T::StartAnimateNumber, Public);
    c.Method("AnimateNumberCallback", &T::AnimateNumberCallback, Private);
    c.Method("StopAndFinishAnimateNumber", &T::StopAndFinishAnimateNumber, Public);
    c.Method("IsAnimationFinished", &T::IsAnimationFinished, Public);
    c.Method("IsAnimationStarted", &T::IsAnimationStarted, Public);
    c.Property("Speed", &T::get_Speed, nullptr, Public);
}
