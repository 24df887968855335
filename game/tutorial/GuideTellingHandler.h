#pragma once
// The guide dialogue layer: the guide's text box at a chosen side of the screen,
// facing left or right, typing its text page by page (70 characters a page, cut at a
// blank); a tap shows the whole page, the next goes on, and after the last page the
// layer closes and tells the tutorial.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/widgets/UIAnchor.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;

// The objects of one text box, grouped: its root, title label and content label.
class TextBox : public System::Object
{
    OBJRT_CLASS(TextBox, System::Object)

public:
    objrt::Ref<VantaEngine::GameObject> objRoot;
    objrt::Ref<UILabel> LabelTitle;
    objrt::Ref<UILabel> LabelContent;
    void ctor() { System::Object::ctor(); }
};

class GuideTellingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GuideTellingHandler, VantaEngine::RiziBehaviour)

public:
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;
    static constexpr int32_t c_textCharsLimit = 70;
    struct Statics
    {
        objrt::Ref<System::String> m_textAssetTitle;
        objrt::Ref<System::String> m_textAssetBody;
        // The guide text ended or was skipped.
        objrt::Ref<UlviAction> OnStoryTellingIsFin;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GuideTellingHandler>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelContent;
    objrt::Ref<UIAnchor> m_textBoxAnchor;
    objrt::Ref<VantaEngine::GameObject> m_objRoot;
    objrt::Ref<VantaEngine::GameObject> m_objAvatar;
    objrt::Ref<VantaEngine::GameObject> m_objTitleContainer;
    objrt::Ref<VantaEngine::GameObject> m_objTextBox;
    int32_t m_avatarPrefabID;
    float m_delayPerChar;
    objrt::Bool m_isLeft;
    objrt::Bool m_instantShowText;
    objrt::Ref<System::String> m_dialogueTitle;
    // The pages of the current text.
    objrt::Ref<Pages> m_animatedContentLists;
    objrt::Bool m_pauseDialog;
    // The keys and side of the last opening.
    objrt::Ref<System::String> m_titleKey;
    objrt::Ref<System::String> m_contentKey;
    UIAnchor::Side m_anchorSide;
    objrt::Bool m_closed;

    void ctor();
    void OnEnable() {}
    void OnDisable() {}
    void InitUiWithTextKey(objrt::Ref<System::String> titleKey, objrt::Ref<System::String> contentKey,
                           UIAnchor::Side anchorSide, bool isLeft);
    // Mirrors the box for a guide standing on the right.
    void SetPanelDirection(bool isLeft);
    // Moves the box's root for the side of the screen.
    void SetRootPanelPos(UIAnchor::Side anchorSide);
    // The key's text, or an empty text when the database has none.
    static objrt::Ref<System::String> ContentText(objrt::Ref<System::String> contentKey);
    // Cuts the text into pages of at most 70 characters at blanks, logging each cut
    // page as a warning.
    void ProcessText(objrt::Ref<System::String> text);
    objrt::Coro ProcessTextCoroutine(objrt::Ref<System::String> text);
    objrt::Coro PlayTextAnimation(float delay);
    objrt::Coro showTextFlow(objrt::Ref<System::String> textStr);
    void showAllText(objrt::Ref<System::String> textStr);
    // Closes the layer and raises OnStoryTellingIsFin, once.
    void CloseLayer();
    void OnSkipClicked() { CloseLayer(); }
    void OnNextDialogClicked() { m_instantShowText = !m_instantShowText; }
};
}
