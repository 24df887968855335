#pragma once
// The story dialogue layer: initialised with the keys of its title and text and
// the side its speaker stands on; the dialogue itself comes with the first-run
// screens.
#include "api/Behaviours.h"

namespace game
{
class StoryTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StoryTellingHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_contentKey;
    objrt::Bool m_isLeft;

    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey, bool isLeft)
    {
        m_titleKey = titleKey;
        m_contentKey = contentKey;
        m_isLeft = isLeft;
    }
};
}
