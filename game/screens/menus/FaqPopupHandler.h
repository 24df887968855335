#pragma once
// The questions and answers by section and the message to support: sending packs the
// log and game-state folders into "Log.zip" and posts it, Base64-encoded, with the
// chosen topic and the typed text. The clipboard utility belongs to the same family.
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"
#include "objrt/class.h"

#include <string>

namespace game
{
class UILabel;
class UISprite;
class UIPopupList;
class UIDraggablePanel;

class FaqPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FaqPopupHandler, VantaEngine::RiziBehaviour)

public:
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    // The largest archive that is posted; a larger one goes as an empty file.
    static constexpr size_t kMaxArchiveBytes = 8u << 20;
    // The most entries one page takes.
    static constexpr int32_t kMaxEntries = 999;

    GameObjectRef m_closeButton;
    GameObjectRef m_page1Template, m_page2Template, m_page3Template, m_page4Template, m_page5Template,
        m_page6Template;
    GameObjectRef m_page1QuestionTemplate, m_page2QuestionTemplate, m_page3QuestionTemplate, m_page4QuestionTemplate,
        m_page5QuestionTemplate, m_page6QuestionTemplate;
    GameObjectRef m_page1Panel, m_page2Panel, m_page3Panel, m_page4Panel, m_page5Panel, m_page6Panel;
    GameObjectRef m_faqPanel;
    GameObjectRef m_feedbackPanel;
    GameObjectRef m_checkboxFeedback, m_checkboxIssue, m_checkboxOther, m_checkboxReport;
    GameObjectRef m_contactUs;
    GameObjectRef m_sendButton;
    objrt::Ref<UILabel> m_topTitle;
    objrt::Ref<UILabel> m_chooseAReasonTitle;
    objrt::Ref<UILabel> m_technicalIssueTitle;
    objrt::Ref<UILabel> m_issueWithShopTitle;
    objrt::Ref<UILabel> m_provideFeedbackTitle;
    objrt::Ref<UILabel> m_otherTitle;
    objrt::Ref<UILabel> m_textfieldLabel;
    objrt::Ref<UIDraggablePanel> m_draggablePanel;
    objrt::Bool m_isPressed;
    float m_totalDelta;
    float m_totalDeltaY;
    objrt::Bool m_panelDragging;
    objrt::Ref<UISprite> m_topTitleSprite;
    objrt::Ref<UIPopupList> m_popupList;
    objrt::Ref<UILabel> m_popupLabel;
    objrt::Ref<System::Action<>> m_backAction;

    void Init(objrt::Ref<System::Object>) {}
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void updateDragPanel(objrt::Ref<UIDraggablePanel> panel) { m_draggablePanel = panel; }
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnScroll(float delta);
    void OnContactUsClicked();
    // The section chooser's choice: its page shown, the others hidden, the list at its top.
    void OnFaqSectionChanged(objrt::Ref<System::String> section);
    void OnSendClicked();
    void OnCloseButtonClick();
    // One page: an entry per question key prefix01, prefix02, ... that has a text,
    // stopping at the first missing one.
    void createFAQText(GameObjectRef entryTemplate, GameObjectRef container, objrt::Ref<System::String> questionPrefix,
                       objrt::Ref<System::String> answerPrefix);
    static void SendFeedbackCallback(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The subject of the first checked topic in table order; empty with none.
    objrt::Ref<System::String> Subject();
    // Writes "Log.zip" (the log folder as "Log", the game-state folder as "State") in
    // the persistent data folder; its path, or empty when it cannot be written.
    static std::string ZipLogFile();
    // The archive's Base64 text: empty (with a log line) when it is missing or larger
    // than kMaxArchiveBytes.
    static objrt::Ref<System::String> EncodeArchive(const std::string& path);
};

class ClipboardUtility : public System::Object
{
    OBJRT_CLASS(ClipboardUtility, System::Object)

public:
    struct Statics
    {
        // The clipboard property of the GUI utility, looked up on first use.
        const objrt::PropertyInfo* m_systemCopyBufferProperty = nullptr;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ClipboardUtility>(); }
    static const objrt::PropertyInfo* GetSystemCopyBufferProperty();
    static void SetClipboardText(objrt::Ref<System::String> text);
};
}
