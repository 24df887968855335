#pragma once
// A light running along the outline of a rectangle with quarter-circle corners: the
// object walks the outline, corner arc by straight edge, at a constant speed while
// enabled, and its trail renderer draws the glowing tail.
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class RunningBoarder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RunningBoarder, VantaEngine::RiziBehaviour)

public:
    using Points = System::Collections::Generic::List<VantaEngine::Vector3>;
    static constexpr int32_t kPoints = 8;

    float m_width;
    float m_height;
    float m_curveDiameter;
    float m_speed;
    int32_t m_currentIndex;
    // The eight points where corners meet edges, from the left edge's top end clockwise.
    objrt::Ref<Points> m_vertexList;
    // The corner centres: top left, top right, bottom right, bottom left.
    objrt::Ref<Points> m_centerList;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start() {}
    void Update() {}
    // Walks the outline for ever, one piece at a time, each as a task of its own.
    objrt::Coro mainFlow();
    objrt::Coro lineRunningFlow(VantaEngine::Vector3 startPos, VantaEngine::Vector3 endPos);
    objrt::Coro curveRunningFlow(VantaEngine::Vector3 startPos, VantaEngine::Vector3 endPos, VantaEngine::Vector3 center);
};
}
