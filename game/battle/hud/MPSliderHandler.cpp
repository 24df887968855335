/*
 * Drives the gauge through a queue of coroutines. updateMP queues a short deciding step, which
 * compares the share with m_currentPercent when its turn comes and queues either a growth, with
 * bar tween and glow pulse in parallel, or an immediate shrink. A growth lasts until the bar's
 * MPBarHandler reports the end of the tween. The full-gauge glow runs outside the queue as its own
 * task, and a shrink kills it.
 */
#include "game/battle/hud/MPSliderHandler.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UIWidget.h"

#include <algorithm>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Vector3;

namespace
{
// Gains up to this share tween at the gauge's own speed; larger ones at 1.
constexpr float kSmallGain = 0.1f;
constexpr float kFloor = 0.01f;
}

void MPSliderHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_maxGlowAlpha = 0.5f;
    m_speed = 0.15f;
    m_loopGlowOneCycleDuration = 0.5f;
}

void MPSliderHandler::SetGlow(float alpha)
{
    // The overlay is optional: without it, or without a UIWidget on it, the glow flows still run
    // their time but draw nothing.
    if (!VantaEngine::Object::op_Implicit(m_overLay))
        return;
    if (Ref<UIWidget> widget = m_overLay->GetComponent<UIWidget>())
        VantaExtensions::GeneralExtensions::setAlpha(widget, alpha);
}

void MPSliderHandler::updateMP(float share)
{
    if (!m_mainTask)
        m_mainTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    m_mainTask->addTask(Task::Enumerator(updateMpFlow(share)));
    if (m_mainTask->get_Running() || m_mainTask->get_isEmpty())
        return;
    m_mainTask->Start();
}

void MPSliderHandler::onMPFull()
{
    m_loopGlowTask = Task::Create(Task::Host(this), Task::Enumerator(loopGlowFlow()), true);
}

Coro MPSliderHandler::updateMpFlow(float target)
{
    // Measured here rather than in updateMP, because changes queued earlier may have moved
    // m_currentPercent by the time this runs. An unchanged share queues nothing.
    const float d = target - m_currentPercent;
    if (d > 0.0f)
    {
        Ref<UlviBase::ParallelTasks> grow = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
        // The glow goes in first: both flows measure their gain from m_currentPercent, and
        // increaseMpFlow overwrites it in its first step. Measured after that, the gain would be 0
        // and the pulse would be skipped.
        grow->addTask(Task::Enumerator(mpFillGlowFlow(target)));
        grow->addTask(Task::Enumerator(increaseMpFlow(target)));
        m_mainTask->addTask(Ref<Task>(grow));
    }
    else if (d < 0.0f)
    {
        m_mainTask->addTask(Task::Enumerator(decreaseFlow(target)));
    }
    co_yield nullptr;
}

Coro MPSliderHandler::increaseMpFlow(float target)
{
    const float d = target - m_currentPercent;
    const float speed = d <= kSmallGain ? m_speed : 1.0f;
    HashTween::ScaleTo(m_bar, HashTween::HashOf("y", target, "speed", speed, "easetype",
                                                HashTween::EaseType::easeOutElastic, "oncomplete",
                                                "onIncreaseComplete"));
    m_currentPercent = target;
    Ref<MPBarHandler> bar = m_bar->GetComponent<MPBarHandler>();
    // Without the handler there is no flag to wait on, so the flow ends while the tween goes on.
    if (!bar)
        co_return;
    bar->set_isIncreaseRunning(true);
    while (bar->get_isIncreaseRunning())
        co_yield nullptr;
}

