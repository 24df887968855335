#pragma once
// The tutorial's instruction box beside the arrow: one localized text cut into pages
// of 170 characters ("^" breaks a page), shown page by page until the tutorial closes
// the box or gives it another text.
#include "api/Behaviours.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;

class TutorialBoxHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TutorialBoxHandler, VantaEngine::RiziBehaviour)

public:
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;
    static constexpr int32_t c_textCharsLimit = 170;

    objrt::Ref<UILabel> m_labelContent;
    float m_delayPerChar;
    objrt::Bool m_instantShowText;
    objrt::Ref<Pages> m_animatedContentLists;
    // The key of the text shown.
    objrt::Ref<System::String> m_enumKey;

    void ctor();
    // The key's text, or "Enum has no text", paged and shown.
    void InitTutorialBox(objrt::Ref<System::String> enumKey);
    objrt::Coro ProcessTextCoroutine(objrt::Ref<System::String> text);
    objrt::Coro PlayTextAnimation(float delay);
    objrt::Coro ShowTextFlow(objrt::Ref<System::String> textStr);
    void showAllText(objrt::Ref<System::String> textStr);
    void CloseInstructionBox();
};
}
