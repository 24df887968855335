/*
 * Leads the player through a unit's enhancement, evolution and weapon, one tap at a time. Each
 * step points an arrow or tells a story and records its ActionID; the tap or the story's end calls
 * onActionFin, which cleans up and picks the next step from m_currentID. The evolution differs:
 * after the promote tap the lesson goes on when the unit screen raises OnEvolveUnitComplete. The
 * steps share two cached delegates, the unit picked up at the enhance step and its display. The
 * lesson ends through EndState, after the closing story or when a needed screen or unit is
 * missing.
 */
#include "game/tutorial/sequences/UnitDetailSeqState.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/screens/party/UnitSelectLayerHandler.h"

#include "api/Physics.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using Items = objrt::Array<Ref<UIUnitDragListItem>>;

namespace
{
// The screen's arrows all point the default way and pass the tap to the control.
lesson::Pointer Arrow(UnitDetailSeqState::ActionID id)
{
    // The id becomes the step's action number, on which onActionFin later switches, so an arrow
    // built with another step's id would send the lesson down that step's branch.
    return lesson::Pointer::At(1, static_cast<int32_t>(id)).PassTap();
}

// Without a popup service nothing is shown, and the callers still give up their step.
void ErrorPopup(const char* message, bool aboveEverything)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(sequence_detail::Text("Error"), sequence_detail::Text(message),
                                     sequence_detail::Text(""), aboveEverything, nullptr, false);
}
}

// Each delegate is built once and kept, because the object added to an event is also the one
// handed to RemoveHandler later. A second entry finds both set and keeps them.
void UnitDetailSeqState::EnsureHandlers()
{
    Ref<UnitDetailSeqState> self(this);
    if (!m_onActionFin)
        m_onActionFin = objrt::NewDelegate<UlviAction>(self, &UnitDetailSeqState::onActionFin);
    if (!m_onEvolveAnimFin)
        m_onEvolveAnimFin = objrt::NewDelegate<UlviAction>(self, &UnitDetailSeqState::OnEvolveAnimFin);
}

// An element outside 3 to 6 gives 0, which PrepareLeaderUnit takes as no match. A leader of
// element 5 gives 40, so the first owned unit in the list with master id 40 is prepared.
uint32_t UnitDetailSeqState::PreparedUnitFor(int32_t element)
{
    switch (element)
    {
    case 3: return 24; // earth
    case 4: return 28; // air
    case 5: return 40; // fire
    case 6: return 36; // water
    default: return 0;
    }
}

void UnitDetailSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    // The delegates must exist before the first step, which hands m_onActionFin to the click
    // event.
    EnsureHandlers();
    // A second entry of the same object leads the enhance step anew, rather than
    // waiting at it without an arrow.
    m_isEnhanceUnitStarted = false;
    doIndicateDetailButton();
}

// The arrow and the click handler go before EndState, so a later tap does not reach onActionFin
// for a lesson that is over. Callers return straight after it.
void UnitDetailSeqState::EndForMissing(const char* what)
{
    sequence_detail::Error(std::string("[UnitDetailSeqState] - ") + what + ", ending the lesson");
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    EndState();
}

