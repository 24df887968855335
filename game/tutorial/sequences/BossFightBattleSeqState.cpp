/*
 * Runs a scripted battle as a chain of numbered steps, with m_currentID as the state that handlers
 * and coroutines share. onEnterState requests the scene, PrepareSteps fills m_actionTaskDict, and
 * getTutorialTask hands the tasks out in the order given by NextHandedOut. An interactive step
 * shows its popup, subscribes a handler and waits while m_currentID holds its id. The player's
 * input reaches onActionFin, which cleans up, applies the step's effect and sets the following id,
 * and that change ends the wait. The battle objects have to arrive through assignMainUIHandler
 * before the avatar steps run.
 */
#include "game/tutorial/sequences/BossFightBattleSeqState.h"

#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/content/MorvaSoundService.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"

#include <cstdio>

namespace game
{
using namespace sequence_detail;
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;

void BossFightBattleSeqState::ctor(Ref<TutorialCPstate> owner, int32_t id, Ref<InstFSMManager> fsm)
{
    TutorialSeqState::ctor(owner, id, fsm);
    // These ids pick the avatar button in getPlayerAvatarPushButtonHandler and are the keys looked
    // up in get_playerUnitsMap, so they must agree with the party the scene sets up. The value 3
    // is skipped.
    UNIT_ELEMENT_WATER_FORMATION_ID = 0;
    UNIT_ELEMENT_FIRE_FORMATION_ID = 1;
    UNIT_ELEMENT_FIRE_TWO_FORMATION_ID = 2;
    UNIT_ELEMENT_EARTH_FORMATION_ID = 4;
    UNIT_ELEMENT_DARK_FORMATION_ID = 5;
    // True is the resting value. The first two combo steps lower it, and CleanUpPreviousAction
    // raises it again after using it.
    m_destroyTutorialBox = true;
}

void BossFightBattleSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    // The delegates are made once and kept, because a handler is removed from the static events by
    // passing the same delegate that was added. A later entry reuses them.
    if (!m_onEnterBattleScene)
    {
        Ref<BossFightBattleSeqState> self(this);
        m_onEnterBattleScene = objrt::NewDelegate<UlviAction>(self, &BossFightBattleSeqState::onEnterBattleScene);
        m_onActionFin = objrt::NewDelegate<UlviAction>(self, &BossFightBattleSeqState::onActionFin);
        m_onDragged = objrt::NewDelegate<UlviAction>(self, &BossFightBattleSeqState::OnDragged);
    }
    // These are reset before the scene is requested, so that PrepareSteps builds new tasks for
    // this entry and DisableMenuButtons, started below, waits for the new battle manager instead
    // of seeing the previous one.
    m_stepsPrepared = false;
    m_battleMenuHandler = nullptr;
    m_battlePveContorl = nullptr;
    m_battleManager = nullptr;
    StartOnService(DisableMenuButtons());
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
    {
        if (TutorialService::IsStartBossTutorialCompleted())
            scenes->EnterBattleScene(true);
        else
            scenes->EnterBossFightTutorialScene(true);
    }
    // Removing before adding leaves one registration even if an earlier entry's handler is still
    // in place.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    SceneService::add_OnPostSceneLoaded(m_onEnterBattleScene);
}

void BossFightBattleSeqState::onEnterBattleScene(Args)
{
    // The event is static and fires for later scene loads too, so the handler comes off at its
    // first call.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    if (Ref<PopupService> popups = Popups())
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking())
            blocking->SetActive(false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignAction, NoArgs());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignUIHandler, NoArgs());
    Warn("[BossFightBattleSeqState] - On Enter Boss Fight Battle Scene");
    PrepareSteps();
}