Coro MPSliderHandler::mpFillGlowFlow(float target)
{
    const float d = target - m_currentPercent;
    const float speed = d <= kSmallGain ? m_speed : 1.0f;
    // A gain of 0.09 at speed 0.15 gives a pulse of 0.6 s, a gain of 0.3 at speed 1 one of 0.3 s.
    // With m_maxGlowAlpha at 0.5 the rate is 1 / duration, so the alpha reaches 0.5 at half time
    // and 0 at the end.
    const float duration = d / speed;
    const float rate = 2.0f * m_maxGlowAlpha / duration;
    float t = 0.0f;
    while (t < duration / 2.0f)
    {
        t += VantaEngine::Time::get_deltaTime();
        SetGlow(std::min(t * rate, m_maxGlowAlpha));
        co_yield nullptr;
    }
    while (t < duration)
    {
        t += VantaEngine::Time::get_deltaTime();
        SetGlow(std::max(1.0f - t * rate, 0.0f));
        co_yield nullptr;
    }
}

Coro MPSliderHandler::decreaseFlow(float target)
{
    // An empty gauge keeps a sliver of 0.01, and m_currentPercent stores that floor too, so the
    // next gain is measured from what the bar shows.
    if (target <= kFloor)
        target = kFloor;
    m_currentPercent = target;
    if (m_loopGlowTask && m_loopGlowTask->get_Running())
    {
        D::Warn(String::NewUtf8("======kill looping glow======"), false);
        m_loopGlowTask->Kill();
    }
    Ref<VantaEngine::Transform> bar = m_bar->get_transform();
    const Vector3 scale = bar->get_localScale();
    bar->set_localScale(Vector3(scale.x, target, scale.z));
    co_yield nullptr;
}

Coro MPSliderHandler::loopGlowFlow()
{
    const float cycle = m_loopGlowOneCycleDuration;
    // With the defaults the rate is 2 per second: up to 0.5 in 0.25 s, back to 0 by 0.5 s. The
    // cycle must be above zero, since otherwise neither inner loop yields and the outer one never
    // gives control back.
    const float rate = 2.0f * m_maxGlowAlpha / cycle;
    float t = 0.0f;
    for (;;)
    {
        while (t < cycle / 2.0f)
        {
            t += VantaEngine::Time::get_deltaTime();
            SetGlow(std::min(t * rate, m_maxGlowAlpha));
            co_yield nullptr;
        }
        while (t < cycle)
        {
            t += VantaEngine::Time::get_deltaTime();
            SetGlow(std::max(1.0f - t * rate, 0.0f));
            co_yield nullptr;
        }
        t = 0.0f;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MPSliderHandler, "", "MPSliderHandler")
{
    using T = game::MPSliderHandler;
    c.Field("m_bar", &T::m_bar, Public);
    c.Field("m_overLay", &T::m_overLay, Public);
    c.Field("m_maxGlowAlpha", &T::m_maxGlowAlpha, Public);
    c.Field("m_currentPercent", &T::m_currentPercent, Private | NotSerialized);
    c.Field("m_speed", &T::m_speed, Public);
    c.Field("m_loopGlowOneCycleDuration", &T::m_loopGlowOneCycleDuration, Public);
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Field("m_loopGlowTask", &T::m_loopGlowTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("updateMP", &T::updateMP, Public);
    c.Method("onMPFull", &T::onMPFull, Public);
    c.Method("updateMpFlow", &T::updateMpFlow, Public);
    c.Method("increaseMpFlow", &T::increaseMpFlow, Public);
    c.Method("decreaseFlow", &T::decreaseFlow, Public);
    c.Method("mpFillGlowFlow", &T::mpFillGlowFlow, Public);
    c.Method("loopGlowFlow", &T::loopGlowFlow, Public);
}

OBJRT_REGISTER(game::MPBarHandler, "", "MPBarHandler")
{
    using T = game::MPBarHandler;
    c.Field("m_isIncreaseRunning", &T::m_isIncreaseRunning, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isIncreaseRunning", &T::get_isIncreaseRunning, &T::set_isIncreaseRunning, Public);
    // The growth tween calls this by its registered name, so the name must match the string in
    // increaseMpFlow, or the wait there would not end.
    c.Method("onIncreaseComplete", &T::onIncreaseComplete, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
