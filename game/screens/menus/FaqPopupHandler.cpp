/*
 * Runs a help popup with two sides: pages of questions and answers, and a feedback form that sends
 * a message together with the zipped logs. Start fills the section list and builds the pages from
 * numbered text keys; choosing a section shows the page with the same index. Presses and drags are
 * passed to the scrolling panel, drags once they prove mainly vertical. Sending goes from the form
 * through ZipLogFile and EncodeArchive to the server service, and a failed archive just leaves the
 * attachment empty. A separate clipboard helper at the end sets the system copy buffer through
 * reflection.
 */
#include "game/screens/menus/FaqPopupHandler.h"

#include "api/GUI.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"
#include "api/GameObject.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/Text.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/UISprite.h"

#include "objrt/text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
namespace fs = std::filesystem;

namespace
{
Ref<String> FaqStr(const std::string& text)
{
    return String::NewUtf8(text);
}

// The order is the page order: the index of a key here is the index of its panel in
// OnFaqSectionChanged. The loop in Start counts to a literal 5, so a change in length must be made
// there as well.
const char* const kSections[] = {"FAQ_GENERALFAQ", "FAQ_TECHNICAL_ISSUES", "FAQ_PAYTABLE_SPECIALSYMBOLS",
                                 "FAQ_WHEEL_OF_WEALTH", "FAQ_TOURNAMENTS"};

bool FaqChecked(const Ref<GameObject>& box)
{
    // A missing box, or one without a checkbox component, counts as not checked.
    if (!Alive(box))
        return false;
    Ref<UICheckbox> check = box->GetComponent<UICheckbox>();
    return Alive(check) && check->get_isChecked();
}

// The key of entry n: the prefix and n in at least two digits.
std::string FaqNumbered(const Ref<String>& prefix, int32_t n)
{
    char digits[16];
    // The prefix "FAQ1_Q" with n = 1 gives "FAQ1_Q01", with 12 "FAQ1_Q12" and with 100
    // "FAQ1_Q100". The buffer holds any 32-bit number with its sign.
    std::snprintf(digits, sizeof digits, "%02d", n);
    return (prefix ? objrt::ToUtf8(prefix) : std::string()) + digits;
}

Ref<UILabel> FaqChildLabel(const Ref<GameObject>& entry, const char* name)
{
    // The entry itself must be alive; a missing child or a child without a label gives a null
    // result, which the callers check.
    Ref<VantaEngine::Transform> child = entry->get_transform()->Find(String::NewUtf8(name));
    return Alive(child) ? child->get_gameObject()->GetComponent<UILabel>() : nullptr;
}

float FaqLines(const Ref<UILabel>& label)
{
    // The label's relative height serves as its number of lines. A value that is not finite is
    // taken as 0, because it would otherwise spread through y to every later entry on the page.
    const float lines = Alive(label) ? label->get_relativeSize().y : 0.0f;
    return std::isfinite(lines) ? lines : 0.0f;
}
}

