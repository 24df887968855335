/*
 * Drives the tutorial as a state machine of numbered checkpoints, together with a queue of trigger
 * points waiting to be played. Awake builds the dungeon map and the machine;
 * InitTutorialCheckpoint then picks the starting checkpoint from the player's saved progress.
 * Later triggers enter through TriggerCheckPoint, which queues them or starts them at once, and
 * DrainOne and CheckGachaTrigger take waiting ones up again. SaveTriggerPointState ends a trigger
 * by storing its completion and dropping it from the queue. The queue and the completion marks
 * live on the player, so they are out of reach before login, and the methods that need them test
 * for that.
 */
#include "game/tutorial/TutorialService.h"

#include "api/Resources.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/screens/home/UIMapHandler.h"
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"
#include "game/tutorial/checkpoints/TriggerCheckpoints.h"
#include "game/tutorial/sequences/UnitDetailSeqState.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/FadePopup.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UICamera.h"
#include "objrt/box.h"

#include <string>

namespace game
{
namespace
{
// An information line of the engine's log (the service's own resume reports).
void Progress(const std::string& text)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(text));
}
// The tutorial's progress and refused states: warnings and errors of the game's logger,
// not kept for the log file.
void Warn(const std::string& text)
{
    D::Warn(System::String::NewUtf8(text), false);
}
void Error(const std::string& text)
{
    D::Error(System::String::NewUtf8(text), false);
}
objrt::Ref<GamePlayer> Player()
{
    return TutorialPlayer();
}
objrt::Ref<System::String> TriggerKey(int32_t point)
{
    // Point 22 gives "tutorial_trigger_point_22". Reading and writing of the completion mark both
    // go through this function; a changed prefix would make finished points look unfinished.
    return System::String::NewUtf8("tutorial_trigger_point_" + std::to_string(point));
}
void EnterHome()
{
    // Does nothing when the scene service is absent or the main scene cannot be loaded yet, so
    // callers may ask without checking first.
    objrt::Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (scenes && VantaEngine::Application::CanStreamedLevelBeLoaded(SceneService::get_MainScreenScene()))
        scenes->EnterMainScreen(true);
}
}

// ---- life cycle

void TutorialService::ctor()
{
    // -1 means that no step has been read from a player yet. isTutorialCompleted replaces it once
    // there is one.
    UlviBase::CSingleton::ctor();
    m_lastTutorialStep = -1;
    m_lastSubSeqStep = -1;
    m_triggerType = TriggerPointType::BATTLE_REWARD;
}

void TutorialService::Awake()
{
    // This can run before login. The dungeon map is filled even then; only the look at the pending
    // list is cut short.
    InitTriggerPointData();
    defineTutorial();
}

void TutorialService::defineTutorial()
{
    m_tutorialFSM = objrt::New<InstFSMManager>();
    // The argument is a null pointer used for its type alone: the lambda strips the pointer to get
    // the state class and creates it with the id and the machine. The pointer is never followed.
    auto add = [this](auto* tag, int32_t id) {
        using C = std::remove_pointer_t<decltype(tag)>;
        m_tutorialFSM->AddState(objrt::New<C>(id, m_tutorialFSM));
    };
    add(static_cast<SettingUpCPState*>(nullptr), 0);
    add(static_cast<BossBattleCPState*>(nullptr), 1);
    // The second argument is the id that changeCPState is given later, and the position in this
    // list is not: 3 is added before 2. Ids also appear in saved progress and in trigger keys, so
    // renumbering a checkpoint changes what an existing player resumes.
    add(static_cast<RegGachaCPState*>(nullptr), 3);
    add(static_cast<GachaCPState*>(nullptr), 2);
    add(static_cast<Oldharth1BattleCPState*>(nullptr), 4);
    add(static_cast<Oldharth1CPState*>(nullptr), 5);
    add(static_cast<Oldharth2CPState*>(nullptr), 6);
    add(static_cast<Oldharth4CPState*>(nullptr), 7);
    add(static_cast<Oldharth5CPState*>(nullptr), 8);
    add(static_cast<Oldharth13CPState*>(nullptr), 9);
    add(static_cast<TriggerSummonCPState*>(nullptr), 22);
    add(static_cast<TriggerEvolveCPState*>(nullptr), 23);
    add(static_cast<ArenaTriggerCPState*>(nullptr), 24);
    add(static_cast<VortexTriggerCPState*>(nullptr), 25);
    add(static_cast<HeroicDungeonTriggerCPState*>(nullptr), 26);
    add(static_cast<GemConverterTriggerCPState*>(nullptr), 27);
    add(static_cast<SkillUpgradeTriggerCPState*>(nullptr), 28);
    // The id comes from the sequence's own constant, so the checkpoint and the sequence that names
    // its host cannot drift apart.
    add(static_cast<UnitDetailTriggerCPState*>(nullptr), UnitDetailSeqState::kHostCheckpoint);
    add(static_cast<EndTutorialCPState*>(nullptr), 40);
    add(static_cast<CompleteTutorialCPState*>(nullptr), 50);
    // IsIdle compares the current id with TutorialCPStateID::Idle, so that enumerator and this
    // literal have to stay equal.
    add(static_cast<IdleCPState*>(nullptr), 30);
}

