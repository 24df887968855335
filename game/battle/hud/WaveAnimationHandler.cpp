/*
 * Plays the wave banner's animation as one coroutine over the handler's own object and label. It
 * leaves the banner shrunk and its label faded, so reset has to run before the next showing.
 */
#include "game/battle/hud/WaveAnimationHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void WaveAnimationHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // With these defaults the whole flow lasts about 2.5 seconds: 0.5 for the punch, 1.5 at rest
    // and 0.5 for the fade.
    m_punchTextDuration = 0.5f;
    m_stayTime = 1.5f;
    m_fadeTime = 0.5f;
}

objrt::Coro WaveAnimationHandler::animationFlow()
{
    // The banner is this handler's object: reset brings its scale back for the next wave.
    Ref<VE::GameObject> banner = get_gameObject();
    HashTween::PunchScale(banner, HashTween::HashOf("amount", m_punchTextAmount, "time", m_punchTextDuration));
    co_yield objrt::New<VE::WaitForSeconds>(m_punchTextDuration);
    co_yield objrt::New<VE::WaitForSeconds>(m_stayTime);
    // The tween runs by itself over the same m_fadeTime as the loop below, so shrinking and fading
    // go together.
    HashTween::ScaleTo(banner, HashTween::HashOf("Scale", VE::Vector3(0.5f, 0.5f, 1.0f), "time", m_fadeTime));
    // Alpha falls in a straight line: 0.25 seconds into a 0.5 second fade it is 0.5. A zero
    // m_fadeTime skips the loop, so the division is not reached.
    for (float t = 0.0f; t < m_fadeTime; t += VE::Time::get_deltaTime())
    {
        if (VE::Object::op_Implicit(m_waveLabel))
            m_waveLabel->set_alpha(1.0f - t / m_fadeTime);
        co_yield nullptr;
    }
}

// Undoes both things the flow changes, the object's scale and the label's alpha. It does not stop
// a flow that is still running.
void WaveAnimationHandler::reset()
{
    get_transform()->set_localScale(VE::Vector3(1.0f, 1.0f, 1.0f));
    if (VE::Object::op_Implicit(m_waveLabel))
        m_waveLabel->set_alpha(1.0f);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::WaveAnimationHandler, "", "WaveAnimationHandler")
{
    using T = game::WaveAnimationHandler;
    c.Field("m_waveLabel", &T::m_waveLabel, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_punchTextAmount", &T::m_punchTextAmount, Public);
    c.Field("m_punchTextDuration", &T::m_punchTextDuration, Public);
    c.Field("m_stayTime", &T::m_stayTime, Public);
    c.Field("m_fadeTime", &T::m_fadeTime, Public);
    c.Ctor(&T::ctor);
    c.Property("waveLabel", &T::get_waveLabel, &T::set_waveLabel, Public);
    c.Method("animationFlow", &T::animationFlow, Public);
    c.Method("reset", &T::reset, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
