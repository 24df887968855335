/*
 * Animates three HUD markers through coroutines and tasks: an arrow that fades in when enabled, a
 * swipe arrow that slides and fades in a loop, and a portrait icon that takes turns between stun
 * and silence. The swipe arrow loops by having each round queue the next on one linked task list,
 * while the portrait icon builds a new series of tasks per round in an endless coroutine. The
 * portrait icon's loop starts from init, which also supplies the unit whose status it reads.
 */
#include "game/battle/hud/HudPointers.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UIWidget.h"

#include <algorithm>
#include <cstring>
#include "game/base/Alive.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
}

// ---- PointingArrowAnimator

void PointingArrowAnimator::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // By default the movement goes one unit down in one second at constant speed.
    displacement = Vector3(0.0f, -1.0f, 0.0f);
    elapseTime = 1.0f;
    m_easeType = HashTween::EaseType::linear;
}

void PointingArrowAnimator::Start()
{
    startPosition = get_transform()->get_localPosition();
}

void PointingArrowAnimator::OnEnable()
{
    // Runs on each enabling, so an arrow that is hidden and shown again fades in afresh.
    VantaExtensions::CoroutineExtensions::StartTask(this, Task::Enumerator(mainFlow()));
}

Coro PointingArrowAnimator::mainFlow()
{
    // Every part, the object itself included, is made transparent at once and then
    // fades in over FADE_TIME on the widgets' own (real-time) tweens.
    Ref<objrt::Array<Ref<VantaEngine::Transform>>> parts =
        get_gameObject()->GetComponentsInChildren<VantaEngine::Transform>(true);
    // The array also holds inactive children. Per part the instant tween must come first, so that
    // the fade starts from 0 and not from whatever alpha the part had.
    for (int32_t i = 0; i < parts->Length(); ++i)
    {
        Ref<VantaEngine::GameObject> part = (*parts)[i]->get_gameObject();
        TweenAlpha::Begin(part, 0.0f, 0.0f);
        TweenAlpha::Begin(part, FADE_TIME, 1.0f);
    }
    // The flow ends after a frame without waiting for the fade; the tweens carry on by themselves.
    co_yield nullptr;
}

Coro PointingArrowAnimator::HideArrow()
{
    TweenAlpha::Begin(get_gameObject(), FADE_TIME, 0.0f);
    // Waits for the length of the fade, so a caller that runs this to its end can act once the
    // arrow is gone. The object itself stays active.
    co_yield objrt::New<VantaEngine::WaitForSeconds>(FADE_TIME);
}

// Sets the alpha directly, without a tween, on the widgets of the whole object tree, inactive ones
// included.
void PointingArrowAnimator::updateAlpha(float alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    Ref<objrt::Array<Ref<UIWidget>>> widgets = get_gameObject()->GetComponentsInChildren<UIWidget>(true);
    for (int32_t i = 0; i < widgets->Length(); ++i)
        (*widgets)[i]->set_alpha(alpha);
}