// Looks the service up with Find, and its callers all handle a null result. The static queries use
// it so that they can answer false or null when no service is registered.
objrt::Ref<TutorialService> TutorialService::Registered()
{
    return UlviBase::Service::Find<TutorialService>();
}

void TutorialService::InitTutorialCheckpoint()
{
    objrt::Ref<TutorialService> self = UlviBase::Service::Get<TutorialService>();
    // This logs the step as it was before the refresh below, so it can show -1 although the player
    // has progress.
    Warn("[TutorialService]: InitTutorialCheckpoint - " + std::to_string(self->m_lastTutorialStep));
    // The service may have been made before login (the back key asks it): the
    // pending list is checked again now that the player is there.
    self->InitTriggerPointData();
    // Must come before the step is read: isTutorialCompleted also copies the player's last step
    // into m_lastTutorialStep. Reading the step first would resume from a stale value. Without a
    // player it returns true and leaves the stored step alone.
    const bool completed = isTutorialCompleted();
    const int32_t step = self->m_lastTutorialStep;
    if (completed)
    {
        Progress("[TutorialService]: The tutorial is complete (checkpoint " + std::to_string(step) +
                 "): entering the home screen");
        // With a step of 0 or -1 there is no checkpoint to restore, so the machine is left as it
        // is and only the home screen is entered.
        if (step >= 1)
            self->changeCPState(step);
        EnterHome();
        return;
    }
    // Covers both a player with no step (-1) and one at step 0: both begin at checkpoint 0, and
    // the home screen is not asked for.
    if (step <= 0)
    {
        self->changeCPState(0);
        return;
    }
    // A player who left the first run part-way resumes it at the checkpoint reached: the
    // prologue fight again at checkpoint 1, the home screen past it.
    Progress("[TutorialService]: Resuming the tutorial at checkpoint " + std::to_string(step) +
             (step == 1 ? ": the prologue fight" : ": entering the home screen"));
    // The checkpoint is set before the home screen is asked for. For example, step 4 changes to
    // checkpoint 4 and then enters home, while step 1 only changes to checkpoint 1.
    self->changeCPState(step);
    if (step != 1)
        EnterHome();
}

// The one place in the service that moves the machine. It also ends the waits that sequences have
// started on this service, so a wait from the old checkpoint cannot run its action in the new one.
void TutorialService::changeCPState(int32_t checkpoint)
{
    if (m_tutorialFSM)
        m_tutorialFSM->ChangeState(checkpoint);
    // The stop follows ChangeState, so it covers whatever was started on this service before that
    // call returned. Work meant to outlive the change has to be started afterwards, as
    // TriggerCheckPoint does with its event.
    StopAllCoroutines();
}

void TutorialService::SetStartSceneFinishState()
{
    UlviBase::Service::Get<TutorialService>()->changeCPState(1);
}

void TutorialService::CompleteTutorial()
{
    Warn("[TutorialService] CompleteTutorial()");
    // The step is recorded before the state changes. Note that isTutorialCompleted tests the
    // setting of trigger point 50 and not this step number.
    if (objrt::Ref<GamePlayer> player = Player())
        player->TutorialStepCompleted(50);
    UlviBase::Service::Get<TutorialService>()->changeCPState(50);
    EnterHome();
}

void TutorialService::InitTutorialCharacterData()
{
    objrt::Ref<GamePlayer> player = Player();
    if (!player)
        return;
    // Only the first id of the list is granted; a null or empty list grants nothing, and further
    // ids are ignored.
    objrt::Ref<objrt::Array<uint32_t>> ids = GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
    if (ids && ids->Length() > 0)
        player->AddUnit((*ids)[0], true, true);
}

void TutorialService::DisableSaving()
{
    // The flag sits on the player and stays set after this call returns. SaveTriggerPointState
    // clears it when a trigger point is finished.
    if (objrt::Ref<GamePlayer> player = Player())
        player->isSaveDisable = true;
}

// ---- queries