void BossFightBattleSeqState::PrepareSteps()
{
    // The fight's script may ask for its first step before the level's load event
    // (its state starts inside the load): the steps are prepared then, once per entry.
    if (m_stepsPrepared)
        return;
    m_stepsPrepared = true;
    // Id 0 stands before the first step, as NextHandedOut(0) gives 1. The reset also replaces a 30
    // left by an earlier onExitState, with which getTutorialTask would hand out nothing.
    setAction(0);
    m_actionTaskDict->Clear();
    // Ids are labels, not positions: tasks are looked up by id, and the running order lies in
    // NextHandedOut and onActionFin. A new step needs an entry here and in both of those.
    AddStep(1, DoPreBattleDialogue());
    AddStep(4, DoExplain_ComboIntro());
    AddStep(5, DoIndicateCombo1());
    AddStep(6, DoIndicateCombo2());
    AddStep(7, DoIndicateCombo3());
    AddStep(9, DoHeroichRush_Water());
    AddStep(17, DoIndicateHeroicRush(17, UNIT_ELEMENT_WATER_FORMATION_ID));
    AddStep(10, DoHeroichRush_Tank());
    AddStep(13, DoIndicateHeroicRush(13, UNIT_ELEMENT_FIRE_FORMATION_ID));
    AddStep(11, DoHeroichRush_Healer());
    AddStep(14, DoIndicateHeroicRush(14, UNIT_ELEMENT_DARK_FORMATION_ID));
    AddStep(8, DoHeroichRush_Archer());
    AddStep(15, DoIndicateHeroicRush(15, UNIT_ELEMENT_EARTH_FORMATION_ID));
    AddStep(12, DoHeroichRush_DPS());
    AddStep(16, DoIndicateHeroicRush(16, UNIT_ELEMENT_FIRE_TWO_FORMATION_ID));
    AddStep(18, DoPostBattleDialogue());
    AddStep(19, DoBattleEnd());
    AddStep(21, DoPreWakeupDialog());
}

// A coroutine that has run cannot be rewound, so each entry to the state needs tasks built anew.
// Setting an id that is already present replaces its task.
void BossFightBattleSeqState::AddStep(int32_t id, Coro step)
{
    m_actionTaskDict->set_Item(id, Task::Create(Task::Enumerator(std::move(step)), false));
}

// Takes three values in a fixed order: the menu handler, the object kept as m_battlePveContorl and
// the battle manager. A shorter array is ignored as a whole and leaves the fields as they were,
// while a null slot clears its field. Setting m_battleManager also releases the first loop of
// DisableMenuButtons.
void BossFightBattleSeqState::assignMainUIHandler(Args args)
{
    if (!args || args->Length() < 3)
        return;
    m_battleMenuHandler = (*args)[0] ? (*args)[0].template As<BattleMenuHandler>() : nullptr;
    m_battlePveContorl = (*args)[1];
    m_battleManager = (*args)[2] ? (*args)[2].template As<VantaEngine::GameObject>() : nullptr;
}

// Holds the same chain as the switch in onActionFin, and the two must be changed together. From 9,
// for example, it runs 17, 10, 13, 11. The last step, 21, and unknown ids return themselves.
int32_t BossFightBattleSeqState::NextHandedOut(int32_t id)
{
    switch (id)
    {
    case 0: return 1;
    case 1: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 7: return 9;
    case 9: return 17;
    case 17: return 10;
    case 10: return 13;
    case 13: return 11;
    case 11: return 14;
    case 14: return 8;
    case 8: return 15;
    case 15: return 12;
    case 12: return 16;
    case 16: return 18;
    case 18: return 19;
    case 19: return 21;
    default: return id;
    }
}

// Fetching moves m_currentID by itself, without waiting for the step to be played: two calls in a
// row from 0 return task 1 and then task 4. A caller that fetches ahead leaves the id beyond the
// step being run, which is why the dialogue and swipe steps set their own id when they start.
Ref<Task> BossFightBattleSeqState::getTutorialTask()
{
    PrepareSteps();
    // onExitState leaves 30 behind, so no task is handed out once the state has been left.
    if (m_currentID == 30)
        return nullptr;
    // Step 21 has no successor, so a fetch made while it is current completes the checkpoint
    // instead of advancing.
    if (m_currentID == 21)
        EndState();
    else
        setAction(NextHandedOut(m_currentID));
    Ref<Task> task{};
    m_actionTaskDict->TryGetValue(m_currentID, task);
    return task;
}

