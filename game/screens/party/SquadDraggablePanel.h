#pragma once
// A draggable panel for squad lists: its bound restriction moves the content by a
// stored offset that centres a chosen object horizontally instead of keeping it within
// the clipping, and it queues relative moves that each glide over a given time.
#include "game/ui/MXDraggablePanel.h"

namespace game
{
class SquadDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(SquadDraggablePanel, MXDraggablePanel)

public:
    // Offsets at most this long (and not zero) are not applied.
    static constexpr float kMinOffset = 0.001f;
    static constexpr float kMinTravelTime = 0.1f;

    Vector3 m_constraint;
    // This panel's own queue of glides, apart from the base panel's.
    objrt::Ref<TaskQueue> m_moveRelativeTaskQue;

    void ctor();
    bool RestrictWithinBounds(bool instant) override;
    void CalculateConstrain(objrt::Ref<VantaEngine::GameObject> selectedObj);
    void CalculateConstrain(float selectedObjPos);
    void MoveRelativeOverTime(Vector3 relative, float travelTime);
    objrt::Coro processMoveRelativeQue();
    objrt::Coro MoveRelativeOverTimeCoroutine(Vector3 relative, float travelTime);
};
}
