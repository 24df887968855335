#pragma once
// The guide dialogue layer: initialised with the keys of its title and text, the
// side of the screen it is anchored to and the side its speaker stands on; the
// dialogue itself comes with the home screens.
#include "api/Behaviours.h"
#include "game/widgets/UIAnchor.h"

namespace game
{
class GuideTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GuideTellingHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_contentKey;
    UIAnchor::Side m_anchorSide;
    objrt::Bool m_isLeft;

    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey,
                           UIAnchor::Side anchorSide, bool isLeft)
    {
        m_titleKey = titleKey;
        m_contentKey = contentKey;
        m_anchorSide = anchorSide;
        m_isLeft = isLeft;
    }
};
}
