/*
 * Guides the player from an opening story through the side menu to the unit list, the evolve
 * button and the popup's Yes. Most steps are chained by onActionFin, which cleans up and picks the
 * next one from m_currentID. The menu is the exception: its open event, not a finished action,
 * brings the arrow to the unit button. The unit itself is chosen in a coroutine that waits for the
 * unit screen to stop sliding. The lesson ends through EndState after the closing story, when no
 * unit can evolve, or when the popup reports too little gold.
 */
#include "game/tutorial/sequences/UnitEvolveSeqState.h"

#include "game/data/player/WaveData.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"

namespace game
{
using objrt::Ref;

// Used for the unit screen and the popup; the side menu steps wait with ServiceCoroutine instead.
constexpr auto kEvolveTask = lesson::WaitStart::Task;

void UnitEvolveSeqState::EnsureHandlers()
{
    // The three delegates are created together, so testing one is enough. They are kept as fields
    // because removing a handler later needs the same delegate that was added.
    if (m_onActionFin)
        return;
    Ref<UnitEvolveSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &UnitEvolveSeqState::onActionFin);
    m_onIndicateUnitButton = objrt::NewDelegate<UlviAction>(self, &UnitEvolveSeqState::DoIndicateUnitButton);
    m_onInsufficientGold = objrt::NewDelegate<UlviAction>(self, &UnitEvolveSeqState::OnInsufficientGoldPopup);
}

void UnitEvolveSeqState::onEnterState()
{
    D::Warn(System::String::NewUtf8("[UnitEvolveSeqState] - Enter Unit Evolution Seq"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    ExplainEvolve_Trigger();
}

void UnitEvolveSeqState::ExplainEvolve_Trigger()
{
    lesson::Story(*this, m_onActionFin, "EVOLVE_UNIT_TRIGGER_TEXT", 0);
}

void UnitEvolveSeqState::DoIndicateMenuButton()
{
    Ref<UnitEvolveSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        lesson::WaitStart::ServiceCoroutine,
        objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateMenuButton(); }));
    if (!menu)
        return;
    // This pointer has no PassTap, unlike the later ones: the menu is dropped by DoUIMenuDrop once
    // the step is finished.
    lesson::PointAt(*this, m_onActionFin, menu->get_GetMenuButton(),
                    lesson::Pointer::At(0, 1).Box("INDICATE_UNIT_EVOLVE_MENU_INSTRUCTION_TEXT"));
    // The next step shows the same text, so the box is left standing: the cleanup after step 1
    // passes false, and DoIndicateUnitButton then asks for the box with its recreate flag off.
    m_destroyTutorialBox = false;
}

// Places no arrow itself. The lesson goes on when the opened menu raises OnOpenMenuEvent, which
// DoIndicateUnitButton has been listening to since case 0.
void UnitEvolveSeqState::DoUIMenuDrop()
{
    lesson::MenuDrop(lesson::WaitStart::ServiceCoroutine, false);
}

void UnitEvolveSeqState::DoIndicateUnitButton(Args)
{
    // Removed first, so opening the menu again later does not bring this arrow back.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
    // The event says the menu has just opened, so it is looked up once, without a retry.
    Ref<UISideMenu> menu = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    if (!Alive(menu))
        return;
    lesson::PointAt(*this, m_onActionFin, menu->get_GetUnitButton(),
                    lesson::Pointer::At(0, 2).Box("INDICATE_UNIT_EVOLVE_MENU_INSTRUCTION_TEXT", false).PassTap());
}

Ref<UIUnitDragListItem> UnitEvolveSeqState::EvolvableItem(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items,
                                                          int32_t unitId)
{
    for (int32_t i = 0; items && i < items->Length(); ++i)
    {
        Ref<UIUnitDragListItem> item = (*items)[i];
        // Widening to 64 bits compares the ids by value: an unsigned 4294967295 does not match a
        // unitId of -1, as it could in a 32-bit comparison.
        if (!Alive(item) || static_cast<int64_t>(item->GetUnitID()) != unitId)
            continue;
        Ref<Unit> unit = item->GetUnitData();
        // A matching unit that cannot evolve does not end the search; a later item with the same
        // id may still be returned.
        if (unit && unit->get_isCanEvolve())
            return item;
    }
    return nullptr;
}

void UnitEvolveSeqState::IndicateEvolveUnit()
{
    Ref<UnitEvolveSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kEvolveTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateEvolveUnit(); }));
    if (!squad)
        return;
    // Finding the screen is not enough to point at an item, since the list may still be moving.
    // The choice is left to the coroutine.
    lesson::StartWait(kEvolveTask, WaitToSelectUnit(squad));
}

