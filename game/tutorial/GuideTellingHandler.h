#pragma once
// The guide dialogue layer: initialised with the keys of its title and text, the
// side of the screen it is anchored to and the side its speaker stands on; the
// dialogue itself comes with the home screens.
#include "api/Behaviours.h"
#include "game/widgets/UIAnchor.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class GuideTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GuideTellingHandler, VantaEngine::RiziBehaviour)

public:
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;
    static constexpr int32_t c_textCharsLimit = 70;

    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_contentKey;
    UIAnchor::Side m_anchorSide;
    objrt::Bool m_isLeft;
    // The pages of the current text.
    objrt::Ref<Pages> m_animatedContentLists;

    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey,
                           UIAnchor::Side anchorSide, bool isLeft)
    {
        m_titleKey = titleKey;
        m_contentKey = contentKey;
        m_anchorSide = anchorSide;
        m_isLeft = isLeft;
        ProcessText(ContentText(contentKey));
    }
    // The key's text, or "Enum has no text" when the database has none.
    static objrt::Ref<System::String> ContentText(objrt::Ref<System::String> contentKey);
    // Cuts the text into pages of at most 70 characters at blanks, logging each cut
    // page as a warning.
    void ProcessText(objrt::Ref<System::String> text);
};
}
