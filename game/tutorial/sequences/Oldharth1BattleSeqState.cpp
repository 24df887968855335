/*
 * Teaches elements, the heroic rush and combos during a battle, as coroutines stored as tasks
 * under action ids. getTutorialTask() and getBattleActionTask() hand out the task for the current
 * id; a coroutine shows its step and then yields until m_currentID changes. Taps, swipes and story
 * ends change the id through onActionFin(). Between lessons the id rests at 6, where
 * DoTransition() looks at the wave to choose what follows, and 10 marks the end. The lessons rely
 * on the battle objects delivered by assignMainUIHandler().
 */
#include "game/tutorial/sequences/Oldharth1BattleSeqState.h"

#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "objrt/box.h"

namespace game
{
using namespace sequence_detail;
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
// Supplies the text for the log line about a missing combo target; a value outside the six
// elements reads NONE.
const char* ElementName(ELEMENT_TYPE element)
{
    switch (element)
    {
    case ELEMENT_TYPE::EARTH: return "EARTH";
    case ELEMENT_TYPE::AIR: return "AIR";
    case ELEMENT_TYPE::FIRE: return "FIRE";
    case ELEMENT_TYPE::WATER: return "WATER";
    case ELEMENT_TYPE::DARK: return "DARK";
    case ELEMENT_TYPE::LIGHT: return "LIGHT";
    default: return "NONE";
    }
}
}

// Swipes get their own delegate because OnDragged() must measure the movement before it lets
// onActionFin() advance the step.
void Oldharth1BattleSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<Oldharth1BattleSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &Oldharth1BattleSeqState::onActionFin);
    m_onDragged = objrt::NewDelegate<UlviAction>(self, &Oldharth1BattleSeqState::OnDragged);
}

// Replaces an existing entry for the id. Step 6 depends on this, as it is queued again while its
// old entry is still there.
void Oldharth1BattleSeqState::AddStep(int32_t id, Coro step)
{
    m_actionTaskDict->Remove(id);
    m_actionTaskDict->Add(id, Task::Create(Task::Enumerator(std::move(step)), false));
}

void Oldharth1BattleSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignAction, NoArgs());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignUIHandler, NoArgs());
    setAction(0);
    // A coroutine runs through once, so entering again needs new ones. Ids 2 and 7 get no entry
    // because step 1's coroutine covers them; 4 and 5 belong to step 3's in the same way.
    m_actionTaskDict->Clear();
    AddStep(0, DoBattleExplain());
    AddTransitionStep();
    AddStep(1, DoExplainElementCorrelation());
    AddStep(3, DoIndicateCombo1());
}

// The order in the array matters: menu handler, PVE control, battle manager. A null or short array
// leaves the fields as they were.
void Oldharth1BattleSeqState::assignMainUIHandler(Args args)
{
    if (!args || args->Length() < 3)
        return;
    m_battleMenuHandler = (*args)[0].As<BattleMenuHandler>();
    m_battlePveControl = (*args)[1].As<PVEControl>();
    m_battleManager = (*args)[2].As<GameObject>();
}

Ref<Task> Oldharth1BattleSeqState::getTutorialTask()
{
    // The end id has no task by design, so it returns before the lookup that would log an error.
    if (m_currentID == 10)
        return nullptr;
    Ref<Task> task{};
    if (!m_actionTaskDict->TryGetValue(m_currentID, task))
    {
        Error("m_actionTaskDict at Oldharth1BattleSeq does not contains that key!!");
        return nullptr;
    }
    return task;
}

// Answers only for the element and heroic rush ids. A missing entry gives null without a log line,
// unlike getTutorialTask().
Ref<Task> Oldharth1BattleSeqState::getBattleActionTask()
{
    Ref<Task> task{};
    if ((m_currentID == 1 || m_currentID == 2 || m_currentID == 7) && m_actionTaskDict->TryGetValue(m_currentID, task))
        return task;
    return nullptr;
}

// A full battle runs 0, 6, 1, 2, 7, 6, 3, 4, 5, 10. The two moves out of 6 come from
// DoTransition(), not from here. At 10 a further call waits for the reward scene.
void Oldharth1BattleSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: setAction(6); break;
    case 1: setAction(2); break;
    case 2: setAction(7); break;
    case 3: setAction(4); break;
    case 4: setAction(5); break;
    case 5: setAction(10); break;
    case 7: setAction(6); break;
    case 10: DoWaitTillBattleSceneFinished(); break;
    default: break;
    }
}

