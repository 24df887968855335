/*
 * Waits for the reward animation, then runs a story step (1) and a button step (2 for home, 3 for
 * next level). The handlers pass control along through the stored step number, as a finished story
 * or a tap both arrive in onActionFin. EndState then turns the service's current checkpoint into a
 * sequence change or a completion on the owning checkpoint. The animation hook and the touch
 * switch belong together: entry sets both and DoEnterBattleReward undoes both.
 */
#include "game/tutorial/sequences/BattleRewardSeqState.h"

#include "game/online/AnalyticsManager.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/ProjectCollisionBox.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;
using ID = TutorialCPStateID;

namespace
{
// Lets the enum be compared with CurrentCheckpoint, which is a plain integer because it also has
// to express -1.
constexpr int32_t Id(ID id)
{
    return static_cast<int32_t>(id);
}
}

void BattleRewardSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<BattleRewardSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &BattleRewardSeqState::onActionFin);
    m_onRewardAnimationEnd = objrt::NewDelegate<UlviAction>(self, &BattleRewardSeqState::DoEnterBattleReward);
}

// Gives -1 when there is no service or no current checkpoint. DoEnterBattleReward starts no step
// on a negative id.
int32_t BattleRewardSeqState::CurrentCheckpoint()
{
    Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    Ref<TutorialCPstate> current = service ? service->get_getCurrTutoCP() : nullptr;
    return current ? current->GetId() : -1;
}

// The first match wins, and the arena and vortex tests ask the service, not the argument.
// TriggerHeroicDungeon passed during an arena stage therefore yields the arena text, while
// Oldharth2 is settled before the stage is looked at.
const char* BattleRewardSeqState::ClosingStoryText(int32_t checkpoint)
{
    if (checkpoint == Id(ID::Oldharth2))
        return "OLDHARTH_02_COMPLETE_STORY_TEXT";
    if (checkpoint == Id(ID::Oldharth4))
        return "OLDHARTH_04_COMPLETE_STORY_TEXT";
    if (checkpoint == Id(ID::Oldharth13))
        return "OLDHARTH_13_COMPLETE_STORY_TEXT";
    if (TutorialService::IsArena_TutorialStage())
        return "ARENA_TRIGGER_COMPLETE_STORY_TEXT";
    if (TutorialService::IsVortex_TutorialStage())
        return "VORTEX_TRIGGER_COMPLETE_STORY_TEXT";
    if (checkpoint == Id(ID::TriggerHeroicDungeon))
        return "HEROIC_DUNGEON_TRIGGER_COMPLETE_STORY_TEXT";
    if (checkpoint == Id(ID::TriggerGemConverter))
        return "GEM_CONVERTER_TRIGGER_COMPLETE_STORY_TEXT";
    if (checkpoint == Id(ID::TriggerSkillUpgrade))
        return "SKILL_UPGRADE_TRIGGER_COMPLETE_STORY_TEXT";
    return "";
}

void BattleRewardSeqState::onEnterState()
{
    Warn("[BattleRewardSeqState] - Enter battle reward state");
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    // Touch stays off until the event hooked below fires, so the two must be kept together.
    TutorialService::EnableTouchForBattleResult(false);
    objrt::RemoveHandler(BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent, m_onRewardAnimationEnd);
    objrt::AddHandler(BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent, m_onRewardAnimationEnd);
}

void BattleRewardSeqState::DoEnterBattleReward(Args)
{
    objrt::RemoveHandler(BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent, m_onRewardAnimationEnd);
    // Comes before the checkpoint test, so touch returns even when there is no checkpoint and no
    // step starts.
    TutorialService::EnableTouchForBattleResult(true);
    if (CurrentCheckpoint() >= 0)
        StartBattleRewardStoryTelling();
}

void BattleRewardSeqState::StartBattleRewardStoryTelling()
{
    // The first zone checkpoint has no row of its own in ClosingStoryText, so it skips the story
    // and starts at the button.
    if (CurrentCheckpoint() == Id(ID::Oldharth1))
        DoIndicateHomeButton();
    else
        ExplainOldharth_Complete();
}

