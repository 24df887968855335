/*
 * Puts lesson steps on screen and takes them down again. Story() and PointAt() show something
 * through the popup service, subscribe the lesson's handler with Listen() and set the action id
 * that the handler will switch on. CleanUp() undoes this before the next step. Functions that need
 * a screen either find it or start a wait that calls back, so their callers return on null and are
 * run again later.
 */
#include "game/tutorial/sequences/LessonSteps.h"

#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/ProjectCollisionBox.h"

namespace game::lesson
{
using objrt::Ref;

// A missing screen or slide counts as not sliding, so a caller that needs the screen must test for
// it separately.
bool UnitScreenSliding(const Ref<UIUnitSquad>& squad)
{
    if (!Alive(squad))
        return false;
    Ref<GUIMenuSlide> slide = squad->GetComponentInChildren<GUIMenuSlide>();
    return Alive(slide) && slide->IsSliding();
}

namespace
{
bool UnitDetailShown(const Ref<UIUnitSquad>& squad)
{
    return Alive(squad) && Alive(squad->GetPromoteButton());
}
}

// The screen is looked up anew on each pass, so one created or replaced during the wait is
// noticed.
objrt::Coro WaitForUnitDetail(Ref<UlviAction> then)
{
    while (!UnitDetailShown(VantaEngine::Object::FindObjectOfType<UIUnitSquad>()))
        co_yield nullptr;
    VantaExtensions::DelegateExtensions::InvokeEvent(then, TutorialSeqState::NoArgs());
}

Ref<UIUnitSquad> UnitDetailOrWait(WaitStart start, Ref<UlviAction> rerun)
{
    Ref<UIUnitSquad> squad = VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    if (UnitDetailShown(squad))
        return squad;
    StartWait(start, WaitForUnitDetail(rerun));
    return nullptr;
}

// Removing first means a step shown twice still runs its handler once per event.
void Listen(Ref<UlviAction>& event, const Ref<UlviAction>& handler)
{
    objrt::RemoveHandler(event, handler);
    objrt::AddHandler(event, handler);
}

void Story(TutorialSeqState& lesson, const Ref<UlviAction>& onActionFin, const char* key, int32_t action,
           const char* character)
{
    // The handler and the id are set even when there is no popup service to show the story.
    if (Ref<PopupService> popups = Popups())
    {
        if (character)
            popups->ShowStoryTellingLayerWithNPCName(sequence_detail::Text(character), sequence_detail::Text(character),
                                                     sequence_detail::Text(key), true);
        else
            popups->ShowStoryTellingLayer(sequence_detail::Text("NPC_0002"), sequence_detail::Text(key), true);
    }
    Listen(StoryTellingHandler::S().OnStoryTellingIsFin, onActionFin);
    lesson.setAction(action);
}

void PointAt(TutorialSeqState& lesson, const Ref<UlviAction>& onActionFin, const Ref<VantaEngine::GameObject>& target,
             const Pointer& pointer)
{
    if (Ref<PopupService> popups = Popups())
    {
        if (pointer.instruction)
            popups->ShowTutorialInstructionBox(sequence_detail::Text(pointer.instruction), pointer.recreate);
        auto direction = static_cast<ArrowDirection>(pointer.direction);
        if (pointer.offset)
            popups->ShowTutorialArrowOffsetLayer(target, *pointer.offset, direction, pointer.passTap);
        else
            popups->ShowTutorialArrowLayer(target, direction, pointer.passTap);
    }
    // One of the two events is used, not both. A lesson with release steps must pass release =
    // true to CleanUp(), or the handler stays on OnRelease.
    Listen(pointer.onRelease ? ProjectCollisionBox::S().OnRelease : ProjectCollisionBox::S().OnClicked, onActionFin);
    lesson.setAction(pointer.action);
}

// The wait repeats the call with the same start and closeBox, so nothing is cleared or opened
// until the menu exists.
void MenuDrop(WaitStart start, bool closeBox)
{
    Ref<UISideMenu> menu = FindOrWait<UISideMenu>(
        start, objrt::NewDelegate<UlviAction>([start, closeBox](Args) { MenuDrop(start, closeBox); }));
    if (!menu)
        return;
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(closeBox);
    if (Ref<UIMenuDrop> drop = menu->get_GetUIMenuDropHandler(); Alive(drop))
        drop->OnMenuClicked();
}

void CleanUp(const Ref<UlviAction>& onActionFin, CountRule rule, bool closeBox, bool release)
{
    // With two handlers on the event, AtLeastOne removes the arrow and this handler, while
    // ExactlyOne leaves both in place. With none, neither rule touches the arrow.
    auto clear = [&](Ref<UlviAction>& event) {
        int32_t count = sequence_detail::Handlers(event);
        if (rule == CountRule::AtLeastOne ? count >= 1 : count == 1)
        {
            if (Ref<PopupService> popups = Popups())
                popups->DestroyTutorialArrowLayer(closeBox);
            objrt::RemoveHandler(event, onActionFin);
        }
    };
    clear(ProjectCollisionBox::S().OnClicked);
    if (release)
        clear(ProjectCollisionBox::S().OnRelease);
    // The story event follows the exactly-one test whatever rule was passed.
    if (sequence_detail::Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) == 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, onActionFin);
}
}
