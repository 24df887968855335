#pragma once
// The tutorial's pointing arrow: initialised with the object it points at, the
// arrow's direction and, as asked, an offset, the camera that sees the target and
// the size of the touch area over it, or as a swipe hint. The touch box over the
// target passes taps on to it; the arrow bobs along a path and turns by direction.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"

namespace game
{
class ProjectCollisionBox;

enum class ArrowDirection : int32_t
{
    OPPOSITE = 0,
    DEFAULT = 1,
    TOP_RIGHT = 2,
    SLANT_SLIGHTLY = 3,
};

class TutorialArrowLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TutorialArrowLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;

    GameObjectRef m_uiCameraObj;
    GameObjectRef m_arrowRootObj;
    GameObjectRef m_arrowNormal;
    GameObjectRef m_arrowSwipeTrevask;
    GameObjectRef m_arrowSwipe;
    GameObjectRef m_targetObj;
    GameObjectRef m_blockObj;
    objrt::Ref<ProjectCollisionBox> m_projectCollisionBox;
    // What the last init was given.
    GameObjectRef m_target;
    ArrowDirection m_direction;
    objrt::Bool m_isSendingMsg;
    objrt::Ref<VantaEngine::Camera> m_targetCamera;
    VantaEngine::Vector3 m_offset;
    VantaEngine::Vector2 m_colliderSize;
    objrt::Bool m_isSwipe;
    objrt::Bool m_isTrevask;
    // Refreshes left before a plain swipe's touch box is held where it is: a layer just
    // made takes its interface scale in its first update, so the box is placed again
    // once that has happened (zero: held or updating as the box says).
    int32_t m_swipePlacementFrames;

    GameObjectRef get_GetTutorialSwipeArrow() { return m_arrowSwipe; }
    // The bobbing path and the turn: 0 (-90 degrees), 1 (0), 2 (90), 3 (20); any
    // other value only resets the turn.
    void SetArrowDirection(ArrowDirection arrowDirection);
    void initTutorialArrow(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg);
    void initTutorialArrow(GameObjectRef targetObj, objrt::Ref<VantaEngine::Camera> targetCamera,
                           VantaEngine::Vector2 colliderSize, ArrowDirection arrowDirect, bool isSendingMsg);
    void initTutorialArrowOffset(GameObjectRef targetObj, VantaEngine::Vector3 offset, ArrowDirection arrowDirect,
                                 bool isSendingMsg);
    void initTutorialArrowOffset(GameObjectRef targetObj, objrt::Ref<VantaEngine::Camera> targetCamera,
                                 VantaEngine::Vector3 offset, VantaEngine::Vector2 colliderSize,
                                 ArrowDirection arrowDirect, bool isSendingMsg);
    void initTutorialSwipeArrow(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg, bool isTrevask);

    void Update();
private:
    // The box's target and flag, the blocker hidden.
    void Target(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg);
    void AlignToCamera(objrt::Ref<VantaEngine::Camera> targetCamera);
    void ShowNormalArrow();
};
}
