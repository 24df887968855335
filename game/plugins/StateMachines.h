#pragma once
// Two state machines whose states are identified by non-negative integer ids.
// InstFSMManager switches at once, inside the call that asks for the change (the
// tutorial runs on it); FSMManager keeps its states in fixed slots and switches at
// its owner's next per-frame Update, counting the time and the updates spent in
// the current state.
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class InstFSMManager;
class FSMManager;

class InstFiniteState : public System::Object
{
    OBJRT_CLASS(InstFiniteState, System::Object)

public:
    int32_t m_iId;
    objrt::Ref<InstFSMManager> m_FSM;

    void ctor(int32_t id, objrt::Ref<InstFSMManager> fsm);
    int32_t GetId() { return m_iId; }
    // Hooks of the derived states; the machine calls the first two.
    virtual void onEnterState() {}
    virtual void onExitState() {}
    // The state's own finishing hook: never called by the machine.
    virtual void EndState() {}
};

class InstFSMManager : public System::Object
{
    OBJRT_CLASS(InstFSMManager, System::Object)

public:
    using StateMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<InstFiniteState>>;
    struct Statics
    {
        int32_t m_iStateID_Invalid;
        static void Init(Statics& s) { s.m_iStateID_Invalid = -1; }
    };
    static Statics& S() { return objrt::StaticsOf<InstFSMManager>(); }

    int32_t m_iStateArraySize;
    objrt::Ref<StateMap> m_stateIDMap;
    int32_t m_iStateID_Prev;
    int32_t m_iStateID_Curr;
    int32_t m_iStateID_Next;
    objrt::Ref<InstFiniteState> m_currentState;

    void ctor();
    void ctor(int32_t size);
    void AddState(objrt::Ref<InstFiniteState> state);
    void ChangeState(int32_t id);
    int32_t GetCurrentStateId() { return m_iStateID_Curr; }
    int32_t GetPreviousStateId() { return m_iStateID_Prev; }
    objrt::Ref<InstFiniteState> GetCurrentState() { return m_currentState; }
    objrt::Ref<InstFiniteState> GetState(int32_t id);
};

class FiniteState : public System::Object
{
    OBJRT_CLASS(FiniteState, System::Object)

public:
    int32_t m_iId;
    objrt::Ref<FSMManager> m_FSM;

    void ctor(int32_t id, objrt::Ref<FSMManager> fsm);
    int32_t GetId() { return m_iId; }
    virtual void BeginState() {}
    virtual void Update() {}
    virtual void EndState() {}
};

class FSMManager : public System::Object
{
    OBJRT_CLASS(FSMManager, System::Object)

public:
    struct Statics
    {
        int32_t m_iStateID_Invalid;
        static void Init(Statics& s) { s.m_iStateID_Invalid = -1; }
    };
    static Statics& S() { return objrt::StaticsOf<FSMManager>(); }

    int32_t m_iStateArraySize;
    objrt::Ref<objrt::Array<objrt::Ref<FiniteState>>> m_States;
    int32_t m_iStateID_Prev;
    int32_t m_iStateID_Curr;
    int32_t m_iStateID_Next;
    float m_fStateTime;
    int32_t m_iStateClick;
    objrt::Ref<FiniteState> m_currentState;

    void ctor(int32_t size);
    void AddState(objrt::Ref<FiniteState> state);
    void ChangeState(int32_t id);
    // One frame of the machine: the owner calls it once per frame.
    void Update();
    int32_t GetCurrentStateId() { return m_iStateID_Curr; }
    int32_t GetPreviousStateId() { return m_iStateID_Prev; }
    objrt::Ref<FiniteState> GetCurrentState() { return m_currentState; }
    objrt::Ref<FiniteState> GetState(int32_t id);
    float GetStateTime() { return m_fStateTime; }
    int32_t GetStateClick() { return m_iStateClick; }
};
}
