/*
 * Shows an instruction text page by page, typing each page out. InitTutorialBox looks up the text
 * and starts a chain of coroutines that cuts it into pages and waits for each page in turn. They
 * share m_instantShowText: while a page is typing, setting it shows the rest at once, and when the
 * page is complete, clearing it moves on to the next. Running out of pages does not close the box;
 * CloseInstructionBox does.
 */
#include "game/tutorial/TutorialBoxHandler.h"

#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/content/SqlText.h"
#include "game/tutorial/StoryPaging.h"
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
Ref<System::Object> Await(TutorialBoxHandler* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}
}

void TutorialBoxHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Starting with the flag set makes the first page appear whole instead of being typed.
    m_instantShowText = true;
    m_animatedContentLists = objrt::New<Pages>();
}

void TutorialBoxHandler::InitTutorialBox(Ref<String> enumKey)
{
    m_enumKey = enumKey;
    Ref<String> text = enumKey ? SqlText::LoadSqlText(enumKey, nullptr) : nullptr;
    if (!text || text->Length() == 0)
        text = String::NewUtf8("Enum has no text");
    // Stops the pages of an earlier text, which would otherwise go on writing to the same label as
    // the new ones.
    StopAllCoroutines();
    StartCoroutine(Ref<System::Collections::IEnumerator>(ProcessTextCoroutine(text)));
}

// The text must not be null, since it is read without a check; InitTutorialBox puts in the
// placeholder first.
objrt::Coro TutorialBoxHandler::ProcessTextCoroutine(Ref<String> text)
{
    Ref<TutorialBoxHandler> self(this);
    if (!m_animatedContentLists)
        m_animatedContentLists = objrt::New<Pages>();
    m_animatedContentLists->Clear();
    for (const std::u16string& page : story_paging::MarkedPages(text->View(), c_textCharsLimit))
        m_animatedContentLists->Add(String::NewUtf16(page.data(), static_cast<int32_t>(page.size())));
    co_yield Await(this, PlayTextAnimation(0.0f));
}

objrt::Coro TutorialBoxHandler::PlayTextAnimation(float)
{
    Ref<TutorialBoxHandler> self(this);
    for (int32_t i = 0; i < m_animatedContentLists->get_Count(); ++i)
        co_yield Await(this, ShowTextFlow(m_animatedContentLists->get_Item(i)));
}

objrt::Coro TutorialBoxHandler::ShowTextFlow(Ref<String> textStr)
{
    Ref<TutorialBoxHandler> self(this);
    Ref<String> text = textStr ? textStr : String::Empty();
    // Each pass shows one more character: "Go!" appears as "G", "Go" and "Go!", with a wait after
    // each. The flag is tested before every step, so setting it ends the typing at the next one.
    for (int32_t shown = 1; shown <= text->Length() && !m_instantShowText; ++shown)
    {
        if (Alive(m_labelContent))
            m_labelContent->set_text(String::NewUtf16(text->View().data(), shown));
        co_yield objrt::New<VE::WaitForSeconds>(m_delayPerChar);
    }
    // Reached after full typing, an interruption or an empty text alike. It sets the flag the loop
    // below waits on, so the page stays until the flag is cleared.
    showAllText(text);
    while (m_instantShowText)
        co_yield nullptr;
}

void TutorialBoxHandler::showAllText(Ref<String> textStr)
{
    if (Alive(m_labelContent))
        m_labelContent->set_text(textStr ? textStr : String::Empty());
    m_instantShowText = true;
}

void TutorialBoxHandler::CloseInstructionBox()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseLayer(String::NewUtf8("TutorialArrowBoxLayer"));
}
}