bool TutorialService::isTutorialCompleted()
{
    // Answers the question and, as a side effect, refreshes the service's stored step and
    // completion flag. InitTutorialCheckpoint relies on that side effect.
    objrt::Ref<GamePlayer> player = Player();
    // Without a player (before login) there is no tutorial to play.
    if (!player)
        return true;
    const int32_t step = player ? player->GetLastCompletedTutorialStep() : -1;
    // Completion is decided by the setting of trigger point 50, not by the step: a player at step
    // 7 without that setting gets false, and 7 is stored as the last step.
    const bool completed = IsTriggerPointCompleted(50);
    // The result is stored only when a service is registered, so the query also works without one.
    if (objrt::Ref<TutorialService> self = Registered())
    {
        self->m_lastTutorialStep = step;
        self->m_isTutorialCompleted = completed;
    }
    return completed;
}

bool TutorialService::IsTriggerPointCompleted(int32_t point)
{
    objrt::Ref<GamePlayer> player = Player();
    // Without a player the answer is false, the opposite of isTutorialCompleted: a single point is
    // not known to be done, while the tutorial as a whole counts as nothing to play.
    return player && player->GetSetting(TriggerKey(point)) == COMPLETED_TRIGGER_STATE;
}

bool TutorialService::IsStartBossTutorialCompleted()
{
    objrt::Ref<GamePlayer> player = Player();
    // Strictly greater than 1, because a player at step 1 is still sent back to the prologue
    // fight; step 2 is the first that counts as past it.
    return player && player->GetLastCompletedTutorialStep() > 1;
}

bool TutorialService::IsEventTutorialCompleted()
{
    objrt::Ref<GamePlayer> player = Player();
    return player && player->GetEventTutorialStatus();
}

objrt::Ref<TutorialCPstate> TutorialService::get_getCurrTutoCP()
{
    // Null before defineTutorial has run. Callers test the result, since there may also be no
    // checkpoint to return.
    if (!m_tutorialFSM)
        return nullptr;
    return m_tutorialFSM->GetCurrentState().template As<TutorialCPstate>();
}

int32_t TutorialService::get_getPrevTutoCPID()
{
    // -1 before the machine exists, the same marker the service uses for an unknown step.
    return m_tutorialFSM ? m_tutorialFSM->GetPreviousStateId() : -1;
}

// Walks from service to checkpoint to sequence and stops with null at the first absent link, so
// the two task queries below need a single test.
objrt::Ref<TutorialSeqState> TutorialService::CurrentSequence()
{
    objrt::Ref<TutorialService> self = Registered();
    objrt::Ref<TutorialCPstate> checkpoint = self ? self->get_getCurrTutoCP() : nullptr;
    return checkpoint ? checkpoint->get_getCurSeq() : nullptr;
}

objrt::Ref<UlviBase::Task> TutorialService::getCurrentTask()
{
    objrt::Ref<TutorialSeqState> seq = CurrentSequence();
    // Null has two meanings here: no sequence is running, or the running one does not override
    // getTutorialTask, whose base version returns null.
    return seq ? seq->getTutorialTask() : nullptr;
}

objrt::Ref<UlviBase::Task> TutorialService::getActionTask()
{
    objrt::Ref<TutorialSeqState> seq = CurrentSequence();
    return seq ? seq->getBattleActionTask() : nullptr;
}

bool TutorialService::IsIdle()
{
    objrt::Ref<TutorialCPstate> checkpoint = get_getCurrTutoCP();
    // No checkpoint at all counts as idle too, so this is true before the first state change.
    return !checkpoint || checkpoint->GetId() == static_cast<int32_t>(TutorialCPStateID::Idle);
}

bool TutorialService::AtCheckpoint(int32_t checkpoint)
{
    objrt::Ref<TutorialService> self = Registered();
    objrt::Ref<TutorialCPstate> current = self ? self->get_getCurrTutoCP() : nullptr;
    // Unlike IsIdle, the absence of a checkpoint matches nothing: the answer is then false even
    // when the idle id is asked for.
    return current && current->GetId() == checkpoint;
}

bool TutorialService::AtSequence(int32_t checkpoint, int32_t sequence)
{
    objrt::Ref<TutorialService> self = Registered();
    objrt::Ref<TutorialCPstate> current = self ? self->get_getCurrTutoCP() : nullptr;
    // The checkpoint is compared first and the sequence id only inside it, so both numbers have to
    // match; a sequence id alone does not identify a scene.
    if (!current || current->GetId() != checkpoint)
        return false;
    objrt::Ref<TutorialSeqState> seq = current->get_getCurSeq();
    return seq && seq->GetId() == sequence;
}

// ---- touch and arrows