Coro PointingArrowAnimator::fadeFlow()
{
    // One round rises for half of elapseTime and falls for the other half: with 1 second, alpha is
    // 0.5 at 0.25 s, near 1 at 0.5 s and 0.5 again at 0.75 s. With an elapseTime of 0 neither loop
    // runs, so the division by half is never reached.
    const float half = elapseTime / 2.0f;
    float t = 0.0f;
    while (t < half)
    {
        updateAlpha(t / half);
        t += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    t = 0.0f;
    while (t < half)
    {
        updateAlpha(1.0f - t / half);
        t += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Waits until one fade round is done before starting the next, so two rounds never write alpha at
// once. It does not end by itself.
Coro PointingArrowAnimator::changeAlphaFlow()
{
    while (true)
        co_yield Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                         Ref<VantaEngine::RiziBehaviour>(this), Ref<System::Collections::IEnumerator>(fadeFlow()))
                                         ->get_UntilDone());
}

Coro PointingArrowAnimator::movementFlow()
{
    // The tween finds its completion callback by name. The loop below checks m_isMoving once a
    // frame, so this flow lasts until that flag is cleared.
    HashTween::MoveBy(get_gameObject(), HashTween::HashOf("easeType", m_easeType, "amount", displacement, "time",
                                                          elapseTime, "oncomplete", "onMovementComplete"));
    m_isMoving = true;
    while (m_isMoving)
        co_yield nullptr;
}

// ---- SwipeArrowIndicator

void SwipeArrowIndicator::Start()
{
    // The list and the origin are set up once; a repeated Start must not take a position in
    // mid-slide as the new origin.
    if (!m_mainTask)
    {
        m_mainTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
        m_originPos = get_transform()->get_localPosition();
    }
    m_mainTask->addTask(Task::Enumerator(mainFlow(m_mainTask)));
    m_mainTask->Start();
}

// Puts the arrow back, transparent, at the start of its path, so that the jump back between rounds
// is not seen.
void SwipeArrowIndicator::reset()
{
    if (Alive(m_sprite))
        VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(m_sprite), 0.0f);
    get_transform()->set_localPosition(m_originPos);
}

// Builds one round: fade in, then fade out, alongside the slide. With m_interval at 0.5 each fade
// takes 0.5 s and the slide 1 s, so both sides end together. Without a sprite the series stays
// empty and the slide still runs.
Ref<Task> SwipeArrowIndicator::generateOnRunTask()
{
    Ref<UlviBase::ParallelTasks> both = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    Ref<UlviBase::SeriesTasks> fades = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    if (Alive(m_sprite))
    {
        fades->addTask(Task::Enumerator(
            VantaExtensions::GeneralExtensions::fadeFlow(Ref<UIWidget>(m_sprite), 0.0f, 1.0f, m_interval)));
        fades->addTask(Task::Enumerator(
            VantaExtensions::GeneralExtensions::fadeFlow(Ref<UIWidget>(m_sprite), 1.0f, 0.0f, m_interval)));
    }
    both->addTask(Ref<Task>(fades));
    both->addTask(Task::Enumerator(moveFlow()));
    return Ref<Task>(both);
}

Coro SwipeArrowIndicator::mainFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    if (!parentTask)
        co_return;
    reset();
    // The round goes in before its successor, so the list plays it before mainFlow comes up again.
    // The inner mainFlow call just creates the coroutine; its body runs when the list reaches it,
    // which keeps this from recursing without end.
    parentTask->addTask(generateOnRunTask());
    parentTask->addTask(Task::Enumerator(mainFlow(parentTask)));
    co_yield nullptr;
}

Coro SwipeArrowIndicator::moveFlow()
{
    // The target is computed from the stored origin, so rounds do not drift. It is a local
    // position, like m_originPos, hence "islocal".
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("position", m_originPos + m_offset, "name", "moveTween", "easetype",
                                        HashTween::EaseType::linear, "islocal", true, "time", 2.0f * m_interval));
    float t = 0.0f;
    // A slide shorter than a frame still waits one.
    do
    {
        t += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    } while (t < 2.0f * m_interval);
}

// ---- PotraitStatusIconHandler

void PotraitStatusIconHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_stayDuration = 1.0f;
}

// The unit must not be null. Each call starts another endless mainFlow, so call it once per
// handler.
void PotraitStatusIconHandler::init(Ref<VantaEngine::Component> unit)
{
    m_player = unit->get_gameObject();
    VantaExtensions::CoroutineExtensions::StartTask(this, Task::Enumerator(mainFlow()));
}

Coro PotraitStatusIconHandler::mainFlow()
{
    for (;;)
    {
        // A new series is needed per round, because its coroutines can run just once and carry the
        // status read at their creation.
        Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
        series->addTask(Task::Enumerator(stunFlow()));
        series->addTask(Task::Enumerator(silenceFlow()));
        series->Start();
        while (series->get_Running())
            co_yield nullptr;
    }
}

