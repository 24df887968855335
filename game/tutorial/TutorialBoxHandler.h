#pragma once
// The tutorial's instruction box: initialised with the key of its instruction,
// whose text and layout come with the tutorial's screens.
#include "api/Behaviours.h"

namespace game
{
class TutorialBoxHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TutorialBoxHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> m_enumKey;

    void InitTutorialBox(objrt::Ref<System::String> enumKey) { m_enumKey = enumKey; }
};
}
