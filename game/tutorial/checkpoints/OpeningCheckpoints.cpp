/*
 * Runs the opening chapters of the tutorial as checkpoint states that share one checkpoint
 * machine, m_FSM, while each builds its own machine of numbered sequences. Entering a chapter
 * picks the sequence to start with; ending one usually names the next checkpoint by id. The play
 * order is not the numeric order: 1 leads to 0, then 3, 2 and 4, and separately 40 leads to 50 and
 * 50 to 30. Sequence ids are plain numbers, so the AddSeq calls, the ChangeSeq calls and the
 * enumeration tables at the end must agree. Event handlers are kept in fields so that the same
 * delegate can be taken off again.
 */
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"

#include "game/online/AnalyticsManager.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/CheckpointSupport.h"
#include "game/tutorial/sequences/BattleConfirmSeqState.h"
#include "game/tutorial/sequences/BossFightBattleSeqState.h"
#include "game/tutorial/sequences/GachaSceneSeqState.h"
#include "game/tutorial/sequences/MainSceneSeqState.h"
#include "game/tutorial/sequences/Oldharth1BattleSeqState.h"
#include "game/tutorial/sequences/RegGachaSceneSeqState.h"
#include "game/tutorial/sequences/Oldharth3BattleSeqState.h"
#include "game/tutorial/sequences/ResourceCollectionSeqState.h"
#include "game/tutorial/sequences/ApothecarySeqState.h"
#include "game/tutorial/sequences/SelectCharacterSeqState.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace tutorial_detail;

// ---- 0

void SettingUpCPState::defineSequence()
{
    NewSequenceMachine();
    // Id 1 is left out on purpose of the table: the enumeration names it BossFight, but the fight
    // runs as checkpoint 1 with its own sequences. ChangeSeq must therefore not be given 1 here.
    AddSeq<StartSceneSeqState>(0);
    AddSeq<SelectCharacterSeqState>(2);
    // The highest id holds the plain base sequence, a resting place that onExitState moves to.
    // Once it is current, getCurSeqAs no longer finds one of the working sequences. The other
    // chapters with an EndSeq follow the same pattern.
    AddSeq<TutorialSeqState>(3);
}

void SettingUpCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    // Back from the prologue fight: the starting-character choice; else the boot steps.
    ChangeSeq(m_FSM->GetPreviousStateId() == 1 ? 2 : 0);
}

void SettingUpCPState::onExitState()
{
    ChangeSeq(3);
}

void SettingUpCPState::EndState()
{
    Warn("[SettingUpCPState] - End Tutorial");
    // Checkpoint 3, the regular gacha, comes before 2, the premium one.
    m_FSM->ChangeState(3);
}

// ---- 1

void BossBattleCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<BossFightBattleSeqState>(0);
    AddSeq<TutorialSeqState>(1);
}

void BossBattleCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    ChangeSeq(0);
}

void BossBattleCPState::onExitState()
{
    ChangeSeq(1);
}

// Parks the sequence machine first, so the fight is no longer the current sequence when the
// checkpoint changes.
void BossBattleCPState::EndState()
{
    onExitState();
    GoNextTutorialCheckPoint();
}

void BossBattleCPState::GoNextTutorialCheckPoint()
{
    Warn("[BossBattleCPState] - Ended Boss Battle");
    // Goes back to checkpoint 0, which then sees 1 as the previous state and opens at sequence 2,
    // the character choice, instead of repeating sequence 0.
    m_FSM->ChangeState(0);
}

// ---- 3

void RegGachaCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<MainSceneSeqState>(0);
    AddSeq<RegGachaSceneSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}

void RegGachaCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    // A player who already claimed this gacha skips its sequences, for example when the tutorial
    // is resumed after the claim. Setting gives -1 when there is no player, which counts as not
    // claimed and starts sequence 0.
    if (Setting("tutorial_reg_gacha_claim") == 1)
        compCheckPoint();
    else
        ChangeSeq(0);
}

void RegGachaCPState::onExitState()
{
    ChangeSeq(2);
}

void RegGachaCPState::EndState()
{
    onExitState();
    Warn("[RegGachaCPState] - End");
    GoNextTutorialCheckPoint();
}

void RegGachaCPState::GoNextTutorialCheckPoint()
{
    // The premium gacha, checkpoint 2, follows; its EndState then leads on to 4.
    m_FSM->ChangeState(2);
}

// ---- 2

void GachaCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<MainSceneSeqState>(0);
    AddSeq<GachaSceneSeqState>(1);
    AddSeq<TutorialSeqState>(2);
}

void GachaCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    Warn("[GachaCPState] - Enter");
    if (Setting("tutorial_premium_gacha_claim") == 1)
    {
        // Already claimed: the checkpoint completes at once, and the return keeps a sequence from
        // being started after that.
        compCheckPoint();
        return;
    }
    // The player may already stand in the gacha scene, as when coming straight from the regular
    // gacha. Then the walk there from the main scene, sequence 0, is skipped and sequence 1
    // starts. Without a scene service it starts at 0.
    objrt::Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    ChangeSeq(scenes && scenes->IsGachaScene() ? 1 : 0);
}

void GachaCPState::onExitState()
{
    ChangeSeq(2);
}

void GachaCPState::EndState()
{
    onExitState();
    Warn("[GachaCPState] - End");
    GoNextTutorialCheckPoint();
}

void GachaCPState::GoNextTutorialCheckPoint()
{
    m_FSM->ChangeState(4);
}

// ---- 4

void Oldharth1BattleCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<MainSceneSeqState>(0);
    AddSeq<BattleConfirmSeqState>(1);
    AddSeq<Oldharth1BattleSeqState>(2);
    AddSeq<TutorialSeqState>(3);
}

void Oldharth1BattleCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    Warn("[Oldharth1BattleCPState] OnEnterState()");
    // The character data is set up before any sequence of this chapter starts; without a
    // registered service the step is skipped.
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->InitTutorialCharacterData();
    // The delegate is made once and kept, because removing a handler needs the one that was added.
    if (!m_onTrigger)
        m_onTrigger = objrt::NewDelegate<UlviAction>(objrt::Ref<Oldharth1BattleCPState>(this),
                                                     &Oldharth1BattleCPState::ActivateTriggerPoint);
    // Removing before adding keeps a single subscription when the checkpoint is entered again
    // while the old one is still in place; otherwise one raise would call the handler twice.
    objrt::RemoveHandler(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger);
    objrt::AddHandler(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger);
    ChangeSeq(0);
}

// Restarts this chapter from its main scene when a trigger point asks for it. The arguments are
// the trigger type and the checkpoint id: with m_iId 4 and sequence 1 current, {2, 4} (TRIGGER)
// goes back to sequence 0, while {0, 4} (BATTLE_REWARD) changes nothing. Missing arguments read as
// {-1, -1} and match nothing.
void Oldharth1BattleCPState::ActivateTriggerPoint(Args args)
{
    // Dropped before the arguments are looked at, so the first raise uses up the subscription even
    // if it names another checkpoint. The next onEnterState adds it again.
    objrt::RemoveHandler(TutorialService::S().OnTriggerNextSequenceEvent, m_onTrigger);
    const auto [type, id] = TypeAndId(args);
    const bool debugOrTrigger = type == static_cast<int32_t>(TriggerPointType::DEBUG_CONSOLE) ||
                                type == static_cast<int32_t>(TriggerPointType::TRIGGER);
    // The check on the current sequence avoids restarting sequence 0 while it is already running.
    if (id == m_iId && debugOrTrigger && CurrentSeqId() != 0)
        ChangeSeq(0);
}

void Oldharth1BattleCPState::onExitState()
{
    ChangeSeq(3);
}

// Names no next checkpoint, unlike the chapters before it: the sequences come to rest at 3 and the
// checkpoint machine stays where it is until something else moves it.
void Oldharth1BattleCPState::EndState()
{
    Warn("[Oldharth1BattleCPState] Exit");
    onExitState();
}

// ---- 40

void EndTutorialCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<TutorialSeqState>(0);
}

void EndTutorialCPState::onEnterState()
{
    const int32_t previous = m_FSM->GetPreviousStateId();
    Warn("[EndTutorialCPState]: " + std::to_string(previous));
    TutorialCPstate::onEnterState();
    // Coming from Oldharth1 the closing story is shown at once; from any other checkpoint it waits
    // for the next scene to finish loading.
    if (previous == static_cast<int32_t>(TutorialCPStateID::Oldharth1))
    {
        LoadEndTutorialStoryTelling();
        return;
    }
    if (!m_onLoaded)
        m_onLoaded = objrt::NewDelegate<UlviAction>(objrt::Ref<EndTutorialCPState>(this),
                                                    &EndTutorialCPState::HandleOnPostSceneLoaded);
    // The same remove-then-add as in checkpoint 4, so that entering twice does not show the story
    // twice.
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    SceneService::add_OnPostSceneLoaded(m_onLoaded);
}

