#pragma once
// The base of every tutorial sequence: one scripted scene of a checkpoint, played as
// a chain of steps. Each step waits for one event; the action id names the step
// under way, and onActionFin switches on it when the event fires. The waiting
// coroutines are run on the tutorial service, whose checkpoint changes stop them.
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/base/Task.h"
#include "game/plugins/StateMachines.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class TutorialCPstate;
class GamePlayer;

// The game's player, or null when there is none yet (no loader or no state before
// login): the tutorial asks before and after login.
objrt::Ref<GamePlayer> TutorialPlayer();

class TutorialSeqState : public InstFiniteState
{
    OBJRT_CLASS(TutorialSeqState, InstFiniteState)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using TaskMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<UlviBase::Task>>;
    struct Statics
    {
        objrt::Ref<UlviAction> onAssignAction;
        objrt::Ref<UlviAction> onAssignUIHandler;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TutorialSeqState>(); }

    objrt::Ref<TutorialCPstate> m_tutorialState;
    int32_t m_currentID;
    int32_t m_prevID;
    objrt::Ref<UlviBase::Task> m_currentTask;
    objrt::Ref<TaskMap> m_actionTaskDict;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm);

    // Saves the sequence's id as the player's tutorial sub-step.
    void onEnterState() override;
    virtual objrt::Coro doActionCoroutine();
    virtual void onActionFin(Args) {}
    virtual void assignMainUIHandler(Args) {}
    virtual objrt::Ref<UlviBase::Task> getTutorialTask() { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> getBattleActionTask() { return nullptr; }

    void setAction(int32_t id)
    {
        m_prevID = m_currentID;
        m_currentID = id;
    }
    int32_t get_getCurrentActionID() { return m_currentID; }
    int32_t get_getPrevActionID() { return m_prevID; }
    // The public way for a screen to end the running sequence.
    void completeSeq() { EndState(); }

    // An empty argument array, as the waits hand to their actions.
    static Args NoArgs();
    // Waits for the end of the current frame, then runs the action once.
    static objrt::Coro doWaitOneFrame(objrt::Ref<UlviAction> action);
    // Waits the duration in game time, then runs the action once.
    static objrt::Coro doWaitforSecond(float seconds, objrt::Ref<UlviAction> action);
    // Polls once per frame (the first poll inside the start call) until a live T
    // exists, then runs the action once. The search lists only live objects, so a
    // T exists when the list of them is not empty.
    template <class T> static objrt::Coro DoWaitTillFindSelectedType(objrt::Ref<UlviAction> action)
    {
        const objrt::Ref<System::Type> type = objrt::TypeOf<T>();
        while (VantaEngine::Object::FindObjectsOfType(type)->Length() == 0)
            co_yield nullptr;
        Invoke(action);
    }
    // Starts a wait on the tutorial service, so a checkpoint change cancels it.
    static objrt::Ref<UlviBase::Task> StartOnService(objrt::Ref<System::Collections::IEnumerator> routine);

protected:
    static void Invoke(const objrt::Ref<UlviAction>& action);
};
}
