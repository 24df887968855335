/*
 * Takes the player from a story through the side menu to a unit that can be summoned, then to the
 * summon popup's Yes and a closing story. onActionFin drives the steps by m_currentID, but two
 * links depend on screen events instead: the opened menu brings up the unit button's arrow, and a
 * click on the gacha popup starts the closing story. Each event handler removes itself when it
 * fires. A lack of gold or the absence of a summonable unit ends the lesson early, and EndState
 * completes the checkpoint in those cases too.
 */
#include "game/tutorial/sequences/UnitSummonSeqState.h"

#include "game/data/player/WaveData.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"

namespace game
{
using objrt::Ref;
using VantaEngine::GameObject;

// One wait kind for the whole lesson, shared by the screen lookups and the menu drop.
constexpr auto kSummonWait = lesson::WaitStart::ServiceCoroutine;

void UnitSummonSeqState::EnsureHandlers()
{
    // The four delegates are created together and live as fields, because RemoveHandler has to be
    // given the same one that Listen added.
    if (m_onActionFin)
        return;
    Ref<UnitSummonSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &UnitSummonSeqState::onActionFin);
    m_onIndicateUnitButton = objrt::NewDelegate<UlviAction>(self, &UnitSummonSeqState::DoIndicateUnitButton);
    m_onSummonFinish = objrt::NewDelegate<UlviAction>(self, &UnitSummonSeqState::OnSummonFinish);
    m_onInsufficientGold = objrt::NewDelegate<UlviAction>(self, &UnitSummonSeqState::OnInsufficientGoldPopup);
}

void UnitSummonSeqState::onEnterState()
{
    sequence_detail::Error("[UnitSummonSeqState] - Enter unit summon sequence");
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    ExplainSummon_Trigger();
}

void UnitSummonSeqState::ExplainSummon_Trigger()
{
    lesson::Story(*this, m_onActionFin, "SUMMON_TRIGGER_TEXT", 0);
}

void UnitSummonSeqState::DoIndicateMenuButton()
{
    Ref<UnitSummonSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        kSummonWait, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateMenuButton(); }));
    if (!menu)
        return;
    // No PassTap here: the finished action leads to case 1, which drops the menu itself.
    lesson::PointAt(*this, m_onActionFin, menu->get_GetMenuButton(),
                    lesson::Pointer::At(0, 1).Box("INDICATE_TRIGGER_MENU_INSTRUCTION_TEXT"));
}

void UnitSummonSeqState::DoUIMenuDrop()
{
    lesson::MenuDrop(kSummonWait, true);
}

void UnitSummonSeqState::DoIndicateUnitButton(Args args)
{
    // One opening of the menu is enough. When a retry runs this method again, the handler is
    // already gone.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
    Ref<UnitSummonSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        kSummonWait, objrt::NewDelegate<UlviAction>([self, args](Args) { self->DoIndicateUnitButton(args); }));
    if (!menu)
        return;
    // The box is asked for anew although the text is the same as in step 1, because the cleanup
    // between the two steps has removed it.
    lesson::PointAt(*this, m_onActionFin, menu->get_GetUnitButton(),
                    lesson::Pointer::At(0, 2)
                        .Box("INDICATE_TRIGGER_MENU_INSTRUCTION_TEXT")
                        .Offset(-30.0f, 0.0f, 0.0f)
                        .PassTap());
}

// Convenience form that reads the list from the squad; a dead or null squad gives null instead of
// being searched.
Ref<UIUnitDragListItem> UnitSummonSeqState::SummonableItem(const Ref<UIUnitSquad>& squad, int32_t unitId)
{
    return Alive(squad) ? SummonableItem(squad->GetComponentsInChildren<UIUnitDragListItem>(), unitId) : nullptr;
}

Ref<UIUnitDragListItem> UnitSummonSeqState::SummonableItem(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items,
                                                           int32_t unitId)
{
    // The id is compared first: the liveness test is dearer and only the matches need it.
    const int32_t count = items ? items->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Bound by reference, so items that do not match are passed over without copying a Ref.
        const Ref<UIUnitDragListItem>& item = (*items)[i];
        // The ids are compared as 64-bit values, so a negative unitId cannot match a large
        // unsigned id through wraparound.
        if (!item || static_cast<int64_t>(item->GetUnitID()) != unitId || !Alive(item))
            continue;
        Ref<Unit> unit = item->GetUnitData();
        // With ids 5, 9, 9 and unitId 9, a first 9 that cannot be summoned is skipped and the
        // second is returned if it can.
        if (unit && unit->get_isCanSummon())
            return item;
    }
    return nullptr;
}

