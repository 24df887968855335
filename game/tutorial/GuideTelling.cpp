/*
 * Opens the guide's dialogue box, places it and drives its text. InitUiWithTextKey records the
 * request, lays out the box and starts a coroutine that cuts the text into pages. The pages then
 * go to the typewriter helper, which is given showTextFlow to type with and CloseLayer to end
 * with. CloseLayer is reached from there or from the skip button, and m_closed lets only the first
 * arrival act.
 */
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/Typewriter.h"

#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/content/SqlText.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Starts the coroutine as a task on the host and returns the task's wait object, so a caller that
// yields it resumes after the nested coroutine has ended.
Ref<System::Object> Await(GuideTellingHandler* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}

void SetLocalX(const Ref<VE::GameObject>& go, float x)
{
    if (!Alive(go))
        return;
    Ref<VE::Transform> t = go->get_transform();
    VE::Vector3 at = t->get_localPosition();
    at.x = x;
    t->set_localPosition(at);
}
}

void GuideTellingHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_delayPerChar = 0.02f;
    m_isLeft = true;
    m_dialogueTitle = String::Empty();
    m_animatedContentLists = objrt::New<Pages>();
    m_pauseDialog = true;
}

void GuideTellingHandler::InitUiWithTextKey(Ref<String> titleKey, Ref<String> contentKey, UIAnchor::Side anchorSide,
                                           bool isLeft)
{
    m_titleKey = titleKey;
    m_contentKey = contentKey;
    m_anchorSide = anchorSide;
    // Cleared on each opening; left true from an earlier one, it would make CloseLayer return at
    // once and the layer could not be closed.
    m_closed = false;
    m_dialogueTitle = titleKey ? SqlText::LoadSqlText(titleKey, nullptr) : nullptr;
    if (Alive(m_textBoxAnchor))
        m_textBoxAnchor->side = anchorSide;
    m_isLeft = isLeft;
    SetPanelDirection(isLeft);
    SetRootPanelPos(anchorSide);
    // The coroutine cuts the pages before its first wait.
    Ref<String> text = ContentText(contentKey);
    StartCoroutine(Ref<System::Collections::IEnumerator>(ProcessTextCoroutine(text)));
}

void GuideTellingHandler::SetPanelDirection(bool isLeft)
{
    // The left-facing layout is the one the objects already hold, so nothing moves for it. Facing
    // right negates the title's x (-200 becomes 200), while the avatar and the text box get fixed
    // positions.
    if (isLeft)
        return;
    if (Alive(m_objTitleContainer))
        SetLocalX(m_objTitleContainer, -m_objTitleContainer->get_transform()->get_localPosition().x);
    if (Alive(m_objAvatar))
    {
        Ref<VE::Transform> t = m_objAvatar->get_transform();
        VE::Vector3 euler = t->get_localEulerAngles();
        t->set_localEulerAngles(VE::Vector3(euler.x, 0.0f, euler.z));
        SetLocalX(m_objAvatar, 470.0f);
    }
    SetLocalX(m_objTextBox, 120.0f);
}

void GuideTellingHandler::SetRootPanelPos(UIAnchor::Side anchorSide)
{
    // Rows are x and y, indexed by the numeric value of the side: 0 gives (150, 100) and 8 gives
    // (-300, 0). A value outside 0 to 8 places the root at (0, 0); its z is kept either way.
    static const float kPlaces[][2] = {{150, 100},  {150, 0},    {150, -150}, {-300, -150}, {-650, -150},
                                       {-650, 0},   {-650, 100}, {-300, 100}, {-300, 0}};
    const int32_t side = static_cast<int32_t>(anchorSide);
    const float x = side >= 0 && side < 9 ? kPlaces[side][0] : 0.0f;
    const float y = side >= 0 && side < 9 ? kPlaces[side][1] : 0.0f;
    if (!Alive(m_objRoot))
        return;
    Ref<VE::Transform> t = m_objRoot->get_transform();
    t->set_localPosition(VE::Vector3(x, y, t->get_localPosition().z));
}

objrt::Coro GuideTellingHandler::ProcessTextCoroutine(Ref<String> text)
{
    // Holds a reference to the handler in the coroutine's frame, which otherwise has only the raw
    // this pointer across the wait.
    Ref<GuideTellingHandler> self(this);
    ProcessText(text ? text : String::Empty());
    co_yield Await(this, PlayTextAnimation(0.0f));
}

objrt::Coro GuideTellingHandler::PlayTextAnimation(float)
{
    return typewriter::PlayPages(this, &GuideTellingHandler::showTextFlow, &GuideTellingHandler::CloseLayer);
}

objrt::Coro GuideTellingHandler::showTextFlow(Ref<String> textStr)
{
    Ref<String> text = textStr ? textStr : String::Empty();
    return typewriter::TypeOut(this, text, text);
}

void GuideTellingHandler::showAllText(Ref<String> textStr)
{
    if (Alive(m_labelContent))
        m_labelContent->set_text(textStr ? textStr : String::Empty());
    m_instantShowText = true;
}

void GuideTellingHandler::CloseLayer()
{
    if (m_closed)
        return;
    m_closed = true;
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseLayer(String::NewUtf8("GuideTellingLayer"));
    if (Ref<UlviAction> finished = S().OnStoryTellingIsFin)
        finished->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}