objrt::Coro UnitEvolveSeqState::WaitToSelectUnit(Ref<UIUnitSquad> squad)
{
    // Held in the coroutine's frame, so the state outlives the waits between yields. The squad is
    // taken by value for the same reason.
    Ref<UnitEvolveSeqState> self(this);
    while (lesson::UnitScreenSliding(squad))
        co_yield nullptr;
    // The screen may have been destroyed during the wait, so it is tested again before its
    // children are read.
    auto items = Alive(squad) ? squad->GetComponentsInChildren<UIUnitDragListItem>() : nullptr;
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[UnitEvolveSeqState] Draglist item is null");
        co_return;
    }
    Ref<UIUnitDragListItem> chosen = EvolvableItem(items, TutorialService::get_GetEvolveTriggerUnitID());
    if (!chosen)
    {
        // The trigger unit is not listed or can no longer evolve. The lesson closes and completes
        // its checkpoint instead of waiting for a tap that cannot come.
        self->EndState();
        co_return;
    }
    lesson::PointAt(*self, self->m_onActionFin, chosen->get_gameObject(), lesson::Pointer::At(0, 3).PassTap());
}

void UnitEvolveSeqState::IndicateEvolveButton()
{
    Ref<UnitEvolveSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kEvolveTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateEvolveButton(); }));
    if (!squad)
        return;
    lesson::PointAt(*this, m_onActionFin, squad->GetUnitEvolveButton(),
                    lesson::Pointer::At(2, 4).Box("EVOLVE_UNIT_BUTTON_INSTRUCTION_TEXT").PassTap());
}

void UnitEvolveSeqState::IndicateEvolvePopup()
{
    Ref<UnitEvolveSeqState> self(this);
    Ref<UnitEvolvePopupHandler> popup = lesson::FindOrWait<UnitEvolvePopupHandler>(
        kEvolveTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateEvolvePopup(); }));
    if (!popup)
        return;
    lesson::PointAt(*this, m_onActionFin, popup->GetYesButton(), lesson::Pointer::At(1, 5).PassTap());
    // From here the popup has two outcomes: the finished action leads to case 5 and the closing
    // story, the gold event to OnInsufficientGoldPopup and the end.
    lesson::Listen(UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
}

void UnitEvolveSeqState::ExplainEvolve_Complete()
{
    lesson::Story(*this, m_onActionFin, "EVOLVE_UNIT_COMPLETE_NPC_TEXT", 6);
}

// Ends the lesson without the closing story, but through the same EndState, so the checkpoint is
// completed although nothing was evolved.
void UnitEvolveSeqState::OnInsufficientGoldPopup(Args)
{
    objrt::RemoveHandler(UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
    // The arrow at Yes would stay over the gold notice with the lesson gone.
    CleanUpPreviousAction();
    EndState();
}

void UnitEvolveSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0:
        // Listening starts before the menu button is even shown, so the open event is caught
        // however soon the menu opens.
        lesson::Listen(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
        DoIndicateMenuButton();
        break;
    case 1: DoUIMenuDrop(); break;
    case 2: IndicateEvolveUnit(); break;
    case 3: IndicateEvolveButton(); break;
    case 4: IndicateEvolvePopup(); break;
    case 5: ExplainEvolve_Complete(); break;
    case 6: EndState(); break;
    default: break;
    }
}

// Passes the current box flag and then sets it to true, so a box is kept for one step change only,
// as from step 1 to step 2.
void UnitEvolveSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, m_destroyTutorialBox, false);
    m_destroyTutorialBox = true;
}

void UnitEvolveSeqState::EndState()
{
    TutorialSeqState::EndState();
    // The gold check belongs to this lesson only: it is dropped on every way out.
    objrt::RemoveHandler(UnitEvolvePopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // Runs after the gold handler and the coroutines are dropped, so nothing of this lesson reacts
    // once the checkpoint is completed.
    m_tutorialState->compCheckPoint();
}

void UnitEvolveSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // No case in onActionFin answers to 7; the steps end at 6.
    setAction(7);
}
}

using namespace objrt::attrs;

// Besides the overrides, the two methods that serve as event handlers are registered. The plain
// step methods and the coroutine are called directly from C++ and are not listed.
OBJRT_REGISTER(game::UnitEvolveSeqState, "", "UnitEvolveSeqState")
{
    using T = game::UnitEvolveSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onIndicateUnitButton", &T::m_onIndicateUnitButton, Private);
    c.Field("m_onInsufficientGold", &T::m_onInsufficientGold, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("DoIndicateUnitButton", &T::DoIndicateUnitButton, Public);
    c.Method("OnInsufficientGoldPopup", &T::OnInsufficientGoldPopup, Public);
}