void BossFightBattleSeqState::onActionFin(Args)
{
    // The handlers come off before the effect is applied, so a second tap or swipe on the same
    // step cannot push the chain one step too far.
    CleanUpPreviousAction();
    // The finished step is known only from m_currentID, which must still hold the id of the step
    // whose input arrived. Ids without a case, such as 0 or 30, change nothing.
    switch (m_currentID)
    {
    case 1: setAction(4); break;
    case 4: setAction(5); break;
    case 5:
        // The second argument is the tap's place in the combo, 1 to 3 over steps 5 to 7, and it
        // also ends the sound's name. The sound's first number is not the formation id: the earth
        // unit has formation id 4 but plays Combo_3_1.
        if (m_battleMenuHandler)
            m_battleMenuHandler->selectPlayerAvatar(UNIT_ELEMENT_EARTH_FORMATION_ID, 1);
        PlayUISound(3, 1);
        setAction(6);
        break;
    case 6:
        if (m_battleMenuHandler)
            m_battleMenuHandler->selectPlayerAvatar(UNIT_ELEMENT_FIRE_TWO_FORMATION_ID, 2);
        PlayUISound(5, 2);
        setAction(7);
        break;
    case 7:
        if (m_battleMenuHandler)
            m_battleMenuHandler->selectPlayerAvatar(UNIT_ELEMENT_FIRE_FORMATION_ID, 3);
        PlayUISound(5, 3);
        setAction(9);
        break;
    case 8: setAction(15); break;
    case 9: setAction(17); break;
    case 10: setAction(13); break;
    case 11: setAction(14); break;
    case 12: setAction(16); break;
    // In the five swipe steps the chain moves on even when QueueHeroicRush finds no unit to act
    // on, so a missing unit does not hold up the fight.
    case 13: QueueHeroicRush(UNIT_ELEMENT_FIRE_FORMATION_ID); PlayUISound(5); setAction(11); break;
    case 14: QueueHeroicRush(UNIT_ELEMENT_DARK_FORMATION_ID); PlayUISound(7); setAction(8); break;
    case 15: QueueHeroicRush(UNIT_ELEMENT_EARTH_FORMATION_ID); PlayUISound(3); setAction(12); break;
    case 16: QueueHeroicRush(UNIT_ELEMENT_FIRE_TWO_FORMATION_ID); PlayUISound(5); setAction(18); break;
    case 17: QueueHeroicRush(UNIT_ELEMENT_WATER_FORMATION_ID); PlayUISound(6); setAction(10); break;
    case 18: setAction(19); break;
    case 19: setAction(21); break;
    case 21: EndState(); break;
    default: break;
    }
}

// Finds the unit through the BattleUnitHandler component on the battle manager, whose map is keyed
// by formation id. A missing handler, manager, map or live unit makes the call do nothing, without
// a log entry.
void BossFightBattleSeqState::QueueHeroicRush(int32_t formationID)
{
    if (!m_battleMenuHandler || !Alive(m_battleManager))
        return;
    Ref<BattleUnitHandler> units = m_battleManager->GetComponent<BattleUnitHandler>();
    Ref<BattleUnitHandler::UnitMap> map = units ? units->get_playerUnitsMap() : nullptr;
    Ref<VantaEngine::GameObject> unit{};
    if (map && map->TryGetValue(formationID, unit) && Alive(unit))
        m_battleMenuHandler->onHeroicRushQueued(unit);
}

void BossFightBattleSeqState::OnDragged(Args args)
{
    if (!args || args->Length() < 1 || !(*args)[0])
        return;
    const VantaEngine::Vector2 delta = objrt::Unbox<VantaEngine::Vector2>((*args)[0]);
    // The limit is strict: a drag with y of 25 ends the step, while 20, a sideways drag or a
    // negative y leaves the handler registered, so the player can try again.
    if (delta.y > 20.0f)
        onActionFin(args);
}

// The kind of step that just ended is not recorded, so the tap, drag and dialogue handlers are all
// cleared. The box flag is passed on first and reset afterwards; resetting it earlier would lose
// the request of combo steps 1 and 2 to keep the box.
void BossFightBattleSeqState::CleanUpPreviousAction()
{
    ClearTouchStep(ProjectCollisionBox::S().OnClicked, m_onActionFin, m_destroyTutorialBox, true);
    ClearTouchStep(ProjectCollisionBox::S().OnDragged, m_onDragged, m_destroyTutorialBox, true);
    ClearStoryStep(m_onActionFin);
    m_destroyTutorialBox = true;
}

// Returns at once if m_currentID has already moved on, so input that arrives before this wait
// starts is not lost. Leaving the state ends it too, since onExitState changes the id.
Coro BossFightBattleSeqState::WaitWhile(int32_t actionID)
{
    while (m_currentID == actionID)
        co_yield nullptr;
}

