/*
 * Runs one checkpoint as a state that drives a nested machine of sequences. Creation ends by
 * letting the concrete class fill that machine. Entering records the checkpoint id on the player
 * and enables touch, after which the sequences move the nested machine through ChangeSeq until one
 * of them calls compCheckPoint.
 */
#include "game/tutorial/checkpoints/TutorialCPstate.h"

#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/tutorial/TutorialService.h"

namespace game
{
void TutorialCPstate::ctor(int32_t id, objrt::Ref<InstFSMManager> fsm)
{
    InstFiniteState::ctor(id, fsm);
    // Last, on the finished object: the call reaches the concrete class.
    defineSequence();
}

void TutorialCPstate::onEnterState()
{
    // With no player the save is skipped, yet touch is still enabled below.
    if (objrt::Ref<GamePlayer> player = TutorialPlayer())
        player->TutorialStepCompleted(m_iId);
    TutorialService::EnableTouch(true);
}

objrt::Ref<TutorialSeqState> TutorialCPstate::get_getCurSeq()
{
    if (!m_tutorialSeqFSM)
        return nullptr;
    return m_tutorialSeqFSM->GetCurrentState().template As<TutorialSeqState>();
}

int32_t TutorialCPstate::get_getPrevSeqID()
{
    // Without a machine the answer is -1, which a caller testing for sequence 0 can tell apart.
    return m_tutorialSeqFSM ? m_tutorialSeqFSM->GetPreviousStateId() : -1;
}

int32_t TutorialCPstate::CurrentSeqId()
{
    return m_tutorialSeqFSM ? m_tutorialSeqFSM->GetCurrentStateId() : -1;
}

void TutorialCPstate::ChangeSeq(int32_t id)
{
    if (m_tutorialSeqFSM)
        m_tutorialSeqFSM->ChangeState(id);
}

void TutorialCPstate::compCheckPoint()
{
    // Held across EndState, which may move the machines on.
    objrt::Ref<TutorialCPstate> self(this);
    EndState();
    if (m_tutorialSeqFSM)
        AnalyticsManager::trackTutorial(m_iId, m_tutorialSeqFSM->GetCurrentStateId());
}

void TutorialCPstate::NewSequenceMachine()
{
    // Replaces any earlier machine. It has to run before AddSeq, which uses the member without a
    // null test.
    m_tutorialSeqFSM = objrt::New<InstFSMManager>();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialCPstate, "", "TutorialCPstate")
{
    using T = game::TutorialCPstate;
    c.Field("m_tutorialSeqFSM", &T::m_tutorialSeqFSM, Family);
    c.Ctor<void(int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("defineSequence", &T::defineSequence, Public | Virtual);
    c.Method("get_getCurSeq", &T::get_getCurSeq, Public);
    c.Method("get_getPrevSeqID", &T::get_getPrevSeqID, Public);
    c.Method("compCheckPoint", &T::compCheckPoint, Public);
}
