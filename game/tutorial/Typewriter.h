#pragma once
// The typing of the tutorial's text boxes, shared by the story and guide layers: a
// page types one character every `m_delayPerChar` seconds into `m_labelContent`
// until a tap (`m_instantShowText`) shows it whole, then waits for the next tap;
// the pages follow one another under the title, and the layer's end comes after
// the last.
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "objrt/coro.h"

namespace game::typewriter
{
// How a typed character's delay is waited: whole (the story overlay: a tap counts once the
// delay has passed), or frame by frame until it has passed or a tap came (the guide).
enum class CharWait
{
    Whole,
    UntilTap,
};

// Types `source` (the text as the label lays it out) and then shows `text` whole.
template <class Handler>
objrt::Coro TypeOut(Handler* host, objrt::Ref<System::String> source, objrt::Ref<System::String> text,
                    CharWait wait = CharWait::UntilTap)
{
    objrt::Ref<Handler> self(host);
    const int32_t length = source->Length();
    for (int32_t shown = 1; shown <= length && !host->m_instantShowText; ++shown)
    {
        if (VantaEngine::Object::op_Implicit(host->m_labelContent))
            host->m_labelContent->set_text(System::String::NewUtf16(source->View().data(), shown));
        if (wait == CharWait::Whole)
        {
            co_yield objrt::Ref<System::Object>(objrt::New<VantaEngine::WaitForSeconds>(host->m_delayPerChar));
            continue;
        }
        float waited = 0.0f;
        while (waited < host->m_delayPerChar && !host->m_instantShowText)
        {
            co_yield nullptr;
            waited += VantaEngine::Time::get_deltaTime();
        }
    }
    host->showAllText(text);
    while (host->m_instantShowText)
        co_yield nullptr;
}

// The title, then each page of `m_animatedContentLists` through `page`, then `end`.
template <class Handler>
objrt::Coro PlayPages(Handler* host, objrt::Coro (Handler::*page)(objrt::Ref<System::String>), void (Handler::*end)())
{
    objrt::Ref<Handler> self(host);
    if (VantaEngine::Object::op_Implicit(host->m_labelTitle))
    {
        host->m_labelTitle->set_text(host->m_dialogueTitle ? host->m_dialogueTitle : System::String::Empty());
        VantaExtensions::GeneralExtensions::ConstraintSize(host->m_labelTitle, 0, 0);
    }
    for (int32_t i = 0; host->m_animatedContentLists && i < host->m_animatedContentLists->get_Count(); ++i)
        co_yield objrt::Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                host, objrt::Ref<System::Collections::IEnumerator>((host->*page)(host->m_animatedContentLists->get_Item(i))))
                ->get_UntilDone());
    (host->*end)();
}
}
