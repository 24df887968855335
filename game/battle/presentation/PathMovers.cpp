/*
 * Builds the point arrays and tween arguments for objects that travel along paths, and handles the
 * tweens' end. The tween is given its completion method as a string, so those strings must match
 * the methods registered at the end. ITweenMoveAlongPath tracks its move with a running flag that
 * startITween sets, onITweenFinish clears and startFlow polls; itween_move raises a static event
 * instead.
 */
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Random.h"
#include "game/base/D.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/ui/Extensions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::Vector3;

void ITweenMoveAlongPath::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // With this default the object sets off in Start; clear the flag when an effect is to start
    // the move through start or startFlow.
    m_startOnAwake = true;
}

void ITweenMoveAlongPath::Start()
{
    if (m_startOnAwake)
        startITween();
}

void ITweenMoveAlongPath::startITween()
{
    if (!m_path || !m_path->nodes || m_path->nodeCount < 2 || m_path->nodes->get_Count() < 2)
        return;
    // The array is sized by the list itself; the path's own node count serves only in the check
    // above.
    const int32_t count = m_path->nodes->get_Count();
    Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(count);
    // The position is read once, before the move. For a local path with the object at (1, 0, 2), a
    // node of (0, 3, 0) becomes the point (1, 3, 2).
    const Vector3 origin = get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
        (*points)[i] = m_isLocal ? m_path->nodes->get_Item(i) + origin : m_path->nodes->get_Item(i);
    // Raised before the tween is made, so a completion reported by the tween can only come after
    // it and is not overwritten.
    m_isRunning = true;
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("path", points, "easeType", m_easeType, "loopType", m_loopType, "oncomplete",
                                        String::NewUtf8("onITweenFinish"), "time", m_duration, "delay", m_delay));
}

// Waits on the flag, not on a particular tween. If the path is refused while an earlier move is
// still running, the flow lasts until that move ends.
Coro ITweenMoveAlongPath::startFlow()
{
    startITween();
    while (m_isRunning)
        co_yield nullptr;
}

void itween_move::Start()
{
    Ref<objrt::Array<Vector3>> path = HashTweenPath::GetPath(String::NewUtf8("trail1_pink"));
    // The second point is overwritten below, so the path needs at least two.
    if (!path || path->Length() < 2)
        return;
    // The two bounds are drawn first and x is drawn between them. A lower bound of -0.3 and an
    // upper bound of 0.7 let x fall from -0.3 to 0.7.
    const float lower = VantaEngine::Random::Range(-0.21f, m_exclusiveLowerLimit);
    const float upper = VantaEngine::Random::Range(0.54f, m_exclusiveUpperLimit);
    const float x = VantaEngine::Random::Range(lower, upper);
    const float y = VantaEngine::Random::Range(-0.51f, 0.54f);
    (*path)[1] = Vector3(x, y, -1.0f);
    const float time = VantaEngine::Random::Range(m_mintime, m_maxtime);
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("path", path, "time", time, "easetype", HashTween::EaseType::easeInQuad,
                                        "oncomplete", String::NewUtf8("OnAnimationComplete")));
}

// The event is static, so subscribers hear of every such object's arrival, and the empty argument
// array does not tell them which one it was.
void itween_move::OnAnimationComplete()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnParticleFxAnimationComplete,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void riziTest::Start()
{
    D::Warn(String::NewUtf8("====rizi test start==="), false);
    // The parsed 100.0 is cast to an integer before it is logged, so a working parse shows as 100.
    float value = 0.0f;
    objrt::fmt::TryParseSingle(String::NewUtf8("100.0"), value);
    D::Warn(objrt::Box(static_cast<int32_t>(value)), false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ITweenMoveAlongPath, "", "ITweenMoveAlongPath")
{
    using T = game::ITweenMoveAlongPath;
    c.Field("m_path", &T::m_path, Public);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_delay", &T::m_delay, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Field("m_loopType", &T::m_loopType, Public);
    c.Field("m_startOnAwake", &T::m_startOnAwake, Public);
    c.Field("m_isLocal", &T::m_isLocal, Public);
    // Runtime state, kept out of serialization, unlike the public settings above it.
    c.Field("m_isRunning", &T::m_isRunning, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("start", &T::start, Public);
    c.Method("startITween", &T::startITween, Public);
    c.Method("startFlow", &T::startFlow, Public);
    c.Method("onITweenFinish", &T::onITweenFinish, Public);
    c.Property("isRunning", &T::get_isRunning, nullptr, Public);
}

OBJRT_REGISTER(game::itween_move, "", "itween_move")
{
    using T = game::itween_move;
    c.StaticField("OnParticleFxAnimationComplete", &T::Statics::OnParticleFxAnimationComplete, Public);
    c.Field("m_maxtime", &T::m_maxtime, Public);
    c.Field("m_mintime", &T::m_mintime, Public);
    c.Field("m_exclusiveLowerLimit", &T::m_exclusiveLowerLimit, Public);
    c.Field("m_exclusiveUpperLimit", &T::m_exclusiveUpperLimit, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnAnimationComplete", &T::OnAnimationComplete, Private);
}

OBJRT_REGISTER(game::riziTest, "", "riziTest")
{
    using T = game::riziTest;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