// Needs m_currentID to equal actionID on entry, otherwise it opens the dialogue and finishes
// without waiting. The popup call takes the actor before the image, the reverse of the order of
// the parameters here.
Coro BossFightBattleSeqState::DoStoryTelling(int32_t actionID, Ref<String> npcImage, Ref<String> enumActor,
                                             Ref<String> enumText, bool isLeft)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayerWithNPCName(enumActor, npcImage, enumText, isLeft);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    while (m_currentID == actionID)
        co_yield nullptr;
}

// The coroutine keeps only the pointers for image, actor and text and reads them after the first
// wait, so they must outlive it. The callers pass string literals, which do; a pointer into a
// temporary string would dangle.
Coro BossFightBattleSeqState::DoDialogue(int32_t actionID, float wait, const char* image, const char* actor,
                                         const char* text, bool isLeft)
{
    co_yield objrt::New<VantaEngine::WaitForSeconds>(wait);
    // Set before DoStoryTelling starts, because its loop runs only while the id matches and
    // onActionFin chooses the next step by it.
    setAction(actionID);
    co_yield Ref<System::Object>(
        StartOnService(DoStoryTelling(actionID, Text(image), Text(actor), Text(text), isLeft))->get_UntilDone());
}

// This and the similar methods below are plain functions that return DoDialogue's coroutine with
// fixed arguments. The first argument must equal the id under which PrepareSteps files the step.
Coro BossFightBattleSeqState::DoPreBattleDialogue()
{
    return DoDialogue(1, 1.0f, "NPC_GODS_0005", "NPC_GODS_0005", "PROLOGUE_TUTORIAL_TEXT_01", false);
}
Coro BossFightBattleSeqState::DoExplain_ComboIntro()
{
    return DoDialogue(4, 1.0f, "Bossfight_NPC_ARCHER", "NPC_0011", "EXPLAIN_COMBO_INFO_TUTORIAL_TEXT", true);
}
Coro BossFightBattleSeqState::DoHeroichRush_Water()
{
    return DoDialogue(9, 1.0f, "Bossfight_NPC_BELIM", "NPC_0010", "PROLOGUE_TUTORIAL_TEXT_07", true);
}
Coro BossFightBattleSeqState::DoHeroichRush_Tank()
{
    return DoDialogue(10, 1.0f, "Bossfight_NPC_TANK", "NPC_0012", "PROLOGUE_TUTORIAL_TEXT_05", true);
}
Coro BossFightBattleSeqState::DoHeroichRush_Healer()
{
    return DoDialogue(11, 1.0f, "Bossfight_NPC_HEALER", "NPC_0009", "PROLOGUE_TUTORIAL_TEXT_03", true);
}
Coro BossFightBattleSeqState::DoHeroichRush_Archer()
{
    return DoDialogue(8, 1.0f, "Bossfight_NPC_ARCHER", "NPC_0011", "PROLOGUE_TUTORIAL_TEXT_04", true);
}
Coro BossFightBattleSeqState::DoHeroichRush_DPS()
{
    return DoDialogue(12, 1.0f, "Bossfight_NPC_DPS", "NPC_0013", "PROLOGUE_TUTORIAL_TEXT_08", true);
}
Coro BossFightBattleSeqState::DoPostBattleDialogue()
{
    return DoDialogue(18, 0.5f, "NPC_GODS_0005", "NPC_GODS_0005", "PROLOGUE_TUTORIAL_TEXT_06", false);
}

// Has nothing to show and subscribes nothing: it yields once and leaves m_currentID alone.
// DoPreWakeupDialog sets 21 itself, so the chain does not depend on an event here.
Coro BossFightBattleSeqState::DoBattleEnd()
{
    co_yield nullptr;
}

Coro BossFightBattleSeqState::DoPreWakeupDialog()
{
    co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    // Must be 21 before the dialogue opens, since closing it reaches onActionFin, which calls
    // EndState for that id.
    setAction(21);
    // Started with another step's id: the task does not wait for the dialogue, which
    // stays up; its close ends the sequence.
    StartOnService(DoStoryTelling(12, Text("Bossfight_NPC_DPS"), Text("NPC_0013"), Text("PREWAKEUP_TUTORIAL_TEXT_08"),
                                  true));
    co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
}