void UnitSummonSeqState::IndicateSummonUnit()
{
    Ref<UnitSummonSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kSummonWait, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateSummonUnit(); }));
    if (!squad)
        return;
    auto items = squad->GetComponentsInChildren<UIUnitDragListItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[UnitSummonSeqState] - No UIUnitDragListItem found under the unit screen");
        return;
    }
    Ref<UIUnitDragListItem> item = SummonableItem(items, TutorialService::get_GetSummonTriggerUnitID());
    if (!item)
    {
        // Without a summonable trigger unit there is nothing to tap, so the lesson is closed and
        // its checkpoint completed.
        EndState();
        return;
    }
    lesson::PointAt(*this, m_onActionFin, item->get_gameObject(),
                    lesson::Pointer::At(1, 3).Offset(20.0f, -20.0f, 0.0f).PassTap());
}

void UnitSummonSeqState::IndicateSummonPopup()
{
    Ref<UnitSummonSeqState> self(this);
    Ref<UnitSummonPopupHandler> popup = lesson::FindOrWait<UnitSummonPopupHandler>(
        kSummonWait, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateSummonPopup(); }));
    if (!popup)
        return;
    lesson::PointAt(*this, m_onActionFin, popup->get_GetYesButton(), lesson::Pointer::At(1, 4).PassTap());
    // Only now can the popup report missing gold. The handler leaves either when it fires or in
    // EndState.
    lesson::Listen(UnitSummonPopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
}

void UnitSummonSeqState::ExplainSummonFinish()
{
    // Step 6 follows step 4 directly; number 5 has no case in onActionFin, and the wait for the
    // gacha popup lies between the two.
    lesson::Story(*this, m_onActionFin, "NEW_UNIT_SUMMON_TUTORIAL_TEXT", 6);
}

void UnitSummonSeqState::OnSummonFinish(Args)
{
    // Detached before the story starts, so a second click on the popup cannot start it again.
    objrt::RemoveHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, m_onSummonFinish);
    ExplainSummonFinish();
}

// Ends the lesson with no summon and no closing story. The cleanup comes before EndState so the
// arrow is gone when the checkpoint completes.
void UnitSummonSeqState::OnInsufficientGoldPopup(Args)
{
    objrt::RemoveHandler(UnitSummonPopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
    // The arrow at Yes would stay over the gold notice with the lesson gone.
    CleanUpPreviousAction();
    EndState();
}

void UnitSummonSeqState::onActionFin(Args)
{
    // Runs before the switch so that it clears only what the finished step left, not the listeners
    // or arrows the cases below add.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: DoIndicateMenuButton(); break;
    case 1:
        // The listener goes on before the drop, since the drop is what opens the menu; attached
        // afterwards, it could miss the event and the lesson would stop here.
        lesson::Listen(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
        DoUIMenuDrop();
        break;
    case 2: IndicateSummonUnit(); break;
    case 3: IndicateSummonPopup(); break;
    // No arrow is placed after Yes. The lesson pauses until the gacha popup is clicked, and
    // OnSummonFinish then carries it on.
    case 4: lesson::Listen(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, m_onSummonFinish); break;
    case 6: EndState(); break;
    default: break;
    }
}

void UnitSummonSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
    // The summon handler is removed only when the event has exactly one handler; with none or
    // several the event is left as it is. Case 4 attaches it after this call, so it is still there
    // when the popup is clicked.
    if (sequence_detail::Handlers(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent) == 1)
        objrt::RemoveHandler(GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent, m_onSummonFinish);
}

void UnitSummonSeqState::EndState()
{
    TutorialSeqState::EndState();
    // The gold check belongs to this lesson only: it is dropped on every way out.
    objrt::RemoveHandler(UnitSummonPopupHandler::S().OnInsufficientGoldEvent, m_onInsufficientGold);
    // Stops the service's coroutines before the checkpoint completes, so a lookup still waiting
    // does not bring back an arrow of a finished lesson.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    m_tutorialState->compCheckPoint();
}

void UnitSummonSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // One past the last step, 6, and without a case in onActionFin.
    setAction(7);
}
}

using namespace objrt::attrs;

// The three event handlers are registered along with the overrides; the steps that are only called
// from C++ are not.
OBJRT_REGISTER(game::UnitSummonSeqState, "", "UnitSummonSeqState")
{
    using T = game::UnitSummonSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onIndicateUnitButton", &T::m_onIndicateUnitButton, Private);
    c.Field("m_onSummonFinish", &T::m_onSummonFinish, Private);
    c.Field("m_onInsufficientGold", &T::m_onInsufficientGold, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("DoIndicateUnitButton", &T::DoIndicateUnitButton, Public);
    c.Method("OnSummonFinish", &T::OnSummonFinish, Public);
    c.Method("OnInsufficientGoldPopup", &T::OnInsufficientGoldPopup, Public);
}