// A step that wants its instruction box kept clears m_destroyTutorialBox beforehand. The flag is
// restored last, after both touch clean-ups have read it, so the exception holds for one clean-up.
void Oldharth1BattleSeqState::CleanUpPreviousAction()
{
    ClearTouchStep(ProjectCollisionBox::S().OnClicked, m_onActionFin, m_destroyTutorialBox, true);
    ClearTouchStep(ProjectCollisionBox::S().OnDragged, m_onDragged, m_destroyTutorialBox, true);
    ClearStoryStep(m_onActionFin);
    m_destroyTutorialBox = true;
}

Coro Oldharth1BattleSeqState::WaitWhile(int32_t actionID)
{
    while (m_currentID == actionID)
        co_yield nullptr;
}

Coro Oldharth1BattleSeqState::DoBattleExplain()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("TUTORIAL_TEXT_0002"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    // The story's end moves the id from 0 to 6, which lets this coroutine finish.
    while (m_currentID == 0)
        co_yield nullptr;
}

// Between lessons: the wave being entered picks the next one. The task is made anew
// after each run, so the next request at 6 checks again.
int32_t Oldharth1BattleSeqState::NextLesson(int32_t previousID, int32_t wave)
{
    // After the opening story (0), wave 2 starts lesson 1; after a later lesson, wave 3 starts
    // lesson 3. Anything else gives 6, meaning stay: previous 0 in wave 1, or previous 7 in wave
    // 2.
    if (previousID != 0)
        return wave == 3 ? 3 : 6;
    return wave == 2 ? 1 : 6;
}

Coro Oldharth1BattleSeqState::DoTransition()
{
    // Without a live control the wave reads 0, which selects no lesson. For a result of 6
    // setAction() is not called, so the id and m_prevID stay as they are for the next check.
    const int32_t wave = Alive(m_battlePveControl) ? m_battlePveControl->GetCurrentWave() : 0;
    if (const int32_t next = NextLesson(m_prevID, wave); next != 6)
        setAction(next);
    // Calling DoTransition() here only creates the next coroutine. Its body waits to be run, so
    // the step can queue its own successor without endless recursion.
    AddTransitionStep();
    co_yield nullptr;
}

void Oldharth1BattleSeqState::AddTransitionStep()
{
    AddStep(6, DoTransition());
}

// One coroutine carries three ids: 1 for the combo info button, 2 for closing the popup and 7 for
// the heroic rush. Each loop ends when onActionFin() moves the id on, and the next part is shown
// after it.
Coro Oldharth1BattleSeqState::DoExplainElementCorrelation()
{
    if (Alive(m_battleMenuHandler))
    {
        m_battleMenuHandler->enableComboInfoButton(true);
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialInstructionBox(Text("COMBO_INSTRUCTION_TEXT_01"), true);
            popups->ShowTutorialArrowLayer(m_battleMenuHandler->get_GetComboInfoButton(), ArrowDirection::OPPOSITE,
                                           true);
        }
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    // The box must survive this tap, because the next step puts its text into the open box instead
    // of making a new one.
    m_destroyTutorialBox = false;
    while (m_currentID == 1)
        co_yield nullptr;
    IndicateCloseBattleElementPopup();
    while (m_currentID == 2)
        co_yield nullptr;
    IndicateHeroicRush();
    while (m_currentID == 7)
        co_yield nullptr;
}

// If the popup is not open yet, the wait calls this again. Meanwhile the lesson's coroutine keeps
// looping on id 2.
void Oldharth1BattleSeqState::IndicateCloseBattleElementPopup()
{
    Ref<Oldharth1BattleSeqState> self(this);
    Ref<ComboSettingsPopupHandler> popup =
        FindOrWait<ComboSettingsPopupHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateCloseBattleElementPopup(); }));
    if (!popup)
        return;
    // The open instruction box is drawn above the popup.
    Ref<GameObject> box = GameObject::Find(Text("TutorialArrowBoxLayer(Clone)"));
    if (Alive(box))
        if (Ref<VantaEngine::Camera> camera = box->GetComponentInChildren<VantaEngine::Camera>(); Alive(camera))
            camera->set_depth(100.0f);
    if (Ref<PopupService> popups = Popups())
    {
        // false reuses the box kept from the previous step.
        popups->ShowTutorialInstructionBox(Text("COMBO_ELEMENT_INSTRUCTION_TEXT"), false);
        popups->ShowTutorialArrowLayer(popup->get_GetComboCloseButton(), ArrowDirection::DEFAULT, true);
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
}