Coro BossFightBattleSeqState::DoIndicateCombo1()
{
    // Keeps the instruction box through the cleanup after this tap. The next two steps pass
    // isNewBox as false and go on using it.
    m_destroyTutorialBox = false;
    co_yield Ref<System::Object>(
        StartOnService(DoSelectAvatarButton(UNIT_ELEMENT_EARTH_FORMATION_ID, Text("BOSS_BATTLE_INSTRUCTION_01"), true))
            ->get_UntilDone());
    // The combo steps never set their own id: they count on onActionFin of the step before having
    // left it, here 5 from step 4. With another id this wait would end at once.
    co_yield Ref<System::Object>(StartOnService(WaitWhile(5))->get_UntilDone());
}

Coro BossFightBattleSeqState::DoIndicateCombo2()
{
    m_destroyTutorialBox = false;
    co_yield Ref<System::Object>(StartOnService(DoSelectAvatarButton(UNIT_ELEMENT_FIRE_TWO_FORMATION_ID,
                                                                     Text("BOSS_BATTLE_INSTRUCTION_01"), false))
                                     ->get_UntilDone());
    co_yield Ref<System::Object>(StartOnService(WaitWhile(6))->get_UntilDone());
}

Coro BossFightBattleSeqState::DoIndicateCombo3()
{
    // The flag is not lowered here. The cleanup after step 6 has set it back to true, so the box
    // goes away once the third tap is done.
    co_yield Ref<System::Object>(
        StartOnService(DoSelectAvatarButton(UNIT_ELEMENT_FIRE_FORMATION_ID, Text("BOSS_BATTLE_INSTRUCTION_01"), false))
            ->get_UntilDone());
    co_yield Ref<System::Object>(StartOnService(WaitWhile(7))->get_UntilDone());
}

// Shows the prompt for one avatar and returns after a single yield without waiting for the tap. It
// does not know its step's id, so the caller does the waiting with WaitWhile.
Coro BossFightBattleSeqState::DoSelectAvatarButton(int32_t formationID, Ref<String> textKey, bool isNewBox)
{
    Ref<PlayerAvatarPushButtonHandler> button =
        m_battleMenuHandler ? m_battleMenuHandler->getPlayerAvatarPushButtonHandler(formationID) : nullptr;
    if (!Alive(button) || !button->get_hasUnit())
    {
        Error("[BossFightBattleSeqState] no push avatar button for formationID : " + std::to_string(formationID));
        // The step cannot be taken: it completes, so that the fight goes on.
        m_destroyTutorialBox = true;
        // Moves m_currentID on, so the caller's WaitWhile finds a different id and the step's task
        // finishes.
        onActionFin(NoArgs());
        co_return;
    }
    if (Ref<PopupService> popups = Popups())
    {
        popups->ShowTutorialInstructionBox(textKey, isNewBox);
        popups->ShowTutorialArrowLayer(button->get_gameObject(), ArrowDirection::DEFAULT, true);
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    co_yield nullptr;
}

// Unlike the combo steps, this one sets its own id and does its own waiting. The caller must pass
// a matching pair of action and formation, because onActionFin picks the unit to release from the
// action id alone.
Coro BossFightBattleSeqState::DoIndicateHeroicRush(int32_t actionID, int32_t formationID)
{
    Ref<PlayerAvatarPushButtonHandler> button =
        m_battleMenuHandler ? m_battleMenuHandler->getPlayerAvatarPushButtonHandler(formationID) : nullptr;
    const bool usable = Alive(button) && button->get_hasUnit();
    if (usable)
    {
        const char* key = "PROLOGUE_INSTRUCTION_TEXT";
        switch (actionID)
        {
        case 13: key = "PROLOGUE_INSTRUCTION_TEXT_0003"; break;
        case 14: key = "PROLOGUE_INSTRUCTION_TEXT_0001"; break;
        case 15: key = "PROLOGUE_INSTRUCTION_TEXT_0002"; break;
        case 16: key = "PROLOGUE_INSTRUCTION_TEXT_0004"; break;
        case 17: key = "PROLOGUE_INSTRUCTION_TEXT_0005"; break;
        default: break;
        }
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialInstructionBox(Text(key), true);
            popups->ShowTutorialSwipeArrowLayer(button->get_gameObject(), ArrowDirection::DEFAULT, true, true);
        }
        objrt::RemoveHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
        objrt::AddHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
    }
    // Has to come before the failure branch: onActionFin advances from m_currentID, so a failed
    // step 13 goes on to 11 only if the id is 13 by then. The loop below then ends at once.
    setAction(actionID);
    if (!usable)
    {
        Error("[BossFightBattleSeqState] no push avatar button for formationID : " + std::to_string(formationID));
        // Nothing to swipe: the step completes, so that the fight goes on.
        onActionFin(NoArgs());
    }
    while (m_currentID == actionID)
        co_yield nullptr;
}

