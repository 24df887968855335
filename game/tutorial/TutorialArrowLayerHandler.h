#pragma once
// The tutorial's pointing arrow: initialised with the object it points at and the
// arrow's direction; the pointing itself comes with the home screens.
#include "api/Behaviours.h"
#include "api/GameObject.h"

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

    void initTutorialArrow(objrt::Ref<VantaEngine::GameObject> targetObj, ArrowDirection arrowDirect, bool isSendingMsg)
    {
        m_target = targetObj;
        m_direction = arrowDirect;
        m_isSendingMsg = isSendingMsg;
    }
};
}