void TutorialService::EnableTouch(bool enable)
{
    auto cameras = VantaEngine::Object::FindObjectsOfType<UICamera>();
    if (!cameras)
        return;
    for (int32_t i = 0; i < cameras->Length(); ++i)
    {
        objrt::Ref<UICamera> camera = (*cameras)[i];
        // An entry that does not test as a live object is skipped before its component searches
        // are made.
        if (!VantaEngine::Object::op_Implicit(camera))
            continue;
        // The fade layer and the loading screen switch their own event cameras with
        // their covers (the camera sits under the layer's root): enabling one here would
        // leave a clear cover catching every touch.
        if (VantaEngine::Object::op_Implicit(camera->GetComponentInChildren<FadePopup>()) ||
            VantaEngine::Object::op_Implicit(camera->GetComponentInParent<FadePopup>()) ||
            VantaEngine::Object::op_Implicit(camera->GetComponentInChildren<Fade>()) ||
            VantaEngine::Object::op_Implicit(camera->GetComponentInParent<Fade>()))
            continue;
        // Only cameras without a fade cover above or below them get here. The value is set
        // outright and not counted: two calls with false are undone by a single call with true.
        camera->set_enabled(enable);
    }
}

// The narrow counterpart of EnableTouch: it switches just the cameras that have the battle reward
// screen beneath them. After EnableTouch(false), calling this with true lets the reward screen
// take touches again while the other cameras stay off.
void TutorialService::EnableTouchForBattleResult(bool enable)
{
    auto cameras = VantaEngine::Object::FindObjectsOfType<UICamera>();
    if (!cameras)
        return;
    for (int32_t i = 0; i < cameras->Length(); ++i)
    {
        objrt::Ref<UICamera> camera = (*cameras)[i];
        if (VantaEngine::Object::op_Implicit(camera) &&
            VantaEngine::Object::op_Implicit(camera->GetComponentInChildren<BattleRewardSceneNewHandler>()))
            camera->set_enabled(enable);
    }
}

// Acts on the map present at this moment and remembers nothing, so a map created later is not
// affected. Without a map the call has no effect.
void TutorialService::HideArrowInMainScreen()
{
    objrt::Ref<UIMapHandler> map = VantaEngine::Object::FindObjectOfType<UIMapHandler>();
    if (VantaEngine::Object::op_Implicit(map))
        map->SetArrowIndicator(false);
}

void TutorialService::ShowArrowInMainScreen()
{
    objrt::Ref<UIMapHandler> map = VantaEngine::Object::FindObjectOfType<UIMapHandler>();
    if (VantaEngine::Object::op_Implicit(map))
        map->SetArrowIndicator(true);
}

// ---- trigger points

objrt::Ref<TutorialService::IntList> TutorialService::PendingList()
{
    objrt::Ref<GamePlayer> player = Player();
    return player ? player->tutorialTriggerList : nullptr;
}

void TutorialService::InitTriggerPointData()
{
    // A fresh map is made on each call because this runs from Awake and again from
    // InitTutorialCheckpoint; Add on the old map would meet keys that are already there, which a
    // Dictionary rejects.
    m_triggerPointDict = objrt::New<DungeonMap>();
    // The value is the checkpoint id given to changeCPState. Checkpoint 8 has no dungeon in this
    // map, so winning a dungeon cannot lead to it by this route.
    m_triggerPointDict->Add(OLDHARTH_1_DUNGEON_ID, 5);
    m_triggerPointDict->Add(OLDHARTH_2_DUNGEON_ID, 6);
    m_triggerPointDict->Add(OLDHARTH_4_DUNGEON_ID, 7);
    m_triggerPointDict->Add(OLDHARTH_13_DUNGEON_ID, 9);
    // The map is complete before the list is looked at, so dungeon lookups work even when the
    // early return below is taken.
    objrt::Ref<IntList> pending = PendingList();
    if (!pending)
    {
        Warn("[TutorialService] - Trigger queue is null!");
        return;
    }
    for (int32_t i = 0; i < pending->get_Count(); ++i)
        Warn("[TutorialService] - Pending tutorial checkpoints: " + std::to_string(pending->get_Item(i)));
    // The size is checked here and not when a point is added. A list exactly at the maximum is
    // also emptied, and the whole list goes, not just the surplus.
    if (pending->get_Count() >= MAX_QUEUE_TRIGGER_SIZE)
    {
        Error("[TutorialService] -  Queue exceeds max queue trigger size, clearing the data!");
        pending->Clear();
    }
}