void UnitDetailSeqState::doIndicateDetailButton()
{
    Ref<UnitDetailSeqState> self(this);
    // While the unit screen is missing this gives null and leaves a wait behind, whose action runs
    // this method again from the top. The lambda holds a Ref to the state, so the state lives as
    // long as the wait needs it.
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        lesson::WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->doIndicateDetailButton(); }));
    if (!squad)
        return;
    Ref<Items> items = squad->GetComponentsInChildren<UIUnitDragListItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("DRAG LIST ITEM is null or there is no tutorial unit item!!");
        return;
    }
    // The first owned unit that can still evolve gets the arrow, and -1 stands for none. With an
    // unowned unit at 0, a fully evolved one at 1 and an owned one with an evolution left at 2,
    // target becomes 2.
    int32_t target = -1;
    for (int32_t i = 0; i < items->Length(); ++i)
    {
        Ref<UIUnitDragListItem> item = (*items)[i];
        Ref<Unit> unit = Alive(item) ? item->GetUnitData() : nullptr;
        // The list also shows kinds not owned yet: those cannot be enhanced.
        if (unit && unit->is_aquired && !unit->IsMaxEvolve())
        {
            target = i;
            break;
        }
    }
    if (target < 0)
    {
        ErrorPopup("All units is already max evolved, cannot enhance unit", true);
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowLayer((*items)[target]->get_gameObject(), static_cast<ArrowDirection>(1), true);
    // The unit prepared here is chosen by the leader's element and not by target, so it need not
    // be the one under the arrow. The click handler and the action are set only if there is a
    // leader.
    if (!PrepareLeaderUnit(items))
        return;
    lesson::Listen(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    Set(ActionID::IndicateDetailButton);
}

// True means only that there is a leader: if no item matches, nothing is changed and the lesson
// goes on. The leader is looked up inside the loop, so the test relies on a list that is not
// empty, which the caller has checked.
bool UnitDetailSeqState::PrepareLeaderUnit(const Ref<Items>& items)
{
    for (int32_t i = 0; i < items->Length(); ++i)
    {
        Ref<GamePlayer> player = TutorialPlayer();
        Ref<Unit> leader = player ? player->GetCurrentLeaderUnit() : nullptr;
        if (!leader)
        {
            ErrorPopup("No leader unit assigned, please assign it in party first!", false);
            return false;
        }
        Ref<MUnit> leaderMeta = leader->getMetaUnit();
        // 0 covers a leader without master data as well as an element with no prepared unit; in
        // both cases the test below skips the item.
        const uint32_t prepared = leaderMeta ? PreparedUnitFor(leaderMeta->get_UnitElement()) : 0;
        Ref<UIUnitDragListItem> item = (*items)[i];
        Ref<Unit> unit = Alive(item) ? item->GetUnitData() : nullptr;
        Ref<MUnit> meta = unit ? unit->getMetaUnit() : nullptr;
        if (!unit || prepared == 0 || !unit->is_aquired || !meta || meta->get_ID() != prepared)
            continue;
        // The weapon goes back to the equipment inventory, as unequipping it on the
        // screen does.
        if (Ref<Equipment> weapon = unit->GetWeapon())
            unit->RemoveEquipment(weapon->equipmentId);
        // Back at level 1, the unit has levels to gain at the enhance step. A unit shown at its
        // cap would go straight to the promote button.
        GameUtility::IncreaseUnitLevel_DEBUG(unit->get_ID(), 1);
        // Handlers of OnUnitSelected get a bare array, so the order counts: the item's game
        // object, the unit, whether it is in the squad, and its index. The last two are plain
        // values and are boxed to fit an array of objects.
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = item->get_gameObject();
        (*args)[1] = unit;
        (*args)[2] = objrt::Box(item->IsInSquad());
        (*args)[3] = objrt::Box(item->m_currentIndex);
        // The event is raised by hand, since the player has not tapped this item. The break after
        // it leaves later copies of the same unit alone.
        VantaExtensions::DelegateExtensions::InvokeEvent(UIUnitDragListItem::S().OnUnitSelected, args);
        break;
    }
    return true;
}

// Entered first after the tap on the list, then again after each enhance tap that finds the unit
// below its cap. The unit is read from the display on each pass, so the level test in onActionFin
// looks at the unit last seen on show.
void UnitDetailSeqState::doIndicateEnhanceButton()
{
    Ref<UIUnitSquad> squad = VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    // Kept for the promote step, which refreshes the display after its gifts.
    m_unitDisplay = VantaEngine::Object::FindObjectOfType<UnitSoloDisplay>();
    m_currentSelectedUnit = UnitSoloDisplay::get_GetCurrentUnitDisplay();
    if (!Alive(squad) || !m_currentSelectedUnit)
    {
        EndForMissing("no unit screen or unit shown at the enhance step");
        return;
    }
    // A unit already at its cap has nothing to enhance. The lesson goes on to the promote button
    // without the evolution story, and the old arrow and handler are removed here because
    // onActionFin is not involved in this jump.
    if (m_currentSelectedUnit->IsMaxLevel())
    {
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(true);
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
        doIndicateEvolveButton();
        return;
    }
    // The arrow is set up on the first pass only. CleanUpPreviousAction leaves it in place for
    // this action, so a second PointAt would set it up again while the first is still there.
    if (!m_isEnhanceUnitStarted)
        lesson::PointAt(*this, m_onActionFin, squad->GetEnhanceButton(),
                        Arrow(ActionID::indicateEnhanceButton).Box("INSTRUCTION_TEXT_0008"));
    Set(ActionID::indicateEnhanceButton);
    m_isEnhanceUnitStarted = true;
}

void UnitDetailSeqState::doIndicateConfirmBtn()
{
    Ref<UnitDetailSeqState> self(this);
    Ref<UnitSelectLayerHandler> select = lesson::FindOrWait<UnitSelectLayerHandler>(
        lesson::WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->doIndicateConfirmBtn(); }));
    if (!select)
        return;
    lesson::PointAt(*this, m_onActionFin, select->get_getConfirmBtn(),
                    Arrow(ActionID::indicateConfirmBtn).Box("INSTRUCTION_TEXT_01"));
}

