#pragma once
// A tutorial checkpoint: one chapter of the tutorial, a state of the service's
// checkpoint machine that owns a machine of its own whose states are the chapter's
// sequences. Entering a checkpoint saves its id as the player's tutorial step.
#include "game/online/AnalyticsManager.h"
#include "game/plugins/StateMachines.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class TutorialSeqState;

class TutorialCPstate : public InstFiniteState
{
    OBJRT_CLASS(TutorialCPstate, InstFiniteState)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<InstFSMManager> m_tutorialSeqFSM;

    // Stores the id and the machine, then builds the sequences (the concrete
    // class's defineSequence, as the last step of creation).
    void ctor(int32_t id, objrt::Ref<InstFSMManager> fsm);

    // Saves the id as "tutorial-step" and turns touch back on.
    void onEnterState() override;
    virtual void defineSequence() {}

    objrt::Ref<TutorialSeqState> get_getCurSeq();
    int32_t get_getPrevSeqID();
    // Ends the checkpoint through its EndState, then reports the checkpoint and the
    // sequence its machine stands on to analytics.
    void compCheckPoint();

    // The checkpoint's sequence machine moved to the id (nothing without one).
    void ChangeSeq(int32_t id);
    int32_t CurrentSeqId();

protected:
    // A new sequence machine for defineSequence, and one sequence of type S in it.
    void NewSequenceMachine();
    template <class S> void AddSeq(int32_t id);
};
}

#include "game/tutorial/TutorialSeqState.h"

namespace game
{
template <class S> void TutorialCPstate::AddSeq(int32_t id)
{
    m_tutorialSeqFSM->AddState(objrt::New<S>(objrt::Ref<TutorialCPstate>(this), id, m_tutorialSeqFSM));
}
}