void FaqPopupHandler::Awake()
{
    if (Alive(m_topTitleSprite))
        m_topTitleSprite->MakePixelPerfect();
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_topTitle, FaqStr("CONTACT_US_TEXT"), true, nullptr);
    // Has to follow the localization above, since it reads back the text just set and turns it to
    // capitals.
    if (Alive(m_topTitle))
        m_topTitle->set_text(objrt::text::ToUpper(m_topTitle->get_text()));
    if (Alive(m_sendButton))
        MorvaExtensions::SetLocalizedSqlText(m_sendButton, FaqStr("FEEDBACK_SEND_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_technicalIssueTitle, FaqStr("FEEDBACK_TYPE1_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_issueWithShopTitle, FaqStr("FEEDBACK_TYPE3_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_provideFeedbackTitle, FaqStr("FEEDBACK_TYPE2_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_otherTitle, FaqStr("FEEDBACK_TYPE4_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_textfieldLabel, FaqStr("FEEDBACK_TYPEHERE_TEXT"), true, nullptr);
}

// Builds the section list and the pages once. The selection is set before the pages are built, and
// the page to show is switched on at the end.
void FaqPopupHandler::Start()
{
    m_totalDelta = 0.0f;
    // The questions come from the basic text table the boot has read.
    if (Alive(m_popupLabel))
        VantaExtensions::GeneralExtensions::SetLocalizedText(m_popupLabel, FaqStr("FAQ_GENERALFAQ"), true, nullptr);
    if (Alive(m_popupList))
    {
        // A list without items gets a new one. Inserting at i puts the sections at 0 to 4, ahead
        // of anything the list already held, which keeps their indexes equal to the page indexes.
        if (!m_popupList->items)
            m_popupList->items = objrt::New<UIPopupList::Strings>();
        for (int32_t i = 0; i < 5; ++i)
            m_popupList->items->Insert(i, Text::Get(FaqStr(kSections[i])));
        m_popupList->set_selection(m_popupList->items->get_Item(0));
    }
    // Each page that has its entry template and container gets its entries; the first
    // page is the one shown.
    const GameObjectRef templates[] = {m_page1Template, m_page2Template, m_page3Template,
                                       m_page4Template, m_page5Template, m_page6Template};
    const GameObjectRef panels[] = {m_page1Panel, m_page2Panel, m_page3Panel, m_page4Panel, m_page5Panel, m_page6Panel};
    for (int32_t page = 0; page < 6; ++page)
        if (Alive(templates[page]) && Alive(panels[page]))
        {
            // Page index 2 gives the prefix "FAQ3_", and so the key prefixes "FAQ3_Q" and
            // "FAQ3_A".
            const std::string prefix = "FAQ" + std::to_string(page + 1) + "_";
            createFAQText(templates[page], panels[page], FaqStr(prefix + "Q"), FaqStr(prefix + "A"));
        }
    // createFAQText leaves its container hidden, so the first page has to be switched on after the
    // loop.
    if (Alive(m_page1Panel))
        m_page1Panel->SetActive(true);
}

void FaqPopupHandler::OnFaqSectionChanged(Ref<String> section)
{
    if (!Alive(m_popupList) || !m_popupList->items)
        return;
    // The section arrives as its displayed text and is found again in the list. A text that is not
    // there changes nothing; if two sections had the same translation, the first one would be
    // chosen.
    const int32_t chosen = m_popupList->items->IndexOf(section);
    if (chosen < 0)
        return;
    const GameObjectRef panels[] = {m_page1Panel, m_page2Panel, m_page3Panel, m_page4Panel, m_page5Panel, m_page6Panel};
    // Shows the chosen page and hides the others in one pass. An index beyond the sixth panel
    // would hide them all.
    for (int32_t page = 0; page < 6; ++page)
        if (Alive(panels[page]))
            panels[page]->SetActive(page == chosen);
    // A new page starts at its first question.
    if (Alive(m_draggablePanel))
        m_draggablePanel->ResetPosition();
}

void FaqPopupHandler::OnEnable()
{
    // The delegate is created once and kept, so that OnDisable can remove the same object that was
    // added here. The Android back button then acts like the close button while the popup is
    // enabled.
    if (!m_backAction)
        m_backAction = objrt::NewDelegate<System::Action<>>(Ref<FaqPopupHandler>(this),
                                                            &FaqPopupHandler::OnCloseButtonClick);
    PXUtilServiceManager::add_onAndroidBackClicked(m_backAction);
}

void FaqPopupHandler::OnDisable()
{
    if (m_backAction)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_backAction);
}

// Stacks copies of the template downwards from the template's own position, one per question,
// until a question is missing or kMaxEntries is reached. It does not clear the container, so a
// second call for the same page would add the entries again.
void FaqPopupHandler::createFAQText(GameObjectRef entryTemplate, GameObjectRef container, Ref<String> questionPrefix,
                                    Ref<String> answerPrefix)
{
    if (!Alive(entryTemplate) || !Alive(container))
        return;
    // The container stays hidden when the method returns; showing a page is left to Start and
    // OnFaqSectionChanged.
    container->SetActive(false);
    const VantaEngine::Vector3 origin = entryTemplate->get_transform()->get_localPosition();
    float y = origin.y;
    for (int32_t n = 1; n <= kMaxEntries; ++n)
    {
        Ref<String> questionKey = FaqStr(FaqNumbered(questionPrefix, n));
        Ref<String> question = Text::Get(questionKey);
        // A result equal to the key is treated as a missing text and ends the page. The numbers
        // must therefore run without a gap: with 01, 02 and 04 present, 04 is not reached.
        if (!question || question->View() == questionKey->View())
            break;
        Ref<GameObject> entry = VantaEngine::Object::Instantiate(entryTemplate).As<GameObject>();
        if (!Alive(entry))
            break;
        // The parent comes first, because the local position and scale set next are relative to
        // it.
        entry->get_transform()->set_parent(container->get_transform());
        entry->get_transform()->set_localPosition(VantaEngine::Vector3(origin.x, y, origin.z));
        entry->get_transform()->set_localScale(VantaEngine::Vector3(1.0f, 1.0f, 1.0f));
        entry->SetActive(true);
        // Names count from 0 while the keys count from 1, so question 01 is the object "0".
        entry->set_name(FaqStr(std::to_string(n - 1)));
        Ref<UILabel> q = FaqChildLabel(entry, "LabelQ");
        Ref<UILabel> a = FaqChildLabel(entry, "LabelA");
        if (Alive(q))
            q->set_text(question);
        if (Alive(a))
        {
            // The text has to be set before the heights are measured, here and for the question
            // above, since the spacing below depends on them.
            a->set_text(Text::Get(FaqStr(FaqNumbered(answerPrefix, n))));
            const VantaEngine::Vector3 qAt =
                Alive(q) ? q->get_transform()->get_localPosition() : VantaEngine::Vector3(0.0f, 0.0f, 0.0f);
            VantaEngine::Vector3 aAt = a->get_transform()->get_localPosition();
            // Places the answer under the question, 32 units per question line plus a gap of 5. A
            // question at y = 0 with two lines puts the answer at 0 - 64 - 5 = -69.
            aAt.y = qAt.y - 32.0f * FaqLines(q) - 5.0f;
            a->get_transform()->set_localPosition(aAt);
        }
        // The next entry starts below both texts plus 40 units: two question lines and three
        // answer lines move y down by 32 * 5 + 40 = 200. A missing label counts as no lines.
        y -= 32.0f * (FaqLines(q) + FaqLines(a)) + 40.0f;
    }
}

void FaqPopupHandler::OnPress(bool pressed)
{
    // A new press clears the totals and the drag decision of the previous gesture. A release
    // leaves them as they are, and the panel is told of both.
    if (pressed)
    {
        m_totalDelta = 0.0f;
        m_totalDeltaY = 0.0f;
        m_panelDragging = false;
    }
    m_isPressed = pressed;
    if (Alive(m_draggablePanel))
        m_draggablePanel->Press(pressed);
}

// Decides once per press whether the gesture is vertical, then passes the movement on. The totals
// grow only while that is undecided.
void FaqPopupHandler::OnDrag(VantaEngine::Vector2 delta)
{
    if (m_isPressed && !m_panelDragging)
    {
        m_totalDelta += delta.x;
        m_totalDeltaY += delta.y;
    }
    if (!get_enabled() || !Alive(m_draggablePanel))
        return;
    // The vertical total must exceed the horizontal one; a tie keeps waiting. With moves (3, 1)
    // and (1, 4) the totals are 4 and 5 after the second, so dragging begins there. That second
    // move reaches the panel, while the first is not made up for.
    if (!m_panelDragging && std::fabs(m_totalDeltaY) > std::fabs(m_totalDelta))
    {
        m_totalDelta = 0.0f;
        m_panelDragging = true;
    }
    // Once decided, each move is passed on whole, including its sideways part, until the next
    // press resets the decision.
    if (m_panelDragging)
        m_draggablePanel->Drag(delta);
}

void FaqPopupHandler::OnScroll(float delta)
{
    if (Alive(m_draggablePanel))
        m_draggablePanel->Scroll(delta);
}

// Swaps the question side for the feedback form. Either panel may be absent without stopping the
// other from being switched.
void FaqPopupHandler::OnContactUsClicked()
{
    if (Alive(m_faqPanel))
        m_faqPanel->SetActive(false);
    if (Alive(m_feedbackPanel))
        m_feedbackPanel->SetActive(true);
}

// The first checked box in this order wins: feedback, shop, other, technical. The subjects are
// fixed English words whatever the player's language, and no checked box gives an empty subject.
Ref<String> FaqPopupHandler::Subject()
{
    if (FaqChecked(m_checkboxFeedback))
        return FaqStr("Provide feedback");
    if (FaqChecked(m_checkboxIssue))
        return FaqStr("Issue with shop");
    if (FaqChecked(m_checkboxOther))
        return FaqStr("Other");
    if (FaqChecked(m_checkboxReport))
        return FaqStr("Report a technical issue");
    return String::Empty();
}

// Returns the path of the new archive, or an empty string if it cannot be written. EncodeArchive
// accepts that empty string, so the caller needs no check of its own.
std::string FaqPopupHandler::ZipLogFile()
{
    Ref<String> folder = VantaEngine::Application::get_persistentDataPath();
    const std::string path = (folder ? objrt::ToUtf8(folder) : std::string()) + "/Log.zip";
    std::error_code ec;
    // Removes the archive of an earlier send before a new one is written. The error code form
    // keeps a missing file from raising an exception, and the result is ignored.
    fs::remove(path, ec);
    VantaEngine::Debug::Log(FaqStr("path = " + path));
    Ref<String> logs = UlviBase::LocalPath::get_LogPath();
    Ref<String> state = UlviBase::LocalPath::get_GameStatePath();
    std::string error;
    // Each source path is paired with a name, "Log" or "State". A null path is handed over as an
    // empty string.
    if (!UlviBase::Analytics::AnalyticsFileManager::WriteZip(
            path, {{logs ? objrt::ToUtf8(logs) : std::string(), "Log"},
                   {state ? objrt::ToUtf8(state) : std::string(), "State"}},
            &error))
    {
        VantaEngine::Debug::Log(FaqStr("The feedback archive cannot be written: " + error));
        return std::string();
    }
    return path;
}

// Returns the file as Base64 text. Each failure, whether no path, an unreadable size, too large a
// file or a failed read, gives an empty string, so the message can still go out without its
// attachment.
Ref<String> FaqPopupHandler::EncodeArchive(const std::string& path)
{
    std::error_code ec;
    const uintmax_t size = path.empty() ? 0 : fs::file_size(path, ec);
    // The path is tested first because file_size is not called for an empty one. A file of exactly
    // kMaxArchiveBytes is still accepted.
    if (path.empty() || ec || size > kMaxArchiveBytes)
    {
        // An empty path is not logged here; ZipLogFile has already logged why it failed.
        if (!path.empty())
            VantaEngine::Debug::Log(FaqStr("The feedback archive is left out: " +
                                        (ec ? ec.message() : std::to_string(size) + " bytes")));
        return String::Empty();
    }
    std::ifstream in(path, std::ios::binary);
    auto bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(size));
    // An empty file skips the read and is encoded as an empty array. A read that delivers fewer
    // bytes than the measured size fails the stream and drops the attachment.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->Data()), static_cast<std::streamsize>(size)))
    {
        VantaEngine::Debug::Log(FaqStr("The feedback archive cannot be read: " + path));
        return String::Empty();
    }
    return UlviBase::UlviBaseUtilities::EncodeBytesToBase64(bytes);
}

void FaqPopupHandler::OnSendClicked()
{
    D::Log(FaqStr("FAQ Information is successfully send to the server"), false);
    // The subject and the message are read from the form before the popup holding it is closed.
    Ref<String> subject = Subject();
    Ref<String> message = Alive(m_textfieldLabel) ? m_textfieldLabel->get_text() : String::Empty();
    Ref<PopupService> popups = Popups();
    if (popups)
        popups->CloseTopestPopup(true);
    // The log is saved before ZipLogFile runs, so that the archive is made from the saved log.
    D::SaveLog();
    Ref<String> encoded = EncodeArchive(ZipLogFile());
    // The answer goes to a callback bound to no popup instance, so it does not depend on this
    // popup, which is already being closed. Without a server service nothing is sent.
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->SendFeedback(subject, message, encoded, FaqStr("Log.zip"), 0,
                             objrt::NewDelegate<UlviAction>(&FaqPopupHandler::SendFeedbackCallback));
    // The thanks are shown right away and do not wait for the server's answer, which
    // SendFeedbackCallback merely logs. The button's action is an empty delegate, as there is
    // nothing left to do.
    if (popups)
        popups->ShowGeneralInfoTopestPopup(LocalizationService::GetLocalizedText(FaqStr("FEEDBACK_THANKYOU_TITLE"), nullptr),
                                           LocalizationService::GetLocalizedText(FaqStr("FEEDBACK_MESSAGESENT_TEXT"), nullptr),
                                           LocalizationService::GetLocalizedText(FaqStr("OK_TEXT"), nullptr), true,
                                           objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) {}),
                                           false);
}