// A unit that is gone, or has no BattleUnitData, counts as having no effect, which lets statusFlow
// hide the icon.
bool PotraitStatusIconHandler::noEffect()
{
    if (!Alive(m_player))
        return true;
    Ref<BattleUnitData> data = m_player->GetComponent<BattleUnitData>();
    return !data || (!data->get_isStunned() && !data->get_isSilenced());
}

Coro PotraitStatusIconHandler::stunFlow()
{
    Ref<BattleUnitData> data = Alive(m_player) ? m_player->GetComponent<BattleUnitData>() : nullptr;
    // This is a plain function that returns a coroutine, so the flag is read while the series is
    // being built. A silence that begins while the stun icon is up therefore shows in the next
    // round.
    return statusFlow(data && data->get_isStunned(), "stun_on_portrait");
}

Coro PotraitStatusIconHandler::silenceFlow()
{
    Ref<BattleUnitData> data = Alive(m_player) ? m_player->GetComponent<BattleUnitData>() : nullptr;
    return statusFlow(data && data->get_isSilenced(), "silenced_on_portrait");
}

Coro PotraitStatusIconHandler::statusFlow(bool active, const char* spriteName)
{
    if (!Alive(m_sprite))
        co_return;
    if (active)
    {
        Ref<String> current = m_sprite->get_spriteName();
        // The sprite is set again just when its name differs, so a lasting status does not reset
        // it every round.
        if (!current || objrt::ToUtf8(current) != spriteName)
            VantaExtensions::GeneralExtensions::SetSprite(m_sprite, String::NewUtf8(spriteName), true, 0);
        m_sprite->get_gameObject()->SetActive(true);
        float t = 0.0f;
        while (t < m_stayDuration)
        {
            t += VantaEngine::Time::get_deltaTime();
            co_yield nullptr;
        }
        co_yield nullptr;
        co_return;
    }
    // One inactive status is no reason to hide the icon: on a unit that is silenced but not
    // stunned, the stun turn leaves the silence icon up. noEffect reads the current state, not the
    // flag passed in.
    if (noEffect())
        m_sprite->get_gameObject()->SetActive(false);
    // The inactive turn also takes a frame, so the endless loop in mainFlow gives control back to
    // the engine.
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PointingArrowAnimator, "", "PointingArrowAnimator")
{
    using T = game::PointingArrowAnimator;
    c.Field("displacement", &T::displacement, Public);
    c.Field("elapseTime", &T::elapseTime, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Field("startPosition", &T::startPosition, Private | NotSerialized);
    c.Field("m_isMoving", &T::m_isMoving, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("HideArrow", &T::HideArrow, Public);
    c.Method("changeAlphaFlow", &T::changeAlphaFlow, Private);
    // movementFlow hands this name to the tween as a string, so the two must match.
    c.Method("onMovementComplete", &T::onMovementComplete, Private);
}

OBJRT_REGISTER(game::SwipeArrowIndicator, "", "SwipeArrowIndicator")
{
    using T = game::SwipeArrowIndicator;
    c.Field("m_interval", &T::m_interval, Public);
    c.Field("m_offset", &T::m_offset, Public);
    c.Field("m_sprite", &T::m_sprite, Public);
    // Start recognises its first run by this being null, so it must not come filled from a prefab.
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Field("m_originPos", &T::m_originPos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("enableIndicator", &T::enableIndicator, Public);
}

OBJRT_REGISTER(game::PotraitStatusIconHandler, "", "PotraitStatusIconHandler")
{
    using T = game::PotraitStatusIconHandler;
    c.Field("m_stayDuration", &T::m_stayDuration, Public);
    c.Field("m_sprite", &T::m_sprite, Public);
    c.Field("m_player", &T::m_player, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public);
}