void EndTutorialCPState::HandleOnPostSceneLoaded(Args)
{
    // One load is enough: without this, each later scene load would open the story again.
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    LoadEndTutorialStoryTelling();
}

void EndTutorialCPState::LoadEndTutorialStoryTelling()
{
    // Without a chapter before it there is no story to close: the checkpoint waits.
    if (m_FSM->GetPreviousStateId() < 1)
        return;
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowStoryTellingLayer(System::String::NewUtf8("NPC_0002"), System::String::NewUtf8("TUTORIAL_TEXT_0014"),
                                      true);
    if (!m_onStoryFin)
        m_onStoryFin =
            objrt::NewDelegate<UlviAction>(objrt::Ref<EndTutorialCPState>(this), &EndTutorialCPState::onActionFin);
    // The checkpoint completes only through this event, in onActionFin. The handler is added even
    // when there was no popup service to show the layer.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onStoryFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onStoryFin);
}

void EndTutorialCPState::onActionFin(Args)
{
    // The event is static and shared by the story layers, so the handler must go before
    // completing; a later story would otherwise complete this checkpoint again.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onStoryFin);
    compCheckPoint();
}

void EndTutorialCPState::EndState()
{
    m_FSM->ChangeState(static_cast<int32_t>(TutorialCPStateID::CompleteTutorial));
}

// ---- 50

void CompleteTutorialCPState::defineSequence()
{
    // No sequences are added, so this chapter has nothing for ChangeSeq to select and does its
    // work in onEnterState.
    NewSequenceMachine();
}

void CompleteTutorialCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    // The tutorial's end is progress like its other steps: an information line.
    Error("[TutorialService] - Oldharth 1 is completed. Tutorial is completed, but trigger tutorial may still appear!");
    compCheckPoint();
    DoInitDailyLogin();
}

void CompleteTutorialCPState::EndState()
{
    // The completion is saved while this checkpoint is still current, before the machine moves to
    // Idle. Without a registered service nothing is saved, but the move and the analytics call
    // still happen.
    if (objrt::Ref<TutorialService> service = TutorialService::Registered())
        service->SaveTriggerPointState(static_cast<int32_t>(TutorialCPStateID::CompleteTutorial));
    m_FSM->ChangeState(static_cast<int32_t>(TutorialCPStateID::Idle));
    AnalyticsManager::trackTutorialComplete();
}

void CompleteTutorialCPState::DoInitDailyLogin()
{
    objrt::Ref<MainScreenSceneHandler> home = VantaEngine::Object::FindObjectOfType<MainScreenSceneHandler>();
    // The main screen may not be in the loaded scene; the daily login is then left alone.
    if (!VantaEngine::Object::op_Implicit(home))
        return;
    // The daily login is initialised before its click handler is called, which acts as if the
    // player had pressed the button.
    home->InitDailyLogin();
    home->OnDailyLoginClicked();
}

// ---- 30

void IdleCPState::defineSequence()
{
    NewSequenceMachine();
}

void IdleCPState::onEnterState()
{
    TutorialCPstate::onEnterState();
    Warn("[Idle] - Checkpoint is completed!");
    // Idle has no sequences and completes itself as soon as it is entered.
    compCheckPoint();
}

// ---- not registered

void Oldharth3CPState::defineSequence()
{
    NewSequenceMachine();
    // A single battle sequence without a resting one behind it.
    AddSeq<Oldharth3BattleSeqState>(0);
}

void VillageCPState::defineSequence()
{
    NewSequenceMachine();
    AddSeq<ResourceCollectionSeqState>(0);
    AddSeq<ApothecarySeqState>(1);
    AddSeq<TutorialSeqState>(2);
}
}

using namespace objrt::attrs;

// Must stand first in a registration body: it declares the alias T that the lines after it use,
// and it expects the registrar to be called c. The last statement has no semicolon, so the user
// writes it. The registered constructor takes the checkpoint id and the machine that owns the
// state.
#define REGISTER_CHECKPOINT_CTOR(Name)                                                                                 \
    using T = game::Name;                                                                                              \
    c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);                                                 \
    c.Method("defineSequence", &T::defineSequence, Public | Virtual)