void FaqPopupHandler::SendFeedbackCallback(Ref<objrt::Array<Ref<System::Object>>> args)
{
    // The response is expected as the first argument; a missing array, an empty one or a null
    // response ends the callback quietly.
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (!response)
        return;
    Ref<String> raw = response->get_ResponseData();
    VantaEngine::Debug::Log(FaqStr("SendFeedbackCallback = " + (raw ? objrt::ToUtf8(raw) : std::string())));
    // The raw answer is logged first, so it appears even when decoding yields nothing.
    if (Ref<String> data = response->GetDecodedResponse())
        VantaEngine::Debug::Log(FaqStr("SendFeedbackCallback response = " + objrt::ToUtf8(data)));
}

void FaqPopupHandler::OnCloseButtonClick()
{
    Ref<PopupService> popups = Popups();
    // CloseTopestPopup closes whichever popup is on top. Since the Android back button also leads
    // here, the check keeps a press from closing another popup lying over this one.
    if (popups && popups->IsTopMost(get_gameObject()))
        popups->CloseTopestPopup(true);
}

// Finds the property by name through reflection and keeps it for later calls. A failed search is
// not remembered, so each further call searches again and logs the error again.
const objrt::PropertyInfo* ClipboardUtility::GetSystemCopyBufferProperty()
{
    if (!S().m_systemCopyBufferProperty)
    {
        const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(
            objrt::ClassOf<VantaEngine::GUIUtility>(), "systemCopyBuffer");
        // The setter must be static because SetClipboardText invokes it without an instance.
        if (property && property->setter && property->setter->IsStatic())
            S().m_systemCopyBufferProperty = property;
        else
            D::Error(String::NewUtf8("Can't access internal member 'GUIUtility.systemCopyBuffer' it may have been "
                                     "removed / renamed"),
                     false);
    }
    return S().m_systemCopyBufferProperty;
}

