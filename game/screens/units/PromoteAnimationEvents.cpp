/*
 * Turns elapsed time into the arrival steps of the promotion animation. OnEnable restarts the
 * clock and the arrival counter, so each showing plays from the start. Update then starts hub
 * coroutines as flight times pass.
 */
#include "game/screens/units/PromoteAnimationEvents.h"

#include "api/GameObject.h"
#include "api/services/Time.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/Extensions.h"

namespace game
{
void PromoteAnimationEvents::OnEnable()
{
    m_elapsed = 0.0f;
    m_arrived = 0;
    m_starsSent = false;
}

void PromoteAnimationEvents::Update()
{
    if (!VantaEngine::Object::op_Implicit(m_hub) || !m_hub->m_moveAnimateDuration)
        return;
    m_elapsed += VantaEngine::Time::get_deltaTime();
    auto& times = *m_hub->m_moveAnimateDuration;
    const int32_t icons = m_hub->m_mats ? m_hub->m_mats->Length() : 0;
    // A loop, because one long frame can pass several times: with 0.2, 0.4 and 0.9, a jump to 0.5
    // handles two. Times must ascend, since a later one waits for those before it. Inactive icons
    // are counted but start nothing.
    for (; m_arrived < times.Length() && m_elapsed >= times[m_arrived]; ++m_arrived)
        if (m_arrived < icons)
            if (UIUnitSquad::GameObjectRef icon = (*m_hub->m_mats)[m_arrived];
                VantaEngine::Object::op_Implicit(icon) && icon->get_activeSelf())
                VantaExtensions::CoroutineExtensions::StartTask(m_hub, m_hub->PromoteItemMoveComplete(icon));
    if (!m_starsSent && m_arrived == times.Length())
    {
        m_starsSent = true;
        VantaExtensions::CoroutineExtensions::StartTask(m_hub, m_hub->PromoteAnimateUpdateStars());
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PromoteAnimationEvents, "", "PromoteAnimationEvents")
{
    using T = game::PromoteAnimationEvents;
    c.Field("m_hub", &T::m_hub, Public);
    c.Field("m_elapsed", &T::m_elapsed, Private | NotSerialized);
    c.Field("m_arrived", &T::m_arrived, Private | NotSerialized);
    c.Field("m_starsSent", &T::m_starsSent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
}