// Waits for assignMainUIHandler to supply the battle manager, then switches both buttons off again
// on every pass, which also undoes anything that enables them during the fight. It is not tied to
// a step id and ends when the battle manager is destroyed.
Coro BossFightBattleSeqState::DisableMenuButtons()
{
    while (!Alive(m_battleManager))
        co_yield nullptr;
    while (Alive(m_battleManager))
    {
        if (Alive(m_battleMenuHandler))
        {
            m_battleMenuHandler->enableMenuButton(false);
            m_battleMenuHandler->enableComboInfoButton(false);
        }
        co_yield nullptr;
    }
}

void BossFightBattleSeqState::PlayUISound(int32_t a, int32_t b)
{
    // The longest name is 29 characters: 6 for the prefix, 11 for each of two negative 32-bit
    // numbers and 1 for the underscore. With the terminator that makes 30, so 48 is enough.
    char name[48];
    std::snprintf(name, sizeof name, "Combo_%d_%d", a, b);
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(String::NewUtf8(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// Used for the heroic rushes, which have no place in a combo: PlayUISound(7) plays Combo_7_1.
void BossFightBattleSeqState::PlayUISound(int32_t a)
{
    PlayUISound(a, 1);
}

// Reached from onActionFin and from getTutorialTask, both at id 21. Without a registered service
// or a current checkpoint it does nothing.
void BossFightBattleSeqState::EndState()
{
    if (Ref<TutorialService> service = TutorialService::Registered())
        if (Ref<TutorialCPstate> checkpoint = service->get_getCurrTutoCP())
            checkpoint->compCheckPoint();
}

void BossFightBattleSeqState::onExitState()
{
    // The waits in WaitWhile, DoStoryTelling and DoIndicateHeroicRush run only while the id is
    // their own, so 30, which no step uses, lets them finish.
    setAction(30);
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnPressed, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnDragged, m_onDragged);
}
}

using namespace objrt::attrs;

// Lists the overrides and the methods bound as delegates; the step coroutines and PrepareSteps are
// called directly and are not listed. The access flags are separate from C++ access:
// m_battleMenuHandler is public in the class but registered as Private.
OBJRT_REGISTER(game::BossFightBattleSeqState, "", "BossFightBattleSeqState")
{
    using T = game::BossFightBattleSeqState;
    c.Field("m_battleMenuHandler", &T::m_battleMenuHandler, Private);
    c.Field("m_battlePveContorl", &T::m_battlePveContorl, Private);
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("UNIT_ELEMENT_WATER_FORMATION_ID", &T::UNIT_ELEMENT_WATER_FORMATION_ID, Private);
    c.Field("UNIT_ELEMENT_FIRE_FORMATION_ID", &T::UNIT_ELEMENT_FIRE_FORMATION_ID, Private);
    c.Field("UNIT_ELEMENT_FIRE_TWO_FORMATION_ID", &T::UNIT_ELEMENT_FIRE_TWO_FORMATION_ID, Private);
    c.Field("UNIT_ELEMENT_EARTH_FORMATION_ID", &T::UNIT_ELEMENT_EARTH_FORMATION_ID, Private);
    c.Field("UNIT_ELEMENT_DARK_FORMATION_ID", &T::UNIT_ELEMENT_DARK_FORMATION_ID, Private);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_onEnterBattleScene", &T::m_onEnterBattleScene, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onDragged", &T::m_onDragged, Private);
    c.Field("m_stepsPrepared", &T::m_stepsPrepared, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("getTutorialTask", &T::getTutorialTask, Public | Virtual);
    c.Method("onEnterBattleScene", &T::onEnterBattleScene, Public);
    c.Method("OnDragged", &T::OnDragged, Public);
}
