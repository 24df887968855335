#pragma once
// What the sequence sources share: texts, the count of an event's
// handlers and the tutorial's log lines.
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/ProjectCollisionBox.h"
#include "objrt/delegate.h"

#include <string>

namespace game::sequence_detail
{
inline objrt::Ref<System::String> Text(const char* text)
{
    return System::String::NewUtf8(text);
}
// The number of handlers an event holds (0 for none).
inline int32_t Handlers(const objrt::Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}
// An information line of the engine's log (lines of the project's own, not the tutorial's).
inline void Progress(const std::string& text)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(text));
}
// The tutorial's progress: a warning of the game's logger, not kept for the log file.
inline void Warn(const std::string& text)
{
    D::Warn(System::String::NewUtf8(text), false);
}
inline void Error(const std::string& text)
{
    D::Error(System::String::NewUtf8(text), false);
}
// Ends a step's wait on a projected touch event: when the event holds the step's
// handler (as its only one when `alone`), the tutorial arrows go, the instruction box
// too when asked, and the handler leaves the event.
inline void ClearTouchStep(objrt::Ref<UlviAction>& event, const objrt::Ref<UlviAction>& handler, bool destroyBox,
                           bool alone)
{
    const int32_t count = Handlers(event);
    if (alone ? count != 1 : count < 1)
        return;
    if (objrt::Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(destroyBox);
    objrt::RemoveHandler(event, handler);
}
// Ends a step's wait on the story's end, unless another listener waits on it too.
inline void ClearStoryStep(const objrt::Ref<UlviAction>& handler)
{
    if (Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) == 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, handler);
}
// The usual end of a tap step: its arrows and tap, then its story wait.
inline void ClearTapStep(const objrt::Ref<UlviAction>& handler, bool destroyBox)
{
    ClearTouchStep(ProjectCollisionBox::S().OnClicked, handler, destroyBox, false);
    ClearStoryStep(handler);
}
// How a step's wait for its screen is started.
enum class WaitStart
{
    ServiceCoroutine, // the tutorial service's StartCoroutine
    Task,             // a task on the tutorial service (StartOnService)
};

inline void StartWait(WaitStart start, objrt::Ref<System::Collections::IEnumerator> routine)
{
    objrt::Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    if (!Alive(service))
        return;
    if (start == WaitStart::Task)
        VantaExtensions::CoroutineExtensions::StartTask(service, routine);
    else
        service->StartCoroutine(routine);
}

// The live T, or null after starting a wait that runs the rerun once one exists.
template <class T> objrt::Ref<T> FindOrWait(WaitStart start, objrt::Ref<UlviAction> rerun)
{
    objrt::Ref<T> found = VantaEngine::Object::FindObjectOfType<T>();
    if (Alive(found))
        return found;
    StartWait(start, TutorialSeqState::DoWaitTillFindSelectedType<T>(rerun));
    return nullptr;
}
}
