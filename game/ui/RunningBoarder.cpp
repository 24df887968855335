/*
 * Moves the object round a closed path of eight points, alternating arcs and straight edges. Awake
 * works out the points and corner centres once; OnEnable starts mainFlow, which runs one piece at
 * a time as a task and waits for it before choosing the next. A piece sets the local position
 * every frame and advances m_currentIndex when it finishes. mainFlow reads that index only at its
 * start and then counts with its own copy, so both must advance by one per piece.
 */
#include "game/ui/RunningBoarder.h"

#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

void RunningBoarder::Awake()
{
    // Width and height are read only here, so changing them later does not move the path. The
    // diameter is read again for the arc speed and must keep matching these points.
    const float w = m_width, h = m_height, d = m_curveDiameter;
    m_vertexList = objrt::New<Points>();
    // With width 100, height 60 and diameter 20, the first two points are (-50, 20) and (-40, 30),
    // the ends of the top left arc round (-40, 20).
    for (Vector3 p : {Vector3(-w / 2, (h - d) / 2, 0), Vector3((d - w) / 2, h / 2, 0), Vector3((w - d) / 2, h / 2, 0),
                      Vector3(w / 2, (h - d) / 2, 0), Vector3(w / 2, (d - h) / 2, 0), Vector3((w - d) / 2, -h / 2, 0),
                      Vector3((d - w) / 2, -h / 2, 0), Vector3(-w / 2, (d - h) / 2, 0)})
        m_vertexList->Add(p);
    // The order matters: mainFlow finds an arc's centre as its start index / 2.
    m_centerList = objrt::New<Points>();
    for (Vector3 c : {Vector3((d - w) / 2, (h - d) / 2, 0), Vector3((w - d) / 2, (h - d) / 2, 0),
                      Vector3((w - d) / 2, (d - h) / 2, 0), Vector3((d - w) / 2, (d - h) / 2, 0)})
        m_centerList->Add(c);
    get_transform()->set_localPosition(m_vertexList->get_Item(m_currentIndex));
}

void RunningBoarder::OnEnable()
{
    // Without its trail the light does not run.
    Ref<VE::TrailRenderer> trail = GetComponent<VE::TrailRenderer>();
    if (!trail)
        return;
    trail->set_enabled(true);
    // Both lists must be filled by now, since mainFlow takes its points from them.
    VantaExtensions::CoroutineExtensions::StartTask(this, mainFlow());
}

void RunningBoarder::OnDisable()
{
    if (Ref<VE::TrailRenderer> trail = GetComponent<VE::TrailRenderer>())
        trail->set_enabled(false);
}

Coro RunningBoarder::mainFlow()
{
    // A piece moves m_currentIndex only on finishing, so one cut off midway is walked again from
    // its start by a new mainFlow.
    int32_t startIndex = m_currentIndex;
    for (;;)
    {
        const int32_t nextIndex = (startIndex + 1) % kPoints;
        Ref<UlviBase::Task> piece;
        // Odd indices start edges, even ones arcs: 1 to 2 is the top edge, 6 to 7 curves round
        // centre 3, and 7 wraps to 0 up the left edge.
        if (startIndex % 2 == 1)
            piece = VantaExtensions::CoroutineExtensions::StartTask(
                this, lineRunningFlow(m_vertexList->get_Item(startIndex), m_vertexList->get_Item(nextIndex)));
        else
            piece = VantaExtensions::CoroutineExtensions::StartTask(
                this, curveRunningFlow(m_vertexList->get_Item(startIndex), m_vertexList->get_Item(nextIndex),
                                       m_centerList->get_Item(startIndex / 2)));
        co_yield piece->get_UntilDone();
        startIndex = nextIndex;
    }
}

Coro RunningBoarder::lineRunningFlow(Vector3 startPos, Vector3 endPos)
{
    const float distance = (startPos - endPos).get_magnitude();
    const float duration = distance / m_speed;
    float time = 0.0f;
    // An edge of 80 at speed 40 takes 2 seconds, and 0.5 seconds in, Lerp gets 0.25. With a
    // positive speed, a zero-length edge skips the loop, so the division by distance is not
    // reached.
    while (time < duration)
    {
        get_transform()->set_localPosition(Vector3::Lerp(startPos, endPos, time * m_speed / distance));
        time += VE::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The loop ends without setting endPos itself; the next piece places the object there as its
    // own start.
    m_currentIndex = (m_currentIndex + 1) % kPoints;
}

Coro RunningBoarder::curveRunningFlow(Vector3 startPos, Vector3 endPos, Vector3 center)
{
    // Slerp turns vectors about the origin, so the centre is taken off here and added back below.
    // Both vectors are half the diameter long, which keeps the object on the circle where Lerp
    // would cut the corner.
    const Vector3 startVector = startPos - center;
    const Vector3 endVector = endPos - center;
    const float angle = Vector3::Angle(startVector, endVector);
    // The same speed on the arc as on the edges.
    const float rotationSpeed = m_speed * 360.0f / (m_curveDiameter * 3.1415927f);
    // With diameter 20 and speed 40 the rate is about 229 degrees a second, so a 90 degree corner
    // takes about 0.39 seconds, as 15.7 units of edge would.
    const float duration = angle / rotationSpeed;
    float time = 0.0f;
    while (time < duration)
    {
        get_transform()->set_localPosition(Vector3::Slerp(startVector, endVector, time * rotationSpeed / angle) + center);
        time += VE::Time::get_deltaTime();
        co_yield nullptr;
    }
    m_currentIndex = (m_currentIndex + 1) % kPoints;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RunningBoarder, "", "RunningBoarder")
{
    using T = game::RunningBoarder;
    c.Field("m_width", &T::m_width, Public);
    c.Field("m_height", &T::m_height, Public);
    c.Field("m_curveDiameter", &T::m_curveDiameter, Public);
    c.Field("m_speed", &T::m_speed, Public);
    c.Field("m_currentIndex", &T::m_currentIndex, Private | NotSerialized);
    // Not serialized, because Awake rebuilds both lists from the public sizes.
    c.Field("m_vertexList", &T::m_vertexList, Private | NotSerialized);
    c.Field("m_centerList", &T::m_centerList, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("mainFlow", &T::mainFlow, Private);
    c.Method("lineRunningFlow", &T::lineRunningFlow, Private);
    c.Method("curveRunningFlow", &T::curveRunningFlow, Private);
}