// Does nothing if the property cannot be found; the lookup has then logged the error.
void ClipboardUtility::SetClipboardText(Ref<String> text)
{
    const objrt::PropertyInfo* property = GetSystemCopyBufferProperty();
    if (!property)
        return;
    // The invoker takes raw pointers, one per parameter. The text parameter holds its reference
    // until the method returns, which covers the call.
    void* args[1] = {text.Raw()};
    System::Object* exc = nullptr;
    property->setter->invoker(property->setter, nullptr, args, &exc);
    // The invoker hands an exception back through exc instead of throwing it, so it is thrown
    // again here to reach the caller.
    if (exc)
        objrt::Throw(Ref<System::Object>::FromRaw(exc).Cast<System::Exception>());
}
}

using namespace objrt::attrs;

// The drag state and the back delegate are NotSerialized: they are set while the popup runs and
// have no meaning in a saved layout. Subject, ZipLogFile and EncodeArchive have no entry, as
// OnSendClicked calls them directly.
OBJRT_REGISTER(game::FaqPopupHandler, "", "FaqPopupHandler")
{
    using T = game::FaqPopupHandler;
    c.Field("m_closeButton", &T::m_closeButton, Public);
    c.Field("m_page1Template", &T::m_page1Template, Public);
    c.Field("m_page2Template", &T::m_page2Template, Public);
    c.Field("m_page3Template", &T::m_page3Template, Public);
    c.Field("m_page4Template", &T::m_page4Template, Public);
    c.Field("m_page5Template", &T::m_page5Template, Public);
    c.Field("m_page6Template", &T::m_page6Template, Public);
    c.Field("m_page1QuestionTemplate", &T::m_page1QuestionTemplate, Public);
    c.Field("m_page2QuestionTemplate", &T::m_page2QuestionTemplate, Public);
    c.Field("m_page3QuestionTemplate", &T::m_page3QuestionTemplate, Public);
    c.Field("m_page4QuestionTemplate", &T::m_page4QuestionTemplate, Public);
    c.Field("m_page5QuestionTemplate", &T::m_page5QuestionTemplate, Public);
    c.Field("m_page6QuestionTemplate", &T::m_page6QuestionTemplate, Public);
    c.Field("m_page1Panel", &T::m_page1Panel, Public);
    c.Field("m_page2Panel", &T::m_page2Panel, Public);
    c.Field("m_page3Panel", &T::m_page3Panel, Public);
    c.Field("m_page4Panel", &T::m_page4Panel, Public);
    c.Field("m_page5Panel", &T::m_page5Panel, Public);
    c.Field("m_page6Panel", &T::m_page6Panel, Public);
    c.Field("m_faqPanel", &T::m_faqPanel, Public);
    c.Field("m_feedbackPanel", &T::m_feedbackPanel, Public);
    c.Field("m_checkboxFeedback", &T::m_checkboxFeedback, Public);
    c.Field("m_checkboxIssue", &T::m_checkboxIssue, Public);
    c.Field("m_checkboxOther", &T::m_checkboxOther, Public);
    c.Field("m_checkboxReport", &T::m_checkboxReport, Public);
    c.Field("m_contactUs", &T::m_contactUs, Public);
    c.Field("m_sendButton", &T::m_sendButton, Public);
    c.Field("m_topTitle", &T::m_topTitle, Public);
    c.Field("m_chooseAReasonTitle", &T::m_chooseAReasonTitle, Public);
    c.Field("m_technicalIssueTitle", &T::m_technicalIssueTitle, Public);
    c.Field("m_issueWithShopTitle", &T::m_issueWithShopTitle, Public);
    c.Field("m_provideFeedbackTitle", &T::m_provideFeedbackTitle, Public);
    c.Field("m_otherTitle", &T::m_otherTitle, Public);
    c.Field("m_textfieldLabel", &T::m_textfieldLabel, Public);
    c.Field("m_draggablePanel", &T::m_draggablePanel, Public);
    c.Field("m_isPressed", &T::m_isPressed, Private | NotSerialized);
    c.Field("m_totalDelta", &T::m_totalDelta, Private | NotSerialized);
    c.Field("m_totalDeltaY", &T::m_totalDeltaY, Private | NotSerialized);
    c.Field("m_panelDragging", &T::m_panelDragging, Private | NotSerialized);
    c.Field("m_topTitleSprite", &T::m_topTitleSprite, Public);
    c.Field("m_popupList", &T::m_popupList, Public);
    c.Field("m_popupLabel", &T::m_popupLabel, Public);
    c.Field("m_backAction", &T::m_backAction, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("updateDragPanel", &T::updateDragPanel, Public);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Method("OnScroll", &T::OnScroll, Public);
    c.Method("OnContactUsClicked", &T::OnContactUsClicked, Public);
    c.Method("OnSendClicked", &T::OnSendClicked, Public);
    c.Method("OnCloseButtonClick", &T::OnCloseButtonClick, Public);
    c.Method("createFAQText", &T::createFAQText, Public);
    c.Method("OnFaqSectionChanged", &T::OnFaqSectionChanged, Public);
    c.Method("SendFeedbackCallback", &T::SendFeedbackCallback, Public);
}

// The property lookup has no entry here; SetClipboardText is the one method of this class
// reachable by name.
OBJRT_REGISTER(game::ClipboardUtility, "", "ClipboardUtility")
{
    using T = game::ClipboardUtility;
    c.Method("SetClipboardText", &T::SetClipboardText, Public);
}