// The common entrance for trigger points. A completed point is dropped here, so callers need not
// test for it themselves; any other is put in the queue, and with startNow its checkpoint is
// entered first.
void TutorialService::TriggerCheckPoint(int32_t point, TriggerPointType type, bool startNow)
{
    Warn("Triggering Checkpoint : " + std::to_string(point));
    if (IsTriggerPointCompleted(point))
    {
        Warn("Trigger already completed for : " + std::to_string(point));
        return;
    }
    if (startNow)
    {
        UlviBase::Service::Get<TutorialService>()->changeCPState(point);
        // Listeners read the arguments by position: the boxed type first, the boxed point second.
        Args args = objrt::Array<objrt::Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(type);
        (*args)[1] = objrt::Box(point);
        // Raised after changeCPState, which stops the service's coroutines: what a listener starts
        // on the service in answer to this event is not caught by that stop.
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTriggerNextSequenceEvent, args);
    }
    // A point started at once is queued as well, so it stays pending until SaveTriggerPointState
    // removes it. With [24, 26] waiting, DrainOne takes 24, starts it, and the list becomes [26,
    // 24].
    AddTriggerToQueue(point);
}

void TutorialService::Raise(int32_t point, int32_t type, bool startNow)
{
    // The type arrives as a plain number and is cast without a range check; callers have to pass a
    // value of the enum, such as 2 for TRIGGER.
    TriggerCheckPoint(point, static_cast<TriggerPointType>(type), startNow);
}

void TutorialService::InitNextTutorialTriggerPoint(uint32_t dungeonId, TriggerPointType type, bool startNow)
{
    int32_t point = -1;
    // A dungeon outside the map is normal and is passed over in silence, so this can be called for
    // any dungeon. OLDHARTH_4_DUNGEON_ID, for instance, leads to checkpoint 7.
    if (m_triggerPointDict && m_triggerPointDict->TryGetValue(dungeonId, point))
        TriggerCheckPoint(point, type, startNow);
}

void TutorialService::InitSummonTrigger(uint32_t unitId)
{
    // Tested here as well as in TriggerCheckPoint, because the unit id would otherwise be
    // overwritten for a trigger that is already finished.
    if (IsTriggerPointCompleted(kSummonTriggerPoint))
        return;
    // The unit is stored before the point is queued, so it can be read once the checkpoint starts.
    // A second call before completion replaces the unit, while the queue keeps its single entry.
    if (objrt::Ref<GamePlayer> player = Player())
        player->SaveSetting(System::String::NewUtf8(GameConstant::KEY_SUMMON_TRIGGER_UNITID),
                            static_cast<int32_t>(unitId));
    // Only queued, not started: CheckGachaTrigger or DrainOne picks it up later.
    TriggerCheckPoint(kSummonTriggerPoint, TriggerPointType::TRIGGER, false);
}

void TutorialService::InitEvolveTrigger(uint32_t unitId)
{
    if (IsTriggerPointCompleted(kEvolveTriggerPoint))
        return;
    if (objrt::Ref<GamePlayer> player = Player())
        player->SaveSetting(System::String::NewUtf8(GameConstant::KEY_EVOLVE_TRIGGER_UNITID),
                            static_cast<int32_t>(unitId));
    // As with the summon trigger, the point waits in the queue and its unit id is already saved
    // under its own key, so both triggers can be pending with different units.
    TriggerCheckPoint(kEvolveTriggerPoint, TriggerPointType::TRIGGER, false);
}

int32_t TutorialService::get_GetSummonTriggerUnitID()
{
    objrt::Ref<GamePlayer> player = Player();
    // -1 means there is no player to ask. The setting holds the unit id as a signed number, as
    // InitSummonTrigger cast it.
    return player ? player->GetSetting(System::String::NewUtf8(GameConstant::KEY_SUMMON_TRIGGER_UNITID)) : -1;
}

int32_t TutorialService::get_GetEvolveTriggerUnitID()
{
    objrt::Ref<GamePlayer> player = Player();
    return player ? player->GetSetting(System::String::NewUtf8(GameConstant::KEY_EVOLVE_TRIGGER_UNITID)) : -1;
}

bool TutorialService::IsOldharthCheckpointTutorialStage(uint32_t dungeonId)
{
    // Asks without side effects. GetOldharthCheckpointId logs an error for an unknown dungeon, so
    // test with this first where an unknown one is expected.
    return m_triggerPointDict && m_triggerPointDict->ContainsKey(dungeonId);
}

int32_t TutorialService::GetOldharthCheckpointId(uint32_t dungeonId)
{
    int32_t point = -1;
    if (m_triggerPointDict && m_triggerPointDict->TryGetValue(dungeonId, point))
        return point;
    Error("[TutorialService] - GetOldharthCheckpointValue is invalid return -1");
    // Returns the literal and not the variable: a failed TryGetValue resets its output to the
    // default, and 0 would be a real checkpoint id.
    return -1;
}