OBJRT_REGISTER(game::SettingUpCPState, "", "SettingUpCPState")
{
    REGISTER_CHECKPOINT_CTOR(SettingUpCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
}

OBJRT_REGISTER(game::BossBattleCPState, "", "BossBattleCPState")
{
    REGISTER_CHECKPOINT_CTOR(BossBattleCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("GoNextTutorialCheckPoint", &T::GoNextTutorialCheckPoint, Private);
}

OBJRT_REGISTER(game::RegGachaCPState, "", "RegGachaCPState")
{
    REGISTER_CHECKPOINT_CTOR(RegGachaCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("GoNextTutorialCheckPoint", &T::GoNextTutorialCheckPoint, Private);
}

OBJRT_REGISTER(game::GachaCPState, "", "GachaCPState")
{
    REGISTER_CHECKPOINT_CTOR(GachaCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("GoNextTutorialCheckPoint", &T::GoNextTutorialCheckPoint, Private);
}

OBJRT_REGISTER(game::Oldharth1BattleCPState, "", "Oldharth1BattleCPState")
{
    REGISTER_CHECKPOINT_CTOR(Oldharth1BattleCPState);
    // The delegate field is registered along with the methods, as are the two of
    // EndTutorialCPState.
    c.Field("m_onTrigger", &T::m_onTrigger, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("ActivateTriggerPoint", &T::ActivateTriggerPoint, Public);
}

OBJRT_REGISTER(game::EndTutorialCPState, "", "EndTutorialCPState")
{
    REGISTER_CHECKPOINT_CTOR(EndTutorialCPState);
    c.Field("m_onLoaded", &T::m_onLoaded, Private);
    c.Field("m_onStoryFin", &T::m_onStoryFin, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("LoadEndTutorialStoryTelling", &T::LoadEndTutorialStoryTelling, Public);
    c.Method("HandleOnPostSceneLoaded", &T::HandleOnPostSceneLoaded, Public);
    c.Method("onActionFin", &T::onActionFin, Public);
}

OBJRT_REGISTER(game::CompleteTutorialCPState, "", "CompleteTutorialCPState")
{
    REGISTER_CHECKPOINT_CTOR(CompleteTutorialCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("DoInitDailyLogin", &T::DoInitDailyLogin, Public);
    c.Method("onActionFin", &T::onActionFin, Public);
}

OBJRT_REGISTER(game::IdleCPState, "", "IdleCPState")
{
    REGISTER_CHECKPOINT_CTOR(IdleCPState);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public);
}

OBJRT_REGISTER(game::Oldharth3CPState, "", "Oldharth3CPState")
{
    REGISTER_CHECKPOINT_CTOR(Oldharth3CPState);
}

OBJRT_REGISTER(game::VillageCPState, "", "VillageCPState")
{
    REGISTER_CHECKPOINT_CTOR(VillageCPState);
}

// The script enumerations this source's classes declare, with their value names.
OBJRT_REGISTER(game::SettingUpCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::SettingUpCPState>();
    // MAX is one past the last id, not a sequence. BossFight keeps its number here although
    // defineSequence adds nothing under 1, so the values after it still match the AddSeq ids.
    c.Enum({{"StartScene", 0}, {"BossFight", 1}, {"SelectCharacter", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::BossBattleCPState::SeqStateID, "", "SeqStateID")
{
    // The enumerations all register under the name SeqStateID; the enclosing class given here
    // tells them apart.
    c.Nested<game::BossBattleCPState>();
    c.Enum({{"BattleScene", 0}, {"EndSeq", 1}, {"MAX", 2}});
}

OBJRT_REGISTER(game::RegGachaCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::RegGachaCPState>();
    c.Enum({{"MainScene", 0}, {"RegGachaScene", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::GachaCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::GachaCPState>();
    c.Enum({{"MainScene", 0}, {"GachaScene", 1}, {"EndSeq", 2}, {"MAX", 3}});
}

OBJRT_REGISTER(game::Oldharth1BattleCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::Oldharth1BattleCPState>();
    // These numbers are what the service's stage queries compare with: AtSequence(4, 1) means
    // BattleConfirm of this chapter, so renumbering must be done there too.
    c.Enum({{"MainScene", 0}, {"BattleConfirm", 1}, {"BattleScene", 2}, {"EndSeq", 3}, {"MAX", 4}});
}

OBJRT_REGISTER(game::EndTutorialCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::EndTutorialCPState>();
    c.Enum({{"EndTutoSeq", 0}, {"MAX", 1}});
}

OBJRT_REGISTER(game::VillageCPState::SeqStateID, "", "SeqStateID")
{
    c.Nested<game::VillageCPState>();
    c.Enum({{"ResourceCollection", 0}, {"Apothecary", 1}, {"EndSeq", 2}, {"MAX", 3}});
}
