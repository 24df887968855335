/*
 * Walks the player through one promotion on the unit screen, with saving turned off on entry. A
 * coroutine waits for the screen to settle and picks the unit; after that onActionFin moves from
 * step to step by m_currentID, cleaning up before each. At the popup a second path opens:
 * m_onFailPromote listens for a promotion that fails for lack of gold and ends the lesson early.
 * Both paths, and the case where no unit can be promoted, finish in EndState, which completes the
 * checkpoint.
 */
#include "game/tutorial/sequences/UnitPromotionSeqState.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/WaveData.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"

namespace game
{
using objrt::Ref;

constexpr auto kPromotionTask = lesson::WaitStart::Task;

void UnitPromotionSeqState::EnsureHandlers()
{
    // Both delegates are made in one go, so the first stands for the pair. m_onFailPromote must
    // stay the same instance from Listen to RemoveHandler.
    if (m_onActionFin)
        return;
    Ref<UnitPromotionSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &UnitPromotionSeqState::onActionFin);
    m_onFailPromote = objrt::NewDelegate<UlviAction>(self, &UnitPromotionSeqState::OnTutorialFailPromote);
}

void UnitPromotionSeqState::onEnterState()
{
    D::Warn(System::String::NewUtf8("[UnitPromotionSeqState] - Enter unit promotion sequence"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    // Done before the first step, so progress made during the lesson is not saved halfway through.
    // Without the service the lesson still runs.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->DisableSaving();
    DoSelectPromotionUnit();
}

Ref<UIUnitDragListItem> UnitPromotionSeqState::ChooseUnitItem(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items)
{
    // One pass over the list. With tutorialOnly set, a fitting unit with another id is passed over
    // and the search goes on.
    auto pick = [&](bool tutorialOnly) -> Ref<UIUnitDragListItem> {
        for (int32_t i = 0; items && i < items->Length(); ++i)
        {
            Ref<UIUnitDragListItem> item = (*items)[i];
            if (!Alive(item))
                continue;
            Ref<Unit> unit = item->GetUnitData();
            // Both tests are needed to meet the rule: a unit at its highest evolution is skipped
            // even when it reports that it can be promoted.
            if (!unit || unit->IsMaxEvolve() || !unit->get_isCanPromote())
                continue;
            if (!tutorialOnly || unit->unit_id == GameConstant::TUTORIAL_PROMOTION_UNIT_ID)
                return item;
        }
        return nullptr;
    };
    // The order gives the tutorial unit priority wherever it stands. If units A and B fit and B is
    // the tutorial unit, B is chosen; if B cannot be promoted, the second pass returns A.
    Ref<UIUnitDragListItem> chosen = pick(true);
    return chosen ? chosen : pick(false);
}

void UnitPromotionSeqState::DoSelectPromotionUnit()
{
    Ref<UnitPromotionSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kPromotionTask, objrt::NewDelegate<UlviAction>([self](Args) { self->DoSelectPromotionUnit(); }));
    if (!squad)
        return;
    // Each retry comes back through this method, so the coroutine starts only once a screen has
    // been found.
    lesson::StartWait(kPromotionTask, WaitToSelectUnit(squad));
}

objrt::Coro UnitPromotionSeqState::WaitToSelectUnit(Ref<UIUnitSquad> squad)
{
    // Keeps the state alive across the yields below.
    Ref<UnitPromotionSeqState> self(this);
    while (lesson::UnitScreenSliding(squad))
        co_yield nullptr;
    // The squad may have gone away while the loop was yielding; a dead one gives a null list.
    auto items = Alive(squad) ? squad->GetComponentsInChildren<UIUnitDragListItem>() : nullptr;
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("DRAG LIST ITEM is null or there is no tutorial unit item!!");
        // An empty list does not leave the coroutine here. After one more yield ChooseUnitItem
        // gets the same null or empty list, returns null, and the branch below ends the lesson.
        co_yield nullptr;
    }
    Ref<UIUnitDragListItem> chosen = ChooseUnitItem(items);
    if (!chosen)
    {
        self->EndState();
        co_return;
    }
    // Step 0: the tap opens the unit and leads to DoIndicatePromoteButton.
    lesson::PointAt(*self, self->m_onActionFin, chosen->get_gameObject(), lesson::Pointer::At(1, 0).PassTap());
}

