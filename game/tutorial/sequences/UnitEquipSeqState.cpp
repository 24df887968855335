/*
 * Leads the player through equipping a weapon as a chain of numbered steps. Each step looks up its
 * screen, places an arrow and hands over m_onActionFin; when that fires, onActionFin cleans up and
 * uses m_currentID to start the next step. A step whose screen is not found yet passes itself as a
 * retry callback and returns, so it later runs again from its top. The chain ends in EndState,
 * after the closing story or at once when no unit needs a weapon, and EndState completes the
 * checkpoint.
 */
#include "game/tutorial/sequences/UnitEquipSeqState.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"

namespace game
{
using objrt::Ref;

constexpr auto kEquipTask = lesson::WaitStart::Task;

// The delegate is built once and kept, so the instance handed to each step is the same one the
// cleanup passes on. Entering the state again reuses it.
void UnitEquipSeqState::EnsureHandlers()
{
    if (!m_onActionFin)
        m_onActionFin = objrt::NewDelegate<UlviAction>(Ref<UnitEquipSeqState>(this), &UnitEquipSeqState::onActionFin);
}

void UnitEquipSeqState::onEnterState()
{
    D::Warn(System::String::NewUtf8("[UnitEquipSeqState] - Enter unit equip sequence"), false);
    TutorialSeqState::onEnterState();
    // Must come before the first step, which passes m_onActionFin on.
    EnsureHandlers();
    SelectEquipUnit();
}

// Runs up to two passes over the items: the tutorial unit alone, then any unit that fits. With an
// unarmed unit A listed before the unarmed tutorial unit, the first pass returns the tutorial
// unit; if that one already has a weapon, the first pass finds nothing and the second returns A.
Ref<UIUnitDragListItem> UnitEquipSeqState::ChooseUnitItem(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items)
{
    auto pick = [&](bool tutorialOnly) -> Ref<UIUnitDragListItem> {
        // A null array fails the condition at once, so the pass returns null.
        for (int32_t i = 0; items && i < items->Length(); ++i)
        {
            Ref<UIUnitDragListItem> item = (*items)[i];
            if (!Alive(item))
                continue;
            Ref<Unit> unit = item->GetUnitData();
            if (!unit || !unit->is_aquired || unit->GetWeapon())
                continue;
            if (!tutorialOnly || item->GetUnitID() == GameConstant::TUTORIAL_ENHANCE_UNIT_ID)
                return item;
        }
        return nullptr;
    };
    Ref<UIUnitDragListItem> chosen = pick(true);
    return chosen ? chosen : pick(false);
}

void UnitEquipSeqState::SelectEquipUnit()
{
    // The retry lambda captures this reference, which keeps the state alive while the wait is
    // pending.
    Ref<UnitEquipSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kEquipTask, objrt::NewDelegate<UlviAction>([self](Args) { self->SelectEquipUnit(); }));
    if (!squad)
        return;
    auto items = squad->GetComponentsInChildren<UIUnitDragListItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[UnitEquipSeqState] - No UIUnitDragListItem found under the unit screen");
        return;
    }
    Ref<UIUnitDragListItem> chosen = ChooseUnitItem(items);
    if (!chosen)
    {
        // Each acquired unit already has a weapon, so there is nothing to point at. The lesson
        // ends here and its checkpoint still counts as completed.
        setAction(0);
        EndState();
        return;
    }
    // The second number given to At is the step number: 0 here leads to case 0 in onActionFin.
    lesson::PointAt(*this, m_onActionFin, chosen->get_gameObject(), lesson::Pointer::At(1, 0).PassTap());
}

void UnitEquipSeqState::IndicateEquipWeapon()
{
    Ref<UnitEquipSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::UnitDetailOrWait(
        kEquipTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateEquipWeapon(); }));
    if (!squad)
        return;
    // Sits after the squad check, so a pass that only starts a wait gives nothing. It comes before
    // the arrow because the next step needs an entry on the equip screen: a count of 0 or a
    // missing inventory gets one piece, a count of 3 gets none.
    if (Ref<GamePlayer> player = TutorialPlayer())
        if (!player->equipment_inventory || player->equipment_inventory->get_Count() == 0)
            player->AddEquipment(kGivenEquipmentId, 1);
    // Keeps this step's instruction box through the next cleanup. The tap on the weapon button
    // makes CleanUpPreviousAction pass false and then set the flag back to true, so the cleanup
    // after step 2 takes the box away.
    m_destroyTutorialBox = false;
    lesson::PointAt(*this, m_onActionFin, squad->GetWeaponEquipButton(),
                    lesson::Pointer::At(1, 1).Box("UNIT_EQUIP_INSTRUCTION_TEXT_02").PassTap());
}

void UnitEquipSeqState::IndicateEquipFirstAvailableWeapon()
{
    Ref<UnitEquipSeqState> self(this);
    Ref<UIEquip> equip = lesson::FindOrWait<UIEquip>(
        kEquipTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateEquipFirstAvailableWeapon(); }));
    if (!equip)
        return;
    auto items = equip->GetComponentsInChildren<UIEquipmentDragListItem>();
    // Only the first entry gets the arrow, so it alone has to be alive.
    if (!items || items->Length() == 0 || !Alive((*items)[0]))
    {
        sequence_detail::Error("UnitEquipSeqState] - equip items == 0");
        return;
    }
    lesson::PointAt(*this, m_onActionFin, (*items)[0]->get_gameObject(), lesson::Pointer::At(1, 2).PassTap());
}

void UnitEquipSeqState::ExplainEquipComplete()
{
    lesson::Story(*this, m_onActionFin, "UNIT_EQUIP_COMPLETE_NPC_TEXT", 3);
}

void UnitEquipSeqState::onActionFin(Args)
{
    // Has to run before the switch: the next step places its own arrow, and IndicateEquipWeapon
    // clears the box flag that this call sets to true.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: IndicateEquipWeapon(); break;
    case 1: IndicateEquipFirstAvailableWeapon(); break;
    case 2: ExplainEquipComplete(); break;
    case 3: EndState(); break;
    default: break;
    }
}

// The box flag works for one cleanup only. A step that wants its box to outlive its own tap must
// clear the flag each time.
void UnitEquipSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::ExactlyOne, m_destroyTutorialBox, false);
    m_destroyTutorialBox = true;
}

void UnitEquipSeqState::EndState()
{
    TutorialSeqState::EndState();
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(true);
    // The call names no coroutine, so it is not limited to those this lesson started.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // Comes last, once the arrow layer and the coroutines are gone, so what follows the checkpoint
    // starts without them.
    m_tutorialState->compCheckPoint();
}

void UnitEquipSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // 4 is one past the last step and has no case in onActionFin.
    setAction(4);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEquipSeqState, "", "UnitEquipSeqState")
{
    using T = game::UnitEquipSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
}
