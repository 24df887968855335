/*
 * Runs two kinds of state machine over integer state ids and registers the four classes with the
 * runtime. Owners build a machine, construct states with a reference back to it, add them, and
 * then ask for changes by id. One machine looks states up in a dictionary and runs the exit and
 * enter hooks inside the request itself. The other only records the request, and its Update later
 * ends the old state, begins the new one and runs whichever is current. Both start with no current
 * state and with the previous, current and next ids at the invalid value.
 */
#include "game/plugins/StateMachines.h"

#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

using objrt::Ref;

namespace game
{
namespace
{
// The id is appended directly to the prefix, so the prefix has to bring its own trailing space.
void LogInvalidId(const char* prefix, int32_t id)
{
    VantaEngine::Debug::LogError(objrt::text::Concat(System::String::NewUtf8(prefix), objrt::fmt::ToString(id)));
}
}

void InstFiniteState::ctor(int32_t id, Ref<InstFSMManager> fsm)
{
    System::Object::ctor();
    m_iId = -1;
    m_iId = id;
    m_FSM = fsm;
}

void InstFSMManager::ctor()
{
    System::Object::ctor();
    m_stateIDMap = objrt::New<StateMap>();
    m_iStateID_Prev = S().m_iStateID_Invalid;
    m_iStateID_Curr = S().m_iStateID_Invalid;
    m_iStateID_Next = S().m_iStateID_Invalid;
}

// The plain constructor runs first to create the map and reset the ids. The size is only stored:
// the map takes ids at or above it.
void InstFSMManager::ctor(int32_t size)
{
    ctor();
    m_iStateArraySize = size;
}

// The state must not be null, because its id is read before any check. A duplicate id is refused,
// so the state added first keeps its place.
void InstFSMManager::AddState(Ref<InstFiniteState> state)
{
    const int32_t id = state->GetId();
    if (id < 0 || m_stateIDMap->ContainsKey(id))
    {
        LogInvalidId("[ERROR]InstFSMManager->AddState Error: Invalid state ID ", id);
        return;
    }
    m_stateIDMap->Add(id, state);
}

void InstFSMManager::ChangeState(int32_t id)
{
    if (id < 0)
    {
        LogInvalidId("[ERROR]InstFSMManager->ChangeState Error: Invalid state ID ", id);
        return;
    }
    // An id that was never added ends the call at the lookup below, before any hook runs, so the
    // current state stays in charge.
    m_iStateID_Next = id;
    Ref<InstFiniteState> next = nullptr;
    if (!m_stateIDMap->TryGetValue(id, next))
        return;
    // There is no current state before the first successful change, so no exit hook runs then.
    // During the exit hook the current id still names the state being left.
    if (m_currentState)
        m_currentState->onExitState();
    // The ids and the current state are updated before onEnterState, so the hook already sees
    // itself as current. If it asks for another change, that nested call exits the right state.
    // Going from 1 to 2 leaves previous 1 and current 2.
    m_iStateID_Prev = m_iStateID_Curr;
    m_iStateID_Curr = id;
    m_currentState = next;
    m_currentState->onEnterState();
    m_iStateID_Next = S().m_iStateID_Invalid;
}

Ref<InstFiniteState> InstFSMManager::GetState(int32_t id)
{
    // Negative and unknown ids both give null, without a log entry.
    Ref<InstFiniteState> state = nullptr;
    if (id >= 0)
        m_stateIDMap->TryGetValue(id, state);
    return state;
}

void FiniteState::ctor(int32_t id, Ref<FSMManager> fsm)
{
    System::Object::ctor();
    m_iId = -1;
    m_iId = id;
    m_FSM = fsm;
}

// The slot array is allocated once, so the size fixes the accepted ids for good: a size of 4
// allows 0 to 3.
void FSMManager::ctor(int32_t size)
{
    System::Object::ctor();
    m_iStateID_Prev = S().m_iStateID_Invalid;
    m_iStateID_Curr = S().m_iStateID_Invalid;
    m_iStateID_Next = S().m_iStateID_Invalid;
    m_iStateArraySize = size;
    m_States = objrt::Array<Ref<FiniteState>>::New(size);
}

// Unlike the dictionary machine, this one lets a second state with the same id replace the first
// in its slot. If the replaced state is running, it stays current until the next change, since
// m_currentState holds its own reference.
void FSMManager::AddState(Ref<FiniteState> state)
{
    const int32_t id = state->GetId();
    if (id < 0 || id >= m_iStateArraySize)
    {
        VantaEngine::Debug::LogError(System::String::NewUtf8("AddState Error: Invalid state ID"));
        return;
    }
    (*m_States)[id] = state;
}

void FSMManager::ChangeState(int32_t id)
{
    if (id < 0 || id >= m_iStateArraySize)
    {
        VantaEngine::Debug::LogError(System::String::NewUtf8("ChangeState Error: Invalid state ID"));
        return;
    }
    // Only the latest request survives until Update: asking for 2 and then 3 within one frame
    // enters 3 and never touches 2. Asking for the current id again restarts that state, with
    // EndState followed by BeginState.
    m_iStateID_Next = id;
}

void FSMManager::Update()
{
    // The counters advance before any change is handled, so EndState and BeginState still read the
    // totals of the state being left.
    m_fStateTime += VantaEngine::Time::get_deltaTime();
    m_iStateClick += 1;
    if (m_iStateID_Next != S().m_iStateID_Invalid)
    {
        // The request is taken before the new state begins, so that a change the
        // state asks for in its BeginState is kept for the next frame, not lost.
        const int32_t next = m_iStateID_Next;
        m_iStateID_Next = S().m_iStateID_Invalid;
        // A request for a slot that holds no state is dropped: the current state
        // keeps running rather than the machine being left without one.
        if ((*m_States)[next])
        {
            if (m_currentState)
                m_currentState->EndState();
            m_iStateID_Prev = m_iStateID_Curr;
            m_iStateID_Curr = next;
            m_currentState = (*m_States)[next];
            m_currentState->BeginState();
            // Entering counts as the first update: the new state's first Update sees time 0 and
            // click 1, and the next frame sees that frame's delta and click 2.
            m_fStateTime = 0.0f;
            m_iStateClick = 1;
        }
    }
    // After a change this already runs the new state, so BeginState and the first Update fall in
    // the same frame.
    if (m_currentState)
        m_currentState->Update();
}

// Null can mean an id out of range or a slot that was never filled.
Ref<FiniteState> FSMManager::GetState(int32_t id)
{
    if (id < 0 || id >= m_iStateArraySize)
        return nullptr;
    return (*m_States)[id];
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InstFiniteState, "", "InstFiniteState")
{
    using T = game::InstFiniteState;
    c.Field("m_iId", &T::m_iId, Family);
    c.Field("m_FSM", &T::m_FSM, Family);
    c.Ctor<void(int32_t, Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("GetId", &T::GetId, Public);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
}

OBJRT_REGISTER(game::InstFSMManager, "", "InstFSMManager")
{
    using T = game::InstFSMManager;
    c.StaticField("m_iStateID_Invalid", &T::Statics::m_iStateID_Invalid, Public);
    c.Field("m_iStateArraySize", &T::m_iStateArraySize, Family);
    c.Field("m_stateIDMap", &T::m_stateIDMap, Family);
    c.Field("m_iStateID_Prev", &T::m_iStateID_Prev, Family);
    c.Field("m_iStateID_Curr", &T::m_iStateID_Curr, Family);
    c.Field("m_iStateID_Next", &T::m_iStateID_Next, Family);
    c.Field("m_currentState", &T::m_currentState, Family);
    // The signature given to Ctor picks between the two overloads of ctor, so each must match its
    // declaration exactly.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Method("AddState", &T::AddState, Public);
    c.Method("ChangeState", &T::ChangeState, Public);
    c.Method("GetCurrentStateId", &T::GetCurrentStateId, Public);
    c.Method("GetPreviousStateId", &T::GetPreviousStateId, Public);
    c.Method("GetCurrentState", &T::GetCurrentState, Public);
    c.Method("GetState", &T::GetState, Public);
}

OBJRT_REGISTER(game::FiniteState, "", "FiniteState")
{
    using T = game::FiniteState;
    c.Field("m_iId", &T::m_iId, Family);
    c.Field("m_FSM", &T::m_FSM, Family);
    c.Ctor<void(int32_t, Ref<game::FSMManager>)>(&T::ctor);
    c.Method("GetId", &T::GetId, Public);
    c.Method("BeginState", &T::BeginState, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
}

OBJRT_REGISTER(game::FSMManager, "", "FSMManager")
{
    using T = game::FSMManager;
    c.StaticField("m_iStateID_Invalid", &T::Statics::m_iStateID_Invalid, Public);
    c.Field("m_iStateArraySize", &T::m_iStateArraySize, Family);
    c.Field("m_States", &T::m_States, Family);
    c.Field("m_iStateID_Prev", &T::m_iStateID_Prev, Family);
    c.Field("m_iStateID_Curr", &T::m_iStateID_Curr, Family);
    c.Field("m_iStateID_Next", &T::m_iStateID_Next, Family);
    c.Field("m_fStateTime", &T::m_fStateTime, Family);
    c.Field("m_iStateClick", &T::m_iStateClick, Family);
    c.Field("m_currentState", &T::m_currentState, Family);
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Method("AddState", &T::AddState, Public);
    c.Method("ChangeState", &T::ChangeState, Public);
    c.Method("Update", &T::Update, Public);
    c.Method("GetCurrentStateId", &T::GetCurrentStateId, Public);
    c.Method("GetPreviousStateId", &T::GetPreviousStateId, Public);
    c.Method("GetCurrentState", &T::GetCurrentState, Public);
    c.Method("GetState", &T::GetState, Public);
    c.Method("GetStateTime", &T::GetStateTime, Public);
    c.Method("GetStateClick", &T::GetStateClick, Public);
}
