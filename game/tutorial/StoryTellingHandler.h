#pragma once
// The story dialogue layer: initialised with the keys of its title and text and
// the side its speaker stands on (and the speaker's picture for a character's
// line), or with the lines of a stage's dialogue; the dialogue itself comes with
// the first-run screens.
#include "api/Behaviours.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StoryTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StoryTellingHandler, VantaEngine::RiziBehaviour)

public:
    using Dialogue = System::Collections::Generic::List<objrt::Ref<MStoryTellingData>>;
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;
    static constexpr int32_t c_textCharsLimit = 170;

    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_npcImageName;
    objrt::Ref<System::String> m_contentKey;
    objrt::Bool m_isLeft;
    objrt::Ref<Dialogue> m_stageDialogue;
    // The pages of the current text.
    objrt::Ref<Pages> m_animatedContentLists;

    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey, bool isLeft)
    {
        m_titleKey = titleKey;
        m_contentKey = contentKey;
        m_isLeft = isLeft;
        ProcessText(ContentText(contentKey));
    }
    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> npcImageName,
                           objrt::Ref<System::String> contentKey, bool isLeft)
    {
        InitUiWithTextKey(titleKey, contentKey, isLeft);
        m_npcImageName = npcImageName;
    }
    // The key's text, or "Enum has no text" when the database has none.
    static objrt::Ref<System::String> ContentText(objrt::Ref<System::String> contentKey);
    // Cuts the text into pages of at most 170 characters, "^" forcing a break.
    void ProcessText(objrt::Ref<System::String> text);
    void InitStageDialogueUI(objrt::Ref<Dialogue> stageDialogueData) { m_stageDialogue = stageDialogueData; }
};
}