void UnitPromotionSeqState::DoIndicatePromoteButton()
{
    Ref<UnitPromotionSeqState> self(this);
    // The promote button is looked for through UnitDetailOrWait rather than FindOrWait, because
    // finding the squad screen alone does not mean the unit's details are showing.
    Ref<UIUnitSquad> squad = lesson::UnitDetailOrWait(
        kPromotionTask, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicatePromoteButton(); }));
    if (!squad)
        return;
    lesson::PointAt(*this, m_onActionFin, squad->GetPromoteButton(),
                    lesson::Pointer::At(1, 1).Box("UNIT_PROMOTE_INSTRUCTION_TEXT_01").PassTap());
}

void UnitPromotionSeqState::DoIndicatePromotePopupYesButton()
{
    Ref<UnitPromotionSeqState> self(this);
    Ref<UnitPromotionDetailsHandler> popup = lesson::FindOrWait<UnitPromotionDetailsHandler>(
        kPromotionTask, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicatePromotePopupYesButton(); }));
    if (!popup)
        return;
    // Attached before the arrow is placed, so a tap on Yes cannot come ahead of the listener.
    lesson::Listen(UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote, m_onFailPromote);
    lesson::PointAt(*this, m_onActionFin, popup->GetYesButton(), lesson::Pointer::At(1, 2).PassTap());
}

void UnitPromotionSeqState::ExplainUnitPromote_Complete()
{
    lesson::Story(*this, m_onActionFin, "UNIT_PROMOTE_COMPLETE_NPC_TEXT", 3);
}

// The way out when Yes was tapped without enough gold. It skips the closing story but still
// completes the checkpoint through EndState.
void UnitPromotionSeqState::OnTutorialFailPromote(Args)
{
    objrt::RemoveHandler(UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote, m_onFailPromote);
    sequence_detail::Error("UnitPromotionSeqState - not enough gold to promote in tutorial, ending state now");
    // The arrow at Yes would stay over the gold notice with the lesson gone.
    CleanUpPreviousAction();
    EndState();
}

void UnitPromotionSeqState::onActionFin(Args)
{
    // Clears the finished step before the next one places its arrow, so two steps never show at
    // once.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: DoIndicatePromoteButton(); break;
    case 1: DoIndicatePromotePopupYesButton(); break;
    case 2:
        // The popup step is over. Left attached, the handler would let a later gold failure end
        // the lesson in the middle of the closing story.
        objrt::RemoveHandler(UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote, m_onFailPromote);
        ExplainUnitPromote_Complete();
        break;
    case 3: EndState(); break;
    default: break;
    }
}

// The box is removed every time, since no step here hands its instruction text on to the next.
// That is why this lesson keeps no box flag.
void UnitPromotionSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
}

void UnitPromotionSeqState::EndState()
{
    // Waits still running on the service are stopped before the checkpoint completes; otherwise
    // one could resume and point at something after the lesson.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    m_tutorialState->compCheckPoint();
}

void UnitPromotionSeqState::onExitState()
{
    // Lies outside steps 0 to 3, so onActionFin has no case for it.
    setAction(4);
}
}

using namespace objrt::attrs;

// OnTutorialFailPromote is registered because it is a delegate target, like onActionFin. The
// chooser and the step methods are left out.
OBJRT_REGISTER(game::UnitPromotionSeqState, "", "UnitPromotionSeqState")
{
    using T = game::UnitPromotionSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onFailPromote", &T::m_onFailPromote, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnTutorialFailPromote", &T::OnTutorialFailPromote, Public);
}