void BattleRewardSeqState::ExplainOldharth_Complete()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayerWithNPCName(Text("NPC_0002"), Text("NPC_0002"),
                                                 Text(ClosingStoryText(CurrentCheckpoint())), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    // Tells onActionFin that the event to come ends the story and not a button step.
    setAction(1);
}

void BattleRewardSeqState::DoIndicateHomeButton()
{
    IndicateRewardButton(true);
}

void BattleRewardSeqState::DoIndicateNextLevelButton()
{
    IndicateRewardButton(false);
}

// Points at the reward scene's home or next-level button, waiting for the scene's
// handler first when it is not there yet.
void BattleRewardSeqState::IndicateRewardButton(bool home)
{
    // The callback holds this reference and the home flag, so a delayed run finds the sequence and
    // points at the same button.
    Ref<BattleRewardSeqState> self(this);
    Ref<BattleRewardSceneNewHandler> reward =
        FindOrWait<BattleRewardSceneNewHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self, home](Args) { self->IndicateRewardButton(home); }));
    if (!reward)
        return;
    Ref<GameObject> button = home ? reward->get_GetHomeButton() : reward->get_GetNextLevelButton();
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowLayer(button, ArrowDirection::TOP_RIGHT, true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    // Both numbers lead to EndState; they differ just in which button was shown.
    setAction(home ? 2 : 3);
}

void BattleRewardSeqState::onActionFin(Args)
{
    // Runs before the switch, since the button step started there hooks the same delegate again.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 2:
    case 3: EndState(); break;
    // For Oldharth2 the path is story 1, home button 2, EndState, then sequence 2.
    // TriggerHeroicDungeon goes from story 1 to next-level button 3 and then completes its
    // checkpoint.
    case 1:
        if (CurrentCheckpoint() == Id(ID::TriggerHeroicDungeon))
            DoIndicateNextLevelButton();
        else
            DoIndicateHomeButton();
        break;
    default: break;
    }
}

void BattleRewardSeqState::CleanUpPreviousAction()
{
    ClearTapStep(m_onActionFin, true);
}

void BattleRewardSeqState::EndState()
{
    CleanUpPreviousAction();
    TutorialSeqState::EndState();
    // Every wait on the tutorial service ends with this step, other sequences' too.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // Zone stages are settled first and return, so the switch below handles the feature
    // checkpoints.
    if (TutorialService::IsOldharth_BattleRewardTutorialStage())
    {
        ChangeToOldharthState();
        return;
    }
    // With no current checkpoint the value is -1 and falls to the default, leaving the machine
    // where it is.
    switch (static_cast<ID>(CurrentCheckpoint()))
    {
    case ID::TriggerArena:
    case ID::TriggerVortex:
    case ID::TriggerGemConverter:
    case ID::TriggerSkillUpgrade: m_tutorialState->ChangeSeq(1); break;
    // This checkpoint is completed here instead of being moved on to a further sequence.
    case ID::TriggerHeroicDungeon: m_tutorialState->compCheckPoint(); break;
    default: break;
    }
}

// The zone's closing sequence: state 2 in the second zone chapter, 1 elsewhere.
void BattleRewardSeqState::ChangeToOldharthState()
{
    switch (static_cast<ID>(CurrentCheckpoint()))
    {
    case ID::Oldharth1:
    case ID::Oldharth4:
    case ID::Oldharth13: m_tutorialState->ChangeSeq(1); break;
    case ID::Oldharth2: m_tutorialState->ChangeSeq(2); break;
    default: break;
    }
}

void BattleRewardSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // Matches no case of onActionFin, so an event arriving after the exit does no more than clean
    // up.
    setAction(0);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleRewardSeqState, "", "BattleRewardSeqState")
{
    using T = game::BattleRewardSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onRewardAnimationEnd", &T::m_onRewardAnimationEnd, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("DoEnterBattleReward", &T::DoEnterBattleReward, Public);
}
