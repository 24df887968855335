#pragma once
// The story dialogue layer: a speaker's portrait on the left or the right, the
// speaker's name and a text that types itself out; a tap completes the page, the
// next goes on, the skip button ends it. One text cut into pages of at most 170
// characters ("^" forcing a break), or a stage's dialogue, a page a line with its
// own speaker and side. The end closes the layer and raises OnStoryTellingIsFin.
#include "api/Behaviours.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UIAnchor;
class UILabel;

class StoryTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StoryTellingHandler, VantaEngine::RiziBehaviour)

public:
    using Dialogue = System::Collections::Generic::List<objrt::Ref<MStoryTellingData>>;
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    static constexpr int32_t c_textCharsLimit = 170;
    struct Statics
    {
        // The dialogue ended or was skipped.
        objrt::Ref<UlviAction> OnStoryTellingIsFin;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StoryTellingHandler>(); }

    GO m_objectRoot;
    GO m_blackOverlay;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelContent;
    GO m_skipBtn;
    objrt::Ref<UILabel> m_labelSkipBtn;
    objrt::Ref<UIAnchor> m_textBoxAnchor;
    GO m_textBoxRoot;
    GO m_leftAvatar;
    GO m_rightAvatar;
    objrt::Bool m_isSkipBtnActive;
    objrt::Bool isLeftAvatar;
    int32_t m_avatarPrefabID;
    float m_delayPerChar;
    objrt::Bool m_instantShowText;
    objrt::Ref<System::String> m_dialogueTitle;
    // The pages of the current text.
    objrt::Ref<Pages> m_animatedContentLists;
    objrt::Ref<Dialogue> m_stageDialogueData;
    // The keys and side of the last opening.
    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_npcImageName;
    objrt::Ref<System::String> m_contentKey;
    objrt::Bool m_isLeft;
    objrt::Bool m_closed;

    void ctor();
    void OnEnable() {}
    void OnDisable() {}
    // One text; the portrait is the one named by the title key.
    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey, bool isLeft)
    {
        InitUiWithTextKey(titleKey, titleKey, contentKey, isLeft);
    }
    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> npcImageName,
                           objrt::Ref<System::String> contentKey, bool isLeft);
    void InitStageDialogueUI(objrt::Ref<Dialogue> stageDialogueData);
    void InitStoryTellingUI();
    // The key's text, or "Enum has no text" when the database has none.
    static objrt::Ref<System::String> ContentText(objrt::Ref<System::String> contentKey);
    // Cuts the text into pages of at most 170 characters, "^" forcing a break.
    void ProcessText(objrt::Ref<System::String> text);
    objrt::Coro InitPanelAlpha();
    objrt::Coro ProcessTextCoroutine(objrt::Ref<System::String> text);
    objrt::Coro PlayTextAnimation(float delay);
    objrt::Coro ShowTextFlow(objrt::Ref<System::String> textStr);
    objrt::Coro ProcessStageDialogueCoroutine();
    objrt::Coro PlayStageDialogueTextAnimation(objrt::Ref<System::String> npcTitle,
                                               objrt::Ref<System::String> dialogueText, bool isLeftNPC);
    // The portrait "StoryTelling/<name>" on the avatar's texture; a missing one
    // leaves the avatar as it was.
    objrt::Coro LoadNPCTexture(objrt::Ref<System::String> textureName, GO targetObj);
    void showAllText(objrt::Ref<System::String> textStr);
    void CompleteTutorial();
    void CompleteStageDialogueTelling() { CompleteTutorial(); }
    void OnSkipClicked() { CompleteTutorial(); }
    void OnNextDialogClicked() { m_instantShowText = !m_instantShowText; }

private:
    // Shows the avatar of the side and hides the other; the shown one.
    GO ShowSide(bool isLeft);
    void CaptionSkipButton();
};
}