void UnitDetailSeqState::DoIndicateFuseBtn()
{
    // The unit screen is looked up, as the fusion step always did, and not used.
    (void)VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialInstructionBox(sequence_detail::Text("INSTRUCTION_TEXT_01"), true);
    // This step has no arrow, so the click handler and the action, which the arrow steps leave to
    // PointAt, are set by hand.
    lesson::Listen(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    Set(ActionID::IndicateFuseBtn);
}

void UnitDetailSeqState::doIndicateEnhanceSkipButton()
{
    Ref<UnitDetailSeqState> self(this);
    Ref<UIUnitEnhanceSuccess> success = lesson::FindOrWait<UIUnitEnhanceSuccess>(
        lesson::WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->doIndicateEnhanceSkipButton(); }));
    if (!success)
        return;
    lesson::PointAt(*this, m_onActionFin, success->get_getBtnSkip(),
                    Arrow(ActionID::indicateEnhanceSkipButton).Box("INSTRUCTION_TEXT_01"));
}

void UnitDetailSeqState::doIndicateEvolveConfirmButton()
{
    (void)VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    // Neither an arrow nor a text box is set up here; the step just listens for a tap.
    lesson::Listen(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    Set(ActionID::IndicateEvolveConfrim);
}

void UnitDetailSeqState::doIndicateHomeButton()
{
    Ref<NavigationLayerHandler> navigation = VantaEngine::Object::FindObjectOfType<NavigationLayerHandler>();
    if (!Alive(navigation))
    {
        EndForMissing("no navigation bar at the home button step");
        return;
    }
    // The tap shares the EndState case of onActionFin with the closing story.
    lesson::PointAt(*this, m_onActionFin, navigation->get_getHomeBtn(), Arrow(ActionID::IndicateHomeButton));
}

void UnitDetailSeqState::ExplainEvolveUnit()
{
    // The end of the story calls m_onActionFin just as a tap does, and the id passed here leads on
    // to the promote button.
    lesson::Story(*this, m_onActionFin, "TUTORIAL_TEXT_0008", static_cast<int32_t>(ActionID::ExplainEvolveUnit));
}

void UnitDetailSeqState::doIndicateEvolveButton()
{
    Ref<UIUnitSquad> squad = VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    if (!Alive(squad) || !squad->get_getCurrentUnit())
    {
        EndForMissing("no unit screen or unit at the evolution step");
        return;
    }
    // The requirement is asked for again before each gift, because filling one gap may bring up
    // the next. A unit reported short of gold, then of level, then of materials gets all three;
    // one that lacks only materials passes the first two tests untouched.
    if (squad->CheckUnitPromoteRequirements() == static_cast<int32_t>(promoteCondition::failGold))
        squad->AddGoldToEvolveForTutorial();
    if (squad->CheckUnitPromoteRequirements() == static_cast<int32_t>(promoteCondition::failLevel))
        squad->AddUnitToMaxLevelForTutorial();
    if (squad->CheckUnitPromoteRequirements() == static_cast<int32_t>(promoteCondition::failMat))
        squad->AddMaterialsToEvolveForTutorial();
    // The display was stored at the enhance step and may have been destroyed since, hence the
    // Alive test.
    if (Alive(m_unitDisplay))
        m_unitDisplay->Refresh();
    lesson::PointAt(*this, m_onActionFin, squad->GetPromoteButton(), Arrow(ActionID::IndicateEvolveButton));
}

// Runs on the screen's report and not on a tap. It removes itself first, so a later evolution does
// not start the equipment story again.
void UnitDetailSeqState::OnEvolveAnimFin(Args)
{
    objrt::RemoveHandler(UIUnitSquad::S().OnEvolveUnitComplete, m_onEvolveAnimFin);
    Ref<UIUnitSquad> squad = VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    // With its collider off, the enhance button takes no taps while the weapon steps run.
    if (Alive(squad) && Alive(squad->GetEnhanceButton()))
        if (Ref<VantaEngine::Collider> collider = squad->GetEnhanceButton()->GetComponent<VantaEngine::Collider>();
            Alive(collider))
            collider->set_enabled(false);
    ExplainIndicateEquip();
}

// The ids do not follow the order of play: this story is 15, and after it come the weapon button,
// 13, and the equip button, 14.
void UnitDetailSeqState::ExplainIndicateEquip()
{
    lesson::Story(*this, m_onActionFin, "TUTORIAL_TEXT_0009", static_cast<int32_t>(ActionID::ExplainEquipItem));
}

void UnitDetailSeqState::doIndicateGearButton()
{
    Ref<UIUnitSquad> squad = VantaEngine::Object::FindObjectOfType<UIUnitSquad>();
    Ref<Unit> unit = Alive(squad) ? squad->get_getCurrentUnit() : nullptr;
    if (!unit)
    {
        EndForMissing("no unit screen or unit at the weapon step");
        return;
    }
    if (Ref<GamePlayer> player = TutorialPlayer())
    {
        // A missing inventory counts as no weapons. Equipment is added only if the unit has no
        // weapon to choose from, so that the equip screen has something to list; a player with one
        // fitting weapon gets nothing.
        auto weapons = player->equipment_inventory ? player->GetUnitEquipItem(unit, EquipmentType::Weapon) : nullptr;
        if (!weapons || weapons->get_Count() == 0)
            GameUtility::AddAllEquipmentInInventory_DEBUG(EquipmentType::Weapon);
    }
    lesson::PointAt(*this, m_onActionFin, squad->GetWeaponEquipButton(), Arrow(ActionID::indicateGearButton));
}

void UnitDetailSeqState::doIndicateEquipButton()
{
    Ref<UIEquip> equip = VantaEngine::Object::FindObjectOfType<UIEquip>();
    if (!Alive(equip))
    {
        Ref<UnitDetailSeqState> self(this);
        // The weapon tap opens the equip screen, which may not exist yet. GetSelectedType runs its
        // action only for a screen that appears after the wait began, which fits here because none
        // was found just above.
        lesson::StartWait(lesson::WaitStart::ServiceCoroutine,
                          GetSelectedType<UIEquip>(
                              objrt::NewDelegate<UlviAction>([self](Args) { self->doIndicateEquipButton(); })));
        return;
    }
    auto items = equip->GetComponentsInChildren<UIEquipmentDragListItem>();
    // Only the first card is used, so it is the only one that has to be alive.
    if (!items || items->Length() == 0 || !Alive((*items)[0]))
    {
        EndForMissing("the equip screen lists no equipment");
        return;
    }
    // A card without an equip button of its own equips on a tap on the card.
    Ref<VantaEngine::GameObject> button = (*items)[0]->get_getEquipButton();
    if (!Alive(button))
        button = (*items)[0]->get_gameObject();
    lesson::PointAt(*this, m_onActionFin, button, Arrow(ActionID::IndicateEquipItem));
}

void UnitDetailSeqState::ExplainIndicateUnitEnhanceFinish()
{
    lesson::Story(*this, m_onActionFin, "TUTORIAL_TEXT_0010",
                  static_cast<int32_t>(ActionID::ExplainIndicateUnitEnhanceFinish));
}

// In order of play the actions are 0, 1, 9, 10, 15, 13, 14 and 16. Action 1 may repeat, and
// between 10 and 15 OnEvolveAnimFin moves the lesson on instead of this switch.
void UnitDetailSeqState::onActionFin(Args)
{
    // Read before the next step starts, because that step overwrites m_currentID.
    const auto finished = static_cast<ActionID>(m_currentID);
    CleanUpPreviousAction(finished);
    switch (finished)
    {
    case ActionID::IndicateDetailButton: doIndicateEnhanceButton(); break;
    case ActionID::indicateEnhanceButton:
    {
        // The cap comes from the master data. At level 4 of 5 the enhance step goes on; at 5 of 5
        // the evolution story follows. A missing unit or master record also leads to the story
        // rather than repeating the step.
        Ref<MUnit> meta = m_currentSelectedUnit ? m_currentSelectedUnit->getMetaUnit() : nullptr;
        if (meta && m_currentSelectedUnit->GetCurrentLevel() < meta->get_MaxLevel())
        {
            doIndicateEnhanceButton();
            break;
        }
        // The first cleanup kept the arrow and box, since the finished action was the enhance
        // button. Passing a different id clears them before the story begins.
        CleanUpPreviousAction(ActionID::ExplainEvolveUnit);
        ExplainEvolveUnit();
        break;
    }
    case ActionID::ExplainEvolveUnit: doIndicateEvolveButton(); break;
    // No new step starts here: m_currentID stays at IndicateEvolveButton until the screen reports
    // the evolution complete.
    case ActionID::IndicateEvolveButton: lesson::Listen(UIUnitSquad::S().OnEvolveUnitComplete, m_onEvolveAnimFin); break;
    case ActionID::indicateGearButton: doIndicateEquipButton(); break;
    case ActionID::IndicateEquipItem: ExplainIndicateUnitEnhanceFinish(); break;
    case ActionID::ExplainEquipItem: doIndicateGearButton(); break;
    case ActionID::ExplainIndicateUnitEnhanceFinish:
    case ActionID::IndicateHomeButton: EndState(); break;
    // Other actions, DoNothing among them, are cleaned up and start no step.
    default: break;
    }
}

void UnitDetailSeqState::CleanUpPreviousAction(ActionID finished)
{
    // The enhance button's arrow, box and tap stay for the taps that follow.
    if (finished == ActionID::indicateEnhanceButton)
        return;
    // Both kinds of step are cleared whichever one has finished, as taps and stories share
    // m_onActionFin.
    sequence_detail::ClearTouchStep(ProjectCollisionBox::S().OnClicked, m_onActionFin, true, true);
    sequence_detail::ClearStoryStep(m_onActionFin);
}

void UnitDetailSeqState::EndState()
{
    TutorialSeqState::EndState();
    Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    Ref<TutorialCPstate> current = Alive(service) ? service->get_getCurrTutoCP() : nullptr;
    // Only while checkpoint 41 is current does the owner get compCheckPoint; under any other id
    // the sequence ends without it.
    if (current && current->GetId() == kHostCheckpoint && m_tutorialState)
        m_tutorialState->compCheckPoint();
}

void UnitDetailSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // DoNothing has no case in onActionFin, so a call that still arrives after the exit starts no
    // step.
    Set(ActionID::DoNothing);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
}
}

