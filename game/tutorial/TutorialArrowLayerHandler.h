#pragma once
// The tutorial's pointing arrow: initialised with the object it points at, the
// arrow's direction and, as asked, an offset, the camera that sees the target and
// the size of the touch area over it, or as a swipe arrow; the pointing itself
// comes with the home screens.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"

namespace game
{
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
    objrt::Ref<VantaEngine::GameObject> m_target;
    ArrowDirection m_direction;
    objrt::Bool m_isSendingMsg;
    objrt::Ref<VantaEngine::Camera> m_targetCamera;
    VantaEngine::Vector3 m_offset;
    VantaEngine::Vector2 m_colliderSize;
    objrt::Bool m_isSwipe;
    objrt::Bool m_isTrevask;

    void initTutorialArrow(objrt::Ref<VantaEngine::GameObject> targetObj, ArrowDirection arrowDirect, bool isSendingMsg)
    {
        m_target = targetObj;
        m_direction = arrowDirect;
        m_isSendingMsg = isSendingMsg;
    }
    void initTutorialArrow(objrt::Ref<VantaEngine::GameObject> targetObj, objrt::Ref<VantaEngine::Camera> targetCamera,
                           VantaEngine::Vector2 colliderSize, ArrowDirection arrowDirect, bool isSendingMsg)
    {
        initTutorialArrow(targetObj, arrowDirect, isSendingMsg);
        m_targetCamera = targetCamera;
        m_colliderSize = colliderSize;
    }
    void initTutorialArrowOffset(objrt::Ref<VantaEngine::GameObject> targetObj, VantaEngine::Vector3 offset,
                                 ArrowDirection arrowDirect, bool isSendingMsg)
    {
        initTutorialArrow(targetObj, arrowDirect, isSendingMsg);
        m_offset = offset;
    }
    void initTutorialArrowOffset(objrt::Ref<VantaEngine::GameObject> targetObj,
                                 objrt::Ref<VantaEngine::Camera> targetCamera, VantaEngine::Vector3 offset,
                                 VantaEngine::Vector2 colliderSize, ArrowDirection arrowDirect, bool isSendingMsg)
    {
        initTutorialArrow(targetObj, targetCamera, colliderSize, arrowDirect, isSendingMsg);
        m_offset = offset;
    }
    void initTutorialSwipeArrow(objrt::Ref<VantaEngine::GameObject> targetObj, ArrowDirection arrowDirect,
                                bool isSendingMsg, bool isTrevask)
    {
        initTutorialArrow(targetObj, arrowDirect, isSendingMsg);
        m_isSwipe = true;
        m_isTrevask = isTrevask;
    }
};
}