// Returns the button of the first earth unit in slots 0 to 4, with its MP set to 1.0, or null.
// With fire in slot 0 and earth in slots 2 and 3, slot 2 is charged and slot 3 is left alone.
Ref<PlayerAvatarPushButtonHandler> Oldharth1BattleSeqState::ChargeHeroicRushUnit()
{
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    if (!Alive(m_battleMenuHandler) || !units)
        return nullptr;
    for (int32_t slot = 0; slot <= 4; ++slot)
    {
        Ref<PlayerAvatarPushButtonHandler> button = m_battleMenuHandler->getPlayerAvatarPushButtonHandler(slot);
        if (!Alive(button) || !button->get_hasUnit())
            continue;
        // The unit list is not indexed by slot, so each slot is matched through the formation
        // index.
        for (int32_t i = 0; i < units->get_Count(); ++i)
        {
            Ref<GameObject> unit = units->get_Item(i);
            Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
            if (!Alive(data) || data->get_formationIndex() != slot || data->get_elementType() != ELEMENT_TYPE::EARTH)
                continue;
            data->setMP(1.0f);
            // The button is refreshed after the data changes so that it picks up the new MP.
            button->updateMP();
            return button;
        }
    }
    return nullptr;
}

void Oldharth1BattleSeqState::IndicateHeroicRush()
{
    Ref<PopupService> popups = Popups();
    if (popups)
        popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0002"), true);
    Ref<PlayerAvatarPushButtonHandler> chosen = ChargeHeroicRushUnit();
    if (!chosen)
    {
        // Without an earth unit there is nothing to swipe: the lesson is passed.
        Error("[OldharthBattle1SeqState] no heroic rush unit found for element type : EARTH");
        // Moves the id from 7 to 6 before the caller reaches its loop on 7, so that loop ends at
        // once.
        onActionFin(NoArgs());
        return;
    }
    if (popups)
        popups->ShowTutorialSwipeArrowLayer(chosen->get_gameObject(), ArrowDirection::DEFAULT, true, true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
    objrt::AddHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
}

// A swipe counts when its y movement is more than 20: 25 advances the step, exactly 20 does not,
// nor does a sideways or negative one. The handler stays on after a short swipe, so the player can
// try again.
void Oldharth1BattleSeqState::OnDragged(Args args)
{
    if (!args || args->Length() < 1 || !(*args)[0])
        return;
    const VantaEngine::Vector2 delta = objrt::Unbox<VantaEngine::Vector2>((*args)[0]);
    if (delta.y > 20.0f)
        onActionFin(NoArgs());
}

// Finds the ordinal-th unit of an element, counting from 1 and going down from slot 5. With earth
// in slots 1 and 4, ordinal 1 gives slot 4, ordinal 2 gives slot 1 and ordinal 3 gives null.
Ref<PlayerAvatarPushButtonHandler> Oldharth1BattleSeqState::FindComboAvatar(ELEMENT_TYPE element, int32_t ordinal)
{
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    if (!Alive(m_battleMenuHandler) || !units)
        return nullptr;
    int32_t count = 0;
    for (int32_t slot = 5; slot >= 0; --slot)
    {
        Ref<PlayerAvatarPushButtonHandler> button = m_battleMenuHandler->getPlayerAvatarPushButtonHandler(slot);
        if (!Alive(button) || !button->get_hasUnit())
            continue;
        for (int32_t i = 0; i < units->get_Count(); ++i)
        {
            Ref<GameObject> unit = units->get_Item(i);
            Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
            // The count comes last in the condition, so it rises only for a unit that matches both
            // slot and element.
            if (Alive(data) && data->get_formationIndex() == slot && data->get_elementType() == element &&
                ++count == ordinal)
                return button;
        }
    }
    return nullptr;
}

// On false nothing has been shown or subscribed, so no tap would ever end the step; the caller has
// to advance it.
bool Oldharth1BattleSeqState::DoSelectAvatarButton(ELEMENT_TYPE element, int32_t ordinal)
{
    Ref<PlayerAvatarPushButtonHandler> button = FindComboAvatar(element, ordinal);
    if (!button)
    {
        Error(std::string("[OldharthBattle1SeqState] no combo found for element type : ") + ElementName(element));
        return false;
    }
    if (Ref<PopupService> popups = Popups())
    {
        // Only the first target, id 3, makes a new box. The following ones write into the box that
        // the steps before them kept.
        popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0007"), m_currentID == 3);
        popups->ShowTutorialArrowLayer(button->get_gameObject(), ArrowDirection::DEFAULT, true);
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    return true;
}

// One combo target: its arrow, or, when the party lacks the unit, the step passed so
// the battle goes on.
#define OLDHARTH_COMBO_STEP(id, element, ordinal, keepBox)                                                    \
    m_destroyTutorialBox = !(keepBox);                                                                         \
    if (!DoSelectAvatarButton(element, ordinal))                                                               \
        onActionFin(NoArgs());                                                                                 \
    while (m_currentID == (id))                                                                                \
        co_yield nullptr;

Coro Oldharth1BattleSeqState::DoIndicateCombo1()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0005"), true);
    // The keep flag is set before the target is sought, since a failed search calls onActionFin(),
    // whose clean-up reads it. With just one earth unit in the party, id 4 turns to 5 at once, its
    // loop is skipped and the fire target follows.
    OLDHARTH_COMBO_STEP(3, ELEMENT_TYPE::EARTH, 1, true)
    OLDHARTH_COMBO_STEP(4, ELEMENT_TYPE::EARTH, 2, true)
    OLDHARTH_COMBO_STEP(5, ELEMENT_TYPE::FIRE, 1, false)
}

// Starts at the second earth target, then runs the fire step as a coroutine on the service and
// yields its completion, so this one finishes after it.
Coro Oldharth1BattleSeqState::DoIndicateCombo2()
{
    OLDHARTH_COMBO_STEP(4, ELEMENT_TYPE::EARTH, 2, true)
    co_yield Ref<System::Object>(StartOnService(DoIndicateCombo3())->get_UntilDone());
}

Coro Oldharth1BattleSeqState::DoIndicateCombo3()
{
    OLDHARTH_COMBO_STEP(5, ELEMENT_TYPE::FIRE, 1, false)
}

#undef OLDHARTH_COMBO_STEP

// Ends the lesson if the reward scene is there; otherwise the wait calls this method again, and
// the test is repeated before EndState() runs.
void Oldharth1BattleSeqState::DoWaitTillBattleSceneFinished()
{
    if (Alive(VantaEngine::Object::FindObjectOfType<BattleRewardSceneNewHandler>()))
    {
        EndState();
        return;
    }
    Ref<Oldharth1BattleSeqState> self(this);
    StartOnService(DoWaitTillFindSelectedType<BattleRewardSceneNewHandler>(
        objrt::NewDelegate<UlviAction>([self](Args) { self->DoWaitTillBattleSceneFinished(); })));
}

void Oldharth1BattleSeqState::onExitState()
{
    // Set first: loops waiting on another id see the change and end, and getTutorialTask() gives
    // null from here on.
    setAction(10);
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // These events are shared with other lessons, so both delegates come off, whichever step was
    // open when the state was left.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
}
}

using namespace objrt::attrs;

// The step coroutines are left out of this list; they are reached through the tasks queued in
// onEnterState().
OBJRT_REGISTER(game::Oldharth1BattleSeqState, "", "Oldharth1BattleSeqState")
{
    using T = game::Oldharth1BattleSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_battleMenuHandler", &T::m_battleMenuHandler, Private);
    c.Field("m_battlePveControl", &T::m_battlePveControl, Private);
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_comboBtnList", &T::m_comboBtnList, Private);
    c.Field("m_selectedComboElementTypeList", &T::m_selectedComboElementTypeList, Private);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onDragged", &T::m_onDragged, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("getTutorialTask", &T::getTutorialTask, Public | Virtual);
    c.Method("getBattleActionTask", &T::getBattleActionTask, Public | Virtual);
    c.Method("OnDragged", &T::OnDragged, Public);
}