void TutorialService::AddTriggerToQueue(int32_t point)
{
    // Nothing is queued without a registered service, although the list itself belongs to the
    // player.
    if (!Registered())
        return;
    objrt::Ref<IntList> pending = PendingList();
    if (!pending)
        return;
    // A point already waiting keeps its place: adding 24 to [24, 26] leaves the list unchanged.
    // This is what lets TriggerCheckPoint be called repeatedly for one point.
    if (pending->get_Count() > 0 && pending->Contains(point))
        return;
    Warn("Adding trigger to queue: " + std::to_string(point));
    pending->Add(point);
}

void TutorialService::RemoveTriggerFromQueue(int32_t point)
{
    objrt::Ref<IntList> pending = PendingList();
    // An absent point is no error, so SaveTriggerPointState can call this without knowing whether
    // the point was ever queued.
    if (!pending || !pending->Contains(point))
        return;
    Warn("[TutorialService] - DeQueue Trigger: " + std::to_string(point));
    pending->Remove(point);
}

int32_t TutorialService::Dequeue()
{
    // Requires a list with at least one entry; DrainOne tests for both null and empty before
    // calling. The removal is by value, and the first match is the entry just read at index 0.
    const int32_t point = PendingList()->get_Item(0);
    RemoveTriggerFromQueue(point);
    return point;
}

bool TutorialService::get_IsTriggerListEmpty()
{
    objrt::Ref<IntList> pending = PendingList();
    // No player also counts as empty, so a caller that sees false can rely on there being a list
    // with an entry.
    return !pending || pending->get_Count() == 0;
}

bool TutorialService::IsTriggerInProgress(int32_t point)
{
    objrt::Ref<TutorialCPstate> current = get_getCurrTutoCP();
    // Being the current checkpoint is not enough: it must also have a current sequence. A
    // checkpoint that is still current but has no sequence can therefore be started again.
    if (current && current->GetId() == point && current->get_getCurSeq())
    {
        Error("Trigger is currently on-going: " + std::to_string(point));
        return true;
    }
    return false;
}

// The static way to DrainOne. Despite the plural sense of the name, one call takes at most one
// entry from the queue.
bool TutorialService::CheckAllTrigger()
{
    return UlviBase::Service::Get<TutorialService>()->DrainOne();
}

// Takes the oldest pending point and starts it. True means that an entry was handed to
// TriggerCheckPoint, even if that then skips it as completed; false means that nothing was
// started.
bool TutorialService::DrainOne()
{
    objrt::Ref<IntList> pending = PendingList();
    if (!pending)
    {
        Warn("[MainScreenSceneHandler] - Tutorial Trigger Queue is empty!!");
        return false;
    }
    if (pending->get_Count() == 0)
        return false;
    const int32_t point = Dequeue();
    Warn("[MainScreenSceneHandler] - Next Trigger: " + std::to_string(point));
    if (IsTriggerInProgress(point))
        return false;
    // Starting immediately puts the point back at the end of the queue, where it remains until its
    // completion is saved.
    TriggerCheckPoint(point, TriggerPointType::TRIGGER, true);
    return true;
}

// Starts the summon or the evolve trigger, whichever was queued earlier, and leaves the other
// pending points alone. DrainOne, by contrast, takes whatever stands first.
void TutorialService::CheckGachaTrigger()
{
    objrt::Ref<IntList> pending = PendingList();
    if (!pending)
    {
        Warn("[MainScreenSceneHandler] - Tutorial Trigger Queue is empty!!");
        return;
    }
    if (pending->get_Count() == 0)
        return;
    // IndexOf gives -1 for an absent point, so the tests for >= 0 below ask whether it is waiting.
    const int32_t evolve = pending->IndexOf(kEvolveTriggerPoint);
    const int32_t summon = pending->IndexOf(kSummonTriggerPoint);
    int32_t chosen = -1;
    int32_t at = -1;
    if (evolve >= 0 && summon >= 0)
    {
        // The smaller index was queued first. In the list [24, evolve, summon] evolve is 1 and
        // summon is 2, so the evolve point is chosen with at = 1.
        chosen = summon < evolve ? kSummonTriggerPoint : kEvolveTriggerPoint;
        at = summon < evolve ? summon : evolve;
    }
    else if (summon >= 0)
    {
        chosen = kSummonTriggerPoint;
        at = summon;
    }
    else if (evolve >= 0)
    {
        chosen = kEvolveTriggerPoint;
        at = evolve;
    }
    else
    {
        return;
    }
    // Tested before the removal, so a trigger that is already running keeps its queue entry.
    if (IsTriggerInProgress(chosen))
        return;
    // Removal by index takes out the chosen entry even when others stand before it. In the example
    // above [24, summon] is left, and the start below appends the evolve point again unless it is
    // already completed.
    pending->RemoveAt(at);
    TriggerCheckPoint(chosen, TriggerPointType::TRIGGER, true);
}

