/*
 * Implements the shared part of a tutorial sequence: its starting state, the saving of its id on
 * entry, and the waits that run an action later. A wait is a coroutine that yields once and then
 * passes its action to Invoke with an empty argument array; StartOnService hands such a routine to
 * the tutorial service as a task. TutorialPlayer gives the tutorial code one null-tolerant way to
 * reach the player.
 */
#include "game/tutorial/TutorialSeqState.h"

#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/ui/Extensions.h"

namespace game
{
objrt::Ref<GamePlayer> TutorialPlayer()
{
    // Both the loader and its state manager are tested before the player is asked for, so callers
    // test one result for null and need not know which link was absent.
    objrt::Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    if (!loader || !loader->get_GameStateManager())
        return nullptr;
    return loader->get_GameStateManager()->get_GamePlayer().template As<GamePlayer>();
}

void TutorialSeqState::ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
{
    // The base is set up first with the id, which onEnterState later saves as m_iId.
    InstFiniteState::ctor(id, fsm);
    m_tutorialState = owner;
    // -1 stands for no step yet. setAction shifts the pair: after setAction(0) the ids are current
    // 0, previous -1; after setAction(3) they are current 3, previous 0.
    m_currentID = -1;
    m_prevID = -1;
    m_actionTaskDict = objrt::New<TaskMap>();
}

void TutorialSeqState::onEnterState()
{
    // Without a player nothing is saved and the sequence still starts.
    if (objrt::Ref<GamePlayer> player = TutorialPlayer())
        player->TutorialSubCheckpointCompleted(m_iId);
}

objrt::Coro TutorialSeqState::doActionCoroutine()
{
    // The default action does nothing but yield once. The co_yield is also what makes this body a
    // coroutine, so it cannot simply be removed.
    co_yield nullptr;
}

TutorialSeqState::Args TutorialSeqState::NoArgs()
{
    return objrt::Array<objrt::Ref<System::Object>>::New(0);
}

void TutorialSeqState::Invoke(const objrt::Ref<UlviAction>& action)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(action, NoArgs());
}

objrt::Coro TutorialSeqState::doWaitOneFrame(objrt::Ref<UlviAction> action)
{
    // The action is a by-value parameter, so the coroutine frame keeps its own reference across
    // the yield. Taken by reference, it could dangle by the time it is invoked.
    co_yield objrt::New<VantaEngine::WaitForEndOfFrame>();
    Invoke(action);
}

objrt::Coro TutorialSeqState::doWaitforSecond(float seconds, objrt::Ref<UlviAction> action)
{
    co_yield objrt::New<VantaEngine::WaitForSeconds>(seconds);
    Invoke(action);
}

objrt::Ref<UlviBase::Task> TutorialSeqState::StartOnService(objrt::Ref<System::Collections::IEnumerator> routine)
{
    objrt::Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    return VantaExtensions::CoroutineExtensions::StartTask(service, routine);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialSeqState, "", "TutorialSeqState")
{
    using T = game::TutorialSeqState;
    c.StaticField("onAssignAction", &T::Statics::onAssignAction, Public);
    c.StaticField("onAssignUIHandler", &T::Statics::onAssignUIHandler, Public);
    c.Field("m_tutorialState", &T::m_tutorialState, Family);
    c.Field("m_currentID", &T::m_currentID, Family);
    c.Field("m_prevID", &T::m_prevID, Family);
    c.Field("m_currentTask", &T::m_currentTask, Family);
    c.Field("m_actionTaskDict", &T::m_actionTaskDict, Family);
    // The constructor takes arguments, so its signature is spelled out, unlike the parameterless
    // ones of the screen handlers.
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    // The Virtual flag follows the C++ declarations: these six can be overridden by a sequence,
    // while setAction and completeSeq below are fixed.
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("doActionCoroutine", &T::doActionCoroutine, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("getTutorialTask", &T::getTutorialTask, Public | Virtual);
    c.Method("getBattleActionTask", &T::getBattleActionTask, Public | Virtual);
    c.Method("setAction", &T::setAction, Public);
    c.Method("get_getCurrentActionID", &T::get_getCurrentActionID, Public);
    c.Method("get_getPrevActionID", &T::get_getPrevActionID, Public);
    c.Method("completeSeq", &T::completeSeq, Public);
    // DoWaitTillFindSelectedType has no entry beside these waits: it is a template, and there is
    // no single function to point to.
    c.Method("doWaitOneFrame", &T::doWaitOneFrame, Public | Static);
    c.Method("doWaitforSecond", &T::doWaitforSecond, Public | Static);
}