using namespace objrt::attrs;

// The strings are the names the class and its members have in the object runtime, so renaming a
// C++ member does not rename it here. Steps such as doIndicateGearButton are not listed and are
// reached from C++ alone.
OBJRT_REGISTER(game::UnitDetailSeqState, "", "UnitDetailSeqState")
{
    using T = game::UnitDetailSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_currentSelectedUnit", &T::m_currentSelectedUnit, Private);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Private);
    c.Field("m_isEnhanceUnitStarted", &T::m_isEnhanceUnitStarted, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onEvolveAnimFin", &T::m_onEvolveAnimFin, Private);
    // These four override methods of the base class, hence Virtual.
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnEvolveAnimFin", &T::OnEvolveAnimFin, Public);
    c.Method("doIndicateConfirmBtn", &T::doIndicateConfirmBtn, Private);
    c.Method("DoIndicateFuseBtn", &T::DoIndicateFuseBtn, Private);
    c.Method("doIndicateEnhanceSkipButton", &T::doIndicateEnhanceSkipButton, Private);
    c.Method("doIndicateEvolveConfirmButton", &T::doIndicateEvolveConfirmButton, Private);
    c.Method("doIndicateHomeButton", &T::doIndicateHomeButton, Private);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::UnitDetailSeqState::ActionID, "", "ActionID")
{
    // The pairs below repeat the header's ActionID by hand, so a new or renumbered action has to
    // be changed in both places.
    c.Nested<game::UnitDetailSeqState>();
    c.Enum({
        {"IndicateDetailButton", 0}, {"indicateEnhanceButton", 1}, {"indicateMaterial", 2}, {"indicateXpUnit", 3},
        {"indicateConfirmBtn", 4}, {"IndicateFuseBtn", 5}, {"DoWaitEnhanceFin", 6}, {"indicateEnhanceSkipButton", 7},
        {"indicateLevelUpButton", 8}, {"ExplainEvolveUnit", 9}, {"IndicateEvolveButton", 10},
        {"IndicateEvolveConfrim", 11}, {"IndicateEvolveSkipButton", 12}, {"indicateGearButton", 13},
        {"IndicateEquipItem", 14}, {"ExplainEquipItem", 15}, {"ExplainIndicateUnitEnhanceFinish", 16},
        {"IndicateSummonButton", 17}, {"IndicateHomeButton", 18}, {"DoNothing", 19},
    });
}