// Marks a trigger point as finished for good: from here on IsTriggerPointCompleted is true for it
// and TriggerCheckPoint ignores it.
void TutorialService::SaveTriggerPointState(int32_t point)
{
    Warn("[TutorialService] - Save triggerpoint: " + std::to_string(point));
    RemoveTriggerFromQueue(point);
    objrt::Ref<GamePlayer> player = Player();
    if (!player)
        return;
    player->SaveSetting(TriggerKey(point), COMPLETED_TRIGGER_STATE);
    // Undoes DisableSaving before the player is marked as changed, so that the mark is set with
    // saving enabled again.
    player->isSaveDisable = false;
    player->set_IsDirty(true);
}

TriggerPointType TutorialService::GetTriggerType(bool debug, bool battleReward)
{
    // The debug flag wins: with both arguments true the result is DEBUG_CONSOLE.
    if (debug)
        return TriggerPointType::DEBUG_CONSOLE;
    return battleReward ? TriggerPointType::BATTLE_REWARD : TriggerPointType::TRIGGER;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TriggerPointType, "", "TriggerPointType")
{
    // The numbers are written by hand and have to agree with the C++ enum, since Raise casts plain
    // numbers to it and the event carries the boxed value.
    c.Enum({{"BATTLE_REWARD", 0}, {"DEBUG_CONSOLE", 1}, {"TRIGGER", 2}});
}

OBJRT_REGISTER(game::TutorialService, "", "TutorialService")
{
    using T = game::TutorialService;
    c.StaticField("OnTriggerNextSequenceEvent", &T::Statics::OnTriggerNextSequenceEvent, Public);
    c.StaticField("OnTriggerDebugConsoleEvent", &T::Statics::OnTriggerDebugConsoleEvent, Public);
    // The service's own fields are Private but not marked NotSerialized. The pending queue is
    // absent from them because it belongs to the player.
    c.Field("m_isTutorialCompleted", &T::m_isTutorialCompleted, Private);
    c.Field("m_tutorialFSM", &T::m_tutorialFSM, Private);
    c.Field("m_lastTutorialStep", &T::m_lastTutorialStep, Private);
    c.Field("m_lastSubSeqStep", &T::m_lastSubSeqStep, Private);
    c.Field("m_oldharth2BossWave", &T::m_oldharth2BossWave, Private);
    c.Field("m_triggerPointDict", &T::m_triggerPointDict, Private);
    c.Field("m_triggerType", &T::m_triggerType, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("defineTutorial", &T::defineTutorial, Private);
    c.Method("InitTutorialCheckpoint", &T::InitTutorialCheckpoint, Public | Static);
    c.Method("changeCPState", &T::changeCPState, Public);
    c.Method("SetStartSceneFinishState", &T::SetStartSceneFinishState, Public | Static);
    c.Method("CompleteTutorial", &T::CompleteTutorial, Public | Static);
    c.Method("CompleteVillageTutorial", &T::CompleteVillageTutorial, Public);
    c.Method("InitTutorialCharacterData", &T::InitTutorialCharacterData, Public);
    c.Method("DisableSaving", &T::DisableSaving, Public);
    // The registered name carries a get_ prefix that the C++ method lacks, as with the next two
    // status queries, so a lookup by name has to use the string given here.
    c.Method("get_isTutorialCompleted", &T::isTutorialCompleted, Public | Static);
    c.Method("IsTriggerPointCompleted", &T::IsTriggerPointCompleted, Public | Static);
    c.Method("get_IsStartBossTutorialCompleted", &T::IsStartBossTutorialCompleted, Public | Static);
    c.Method("get_IsEventTutorialCompleted", &T::IsEventTutorialCompleted, Public | Static);
    c.Method("get_getCurrTutoCP", &T::get_getCurrTutoCP, Public);
    c.Method("get_getPrevTutoCPID", &T::get_getPrevTutoCPID, Public);
    c.Method("getCurrentTask", &T::getCurrentTask, Public | Static);
    c.Method("getActionTask", &T::getActionTask, Public | Static);
    c.Method("IsIdle", &T::IsIdle, Public);
    c.Method("get_Oldharth2BossWave", &T::get_Oldharth2BossWave, Public);
    c.Method("set_Oldharth2BossWave", &T::set_Oldharth2BossWave, Public);
    c.Method("IsSettingUpCPStage", &T::IsSettingUpCPStage, Public | Static);
    c.Method("IsOldharth_Boss_Battle_TutorialStage", &T::IsOldharth_Boss_Battle_TutorialStage, Public | Static);
    c.Method("IsOldharth_1_Battle_TutorialStage", &T::IsOldharth_1_Battle_TutorialStage, Public | Static);
    c.Method("IsOldharth_BattleConfirmation_Stage", &T::IsOldharth_BattleConfirmation_Stage, Public | Static);
    c.Method("IsOldharth_1_TutorialStage", &T::IsOldharth_1_TutorialStage, Public | Static);
    c.Method("IsOldharth_2_TutorialStage", &T::IsOldharth_2_TutorialStage, Public | Static);
    c.Method("IsUnitEnhance_TutorialStage", &T::IsUnitEnhance_TutorialStage, Public | Static);
    c.Method("IsUnitPromotion_TutorialStage", &T::IsUnitPromotion_TutorialStage, Public | Static);
    c.Method("IsOldharth_BattleRewardTutorialStage", &T::IsOldharth_BattleRewardTutorialStage, Public | Static);
    c.Method("IsGacha_TutorialStage", &T::IsGacha_TutorialStage, Public | Static);
    c.Method("IsRegularGacha_TutorialStage", &T::IsRegularGacha_TutorialStage, Public | Static);
    c.Method("IsPremiumGacha_TutorialStage", &T::IsPremiumGacha_TutorialStage, Public | Static);
    c.Method("IsSummonTrigger_TutorialStage", &T::IsSummonTrigger_TutorialStage, Public | Static);
    c.Method("IsArena_TutorialStage", &T::IsArena_TutorialStage, Public | Static);
    c.Method("IsVortex_TutorialStage", &T::IsVortex_TutorialStage, Public | Static);
    c.Method("IsOldharthStage_InProgress", &T::IsOldharthStage_InProgress, Public | Static);
    c.Method("EnableTouch", &T::EnableTouch, Public | Static);
    c.Method("EnableTouchForBattleResult", &T::EnableTouchForBattleResult, Public | Static);
    c.Method("HideArrowInMainScreen", &T::HideArrowInMainScreen, Public | Static);
    c.Method("ShowArrowInMainScreen", &T::ShowArrowInMainScreen, Public | Static);
    c.Method("InitTriggerPointData", &T::InitTriggerPointData, Public);
    // Raise, which forwards to this method, has no entry of its own and is for C++ callers; so are
    // DrainOne, AtCheckpoint and AtSequence.
    c.Method("TriggerCheckPoint", &T::TriggerCheckPoint, Public);
    c.Method("InitNextTutorialTriggerPoint", &T::InitNextTutorialTriggerPoint, Public);
    c.Method("InitBattleConfirmationTrigger", &T::InitBattleConfirmationTrigger, Public);
    c.Method("InitArenaTrigger", &T::InitArenaTrigger, Public);
    c.Method("InitVortexTrigger", &T::InitVortexTrigger, Public);
    c.Method("InitHeroicDungeonTrigger", &T::InitHeroicDungeonTrigger, Public);
    c.Method("InitGemConverterTrigger", &T::InitGemConverterTrigger, Public);
    c.Method("InitSkillUpgradeTrigger", &T::InitSkillUpgradeTrigger, Public);
    c.Method("InitSummonTrigger", &T::InitSummonTrigger, Public);
    c.Method("InitEvolveTrigger", &T::InitEvolveTrigger, Public);
    c.Method("get_GetSummonTriggerUnitID", &T::get_GetSummonTriggerUnitID, Public | Static);
    c.Method("get_GetEvolveTriggerUnitID", &T::get_GetEvolveTriggerUnitID, Public | Static);
    c.Method("IsOldharthCheckpointTutorialStage", &T::IsOldharthCheckpointTutorialStage, Public);
    c.Method("GetOldharthCheckpointId", &T::GetOldharthCheckpointId, Public);
    c.Method("AddTriggerToQueue", &T::AddTriggerToQueue, Public);
    c.Method("RemoveTriggerFromQueue", &T::RemoveTriggerFromQueue, Public);
    c.Method("Dequeue", &T::Dequeue, Public);
    c.Method("get_IsTriggerListEmpty", &T::get_IsTriggerListEmpty, Public);
    c.Method("IsTriggerInProgress", &T::IsTriggerInProgress, Public);
    // CheckAllTrigger is Static and finds the service itself, while CheckGachaTrigger on the next
    // line needs an instance to be called on.
    c.Method("CheckAllTrigger", &T::CheckAllTrigger, Public | Static);
    c.Method("CheckGachaTrigger", &T::CheckGachaTrigger, Public);
    c.Method("SaveTriggerPointState", &T::SaveTriggerPointState, Public);
    c.Method("GetTriggerType", &T::GetTriggerType, Public | Static);
}
